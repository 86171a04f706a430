// The texts of the value labels: current speeds and tide heights in the unit's settings, and
// the labels of highway exits.
#pragma once

#include <cstdint>

#include "base/text/Languages.h"
#include "base/text/String.h"

extern const tTextArray kSpeedUnitTexts[3];
extern const tTextArray kHeightUnitTexts[3];
extern const tTextArray kAltitudeUnitTexts[2];

// The name of the altitude unit (settings record 4, third field: 1 metres, any other value
// feet) in the language.
tString AltitudeUnitText(int32_t unit, int32_t language);

// The speed of a current (knots, any sign) in the speed unit (settings record 4, first field;
// values beyond 0..2 count as 0); false (out empty) when it reaches 100 in that unit.
bool CurrentSpeedText(double knots, int32_t unit, int32_t language, tString* out);
// A tide height (metres) in the height unit: the number only, false when it lies outside
// -100..1000 in that unit.
bool TideHeightText(double metres, int32_t unit, tString* out);
double ToHeightUnit(double metres, int32_t unit);
// "Exit" and the exit's text, or "Mile" and the mile number when the text is empty.
tString ExitLabel(const tString& exitText, int32_t mile, int32_t language);
// The level bar's top row for a height between low and high; false when high is not above low.
bool TideBarTop(int32_t y, double now, double high, double low, int32_t* top);

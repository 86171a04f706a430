/*
 * Converts the simulator's stored knots, feet and radians for display and supplies the matching
 * unit labels. Factor and label tables share one order, so a unit index picks the same unit in
 * both.
 */
#include "pages/gps/SimulatorUnits.h"

#include <cmath>

#include "base/numeric/NumericHelpers.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"

namespace {

constexpr double kSpeedFactors[] = {1.15077944802, 1.0, 1.852};
constexpr double kAltitudeFactors[] = {1.0, 0.3048};
constexpr tTextArray kSpeedTexts[] = {TranslatedText("mph"), TranslatedText("kn"), TranslatedText("kph")};
constexpr tTextArray kAltitudeTexts[] = {TranslatedText("ft"), TranslatedText("m")};
constexpr tTextArray kHeadingTexts[] = {TranslatedText("true"), TranslatedText("mag")};
constexpr double kDegreesPerRadian = 57.29577951308232;

// Any index outside the table falls back to entry 0, so an unknown unit gives mph, feet or true
// instead of reading past the end.
int32_t _Index(int32_t value, int32_t count) { return value >= 0 && value < count ? value : 0; }
int32_t _Language(int32_t language) {
    return language >= 0 && language < kLanguageCount ? language : 0;
}

}  // namespace

double SimulatorSpeedFactor(int32_t speedUnit) { return kSpeedFactors[_Index(speedUnit, 3)]; }

double SimulatorAltitudeFactor(int32_t altitudeUnit) {
    return kAltitudeFactors[_Index(altitudeUnit, 2)];
}

// Rounds before folding, so 359.7 degrees becomes 360 and then 0; minus 10 becomes 350. The loops
// accept courses several turns out of range.
int32_t SimulatorTrackDegrees(double radians) {
    int32_t degrees = RoundDoubleToInt(radians * kDegreesPerRadian);
    while (degrees >= 360) degrees -= 360;
    while (degrees < 0) degrees += 360;
    return degrees;
}

tString SimulatorSpeedUnitText(int32_t speedUnit, int32_t language) {
    return tString(kSpeedTexts[_Index(speedUnit, 3)][_Language(language)]);
}

tString SimulatorAltitudeUnitText(int32_t altitudeUnit, int32_t language) {
    return tString(kAltitudeTexts[_Index(altitudeUnit, 2)][_Language(language)]);
}

tString SimulatorHeadingUnitText(int32_t headingUnit, int32_t language) {
    return tString(kHeadingTexts[_Index(headingUnit, 2)][_Language(language)]);
}

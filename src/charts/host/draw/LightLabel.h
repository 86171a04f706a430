// Navigation-aid texts of a plain chart: the parse of a text into a mark and a light, the
// symbol of symbol set 2 that shows it, and the view's table of labels to draw.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "charts/engine/raster/ChartRaster.h"

inline constexpr int32_t kLightLabelCapacity = 100;

enum tLightMark : int32_t {
    kMarkNone = 0,
    kMarkDanger = 1,  // "!"
    kMarkMooringBuoy = 2,
    kMarkSingleColour = 3,
    kMarkBanded = 4,
    kMarkLight = 5,
    kMarkRacon = 6,
    kMarkRangeLights = 7,
    kMarkTank = 8,
};

struct tLightLabelParse {
    bool mOnLand = false;
    int32_t mKind = kMarkNone;
    int32_t mColours[3] = {0, -1, -1};  // grey levels; -1 none
    int32_t mLight = 0;                 // 0 none, 1 rhythmic, 2 white light
    int32_t mLightColour = 0;
    const char* mText = nullptr;
    int32_t mConsumed = 0;  // characters of the text the mark took
};

// One entry of a view's light label table.
struct tLightLabel {
    int32_t mSymbol = 0;
    int16_t mX = 0;  // screen pixels
    int16_t mY = 0;
    tString mText;
};

// A view's table: at most kLightLabelCapacity entries.
struct tLightLabelTable {
    int32_t mCount = 0;
    tLightLabel mEntries[kLightLabelCapacity];

    // False (nothing stored) when the table is full.
    bool Append(const tLightLabel& label);
};

// Whether the raster pixel at the point (or, while it is 0, the first of its four neighbours
// that is not) is the land colour: 11 when the chart colour byte is set, else 15.
bool LabelOnLand(uint8_t colourByte, int32_t x, int32_t y, const tChartRaster& raster);
// Parses a navigation-aid text lying at the raster point.
void ParseLightLabel(const tChartRaster& raster, const char* text, int32_t x, int32_t y,
                     tLightLabelParse* out, uint8_t colourByte);
// The symbol of symbol set 2 for a parse.
int32_t LightLabelSymbol(const tLightLabelParse& parse);

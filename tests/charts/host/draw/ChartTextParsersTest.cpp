/*
 * Checks three chart helpers against fixed values: depth texts split into whole, tenth and flags,
 * light and mark labels sorted into kinds and symbols, and degrees or map points turned into chart
 * Mercator units. The parser tests walk tables of cases and print the row's text when one fails.
 * The label tests first paint a tiny two-coloured raster, because the pixel under a label decides
 * whether it stands on land. Each test builds its own data, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "charts/engine/raster/RasterReader.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/host/draw/DepthText.h"
#include "charts/host/draw/LightLabel.h"

namespace {

struct tDepthCase {
    const char* text;
    // The unit the result is wanted in, not the one the text names; a bare number counts as
    // metres, so "10" asked for in feet gives 32.8.
    int32_t unit;
    tChartStatus status;
    // The size without its sign: "-0.3" gives 0 and 3, and only kDepthNegative tells it from
    // "0.3".
    int32_t whole;
    // Cut, not rounded: 5.470 fathoms gives 4 and 10.9686 m gives 9.
    int32_t tenth;
    // kDepthNoTenth goes with a zero tenth as well as with a depth above 30 m; at 31.4 the tenth
    // is still returned beside the flag.
    int32_t flags;
};

// A second point, an unknown unit, anything after the unit or a lack of digits refuses the whole
// text; the number in front of it is not used.
TEST(DepthText, ParsesConvertsAndSplits) {
    const tDepthCase cases[] = {
        {"12.5", kDepthMetres, kChartSuccess, 12, 5, 0},
        {"-0.3", kDepthMetres, kChartSuccess, 0, 3, kDepthNegative},
        {"40", kDepthMetres, kChartSuccess, 40, 0, kDepthNoTenth},
        {"31.4", kDepthMetres, kChartSuccess, 31, 4, kDepthNoTenth},  // above 30 m: no tenth
        {"10 FT", kDepthMetres, kChartSuccess, 3, 0, kDepthNoTenth},
        {"10'", kDepthMetres, kChartSuccess, 3, 0, kDepthNoTenth},
        {"6 FM", kDepthMetres, kChartSuccess, 10, 9, 0},  // 6 x 1.8281 = 10.9686
        {"6 fms ", kDepthMetres, kChartSuccess, 10, 9, 0},
        {" 7.2 MT", kDepthMetres, kChartSuccess, 7, 2, 0},
        {"3m", kDepthMetres, kChartSuccess, 3, 0, kDepthNoTenth},
        {"10", kDepthFeet, kChartSuccess, 32, 8, 0},      // 32.808
        {"10", kDepthFathoms, kChartSuccess, 5, 4, 0},    // 5.470
        {"99 FT", kDepthFeet, kChartSuccess, 99, 0, kDepthNoTenth},
        {"12.5.3", kDepthMetres, kChartNotDepth, 0, 0, 0},
        {"12 KM", kDepthMetres, kChartNotDepth, 0, 0, 0},
        {"-", kDepthMetres, kChartNotDepth, 0, 0, 0},
        {".", kDepthMetres, kChartNotDepth, 0, 0, 0},
        {"", kDepthMetres, kChartNotDepth, 0, 0, 0},
        {"Wk", kDepthMetres, kChartNotDepth, 0, 0, 0},
        {"12 M x", kDepthMetres, kChartNotDepth, 0, 0, 0},
        {"9999999999999999999", kDepthMetres, kChartNotDepth, 0, 0, 0},  // beyond an int32
    };
    for (const tDepthCase& c : cases) {
        // No row expects -1, so an output the parser leaves unwritten fails the comparison.
        int32_t whole = -1, tenth = -1, flags = -1;
        EXPECT_EQ(ParseDepthText(c.text, c.unit, &whole, &tenth, &flags), c.status) << c.text;
        // The outputs of a refused text are not checked; the zeros in those rows only fill the
        // columns.
        if (c.status != kChartSuccess) continue;
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(tenth, c.tenth) << c.text;
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

TEST(DepthText, ReadsAtMostNineteenCharacters) {
    int32_t whole = 0, tenth = 0, flags = 0;
    // The unit lies beyond the nineteenth character and is not seen.
    EXPECT_EQ(ParseDepthText("5                  FM", kDepthMetres, &whole, &tenth, &flags),
              kChartSuccess);
    // Five fathoms would be 5 x 1.8281 = 9.1405 and give 9, so 5 shows the FM went unread.
    EXPECT_EQ(whole, 5);
    // One space fewer makes the K the nineteenth character, which is read and is no unit.
    EXPECT_EQ(ParseDepthText("5                 KM", kDepthMetres, &whole, &tenth, &flags),
              kChartNotDepth);
}

struct tLabelCase {
    const char* text;
    bool land;
    int32_t kind;
    // Checked beside the kind because one kind has several symbols: a light is 20, or 21, 22 and
    // 23 when green, red and yellow.
    int32_t symbol;
};

// A 4 x 4 raster whose left half is one colour and right half another.
tTestRaster Background(uint8_t left, uint8_t right) {
    tTestRaster raster(4, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            // The colour is set before the plot that uses it; columns 0 and 1 get left, 2 and 3
            // get right.
            RasterSetColor(raster.ctx, x < 2 ? left : right);
            RasterPlot(raster.ctx, x, y);
        }
    }
    return raster;
}

TEST(LightLabel, MarksAndLightsGiveTheirSymbols) {
    // Colour byte clear: land is 15, water 11.
    const tTestRaster raster = Background(11, 15);
    // Longer patterns must win over their own beginnings: "YBY" is 4 but "YB" 5, "BYB" is 7 but
    // "BY" 8, and "R Lts" is a pair of range lights, not a red mark.
    const tLabelCase cases[] = {
        {"Fl(2) G 10s", false, kMarkLight, 21},
        {"Fl(2) G 10s", true, kMarkLight, 21},
        {"BY", false, kMarkBanded, 8},
        {"YBY", false, kMarkBanded, 4},
        {"BYB", false, kMarkBanded, 7},
        {"BRB", false, kMarkBanded, 7},
        {"YB", false, kMarkBanded, 5},
        {"YR", false, kMarkBanded, 6},
        {"BW", false, kMarkBanded, 9},
        {"RW", false, kMarkBanded, 3},
        {"LFl", false, kMarkBanded, 3},
        {"Mo(A)", false, kMarkBanded, 3},
        {"Mo", false, kMarkNone, 17},
        {"!", false, kMarkDanger, 15},
        {"MB", false, kMarkMooringBuoy, 16},
        {"Tank", false, kMarkTank, 17},
        {"Rot", false, kMarkLight, 20},
        {"Racon", false, kMarkRacon, 18},
        {"G", false, kMarkSingleColour, 12},
        {"R Lts", false, kMarkRangeLights, 19},
        {"R Tr", false, kMarkRangeLights, 19},
        {"Or", false, kMarkSingleColour, 13},
        {"R", false, kMarkSingleColour, 14},
        {"Y", false, kMarkSingleColour, 11},
        {"B", false, kMarkSingleColour, 10},
        {"Lt Marker", false, kMarkLight, 20},
        {"1 [G]", false, kMarkSingleColour, 12},
        {"Q W", false, kMarkLight, 20},
        {"Iso R", false, kMarkLight, 22},
        {"VQ Y", false, kMarkLight, 23},
        {"Oc", false, kMarkLight, 20},
        {"Pile", false, kMarkNone, 17},
        {"Wreck", false, kMarkLight, 20},  // a leading W reads as a white light
        // On land a buoy without a light is no mark; with one it becomes a light.
        {"G", true, kMarkNone, 17},
        {"MB", true, kMarkNone, 17},
        {"BY", true, kMarkNone, 17},
        {"G Fl G", true, kMarkLight, 21},
        {"! ", true, kMarkDanger, 15},
    };
    for (const tLabelCase& c : cases) {
        tLightLabelParse parse;
        // Column 3 lies in the right half (15, land) and column 0 in the left (11, water).
        ParseLightLabel(raster.ctx, c.text, c.land ? 3 : 0, 1, &parse, 0);
        EXPECT_EQ(parse.mOnLand, c.land) << c.text;
        EXPECT_EQ(parse.mKind, c.kind) << c.text;
        EXPECT_EQ(LightLabelSymbol(parse), c.symbol) << c.text;
    }
}

TEST(LightLabel, ConsumedLengthAndLandColours) {
    const tTestRaster raster = Background(11, 15);
    tLightLabelParse parse;
    ParseLightLabel(raster.ctx, "[BY] Q", 0, 0, &parse, 0);
    EXPECT_EQ(parse.mConsumed, 4);  // "[BY" and its "]"
    // The Q stands after the four consumed characters and still counts as a light.
    EXPECT_EQ(parse.mLight, 1);
    // With the colour byte set land is 11: the left half is land now.
    EXPECT_TRUE(LabelOnLand(1, 0, 0, raster.ctx));
    // Column 3 holds 15, which is land only while the colour byte is clear.
    EXPECT_FALSE(LabelOnLand(1, 3, 0, raster.ctx));
    // A black pixel (a coastline) looks at its neighbours.
    tTestRaster lined = Background(11, 15);
    RasterSetColor(lined.ctx, 0);
    RasterPlot(lined.ctx, 2, 2);
    // The pixel left of (2, 2) is 11 and the one right of it 15, land with the byte clear; land on
    // one side is enough.
    EXPECT_TRUE(LabelOnLand(0, 2, 2, lined.ctx));
}

TEST(LightLabel, TableHoldsAHundred) {
    tLightLabelTable table;
    for (int32_t i = 0; i < kLightLabelCapacity; ++i) EXPECT_TRUE(table.Append({i, 0, 0, {}}));
    EXPECT_FALSE(table.Append({101, 0, 0, {}}));
    // The refused entry must not raise the count.
    EXPECT_EQ(table.mCount, kLightLabelCapacity);
}

// Latitude comes first, then longitude; x grows with longitude and y with latitude.
TEST(ChartMercator, ConvertsAndRefusesOutOfRange) {
    tChartPoint p;
    EXPECT_EQ(ChartMercatorFromDegrees(0, 1, &p), kChartSuccess);
    EXPECT_EQ(p.x, 111324);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(ChartMercatorFromDegrees(81, 10, &p), kChartMercatorLatitude);
    EXPECT_EQ(p.y, 0);
    // A refused latitude zeroes y alone, and x is still converted. Ten times the rounded 111324
    // would be 1113240, so rounding comes after the scaling.
    EXPECT_EQ(p.x, 1113239);
    EXPECT_EQ(ChartMercatorFromDegrees(10, 181, &p), kChartMercatorLongitude);
    // The call before left 1113239 here, so the zero was written by this one.
    EXPECT_EQ(p.x, 0);
    // One point has both coordinates positive and one both negative, so rounding is tried on
    // either side of zero.
    for (const tChartPoint start : {tChartPoint{123456, 654321}, tChartPoint{-5000000, -2000000}}) {
        tChartPoint back;
        ASSERT_EQ(ChartMercatorFromMap(MapMercatorFromChart(start), &back), kChartSuccess);
        // The trip through the map's units and back may cost up to two chart units in each
        // coordinate.
        EXPECT_NEAR(back.x, start.x, 2);
        EXPECT_NEAR(back.y, start.y, 2);
    }
}

}  // namespace

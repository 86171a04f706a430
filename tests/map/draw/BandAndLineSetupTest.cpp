/*
 * Checks two choices a map draw job makes: which band of a point style applies at the current
 * scale and pass, and what style number and width a line record turns into. Both tests walk a
 * table and fill a fresh job and a fresh style or record for each row, so no row depends on the
 * one before it. The inputs go straight into the job's view and pass counter without a map being
 * loaded, and the row's text names the case when a check fails.
 */
#include <gtest/gtest.h>

#include "map/catalogue/MapDrawJob.h"
#include "map/style/LineDrawing.h"
#include "map/style/PointStyle.h"
#include "map/style/StyleBand.h"

// With passes 2 then 1, a pass 1 job at scale 45 gets band 1 although that band's own upper limit
// is 40, because its range is stretched up to 50; at 70 it gets nothing. A pass of 255, in the job
// or in the band, matches whatever the other side holds. The lower limit itself lies outside the
// band, so scale 10 misses a band of 40 to 10.
TEST(PointBands, ALaterPassKeepsTheUpperLimitOfTheBandBeforeIt) {
    struct tBand {
        float upper, lower;
        uint8_t pass;
    };
    const struct {
        const char* what;
        tBand bands[2];
        int16_t pass;
        float scale;
        int chosen;
    } cases[] = {
        // Pass bytes 1 then 2: band 1 takes over band 0's range above its own.
        {"second pass, in band 0's range", {{100, 50, 1}, {40, 10, 2}}, 2, 70, 1},
        {"first pass", {{100, 50, 1}, {40, 10, 2}}, 1, 70, 0},
        {"second pass, below", {{100, 50, 1}, {40, 10, 2}}, 2, 20, 1},
        // Pass bytes 2 then 1: band 1 stops at band 0's lower limit.
        {"lower pass after", {{100, 50, 2}, {40, 10, 1}}, 1, 70, -1},
        {"lower pass after, in range", {{100, 50, 2}, {40, 10, 1}}, 1, 45, 1},
        {"every pass", {{100, 50, 1}, {40, 10, 2}}, 255, 70, 0},
        {"band of every pass", {{100, 50, 255}, {40, 10, 2}}, 7, 70, 0},
        {"beyond every band", {{100, 50, 1}, {40, 10, 2}}, 2, 150, -1},
        {"at the lower limit", {{100, 50, 1}, {40, 10, 1}}, 1, 10, -1},
    };
    for (const auto& c : cases) {
        tPointStyle style;
        style.mBands = tRefArray<tPointBand>::Make(2);
        for (int i = 0; i < 2; ++i) {
            style.mBands[i].mUpperLimit = c.bands[i].upper;
            style.mBands[i].mLowerLimit = c.bands[i].lower;
            style.mBands[i].mPass = c.bands[i].pass;
        }
        tMapDrawJob job;
        job.mViewIndex = -1;  // no view's detail level scales the limits
        job.mView.mGroundPerPixel = c.scale;
        job.mPassCounter = c.pass;
        const tPointBand* band = job.SelectPointBand(style, 0);
        // The subtraction gives an index only because the result points into the style's own
        // array; a null result becomes -1.
        const int chosen = band ? static_cast<int>(band - style.mBands.Get()) : -1;
        EXPECT_EQ(chosen, c.chosen) << c.what;
    }
}

// Mode 1 divides the width by the ground per pixel, 10 / 2 = 5; at 100 the quotient of 0.1 is
// raised to the minimum of 7. A plain width of 500 is cut to 400.
TEST(LineSetup, WidthModesKindsAndPatternsGiveTheLineStyle) {
    const struct {
        const char* what;
        uint8_t mode;
        uint16_t width, minimum, reduction;
        uint8_t kind;
        bool pattern;
        float groundPerPixel;
        bool ok;
        int32_t style, shownWidth;
    } cases[] = {
        {"mode 3, width 1: nothing left", 3, 1, 0, 0, 0, false, 1.0f, false, 0, 0},
        {"mode 3", 3, 9, 0, 0, 0, false, 1.0f, true, 8, 5},
        {"width 0", 0, 0, 0, 0, 0, false, 1.0f, false, 0, 0},
        {"plain thin", 0, 3, 0, 0, 0, false, 1.0f, true, 2, 3},
        {"plain wide", 0, 5, 0, 0, 0, false, 1.0f, true, 8, 5},
        {"widest", 0, 500, 0, 0, 0, false, 1.0f, true, 8, 400},
        {"mode 1 by scale", 1, 10, 0, 0, 0, false, 2.0f, true, 8, 5},
        {"mode 1 to the minimum", 1, 10, 7, 0, 0, false, 100.0f, true, 8, 7},
        {"mode 2 reduced", 2, 20, 0, 5, 0, false, 1.0f, true, 8, 11},
        {"kind 2", 0, 3, 0, 0, 2, false, 1.0f, true, 11, 3},
        {"kind 2 thin", 0, 1, 0, 0, 2, false, 1.0f, true, 9, 1},
        {"kind 3", 0, 3, 0, 0, 3, false, 1.0f, true, 12, 3},
        {"kind 5", 0, 3, 0, 0, 5, false, 1.0f, true, 14, 3},
        {"pattern wide", 0, 6, 0, 0, 0, true, 1.0f, true, 12, 3},
        {"pattern thin", 0, 3, 0, 0, 0, true, 1.0f, true, 6, 3},
    };
    for (const auto& c : cases) {
        tLineDrawing record;
        record.mWidthMode = c.mode;
        record.mWidth = c.width;
        record.mMinimumWidth = c.minimum;
        record.mReduction = c.reduction;
        record.mLineKind = c.kind;
        record.mFlags = c.pattern ? uint32_t{tLineDrawing::kPatternBits} : 0u;
        tMapDrawJob job;
        job.mView.mGroundPerPixel = c.groundPerPixel;
        // No accepted row expects -1, so an output the call leaves unwritten fails the checks
        // below.
        int32_t style = -1;
        int32_t width = -1;
        EXPECT_EQ(job.SetupLineDrawing(record, &style, &width), c.ok) << c.what;
        // For a refused record the return value alone counts; nothing is required of the two
        // outputs.
        if (!c.ok) continue;
        EXPECT_EQ(style, c.style) << c.what;
        EXPECT_EQ(width, c.shownWidth) << c.what;
    }
}

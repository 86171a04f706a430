/*
 * Checks when the map grid is shown, how far apart its lines are and what is drawn. Views are
 * built directly, and a recording canvas turns each drawing call into a string, so the last test
 * can check the order and the arguments of the calls as text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LayerFixture.h"
#include "gps/coords/CoordinateFormat.h"
#include "map/plot/PlotLayerKeys.h"
#include "plotter/layers/GridLayer.h"
#include "plotter/layers/PlotterLayers.h"
#include "support/MemorySettings.h"

using namespace layertest;

namespace {

// One minute of arc in radians; dividing a spacing by it gives minutes.
constexpr double kMinute = M_PI / 180.0 / 60.0;

// The northing comes first in a point, so only the east-west span varies.
tMapView WideView(int32_t eastingSpan) {
    return tMapView({0, 0}, {1000000, eastingSpan}, tPoint16{240, 240}, 0, {500000, 0}, 1.0f, false,
                    tPoint16{0, 0});
}

}  // namespace

// The two middle spans pin the limit: 4992581 still gets a grid and 4992582 does not. The last row
// shows that a narrow view gets none when the option is off.
TEST(GridLayer, OnlyViewsUpToTheWidestGridViewGetAGrid) {
    struct tCase {
        int32_t span;
        bool option;
        bool on;
    };
    for (const tCase& c : {tCase{5000000, true, false}, tCase{4992582, true, false},
                           tCase{4992581, true, true}, tCase{100000, false, false}}) {
        const tMapView view = WideView(c.span);
        tRecordingCanvas canvas;
        tLayerJob job(view, canvas);
        job.options.options[kShowGrid] = c.option;
        EXPECT_EQ(PlotterLayerOn(job, kGridLayerKey), c.on) << c.span;
    }
}

TEST(GridLayer, SpacingIsTheFirstTableEntryNotAboveOneLinePer120Pixels) {
    // 2 degrees high on 240 pixels: 2 x 120 / 241 = 0.996 degrees.
    const tMapView view = View(44.0, 0.0, 46.0, 0.5, 240, 240);
    // Under the limit of 0.996 degrees, 60 minutes is just too wide, so 30 is expected in each
    // format. The UTM and Mercator rows also show that those formats are labelled in degrees,
    // minutes and seconds.
    struct tCase {
        int32_t format;
        double latitudeMinutes;
        int32_t labelFormat;
    };
    for (const tCase& c : {tCase{kFormatDegrees, 30.0, kFormatDegrees},
                           tCase{kFormatDegreesMinutes, 30.0, kFormatDegreesMinutes},
                           tCase{kFormatDegreesMinutesSeconds, 30.0, kFormatDegreesMinutesSeconds},
                           tCase{kFormatUtm, 30.0, kFormatDegreesMinutesSeconds},
                           tCase{kFormatMercator, 30.0, kFormatDegreesMinutesSeconds}}) {
        const tGridSpacing spacing = GridSpacing(view, c.format);
        EXPECT_NEAR(spacing.latitude / kMinute, c.latitudeMinutes, 1e-9) << c.format;
        EXPECT_EQ(spacing.labelFormat, c.labelFormat);
    }
    // Half a degree across 240 pixels: 0.249 degrees, just under 15 minutes, so 10 minutes
    // (Degrees: 0.2 degrees).
    EXPECT_NEAR(GridSpacing(view, kFormatDegreesMinutes).longitude / kMinute, 10.0, 1e-9);
    EXPECT_NEAR(GridSpacing(view, kFormatDegrees).longitude / kMinute, 12.0, 1e-9);
    EXPECT_NEAR(GridSpacing(view, kFormatUtm).longitude / kMinute, 10.0, 1e-9);
    // A view too small for every entry gets the smallest one.
    const tMapView tiny = View(45.0, 0.0, 45.00001, 0.00001, 240, 240);
    EXPECT_NEAR(GridSpacing(tiny, kFormatDegreesMinutes).latitude / kMinute, 0.1, 1e-9);
    EXPECT_NEAR(GridSpacing(tiny, kFormatDegreesMinutesSeconds).latitude / kMinute, 5.0 / 60, 1e-9);
}

TEST(GridLayer, DrawsDashedParallelsAndMeridiansWithTrimmedLabels) {
    testsupport::tConnectedMemorySettings settings;  // record 17: Degrees/Minutes, WGS 84
    // Two degrees high and 1.6 wide, which gives 30-minute steps both ways, so the lines at 45
    // 30', 46 and 1 30' fall inside the view.
    const tMapView view = View(44.6, 0.0, 46.6, 1.6, 240, 240);
    tRecordingCanvas canvas;
    tLayerJob job(view, canvas);
    DrawGrid(job);
    // Stops the test before the fixed indices below could run past the end.
    ASSERT_GE(canvas.calls.size(), 6u);
    EXPECT_EQ(canvas.calls[0], "pattern 0F0F0F0F/32");
    EXPECT_EQ(canvas.calls[1], "palette 0=45");
    EXPECT_EQ(canvas.calls[2], "colour 17:=255");
    EXPECT_EQ(canvas.calls[5], "font 9");
    const auto lines = canvas.Calls("line");
    ASSERT_GE(lines.size(), 6u);
    for (const std::string& line : lines) EXPECT_EQ(line.substr(line.size() - 3), " s4");
    bool half = false;
    bool whole = false;
    bool meridian = false;
    for (const std::string& text : canvas.Calls("text")) {
        // The flags are recorded in hexadecimal. The number after them is the text angle: 0 on
        // parallels, 90 on meridians.
        EXPECT_NE(text.find(" 609 "), std::string::npos) << text;
        half |= text.find(" 45?30' 609 0") != std::string::npos;
        whole |= text.find(" 46? 609 0") != std::string::npos;
        meridian |= text.find(" 1?30' 609 90") != std::string::npos;
    }
    EXPECT_TRUE(half);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(meridian);
}

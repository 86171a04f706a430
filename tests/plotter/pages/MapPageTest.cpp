#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "FakeMapPagePorts.h"
#include "base/geo/Position.h"
#include "base/settings/BaseSettings.h"
#include "base/text/Languages.h"
#include "graphics/controls/DrawnTexts.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "graphics/raster/RasterFixture.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextProbe.h"
#include "map/settings/MapDataChoice.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/fields/DataBoxOverlay.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/fields/FakeDataFieldSource.h"
#include "plotter/pages/MapPage.h"
#include "support/MemorySettings.h"

namespace {

std::string Text(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.At(i) >> 8);
    return out;
}

constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

// A map page of a 180 x 240 window over a raster surface, with scripted plot results.
class MapPageTest : public tRasterTest {
protected:
    void SetUp() override {
        tRasterTest::SetUp();
        Attach({180, 240});
        mPorts.makeSurface = [this](tScreenSize size) { return Make(size); };
        mPorts.navigation.position = tMercatorPoint(5000000, 1000000);
        mPorts.navigation.fixValid = true;
        int32_t units[kUnitChoices] = {1, 1, 0, 0, 0, 0};
        SaveUnitsSettings(nullptr, units);
    }
    void TearDown() override {
        mPage.reset();
        tRasterTest::TearDown();
    }

    void SetRange(int32_t mapIndex, double metres) {
        tMapViewState state;
        LoadMapViewState(nullptr, mapIndex, &state);
        state.range = metres;
        SaveMapViewState(nullptr, mapIndex, state, false);
    }
    void SetOrientation(int32_t orientation) {
        tMapWindowSettings settings = DefaultMapWindowSettings(0);
        settings.orientation = orientation;
        SaveMapWindowSettings(nullptr, 0, settings);
    }

    tMapPage& Open(const tWindowKey& key = tMapPage::kWindow0Key,
                   tWindowRect rect = {0, 0, 180, 240}) {
        tWindowArgs args;
        args.key = key;
        args.rect = rect;
        args.context = mContext;
        mPage = std::make_unique<tMapPage>(args);
        mPage->InitControls();
        mPage->ReloadSettings();
        return *mPage;
    }

    // The plot in flight finishes after ms and the plotter turns idle.
    void Complete(uint32_t ms = 1000) {
        ASSERT_FALSE(mPorts.submits.empty());
        mPorts.now += ms;
        mPorts.Finish(mPorts.submits.back().number);
        mPage->OnEvent(tMapPage::kPlotDoneEvent);
        mPorts.idle = true;
        mPage->OnEvent(tMapPage::kPlotterIdleEvent);
    }
    // Moves the present position by a number of pixels east at the present range.
    void MoveEast(double pixels) {
        const double perPixel = mPage->ExtentX() / (mPage->ViewSize().mX - 1.0);
        mPorts.navigation.position.mX += static_cast<int32_t>(std::lround(pixels * perPixel));
        mPorts.idle = false;
        mPage->OnEvent(tMapPage::kNavigationEvent);
    }

    testsupport::tConnectedMemorySettings mSettings;
    tFakeMapPagePorts mPorts;
    std::unique_ptr<tMapPage> mPage;
};

TEST_F(MapPageTest, OpeningSubmitsTheFirstImage) {
    tMapPage& page = Open();
    EXPECT_EQ(page.MapIndex(), 0);
    EXPECT_EQ(mPorts.frames, 1);
    ASSERT_EQ(mPorts.submits.size(), 1u);
    EXPECT_TRUE(mPorts.submits[0].firstImage);
    EXPECT_TRUE(page.plotInProgress);
    EXPECT_FALSE(page.plotterIdle);
    EXPECT_EQ(mPorts.queryCancels, 1);
    // The surfaces are the view plus the margins, each odd; the view holds the present position
    // at its centre.
    EXPECT_EQ(page.ViewSize(), (tPoint16{180, 240}));
    EXPECT_EQ(page.SurfaceSize(), (tPoint16{191, 291}));
    const tPoint16 centre = mPorts.submits[0].view.WorldToScreen(mPorts.navigation.position);
    EXPECT_NEAR(centre.mX, 95, 1);
    EXPECT_NEAR(centre.mY, 145, 1);
}

TEST_F(MapPageTest, OnePlotInFlight) {
    Open();
    mPorts.idle = false;
    for (int i = 0; i < 3; ++i) MoveEast(20);
    EXPECT_EQ(mPorts.submits.size(), 1u);
    EXPECT_TRUE(mPage->redrawWanted);
    Complete();
    // The page asked for more while the plot ran: the idle plotter gets the next one.
    EXPECT_EQ(mPorts.submits.size(), 2u);
    EXPECT_FALSE(mPorts.submits[1].firstImage);
}

TEST_F(MapPageTest, SmallMovesScrollAndEdgeMovesReplot) {
    Open();
    Complete();
    ASSERT_TRUE(mPage->imageValid);
    ASSERT_TRUE(mPage->imageComplete);
    const tPoint16 start = mPage->ScrollOffset();
    EXPECT_EQ(start, (tPoint16{5, 25}));
    // Three pixels east stay a quarter margin (2 pixels) inside the 191-pixel image.
    MoveEast(3);
    mPorts.idle = true;
    mPage->OnEvent(tMapPage::kPlotterIdleEvent);
    EXPECT_EQ(mPorts.submits.size(), 1u);
    EXPECT_EQ(mPage->ScrollOffset().mX, 8);
    // Two more cross it.
    MoveEast(2);
    mPorts.idle = true;
    mPage->OnEvent(tMapPage::kPlotterIdleEvent);
    EXPECT_EQ(mPorts.submits.size(), 2u);
}

TEST_F(MapPageTest, ARotationChangeOfThreeDegreesReplots) {
    SetRange(0, tMapRangeRule::LevelMetres(13, 1));
    SetOrientation(kTrackUp);
    Open();
    Complete();
    mPorts.navigation.course = 2 * kDegree;
    mPage->OnEvent(tMapPage::kNavigationEvent);
    EXPECT_EQ(mPage->Rotation(), 2);
    EXPECT_EQ(mPorts.submits.size(), 1u);
    mPorts.navigation.course = 3 * kDegree;
    mPage->OnEvent(tMapPage::kNavigationEvent);
    EXPECT_EQ(mPage->Rotation(), 3);
    ASSERT_EQ(mPorts.submits.size(), 2u);
    EXPECT_EQ(mPorts.submits[1].view.mRotation, 3);
}

// MENU > Map Orientation with the cursor up: the map turns to the new orientation at once (and
// keeps it when the cursor goes down), as it does with the cursor down.
TEST_F(MapPageTest, AnOrientationChosenWhileTheCursorIsUpTurnsTheMapAtOnce) {
    SetRange(0, tMapRangeRule::LevelMetres(13, 1));
    const struct {
        int32_t from, to;
        int16_t turned, chosen;
    } cases[] = {{kTrackUp, kNorthUp, 225, 0}, {kNorthUp, kTrackUp, 0, 225}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        SetOrientation(c.from);
        mPorts.navigation.course = 225 * kDegree;
        tMapPage& page = Open();
        Complete();
        ASSERT_EQ(page.Rotation(), c.turned);
        page.OnRightKey(true);
        page.OnRightKey(false);
        ASSERT_TRUE(page.CursorUp());
        mPorts.idle = true;
        page.OnEvent(tMapPage::kPlotterIdleEvent);
        SetOrientation(c.to);
        page.ReloadSettings();
        EXPECT_TRUE(page.CursorUp());
        EXPECT_EQ(page.Orientation(), c.to);
        EXPECT_EQ(page.Rotation(), c.chosen);
        ASSERT_FALSE(mPorts.submits.empty());
        EXPECT_EQ(mPorts.submits.back().view.mRotation, c.chosen);
        Complete();
        page.OnExitKey(true);
        page.OnExitKey(false);
        EXPECT_FALSE(page.CursorUp());
        EXPECT_EQ(page.Rotation(), c.chosen);
        mPage.reset();
    }
}

TEST_F(MapPageTest, PlotDurationAdapts) {
    Open();
    EXPECT_EQ(mPage->ExpectedDuration(), 1000);
    Complete(2000);
    EXPECT_EQ(mPage->ExpectedDuration(), 1100);
    MoveEast(40);
    Complete(500);
    EXPECT_EQ(mPage->ExpectedDuration(), 1000);
}

TEST_F(MapPageTest, PlotResultsOfOtherRequestsAreIgnored) {
    Open();
    // Partial result of an unknown request: nothing.
    mPorts.pending.clear();
    mPage->OnEvent(tMapPage::kPlotPartEvent);
    EXPECT_FALSE(mPage->imageValid);
    mPage->OnEvent(tMapPage::kPlotDoneEvent);
    EXPECT_TRUE(mPage->plotInProgress);
    // Its own partial result shows the image.
    mPorts.pending.insert(mPorts.submits.back().number);
    mPage->OnEvent(tMapPage::kPlotPartEvent);
    EXPECT_TRUE(mPage->imageValid);
    EXPECT_FALSE(mPage->imageComplete);
}

TEST_F(MapPageTest, APlotTheTrackerDroppedDoesNotHoldTheRedraw) {
    Open();
    mPorts.pending.clear();
    mPorts.idle = true;
    mPage->OnEvent(tMapPage::kPlotterIdleEvent);
    EXPECT_EQ(mPorts.submits.size(), 2u);
    EXPECT_TRUE(mPage->plotInProgress);
}

TEST_F(MapPageTest, TheImageIsDroppedWhenTheCentreLeavesIt) {
    SetRange(0, tMapRangeRule::LevelMetres(13, 1));
    Open();
    Complete();
    mPorts.navigation.position.mX += 200000;
    mPorts.idle = true;
    mPage->OnEvent(tMapPage::kNavigationEvent);
    ASSERT_EQ(mPorts.submits.size(), 2u);
    EXPECT_TRUE(mPorts.submits[1].firstImage);
    EXPECT_FALSE(mPage->imageValid);
}

TEST_F(MapPageTest, UserDataAndNavigationChanges) {
    Open();
    // 34 while a plot runs: cancelled, and replotted once the plotter is idle.
    mPage->OnEvent(tMapPage::kUserDataEvent);
    EXPECT_GE(mPorts.cancels, 1);
    EXPECT_FALSE(mPage->plotInProgress);
    EXPECT_EQ(mPorts.submits.size(), 1u);
    mPorts.idle = true;
    mPage->OnEvent(tMapPage::kPlotterIdleEvent);
    ASSERT_EQ(mPorts.submits.size(), 2u);
    EXPECT_FALSE(mPorts.submits[1].firstImage);
    Complete();
    ASSERT_TRUE(mPage->imageValid);
    // 35 drops the image as well.
    mPage->OnEvent(tMapPage::kNavigationChangedEvent);
    EXPECT_FALSE(mPage->imageValid);
    ASSERT_EQ(mPorts.submits.size(), 3u);
    EXPECT_TRUE(mPorts.submits[2].firstImage);
}

TEST_F(MapPageTest, BeyondTheLatitudeLimitNoPlot) {
    mPorts.navigation.position = tMercatorPoint(70803445, 0);
    Open();
    EXPECT_TRUE(mPage->BeyondLimit());
    EXPECT_TRUE(mPorts.submits.empty());
    EXPECT_DOUBLE_EQ(mPage->Range(), 0.02 * tMapRangeRule::kMetresPerNm);
}

// On a vector-chart map the page asks the chart for its scale at every range step: the kind of
// the step, the view's pixel size and, for the first step in, the threshold half-way between
// the next two levels; a chart answer sets the range from the chart's pixel size, no answer
// goes back to the level table (a step out of a chart scale from the level above it).
TEST_F(MapPageTest, ChartScaleSteps) {
    tMapDataChoice choice;
    LoadMapDataChoice(nullptr, 0, &choice);
    choice.mapKind = 3;
    SaveMapDataChoice(nullptr, 0, choice);
    SetRange(0, tMapRangeRule::LevelMetres(13, 1));  // 1 nm
    const double cosLat = std::cos(tPosition(mPorts.navigation.position).mLatitude);
    const double w1 = 179 * cosLat;
    double answer = 0.0;
    mPorts.chartScale = [&answer](int32_t, double, double, double* pixel) {
        *pixel = answer;
        return answer > 0.0;
    };
    struct tStep {
        int32_t kind;     // 0 settings reloaded, 1 zoom in, 2 zoom out
        double answer;    // the chart's pixel size; 0 none
        bool threshold;   // the question carries a threshold
        bool chartScale;  // the chart scale is in use afterwards
        double range;     // metres
    };
    const tStep steps[] = {
        {0, 0.0, false, false, tMapRangeRule::LevelMetres(13, 1)},
        {1, 5.0, true, true, 5.0 * w1},
        {1, 2.5, false, true, 2.5 * w1},
        {0, 2.5, false, true, 2.5 * w1},
        // Out of the chart scale: the level of the range times the square root of 2, one up.
        {2, 0.0, false, false,
         tMapRangeRule::LevelMetres(tMapRangeRule::LevelForRange(2.5 * w1 * 1.414213562, 1) + 1,
                                    1)},
        {1, 0.0, true, false, 0.0},  // one level down from there
        {2, 4.0, false, true, 4.0 * w1},
    };
    Open();
    double before = mPage->Range();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const tStep& step = steps[i];
        SCOPED_TRACE(i);
        answer = step.answer;
        mPorts.chartAsks.clear();
        if (step.kind == 0) {
            mPage->ReloadSettings();
        } else {
            auto key = step.kind == 1 ? &tMapPage::OnZoomInKey : &tMapPage::OnZoomOutKey;
            (mPage.get()->*key)(true);
            (mPage.get()->*key)(false);
        }
        ASSERT_FALSE(mPorts.chartAsks.empty());
        const tFakeMapPagePorts::tChartAsk& ask = mPorts.chartAsks.back();
        EXPECT_EQ(ask.kind, step.kind);
        EXPECT_NEAR(ask.pixel, before / w1, 1e-6 * before / w1);
        if (step.threshold) {
            // Half-way between the two levels below the range's level, over the diagonal.
            const int16_t l = tMapRangeRule::LevelForRange(before, 1);
            const double half =
                (tMapRangeRule::TableValue(l - 1) + tMapRangeRule::TableValue(l - 2)) / 2;
            EXPECT_NEAR(ask.threshold, half * tMapRangeRule::kMetresPerNm / (w1 * 1.414213562),
                        1e-6);
        } else {
            EXPECT_EQ(ask.threshold, 0.0);
        }
        const double expected =
            step.range > 0.0
                ? step.range
                : tMapRangeRule::LevelMetres(tMapRangeRule::LevelForRange(before, 1) - 1, 1);
        EXPECT_NEAR(mPage->Range(), expected, 1e-6 * expected);
        // The extent is the chart's pixels across the view, even.
        if (step.chartScale) {
            EXPECT_EQ(mPage->ExtentX(), static_cast<int32_t>(179 * step.answer) & ~1);
            EXPECT_EQ(Text(mPage->RangeText()).substr(0, 2), "1/");
        } else {
            EXPECT_EQ(Text(mPage->RangeText()).find('/'), std::string::npos);
        }
        before = mPage->Range();
    }
}

TEST_F(MapPageTest, WindowOneViewsTheDestination) {
    EXPECT_FALSE(Open(tMapPage::kWindow0Key).WindowSettings().viewDestination);
    mPage.reset();
    mPorts.submits.clear();
    mPorts.navigation.destinationActive = true;
    mPorts.navigation.destination = tMercatorPoint(5100000, 1100000);
    tMapPage& page = Open(tMapPage::kWindow1Key);
    EXPECT_EQ(page.MapIndex(), 1);
    EXPECT_TRUE(page.WindowSettings().viewDestination);
    ASSERT_EQ(mPorts.submits.size(), 1u);
    const tPoint16 centre = mPorts.submits[0].view.WorldToScreen(mPorts.navigation.destination);
    EXPECT_NEAR(centre.mX, 95, 1);
}

TEST_F(MapPageTest, LookAheadByTheExpectedDuration) {
    SetRange(0, tMapRangeRule::LevelMetres(13, 1));
    mPorts.navigation.speedKnots = 100.0;
    mPorts.navigation.course = 90 * kDegree;
    Open();
    ASSERT_EQ(mPorts.submits.size(), 1u);
    // 100 knots for 1 s, in Mercator metres at the latitude, ahead of the position (east).
    const tMapView& view = mPorts.submits[0].view;
    const double cosLat = std::cos(tPosition(mPorts.navigation.position).mLatitude);
    const double ahead = 100.0 * 0.514444444442860821 / cosLat;
    const double perPixel = mPage->ExtentX() / 179.0;
    const tPoint16 p = view.WorldToScreen(mPorts.navigation.position);
    EXPECT_NEAR(p.mX, 95 - ahead / perPixel, 1.0);
}

TEST(MapPageDrawing, NorthArrowSectorHysteresis) {
    EXPECT_EQ(tMapPage::NorthArrowSector(0, 0), 0);
    EXPECT_EQ(tMapPage::NorthArrowSector(11, 0), 0);
    EXPECT_EQ(tMapPage::NorthArrowSector(13, 0), 15);
    EXPECT_EQ(tMapPage::NorthArrowSector(349, 0), 0);
    EXPECT_EQ(tMapPage::NorthArrowSector(347, 0), 1);
    EXPECT_EQ(tMapPage::NorthArrowSector(90, 0), 12);
    EXPECT_EQ(tMapPage::NorthArrowSector(80, 12), 12);
}

TEST(MapPageDrawing, HeadingLineTimes) {
    int32_t t = 0;
    double m = 0.0;
    ASSERT_TRUE(tMapPage::HeadingLineTimes(1.0, 6.0, &t, &m));
    EXPECT_EQ(t, 450);
    EXPECT_DOUBLE_EQ(m, 0.75);
    EXPECT_EQ(Text(tMapPage::FormatHeadingTime(t)), "7:30");
    EXPECT_EQ(Text(tMapPage::FormatHeadingTime(t / 2)), "3:45");
    ASSERT_TRUE(tMapPage::HeadingLineTimes(0.5, 20.0, &t, &m));
    EXPECT_EQ(t, 60);
    EXPECT_NEAR(m, 20.0 * 0.06666667 / 4, 1e-9);
    EXPECT_FALSE(tMapPage::HeadingLineTimes(1.0, 0.0, &t, &m));
    EXPECT_EQ(Text(tMapPage::FormatHeadingTime(3723)), "1:02:03");
}

TEST(MapPageDrawing, NavigationBoxLabel) {
    EXPECT_EQ(Text(tMapPage::GoToLabel(0, 0)), "Go:");
    EXPECT_EQ(Text(tMapPage::GoToLabel(0, 2)), "To:");
}

TEST_F(MapPageTest, LayoutWithAndWithoutTitle) {
    tMapPage& page = Open();
    // The full screen in mode 0: no title bar, the map area is the whole window.
    EXPECT_FALSE(page.TitleShown());
    EXPECT_EQ(page.MapTop(), 0);
    EXPECT_EQ(page.MapLeft(), 0);
    EXPECT_EQ(page.MapRight(), 179);
    EXPECT_EQ(page.MapBottom(), 239);
    // "Planning Route": the title band of 16 moves the map down by 18 pixels.
    page.MutableViewState().mode = kMapModePlanningRoute;
    page.UpdateTitle();
    page.ComputeLayout(false);
    EXPECT_TRUE(page.TitleShown());
    EXPECT_EQ(page.TitleBand(), 16);
    EXPECT_EQ(page.MapTop(), 18);
    EXPECT_EQ(Text(page.mTitle), "Planning Route");
    // A title bar that comes after opening moves the map inside the frame's left edge, and
    // its end gives the columns back.
    EXPECT_EQ(page.MapLeft(), 5);
    page.MutableViewState().mode = 0;
    page.UpdateTitle();
    page.ComputeLayout(false);
    EXPECT_FALSE(page.TitleShown());
    EXPECT_EQ(page.MapLeft(), 0);
}

TEST_F(MapPageTest, ATitleThatComesOrGoesPlotsIntoPicturesOfTheNewSize) {
    // Full screen without a title: the surfaces are the view plus margins.
    Open();
    ASSERT_EQ(mPorts.submits.back().imageSize, (tScreenSize{191, 291}));
    Complete();
    // "Simulating" brings the title bar: the view is 172 x 219 and a plot of that view goes
    // into pictures made for it, not into the full screen's.
    const struct {
        bool simulated;
        tPoint16 view;
        tScreenSize surface;
    } steps[] = {{true, {172, 219}, {183, 269}}, {false, {180, 240}, {191, 291}}};
    for (const auto& step : steps) {
        mPorts.navigation.simulated = step.simulated;
        mPorts.idle = true;
        mPage->OnEvent(tMapPage::kNavigationEvent);
        EXPECT_EQ(mPage->ViewSize(), step.view);
        EXPECT_EQ(mPage->SurfaceSize(), (tPoint16{step.surface.w, step.surface.h}));
        ASSERT_FALSE(mPorts.submits.empty());
        EXPECT_EQ(mPorts.submits.back().imageSize, step.surface);
        EXPECT_EQ(mPorts.submits.back().view.mScreenSize,
                  (tPoint16{step.surface.w, step.surface.h}));
        EXPECT_TRUE(mPorts.submits.back().firstImage);
        Complete();
    }
}

TEST_F(MapPageTest, PaintShowsTheImageAndTheMarker) {
    tMapPage& page = Open();
    // The page copies the (empty) map image and draws the marker over it.
    Complete();
    Clear();
    page.Paint();
    const int corner = Pixel(2, 2);
    // The marker at the view centre, unlike the image around it.
    EXPECT_NE(Pixel(90, 116), corner);
}

TEST_F(MapPageTest, WithoutAFixTheBlinkWritesAWhiteQuestionMarkOnTheMarkerAlone) {
    mPorts.navigation.fixValid = false;
    mPorts.navigation.blinkPhase = 1;
    tMapPage& page = Open();
    Complete();
    Clear();
    page.Paint();
    const int background = Pixel(2, 2);
    // The "?" centred on the marker at (90, 120): its stem is white on the black marker, and
    // the ground beside the marker within the glyph's cell keeps the map's colour.
    EXPECT_EQ(Pixel(89, 120), 15);
    EXPECT_EQ(Pixel(87, 113), background);
    EXPECT_EQ(Pixel(93, 115), background);
}

TEST_F(MapPageTest, RangeRingsAtAQuarterRange) {
    tMapWindowSettings settings = DefaultMapWindowSettings(0);
    settings.rangeRings = true;
    SaveMapWindowSettings(nullptr, 0, settings);
    SetRange(0, tMapRangeRule::LevelMetres(13, 1));
    tMapPage& page = Open();
    Complete();
    Clear();
    page.Paint();
    // Rings of radius 45, 90, 135, 180 around (90, 120): the first crosses (135, 120).
    const int background = Pixel(2, 2);
    EXPECT_NE(Pixel(135, 120), background);
    EXPECT_EQ(Pixel(112, 120), background);
}

TEST_F(MapPageTest, TheMarkerSitsAtTheViewCentreBelowTheTitle) {
    mPorts.navigation.simulated = true;
    tMapPage& page = Open(tMapPage::kWindow0Key, {0, 0, 180, 200});
    EXPECT_EQ(Text(page.mTitle), "Simulating");
    EXPECT_EQ(page.MapTop(), 18);
    EXPECT_EQ(page.MapLeft(), 5);
    Complete();
    Clear();
    page.Paint();
    // The view centre: (5 + 172 / 2, 18 + 179 / 2) = (91, 107); the marker reaches 7 pixels
    // above it and 5 below, in black with a white edge.
    int black = 0;
    for (int y = 98; y <= 113; ++y)
        for (int x = 85; x <= 97; ++x) black += Pixel(x, y) == 0;
    EXPECT_GT(black, 20);
    EXPECT_EQ(Pixel(91, 100), 0);
    EXPECT_NE(Pixel(91, 98), 0);
    EXPECT_NE(Pixel(91, 120), 0);
}

TEST_F(MapPageTest, TheBacklightSymbolSitsInTheWindowCornerInsideTheInset) {
    // The full screen has no inset; a shorter window lower down has the title bar's inset of 3.
    const struct {
        tWindowRect rect;
        int x, y;
    } cases[] = {{{0, 0, 180, 240}, 0, 0}, {{0, 40, 180, 200}, 3, 43}};
    ASSERT_EQ(StoreUiSymbols(), 0);
    for (const auto& c : cases) {
        Clear();
        tMapPage& page = Open(tMapPage::kWindow0Key, c.rect);
        Complete();
        mPorts.backlight = false;
        page.Paint();
        const std::string off = Snapshot();
        tSurfaceHandle expected = Make(mSize, true);
        tDrawingContext context;
        context.AttachSurface(expected);
        context.CopyFromSurface(mSize, mHandle, tScreenPoint{0, 0}, tScreenPoint{0, 0}, false);
        context.SelectSymbolSet(0);
        tScreenSize symbol{};
        ASSERT_TRUE(context.SymbolSize(190, &symbol));
        context.DrawSymbol(c.x, c.y, 190, false, false);

        mPorts.backlight = true;
        page.Paint();
        EXPECT_NE(Snapshot(), off);
        int differ = 0;
        for (int y = 0; y < mSize.h; ++y)
            for (int x = 0; x < mSize.w; ++x) differ += Pixel(x, y) != Get(expected.Get(), x, y);
        EXPECT_EQ(differ, 0) << c.y;
        mPage.reset();
    }
}

// The trail recorded since the last plot is drawn into the surface that is shown.
class MapPageTrailTest : public MapPageTest {
protected:
    static constexpr uint8_t kTrailColour = 0x55;

    void SetUp() override {
        MapPageTest::SetUp();
        tDrawingContext context;
        context.AttachSurface(mHandle);
        context.SetColor(kPenRegister, kTrailColour);
        mTrailGrey = State().colors[kPenRegister];
        context.SetPaletteColor(kPenRegister, tMapPage::kBackgroundColour);
        mBackgroundGrey = State().colors[kPenRegister];
        mPorts.makeSurface = [this](tScreenSize size) {
            tSurfaceHandle surface = Make(size);
            mSurfaces.push_back(surface.Get());  // the map image, then its companion
            return surface;
        };
        mPorts.trail.recording = true;
        mPorts.trail.visible = true;
        mPorts.trail.known = true;
        mPorts.trail.colour = kTrailColour;
    }
    int Count(const tDrawingSurface* surface, int grey) {
        int n = 0;
        for (int y = 0; y < mPage->SurfaceSize().mY; ++y)
            for (int x = 0; x < mPage->SurfaceSize().mX; ++x) n += Get(surface, x, y) == grey;
        return n;
    }

    std::vector<const tDrawingSurface*> mSurfaces;
    int mTrailGrey = 0;
    int mBackgroundGrey = 0;
};

TEST_F(MapPageTrailTest, TheNewestSegmentGoesOntoTheShownSurface) {
    enum tExpect { kNone, kLine, kDisc };
    const struct {
        const char* name;
        bool trailsShown, flashing, recording, visible, complete, continues;
        uint8_t blink;
        uint16_t pattern;
        tExpect expect;
    } cases[] = {
        {"line on the map image", true, false, true, true, true, true, 1, 0xFFFF, kLine},
        {"line on the companion", true, true, true, true, true, true, 1, 0xFFFF, kLine},
        {"dashed line", true, false, true, true, true, true, 1, 0xF0F0, kLine},
        {"disc where the fix was lost", true, false, true, true, true, false, 1, 0xFFFF, kDisc},
        {"not recording", true, false, false, true, true, true, 1, 0xFFFF, kNone},
        {"trail hidden", true, false, true, false, true, true, 1, 0xFFFF, kNone},
        {"image incomplete", true, false, true, true, false, true, 1, 0xFFFF, kNone},
        {"trails not shown", false, false, true, true, true, true, 1, 0xFFFF, kNone},
        {"flashing in the off phase", true, true, true, true, true, true, 0, 0xFFFF, kNone},
        {"off phase without flashing", true, false, true, true, true, true, 0, 0xFFFF, kLine},
    };
    ASSERT_NE(mTrailGrey, mBackgroundGrey);
    int solidLine = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mPage.reset();
        mSurfaces.clear();
        tMapObjectOptions options;
        options.options[kShowTrails] = c.trailsShown;
        options.options[kTrailsOnSecondPicture] = c.flashing;
        SaveMapObjectOptions(nullptr, 0, options);
        mPorts.navigation.blinkPhase = c.blink;
        mPorts.trail.recording = c.recording;
        mPorts.trail.visible = c.visible;
        mPorts.trail.continues = c.continues;
        mPorts.trail.pattern = c.pattern;
        tMapPage& page = Open();
        ASSERT_FALSE(mPorts.submits.empty());
        // The recorder's last point lies up and left of the present position on the image.
        const tMapView& plotted = mPorts.submits.back().view;
        mPorts.trail.lastPoint = plotted.ScreenToWorld(60, 100);
        Complete();
        ASSERT_EQ(mSurfaces.size(), 2u);
        ASSERT_TRUE(page.imageComplete);
        page.imageComplete = c.complete;
        page.mActive = 1;
        page.Paint();

        const tMapView& view = page.ShownView();
        const tPoint16 a = view.WorldToScreen(mPorts.trail.lastPoint);
        const tPoint16 b = view.WorldToScreen(mPorts.navigation.position);
        EXPECT_NEAR(a.mX, 60, 1);
        EXPECT_NEAR(a.mY, 100, 1);
        const tDrawingSurface* shown = mSurfaces[c.flashing ? 1 : 0];
        const tDrawingSurface* other = mSurfaces[c.flashing ? 0 : 1];
        EXPECT_EQ(Count(other, mTrailGrey), 0);
        if (c.expect == kNone) {
            EXPECT_EQ(Count(shown, mTrailGrey), 0);
            continue;
        }
        const int drawn = Count(shown, mTrailGrey);
        // Nothing of the trail's grey outside the segment's box (a disc's box for a disc).
        const tPoint16 end = c.expect == kLine ? b : a;
        int outside = 0;
        for (int y = 0; y < page.SurfaceSize().mY; ++y)
            for (int x = 0; x < page.SurfaceSize().mX; ++x)
                if (Get(shown, x, y) == mTrailGrey &&
                    (x < std::min(a.mX, end.mX) - 3 || x > std::max(a.mX, end.mX) + 3 ||
                     y < std::min(a.mY, end.mY) - 3 || y > std::max(a.mY, end.mY) + 3))
                    ++outside;
        EXPECT_EQ(outside, 0);
        if (c.expect == kDisc) {
            EXPECT_EQ(Get(shown, a.mX, a.mY), mTrailGrey);
            EXPECT_EQ(Get(shown, a.mX + 2, a.mY), mTrailGrey);
            EXPECT_EQ(Get(shown, a.mX, a.mY - 2), mTrailGrey);
            EXPECT_LT(drawn, 50);
        } else if (c.pattern == 0xFFFF) {
            EXPECT_EQ(Get(shown, a.mX, a.mY), mTrailGrey);
            EXPECT_EQ(Get(shown, b.mX, b.mY), mTrailGrey);
            int middle = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    middle +=
                        Get(shown, (a.mX + b.mX) / 2 + dx, (a.mY + b.mY) / 2 + dy) == mTrailGrey;
            EXPECT_GT(middle, 0);
            solidLine = drawn;
        } else {
            // The dashes leave gaps along the same segment.
            EXPECT_GT(drawn, 0);
            EXPECT_LT(drawn, solidLine);
        }
    }
}

TEST_F(MapPageTrailTest, FlashingTrailsFollowEachBlinkEventBetweenNavigationSnapshots) {
    tMapObjectOptions options;
    options.options[kTrailsOnSecondPicture] = true;
    SaveMapObjectOptions(nullptr, 0, options);
    mPorts.navigation.blinkPhase = 1;
    tMapPage& page = Open();
    mPorts.trail.lastPoint = mPorts.submits.back().view.ScreenToWorld(60, 100);
    Complete();
    page.mActive = 1;
    const auto trailOnScreen = [&] {
        int n = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 180; ++x) n += Pixel(x, y) == mTrailGrey;
        return n;
    };
    // The on phase shows the companion with the newest segment; the blink events alone then
    // switch the picture, without a navigation snapshot in between. The marker shares the
    // trail's grey, so the phases are told apart by how much of it the screen holds.
    page.Paint();
    const int on = trailOnScreen();
    int off = -1;
    for (uint8_t phase : {0, 1, 0}) {
        mPorts.navigation.blinkPhase = phase;
        page.OnEvent(1);
        Clear();
        page.Paint();
        if (phase == 1) {
            EXPECT_EQ(trailOnScreen(), on);
        } else {
            EXPECT_LT(trailOnScreen(), on);
            if (off >= 0) {
                EXPECT_EQ(trailOnScreen(), off);
            }
            off = trailOnScreen();
        }
    }
}

// The data boxes of the current box set over the map's bottom, the "Go to" box's flag, and the
// texts of a screen with more than one window.
class MapPageBoxesTest : public MapPageTest {
protected:
    // The box set the page's group and interface variant choose holds these fields.
    void Boxes(std::initializer_list<int32_t> ids) {
        tDataBoxSet set;
        set.count = static_cast<int16_t>(ids.size());
        std::copy(ids.begin(), ids.end(), set.ids);
        SaveDataBoxSet(kNoMailbox, CurrentDataBoxSet(kNoMailbox), set);
    }
    // Whether any pixel of the rectangle differs from the map's background colour.
    bool Drawn(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (Pixel(x, y) != mBackground) return true;
        return false;
    }
    int mBackground = 0;
    tFakeDataFieldSource mSource;
};

TEST_F(MapPageBoxesTest, TheBoxesTakeTheBottomOfTheMapAndTheSteerArrowShowsTheGoToBox) {
    const struct {
        std::initializer_list<int32_t> ids;
        bool boxes;
        int16_t mapBottom;
        bool goTo;
    } cases[] = {
        {{2021}, false, 239, true},                          // the arrow takes no cell: no strip
        {{2005, 2003}, true, 211, false},                    // one row of two cells
        {{2005, 2021, 2003}, true, 211, true},               // the arrow adds the "Go to" box
        {{2005, 2003, 2008, 2001, 2000}, true, 183, false},  // five cells: two rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapBottom);
        Boxes(c.ids);
        tMapPage& page = Open();
        EXPECT_EQ(page.Overlay() != nullptr, c.boxes);
        EXPECT_EQ(page.MapBottom(), c.mapBottom);
        EXPECT_EQ(page.ViewSize().mY, c.mapBottom + 1);
        EXPECT_EQ(page.ShowsNavigationBox(), c.goTo);
        mPage.reset();
    }
}

// The "Go to" box: its label, the text cut to a few letters, stands left of the arrow that
// turns towards the destination. In every language and at every heading a blank column stays
// between the label's last letter and the arrow.
TEST_F(MapPageBoxesTest, TheGoToLabelLeavesTheArrowItsRoomInEveryLanguage) {
    Boxes({2021});
    mPorts.navigation.destinationActive = true;
    mPorts.navigation.navigating = true;
    mPorts.navigation.distance = 1.0;
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        tMapPage& page = Open();
        page.mLanguage = language;
        const tString label = tMapPage::GoToLabel(language, 0);
        for (int32_t heading = 0; heading < 360; heading += 5) {
            SCOPED_TRACE("language " + std::to_string(language) + ", heading " +
                         std::to_string(heading) + ": " + Text(label));
            mPorts.navigation.bearingTo = heading * kDegree;
            page.OnEvent(tMapPage::kNavigationEvent);
            Clear();
            tDrawnTexts labels;
            page.Paint();
            const auto drawn =
                std::find_if(labels.texts.begin(), labels.texts.end(),
                             [&label](const tDrawnText& d) { return d.text == label; });
            ASSERT_NE(drawn, labels.texts.end());
            ASSERT_EQ(drawn->lines.size(), 1u);
            const tScreenRect ink = drawn->lines.front();
            const int background = Pixel(ink.right + 1, ink.top - 1);
            for (int y = ink.top; y <= ink.bottom; ++y)
                EXPECT_EQ(Pixel(ink.right + 1, y), background) << "row " << y;
        }
        mPage.reset();
    }
}

TEST_F(MapPageBoxesTest, TheBoxesArePaintedBelowTheMapWhileTheCursorIsDown) {
    Boxes({2005, 2003});
    tMapPage& page = Open();
    Complete();
    Clear();
    page.Paint();
    mBackground = Pixel(90, 20);
    // Each cell's label strip and value strip: the strip's top row at 212, cells at 0 and 90.
    ASSERT_EQ(page.Overlay()->mY, 212);
    EXPECT_TRUE(Drawn(0, 212, 179, 239));
    // The first of the two cells (pitch 90) starts at 22: its label strip over its value strip.
    const int labelStrip = Pixel(30, 216);
    const int valueStrip = Pixel(30, 236);
    EXPECT_NE(labelStrip, mBackground);
    EXPECT_NE(valueStrip, labelStrip);
    // The cursor's read-out panel takes the bottom instead: the map reaches the window's bottom.
    page.OnRightKey(true);
    page.OnRightKey(false);
    ASSERT_TRUE(page.CursorUp());
    EXPECT_EQ(page.MapBottom(), 239);
}

TEST_F(MapPageBoxesTest, EasyModeHasNoBoxesAndShowsTheGoToBoxOutsideAMapPair) {
    Boxes({2005, 2003});
    mPorts.easyMode = true;
    for (const int32_t active : {0, 4}) {
        mPorts.groupActive = active;
        tMapPage& page = Open();
        EXPECT_EQ(page.Overlay(), nullptr);
        EXPECT_EQ(page.MapBottom(), 239);
        EXPECT_EQ(page.ShowsNavigationBox(), active != 4) << active;
        mPage.reset();
    }
}

TEST_F(MapPageBoxesTest, ActiveMapAndOverZoomedOnlyOnAScreenOfSeveralWindows) {
    mPorts.overZoomed = true;
    const struct {
        int16_t windows;
        bool active;
        bool activeMapShown;
        bool overZoomedShown;
    } cases[] = {
        {1, true, false, false},
        {2, false, false, true},
        {2, true, true, true},
    };
    // The page alone: one window on the screen shows neither text.
    mPorts.selectableWindows = 1;
    Open();
    Complete();
    Clear();
    mPage->Paint();
    tSurfaceHandle plain = Make(mSize, true);
    {
        tDrawingContext context;
        context.AttachSurface(plain);
        context.CopyFromSurface(mSize, mHandle, tScreenPoint{0, 0}, tScreenPoint{0, 0}, false);
    }
    mPage.reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.windows) + (c.active ? " active" : ""));
        // "Active Map" at (8, 5) in font 9; "Over Zoomed" at the map's corner + 3, below it when
        // both show; the text in colour 7 on the background colour 8.
        tSurfaceHandle expected = Make(mSize, true);
        tDrawingContext context;
        context.AttachSurface(expected);
        context.CopyFromSurface(mSize, plain, tScreenPoint{0, 0}, tScreenPoint{0, 0}, false);
        context.SelectFont(9);
        context.SetPaletteColor(kTextRegister, 7);
        context.SetPaletteColor(kTextBackgroundRegister, 8);
        int16_t height = 0;
        int8_t top = 0, cap = 0, outline = 0;
        GraphicsGetFontMetrics(9, &height, &top, &cap, &outline);
        if (c.overZoomedShown)
            context.DrawText(3, c.activeMapShown ? 3 + height : 3, tString("Over Zoomed"),
                             kTextTopAtY, 0);
        if (c.activeMapShown) context.DrawText(8, 5, tString("Active Map"), kTextTopAtY, 0);

        mPorts.selectableWindows = c.windows;
        mPorts.activePlace = c.active;
        tMapPage& page = Open();
        Complete();
        Clear();
        page.Paint();
        int differ = 0;
        for (int y = 0; y < mSize.h; ++y)
            for (int x = 0; x < mSize.w; ++x) differ += Pixel(x, y) != Get(expected.Get(), x, y);
        EXPECT_EQ(differ, 0);
        mPage.reset();
    }
}

TEST_F(MapPageTest, WithoutAFixAQuestionMarkBlinksOnTheMarker) {
    // The map image only: flashing trails would alternate the picture with the blink too.
    tMapObjectOptions options;
    options.options[kTrailsOnSecondPicture] = false;
    SaveMapObjectOptions(nullptr, 0, options);
    mPorts.navigation.fixValid = false;
    tMapPage& page = Open();
    Complete();
    std::string phases[2];
    for (const uint8_t blink : {uint8_t{0}, uint8_t{1}}) {
        mPorts.navigation.blinkPhase = blink;
        page.OnEvent(tMapPage::kNavigationEvent);
        Clear();
        page.Paint();
        phases[blink] = Grid(80, 108, 100, 130);
    }
    // The "?" shows over the marker in the on phase only; with a fix it never shows.
    EXPECT_NE(phases[0], phases[1]);
    mPorts.navigation.fixValid = true;
    page.OnEvent(tMapPage::kNavigationEvent);
    Clear();
    page.Paint();
    EXPECT_EQ(Grid(80, 108, 100, 130), phases[0]);
}

// The north arrow and the man-overboard symbol, read off the page's whole frame: a text or a
// symbol shows at a place when drawing it there again, with the unit's own drawing engine,
// changes no pixel of the frame. The arrow's picture is whatever symbol set 0 holds.
class MapPageSymbolsTest : public MapPageBoxesTest {
protected:
    static constexpr int32_t kEastArrow = 155 + 12;  // north points left on an east-up map

    void SetUp() override {
        MapPageBoxesTest::SetUp();
        ASSERT_EQ(StoreUiSymbols(), 0);
        Settings(kTrackUp, false);
        mPorts.navigation.course = 90 * kDegree;
    }
    // Track Up or North Up, without auto zoom, whose ranges would stop the turning.
    void Settings(int32_t orientation, bool rotateAtAllRanges) {
        tMapWindowSettings settings = DefaultMapWindowSettings(0);
        settings.orientation = orientation;
        settings.rotateAtAllRanges = rotateAtAllRanges;
        settings.autoZoom = false;
        SaveMapWindowSettings(nullptr, 0, settings);
    }
    // Opens the page with the cursor down at 5 nm, where the map turns with the track, lets its
    // first image finish and paints it.
    tMapPage& Painted(tWindowRect rect = {0, 0, 180, 240}) {
        mPage.reset();
        tMapViewState state;
        state.range = tMapRangeRule::LevelMetres(18, 1);
        SaveMapViewState(nullptr, 0, state, false);
        tMapPage& page = Open(tMapPage::kWindow0Key, rect);
        Complete();
        page.mActive = 1;
        Clear();
        page.Paint();
        return page;
    }
    tSurfaceHandle CopyOfFrame() {
        tSurfaceHandle copy = Make(mSize, true);
        tDrawingContext context;
        context.AttachSurface(copy);
        context.CopyFromSurface(mSize, mHandle, tScreenPoint{0, 0}, tScreenPoint{0, 0}, false);
        return copy;
    }
    int Differ(const tSurfaceHandle& other) {
        int differ = 0;
        for (int y = 0; y < mSize.h; ++y)
            for (int x = 0; x < mSize.w; ++x) differ += Pixel(x, y) != Get(other.Get(), x, y);
        return differ;
    }
    static void DrawSymbolAt(tDrawingContext& context, int x, int y, int32_t symbol) {
        context.SelectSymbolSet(0);
        context.DrawSymbol(x, y, symbol, true, false);
    }
    // The north arrow's "N" as the page writes it.
    static void DrawLabelAt(tDrawingContext& context, int x, int y) {
        context.SelectFont(10);
        context.SetPaletteColor(kTextRegister, 7);
        context.SetColor(kTextBackgroundRegister, kTransparentColorValue);
        context.DrawText(x, y, tString("N"), 1537, 0);
    }
    // Whether the frame shows the label at (x, y) and the arrow at its hot spot (ax, ay): both
    // drawn again there change nothing, and the label's box holds no other pixel of its grey.
    bool ShowsNorthArrow(int x, int y, int ax, int ay) {
        tSurfaceHandle over = CopyOfFrame();
        tDrawingContext context;
        context.AttachSurface(over);
        DrawLabelAt(context, x, y);
        DrawSymbolAt(context, ax, ay, kEastArrow);
        if (Differ(over) != 0) return false;
        tSurfaceHandle blank = Make(mSize, true);
        context.AttachSurface(blank);
        context.SetPaletteColor(kFillRegister, 5);
        context.DrawBox(0, 0, mSize.w - 1, mSize.h - 1, 0, 0);
        const int paper = Get(blank.Get(), 0, 0);
        DrawLabelAt(context, x, y);
        int left = mSize.w, right = -1, top = mSize.h, bottom = -1, grey = -1;
        for (int py = 0; py < mSize.h; ++py)
            for (int px = 0; px < mSize.w; ++px)
                if (Get(blank.Get(), px, py) != paper) {
                    left = std::min(left, px), right = std::max(right, px);
                    top = std::min(top, py), bottom = std::max(bottom, py);
                    grey = Get(blank.Get(), px, py);
                }
        if (right < 0) return false;
        for (int py = top; py <= bottom; ++py)
            for (int px = left; px <= right; ++px)
                if (Get(blank.Get(), px, py) == paper && Pixel(px, py) == grey) return false;
        return true;
    }
};

TEST_F(MapPageSymbolsTest, TheNorthLabelRisesOverTheReadoutAndMovesBesideTheGoToBoxOnly) {
    // The label 21 pixels left of the map's right edge and 25 above its bottom, the arrow 15
    // pixels from it towards north (left here).
    const struct {
        const char* name;
        std::initializer_list<int32_t> boxes;
        bool destination, cursorUp;
        int x, y;
    } cases[] = {
        {"plain map", {}, false, false, 158, 214},
        {"read-out panel: 36 higher", {}, false, true, 158, 178},
        {"a go-to without the go-to box", {}, true, false, 158, 214},
        {"a go-to and its box", {2021}, true, false, 114, 214},
        {"a go-to, boxes without the go-to box", {2005, 2003}, true, false, 158, 186},
        {"a go-to and its box under the read-out", {2021}, true, true, 158, 178},
        {"a go-to, boxes with the go-to box", {2005, 2021, 2003}, true, false, 114, 186},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes(c.boxes);
        mPorts.navigation.destinationActive = c.destination;
        mPorts.navigation.navigating = c.destination;
        tMapPage& page = Painted();
        if (c.cursorUp) {
            page.OnRightKey(true);
            page.OnRightKey(false);
            ASSERT_TRUE(page.CursorUp());
            Clear();
            page.Paint();
        }
        ASSERT_EQ(page.Rotation(), 90);
        ASSERT_EQ(page.NorthSector(), 12);
        EXPECT_TRUE(ShowsNorthArrow(c.x, c.y, c.x - 15, c.y));
    }
}

TEST_F(MapPageSymbolsTest, TheManOverboardSymbolKeepsClearOfTheTitleAndTheNorthArrow) {
    mPorts.navigation.fixValid = true;
    const struct {
        const char* name;
        tWindowRect rect;
        bool simulated, northUp, rotateAtAllRanges;
        int x, y;
    } cases[] = {
        {"in the title bar", {0, 0, 180, 240}, true, true, false, 170, 9},
        {"top right corner", {0, 0, 180, 240}, false, true, false, 171, 7},
        // Moved left by the north arrow's room: from its arrow at 143 to the map's right edge
        // at 179, and 3 more.
        {"left of the north arrow", {0, 0, 180, 240}, false, false, false, 132, 7},
        {"rotating at all ranges", {0, 0, 180, 240}, false, false, true, 171, 43},
        {"inside the frame", {0, 40, 180, 200}, false, true, false, 168, 51},
        // The inset of 3 and the arrow's room: from 140 to the map's right edge at 176, and 3.
        {"inside the frame, left of the arrow", {0, 40, 180, 200}, false, false, false, 129, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.northUp ? kNorthUp : kTrackUp, c.rotateAtAllRanges);
        mPorts.navigation.simulated = c.simulated;
        mPorts.navigation.manOverboard = false;
        Painted(c.rect);
        tSurfaceHandle expected = CopyOfFrame();
        tDrawingContext context;
        context.AttachSurface(expected);
        DrawSymbolAt(context, c.x, c.y, 216);
        mPorts.navigation.manOverboard = true;
        Painted(c.rect);
        EXPECT_EQ(Differ(expected), 0);
        // Without a fix the symbol does not show.
        mPorts.navigation.fixValid = false;
        Painted(c.rect);
        mPorts.navigation.fixValid = true;
        EXPECT_NE(Differ(expected), 0);
    }
}

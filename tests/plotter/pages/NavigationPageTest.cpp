/*
 * Exercises a navigation page that shows a course-up map inside a rose, a deviation bar with
 * lanes, and zoom keys that step the off-course limit. Limit steps, layout and snapshot are static
 * functions tested on plain values; the rest uses a fixture that supplies navigation values and
 * plays the plotter. There a test sets units and values, calls Open, which normally sends the
 * first plot request, then drives the page with keys, events or Paint and looks at recorded
 * requests, stored settings or pixels. The limit links the parts: the map is four limits wide,
 * which also scales the bar and the destination mark.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "../fields/FakeDataFieldSource.h"
#include "FakeMapPagePorts.h"
#include "base/geo/Position.h"
#include "base/settings/BaseSettings.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorSettings.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/raster/RasterFixture.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/pages/NavigationPage.h"
#include "storage/store/DataStorageClient.h"
#include "support/KernelHarness.h"
#include "support/MemorySettings.h"
#include "support/store/ScratchStore.h"

namespace {

// User units per nautical mile. Limits are held in nautical miles, so a test writes 0.2 / kStatute
// for a limit that the user sees as 0.2 miles, and multiplies by the same factor to compare a
// result in the user's unit.
constexpr double kStatute = 1.15077944802;
constexpr double kMetric = 1.8519999999942989;
constexpr double kDegree = std::numbers::pi / 180.0;

// The map ports with the navigation page's request recorded like the map windows' ones.
class tNavigationPorts : public tFakeMapPagePorts {
public:
    // Notes the arguments that the base fake has no place for and passes the rest to SubmitPlot,
    // so the request lands in the same `submits` list, and gets the same kind of number, as one
    // from the map windows.
    uint16_t SubmitPlotOnBackground(int32_t mapIndex, tScreenSize size, const tSurfaceHandle& image,
                                    const tMapView& view, int32_t background,
                                    bool firstImage) override {
        lastMapIndex = mapIndex;
        lastSize = size;
        lastBackground = background;
        return SubmitPlot(mapIndex, size, image, tSurfaceHandle(), view, firstImage, false);
    }
    int32_t lastMapIndex = -1;
    tScreenSize lastSize{};
    int32_t lastBackground = -1;
};

// A file that cannot be opened gives an empty vector, so a missing golden shows up as a failed
// comparison.
std::vector<uint8_t> _ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The page of a 180 x 240 window over a raster surface, with scripted plot results and the
// navigation values set by the test.
class NavigationPageTest : public tRasterTest {
protected:
    // Everything the page reads has to be in place before Open: the surfaces, an empty data box
    // set, nautical units and a valid position. mNavigating is not set here; a test that needs a
    // destination calls Navigate.
    void SetUp() override {
        tRasterTest::SetUp();
        Attach({180, 240});
        mPorts.makeSurface = [this](tScreenSize size) { return Make(size); };
        const int16_t set = CurrentDataBoxSet(kNoMailbox);
        mSettings.Record(kDataBoxSetRecord, set) = {0, 0, 0};
        SetUnits(1);
        mSource.nav.values.mValid = 1;
        mSource.nav.values.mPosition = tPosition{0.9, -0.02};
        mSource.nav.offCourseLimit = 0.25;
    }
    // The page is let go before the base fixture is torn down, so it does not outlive the raster
    // setup it was opened on.
    void TearDown() override {
        mPage = tRefPtr<tNavigationPage>();
        tRasterTest::TearDown();
    }

    // Only the distance system varies: 0 is statute, 1 nautical and 2 metric. The other unit
    // choices stay at 0.
    void SetUnits(int32_t distanceSystem) {
        int32_t units[kUnitChoices] = {distanceSystem, 0, 0, 0, 0, 0};
        SaveUnitsSettings(nullptr, units);
    }
    // Distances are in nautical miles and a positive cross track is to the right of the course
    // line. Course and desired track are equal, so the lanes stand upright until a test changes
    // one of them.
    void Navigate(double crossTrack, double alongTrack) {
        tNavigationValues& v = mSource.nav.values;
        v.mNavigating = 1;
        v.mCourse = 30 * kDegree;
        v.mDesiredTrack = 30 * kDegree;
        v.mBearingTo = 40 * kDegree;
        v.mCrossTrack = crossTrack;
        v.mAlongTrack = alongTrack;
        v.mDistance = alongTrack;
        mSource.nav.targetName = tString("CAMP");
    }

    // Builds a new page on each call and drops the fixture's reference to the previous one, so a
    // reference returned by an earlier call must not be used afterwards. Values and settings meant
    // for the first plot must be set before the call.
    tNavigationPage& Open(tWindowRect rect = {0, 0, 180, 240}) {
        tWindowArgs args;
        args.key = tNavigationPage::kKey;
        args.rect = rect;
        args.context = mContext;
        mPage = MakeRef<tNavigationPage>(args);
        mPage->InitControls();
        mPage->ReloadSettings();
        return *mPage;
    }
    // The plot in flight finishes and the plotter turns idle.
    void Complete() {
        // With no request recorded, the assertion leaves only this helper and the test itself runs
        // on. Otherwise the newest request is finished before the done event is sent, so the page
        // finds its result, and the idle event comes last because it is the one that lets a
        // waiting plot go out.
        ASSERT_FALSE(mPorts.submits.empty());
        mPorts.Finish(mPorts.submits.back().number);
        mPage->OnEvent(tNavigationPage::kPlotDoneEvent);
        mPage->OnEvent(tNavigationPage::kPlotterIdleEvent);
    }
    // Loads the limit through the client again, so it shows what was saved and not what the page
    // holds in memory.
    double StoredLimit() {
        tGpsAlarmSettings alarms;
        tEventGeneratorClient().LoadGpsAlarmSettings(&alarms);
        return alarms.offCourseLimit;
    }

    testsupport::tConnectedMemorySettings mSettings;
    tFakeDataFieldSource mSource;
    tNavigationPorts mPorts;
    // Declared last and therefore destroyed first, which keeps the settings, source and ports
    // alive for as long as the page.
    tRefPtr<tNavigationPage> mPage;
};

TEST(NavigationPage, OffCourseStepsInEachDistanceUnit) {
    // The limit need not be a step itself: 0.25 goes in to 0.2 and out to 0.3. One outside the
    // ladder moves to its nearest end, 12 in to 9 and 0.003 out to 0.01, while at an end there is
    // no step further. Statute and metric rows start from a quotient that may not convert back
    // exactly, and the step must still move on instead of landing on the same value.
    struct {
        double limit;  // nautical miles
        int32_t system;
        bool zoomIn;
        double expected;  // in the user's unit; 0: the key beeps
    } rows[] = {
        {0.25, 1, true, 0.2},
        {0.25, 1, false, 0.3},
        {0.01, 1, true, 0.0},
        {0.01, 1, false, 0.02},
        {9.0, 1, false, 0.0},
        {9.0, 1, true, 8.0},
        {12.0, 1, true, 9.0},
        {0.003, 1, false, 0.01},
        {0.2 / kStatute, 0, true, 0.15},
        {0.2 / kStatute, 0, false, 0.3},
        {1.0 / kMetric, 2, true, 0.8},
        {1.0 / kMetric, 2, false, 1.5},
        {0.07 / kMetric, 2, true, 0.06},
        {0.07 / kMetric, 2, false, 0.08},
    };
    const double factors[] = {kStatute, 1.0, kMetric};
    for (const auto& row : rows) {
        // No valid limit is negative, so a step that reports a change without writing `next` fails
        // the comparison.
        double next = -1.0;
        const bool changed =
            tNavigationPage::OffCourseStep(row.limit, row.system, row.zoomIn, &next);
        if (row.expected == 0.0) {
            EXPECT_FALSE(changed) << row.limit << " " << row.zoomIn;
        } else {
            ASSERT_TRUE(changed) << row.limit << " " << row.zoomIn;
            EXPECT_NEAR(next * factors[row.system], row.expected, 1e-9) << row.limit;
        }
    }
}

TEST_F(NavigationPageTest, ZoomKeysSaveTheNextLimitInRecord24OrBeepAtTheEnds) {
    struct {
        double limit;
        int32_t system;
        bool zoomIn;
        double saved;  // nautical miles; 0: a beep and no change
    } rows[] = {
        {0.25, 1, true, 0.2},
        {0.25, 1, false, 0.3},
        {0.01, 1, true, 0.0},
        {9.0, 1, false, 0.0},
        {0.2 / kStatute, 0, false, 0.3 / kStatute},
        {1.0 / kMetric, 2, true, 0.8 / kMetric},
    };
    for (const auto& row : rows) {
        SetUnits(row.system);
        tGpsAlarmSettings stored;
        // The stored limit differs from the one in the navigation source on purpose. An untouched
        // 5.0 proves that a beep saved nothing, and the saved steps prove that the page counts
        // from the source's limit.
        stored.offCourseLimit = 5.0;
        tEventGeneratorClient().SaveGpsAlarmSettings(stored);
        mSource.nav.offCourseLimit = row.limit;
        tNavigationPage& page = Open();
        // Open has already sent a request, so the count is taken after it; only a request caused
        // by the key can change it.
        const size_t submits = mPorts.submits.size();
        if (row.zoomIn)
            page.OnZoomInKey(true);
        else
            page.OnZoomOutKey(true);
        if (row.saved == 0.0) {
            EXPECT_EQ(page.mRepeatBeep, 1) << row.limit;
            EXPECT_EQ(StoredLimit(), 5.0) << row.limit;
            EXPECT_EQ(mPorts.submits.size(), submits);
        } else {
            EXPECT_EQ(page.mRepeatBeep, 0) << row.limit;
            EXPECT_NEAR(StoredLimit(), row.saved, 1e-12) << row.limit;
        }
        page.OnZoomInKey(false);
    }
}

TEST_F(NavigationPageTest, AZoomStepReplotsOnceThePlotterIsFree) {
    tNavigationPage& page = Open();
    ASSERT_EQ(mPorts.submits.size(), 1u);
    page.OnZoomInKey(true);
    // The first plot is still drawing: the next waits for the plotter's idle event.
    EXPECT_EQ(mPorts.submits.size(), 1u);
    Complete();
    ASSERT_EQ(mPorts.submits.size(), 2u);
    // The new limit changes the scale, so the old picture cannot be carried on and the plot starts
    // as a first image. A replot after a mere navigation event does not.
    EXPECT_TRUE(mPorts.submits.back().firstImage);
}

TEST(NavigationPage, LayoutOfTheRose) {
    // The radius is the smaller of what width and height allow: 90 - 35 = 55 against 106 - 14 - 19
    // = 73. The side is 2 * 55 - 1 = 109, and the map's corner lies one radius left of and above
    // the centre: 89 - 55 = 34 and 95 - 55 = 40.
    const tNavLayout l = tNavigationPage::ComputeLayout(0, 0, 180, 212, 14, false);
    EXPECT_EQ(l.radius, 55);  // 180 / 2 - 35 against 106 - 14 - 19
    EXPECT_EQ(l.side, 109);
    EXPECT_EQ(l.centreX, 89);
    EXPECT_EQ(l.centreY, 95);
    EXPECT_EQ(l.mapLeft, 34);
    EXPECT_EQ(l.mapTop, 40);
    // Halfway between 196 and the bottom at 212, which is 204.
    EXPECT_EQ(l.nameY, (212 - 196) / 2 + 196);
    EXPECT_EQ(l.markA, 82);
    EXPECT_EQ(l.markD, 60);
    // Here the height decides: 79 - 14 - 25 = 40 is less than the 55 that the same width would
    // allow.
    const tNavLayout n = tNavigationPage::ComputeLayout(0, 0, 180, 160, 14, true);
    EXPECT_EQ(n.radius, 79 - 14 - 25);
}

TEST(NavigationPage, TheLanesLieAQuarterOfTheMapEitherSideOfTheBar) {
    const tNavLayout l = tNavigationPage::ComputeLayout(0, 0, 180, 240, 14, true);
    const int32_t k = l.side;
    tDataFieldNavigation nav;
    nav.offCourseLimit = 0.25;
    nav.values.mNavigating = 1;
    nav.values.mCrossTrack = 0.25;  // one limit off to the right
    nav.values.mAlongTrack = 0.5;
    // The picture is four limits wide, so one limit is a quarter of its side and 1 nautical mile
    // fills it at a limit of 0.25. With a side of 109 the bar moves by 27.25 pixels, and the
    // destination 0.5 miles ahead lies 54.5 pixels along. The sign is reversed because the bar
    // shows where the course line is as seen from the position.
    tNavSnapshot s = tNavigationPage::TakeNavSnapshot(nav, l, 1, 0, 0);
    // The bar moves K / 4 to the left: the right lane (bar + K / 4) runs through the centre.
    EXPECT_DOUBLE_EQ(s.deviation, -k / 4.0);
    EXPECT_NEAR(s.deviation + k / 4, 0.0, 1.0);  // the lanes lie a whole quarter off
    EXPECT_DOUBLE_EQ(s.alongPixels, k * 0.5 / 1.0);
    EXPECT_EQ(PlainText(s.limitText), "0.25");

    nav.values.mCrossTrack = 100.0;  // clamped
    s = tNavigationPage::TakeNavSnapshot(nav, l, 1, 0, 0);
    // Unclamped, 100 miles would be 400 limits and push the bar far off the page. With a radius of
    // 55 it stops at 218 / 3, about 72.7 pixels.
    EXPECT_DOUBLE_EQ(s.deviation, -(4.0 * l.radius - 2) / 3);
    // In interface variant 2 the bar moves by limits, not pixels.
    nav.values.mCrossTrack = 0.125;
    s = tNavigationPage::TakeNavSnapshot(nav, l, 1, 0, 2);
    // 0.125 is half of the 0.25 limit, so the result is -0.5 whatever the side. Code that uses the
    // deviation has to know the variant to know its unit.
    EXPECT_DOUBLE_EQ(s.deviation, -0.5);
}

TEST(NavigationPage, NoDestinationMarkBeyondFourLimits) {
    const tNavLayout l = tNavigationPage::ComputeLayout(0, 0, 180, 240, 14, true);
    tDataFieldNavigation nav;
    nav.offCourseLimit = 0.25;
    nav.values.mNavigating = 1;
    // Four limits of 0.25 make 1.0 nautical mile, and that value itself still gets a mark. The
    // bound applies ahead and behind alike.
    struct {
        double along;
        bool marked;
    } rows[] = {{0.99, true}, {1.0, true}, {1.01, false}, {-1.01, false}, {-0.5, true}};
    for (const auto& row : rows) {
        nav.values.mAlongTrack = row.along;
        const tNavSnapshot s = tNavigationPage::TakeNavSnapshot(nav, l, 1, 0, 0);
        // kNoAlong is larger than any real distance in pixels, so a plain less-than tells a mark
        // from no mark, also for negative distances behind the position.
        EXPECT_EQ(s.alongPixels < tNavigationPage::kNoAlong, row.marked) << row.along;
    }
}

TEST(NavigationPage, AStoredLimitThatIsNoDistanceDrawsNoBarOffsetAndNoMark) {
    const tNavLayout l = tNavigationPage::ComputeLayout(0, 0, 180, 240, 14, true);
    tDataFieldNavigation nav;
    nav.values.mNavigating = 1;
    nav.values.mCrossTrack = 0.1;
    // Bar and mark are both scaled by dividing by the limit, so zero must be caught first. NaN
    // needs its own case because each ordered comparison with it is false, and a test for limit <=
    // 0 would let it through.
    for (double limit : {0.0, -1.0, std::nan("")}) {
        nav.offCourseLimit = limit;
        const tNavSnapshot s = tNavigationPage::TakeNavSnapshot(nav, l, 1, 0, 0);
        EXPECT_EQ(s.deviation, 0.0);
        EXPECT_EQ(s.alongPixels, tNavigationPage::kNoAlong);
    }
}

TEST_F(NavigationPageTest, TheMapIsACourseUpSquareCentredOnThePosition) {
    Navigate(0.0, 0.5);
    tNavigationPage& page = Open();
    ASSERT_EQ(mPorts.submits.size(), 1u);
    EXPECT_EQ(mPorts.lastMapIndex, tNavigationPage::kMapIndex);
    EXPECT_EQ(mPorts.lastBackground, 0);
    const int16_t k = page.Layout().side;
    EXPECT_EQ(mPorts.lastSize.w, k);
    EXPECT_EQ(mPorts.lastSize.h, k);
    const tMapView& view = mPorts.submits[0].view;
    EXPECT_TRUE(mPorts.submits[0].firstImage);
    // The view's rotation is in whole degrees, while the navigation values are in radians.
    EXPECT_EQ(view.mRotation, 30);
    EXPECT_EQ(view.mScreenSize.mX, k);
    const tPoint16 centre = view.WorldToScreen(tMercatorPoint(mSource.nav.values.mPosition));
    EXPECT_NEAR(centre.mX, k >> 1, 1);
    EXPECT_NEAR(centre.mY, k >> 1, 1);
    // Four limits of range across the picture.
    const double metres = 4 * 0.25 * 1851.9999999942988 / std::cos(0.9);
    EXPECT_NEAR(view.mExtent.mX, metres, 1.0);
    EXPECT_NEAR(view.mExtent.mY, metres, 1.0);
}

TEST_F(NavigationPageTest, PlotResultsAndTheNextPlot) {
    tNavigationPage& page = Open();
    ASSERT_EQ(mPorts.submits.size(), 1u);
    page.OnEvent(tNavigationPage::kNavigationEvent);  // while the plot is drawing
    EXPECT_EQ(mPorts.submits.size(), 1u);
    EXPECT_FALSE(page.MapImageReady());
    // A partial result is enough to show the map; the page does not wait for the done event.
    page.OnEvent(tNavigationPage::kPlotPartEvent);
    EXPECT_TRUE(page.MapImageReady());
    Complete();
    ASSERT_EQ(mPorts.submits.size(), 2u);
    // The limit and so the scale are unchanged, which lets this plot follow on from the picture
    // already shown.
    EXPECT_FALSE(mPorts.submits.back().firstImage);
    // A done event for a request the tracker no longer knows changes nothing.
    page.OnEvent(tNavigationPage::kPlotDoneEvent);
    page.OnEvent(tNavigationPage::kPlotterIdleEvent);
    EXPECT_EQ(mPorts.submits.size(), 2u);
}

TEST_F(NavigationPageTest, NoMapBeyondTheLatitudeLimit) {
    // The limit is tested to the unit, so the position is built from Mercator coordinates; the
    // conversion to an angle and back must not move it across the limit.
    mSource.nav.values.mPosition = tPosition(tMercatorPoint(70803445, 1000));
    tNavigationPage& page = Open();
    EXPECT_TRUE(page.BeyondLimit());
    EXPECT_TRUE(mPorts.submits.empty());
    mSource.nav.values.mPosition = tPosition(tMercatorPoint(70803444, 1000));
    // This replaces the page that `page` refers to, hence the use of mPage from here on.
    Open();
    EXPECT_FALSE(mPage->BeyondLimit());
    EXPECT_EQ(mPorts.submits.size(), 1u);
}

TEST_F(NavigationPageTest, APageTooSmallForItsRoseAsksForNoMap) {
    // 72 / 2 - 35 leaves a radius of 1, below the 2 that the check takes as the smallest usable
    // one. No surface is made either, so painting and later plotter events have to cope with an
    // empty handle.
    tNavigationPage& page = Open({0, 0, 72, 240});
    EXPECT_LT(page.Layout().radius, 2);
    EXPECT_TRUE(mPorts.submits.empty());
    EXPECT_TRUE(page.MapSurface().Empty());
    page.Paint();  // and paints without one
    page.OnEvent(tNavigationPage::kPlotterIdleEvent);
    EXPECT_TRUE(mPorts.submits.empty());
}

TEST_F(NavigationPageTest, TheSmallMapsOptionsAreForcedAndStored) {
    tMapObjectOptions options;
    // Both options are stored explicitly before the page opens, and the map kind gets a value of
    // its own, so the checks below can tell forced settings from kept ones.
    options.options[kShowWaypointNames] = false;
    options.options[kShowWaypoints] = true;
    SaveMapObjectOptions(nullptr, tNavigationPage::kMapIndex, options);
    tMapDataChoice choice;
    choice.mapKind = 3;
    SaveMapDataChoice(nullptr, tNavigationPage::kMapIndex, choice);
    Open();
    tMapObjectOptions stored;
    LoadMapObjectOptions(nullptr, tNavigationPage::kMapIndex, &stored);
    // Listed by option index: 4 and 7 end up on and the others off. A change in the order of the
    // options therefore needs a change here.
    const bool expected[kMapObjectOptionCount] = {false, false, false, false, true,
                                                  false, false, true,  false};
    for (int32_t i = 0; i < kMapObjectOptionCount; ++i)
        EXPECT_EQ(stored.options[i], expected[i]) << i;
    tMapDataChoice storedChoice;
    LoadMapDataChoice(nullptr, tNavigationPage::kMapIndex, &storedChoice);
    EXPECT_EQ(storedChoice.earthMapDetail, 0);
    EXPECT_FALSE(storedChoice.drawBoundaries);
    // The map kind is left as the user chose it; only detail and boundaries of the data choice are
    // forced.
    EXPECT_EQ(storedChoice.mapKind, 3);
}

TEST_F(NavigationPageTest, NoTrackAndBearingTextsInInterfaceVariant2) {
    Navigate(0.0, 0.5);
    // Each call attaches a new surface, so pixels painted for the first variant cannot be counted
    // for the second.
    const auto labelsDrawn = [&]() {
        Attach({180, 240});
        mPorts.makeSurface = [this](tScreenSize size) { return Make(size); };
        Open().Paint();
        // The "Track" label's corner, above the rose band: pixels unlike its first one.
        int n = 0;
        for (int y = 3; y <= 12; ++y)
            for (int x = 3; x <= 30; ++x) n += Pixel(x, y) != Pixel(3, 12);
        return n;
    };
    EXPECT_GT(labelsDrawn(), 10);
    mSource.variant = 2;
    EXPECT_EQ(labelsDrawn(), 0);
}

// On course the lanes stand upright: the corridor between them keeps the rose's background
// and only the sides beyond them are shaded.
TEST_F(NavigationPageTest, OnCourseOnlyTheSidesBeyondTheLanesAreShaded) {
    Navigate(0.0, 0.4);
    tNavigationPage& page = Open();
    page.Paint();
    const tNavLayout& l = page.Layout();
    // With a side of 109 a quarter is 27, so the samples lie 13 pixels from the centre line,
    // between the lanes, and 32 pixels from it, beyond them. At 20 pixels below the centre the
    // outer ones are still inside a radius of 55.
    const int quarter = l.side / 4;
    const int y = l.centreY + 20;
    const int inside = Pixel(l.centreX + quarter / 2, y);
    EXPECT_EQ(Pixel(l.centreX - quarter / 2, y), inside);
    EXPECT_NE(Pixel(l.centreX + quarter + 5, y), inside);
    EXPECT_NE(Pixel(l.centreX - quarter - 5, y), inside);
    EXPECT_EQ(Pixel(l.centreX + quarter + 5, y), Pixel(l.centreX - quarter - 5, y));
}

// The trail recorded since the plot is drawn onto the map picture at the next paint: the
// segment from the recorder's last point to the present position, which then becomes the last
// point.
TEST_F(NavigationPageTest, TheTrailIncrementJoinsTheLastPointToThePresentPosition) {
    // The recorder belongs to the navigation monitor and not to the fixture, so whatever is set on
    // it here has to be undone at the end of the test.
    tTrailRecorder& recorder = NavigationMonitor().Trail();
    // 0.0002 rad of longitude at this latitude is about 0.43 nautical miles. The picture is 1 mile
    // wide at the 0.25 limit, so both ends of the segment fall inside it.
    const tPosition start{0.9, -0.0202};
    const tPosition present = mSource.nav.values.mPosition;
    tKernelHarness harness;
    // The trail lives in the data store, so all work that touches it, including opening and
    // closing the page, runs inside this harness task.
    harness.Start(100, "NavigationTrail", [&] {
        storetest::StartStoreOnce();
        tDataStorageClient store;
        storetest::EmptyStore(store);
        const int16_t trail = storetest::MakeTrail(store, {tMercatorPoint(start)}, {}, true);
        EXPECT_EQ(store.SetTrailStyle(trail, 0xFFFF, 16), 0);
        recorder.SetActiveTrail(static_cast<uint16_t>(trail));
        tNavigationValues values;
        values.mValid = 1;
        values.mPosition = start;
        recorder.OnPosition(false, values);
        values.mPosition = present;
        recorder.OnPosition(true, values);

        tNavigationPage& page = Open();
        // The fake plotter draws nothing, so the test fills the surface itself before the plot is
        // reported done. Pixels that change after that come from the page's own trail drawing.
        tDrawingContext dc;
        dc.AttachSurface(page.MapSurface());
        dc.SetPaletteColor(kFillRegister, 0);  // the Plotter's empty picture
        dc.DrawBox(0, 0, page.Layout().side - 1, page.Layout().side - 1, 0, 0);
        Complete();
        EXPECT_TRUE(page.Shown().trailKnown);
        EXPECT_TRUE(page.Shown().trailContinues);
        page.Paint();
        tSurfaceHandle map = page.MapSurface();
        int drawn = 0;
        for (int y = 0; y < page.Layout().side; ++y)
            for (int x = 0; x < page.Layout().side; ++x) drawn += Get(map.Get(), x, y) != 1;
        // A segment of about 0.0002 rad of longitude at one limit's scale: several pixels.
        EXPECT_GT(drawn, 3);
        // The end of the drawn segment becomes the start of the next one; without this each paint
        // would draw the same stretch again.
        EXPECT_EQ(page.Shown().trailLastPoint.mX, tMercatorPoint(present).mX);
        EXPECT_EQ(page.Shown().trailLastPoint.mY, tMercatorPoint(present).mY);
        // Nothing new since: the next paint adds at most the present position's own pixel.
        Attach({180, 240});
        page.Paint();
        // The map surface is kept between paints and only the window surface is new, so this count
        // includes the first segment and the difference is what the second paint added.
        int again = 0;
        for (int y = 0; y < page.Layout().side; ++y)
            for (int x = 0; x < page.Layout().side; ++x) again += Get(map.Get(), x, y) != 1;
        EXPECT_LE(again - drawn, 1);

        // Recording is turned off before the active trail is taken away, and the default options
        // return only once no trail is active. The page is closed and released before the store is
        // emptied under it.
        tTrailRecorder::tOptions off;
        off.mRecording = 0;
        recorder.SetOptions(off);
        recorder.SetActiveTrail(tTrailRecorder::kNoTrail);
        recorder.SetOptions(tTrailRecorder::tOptions());
        page.OnClose();
        mPage = tRefPtr<tNavigationPage>();
        storetest::EmptyStore(store);
    });
    harness.Finish();
}

// The page while navigating a little right of a course line 20 degrees to the right of the
// course, with the plotted map in place,
// compared with a PGM golden (with UPDATE_GOLDENS set it is written into the source tree).
TEST_F(NavigationPageTest, GoldenPictureWhileNavigating) {
    Navigate(0.05, 0.4);
    // The course stays at 30 degrees, so the lanes are drawn tilted by 20; this covers the slanted
    // drawing that the upright case above does not.
    mSource.nav.values.mDesiredTrack = 50 * kDegree;
    // Pins the blinking parts to one phase, so the picture is the same on each run.
    mSource.nav.blinkPhase = 0;
    tNavigationPage& page = Open();
    // The Plotter's picture: its background (colour 0) lets the rose show through, with one
    // dark square north-east of the position.
    {
        tDrawingContext dc;
        dc.AttachSurface(page.MapSurface());
        dc.SetPaletteColor(kFillRegister, 0);
        dc.DrawBox(0, 0, page.Layout().side - 1, page.Layout().side - 1, 0, 0);
        dc.SetPaletteColor(kFillRegister, 4);
        dc.DrawBox(70, 20, 80, 30, 0, 0);
    }
    Complete();
    page.Paint();
    // A binary grey map with a highest value of 15: after the header comes one byte per pixel, row
    // by row from the top, which holds the surface's 4-bit values unchanged.
    std::string picture = "P5\n180 240\n15\n";
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 180; ++x) picture += static_cast<char>(Pixel(x, y));
    const std::string path = std::string(PLOTTER_GOLDEN_DIR) + "/navigation_page.pgm";
    // With the variable set nothing is compared, so such a run passes whatever the page looks
    // like.
    if (std::getenv("UPDATE_GOLDENS")) {
        std::ofstream(path, std::ios::binary) << picture;
    } else {
        EXPECT_TRUE(_ReadFile(path) == std::vector<uint8_t>(picture.begin(), picture.end()));
    }
}

// The map page's cursor, keys and modes, and the object queries and read-out under the cursor,
// driven key by key on the real page with scripted ports.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "FakeMapPagePorts.h"
#include "base/geo/Position.h"
#include "base/settings/BaseSettings.h"
#include "events/requests/QueryBroker.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "graphics/raster/RasterFixture.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/memory/Object.h"
#include "plotter/pages/MapPage.h"
#include "support/MemorySettings.h"

namespace {

// Opens a real tMapPage on a raster surface, calls its key and event methods, and compares page
// state, recorded port calls and pixels. A typical test edits the stored view state, calls Open,
// then Complete so that the first plot is shown, and then presses keys. A query answer is put in
// place before its event is sent, because the page picks the answer up while handling the event.
// MapPageCursorTest holds these shared steps, and the route, new-leg and query-chain fixtures
// build on it. The clock moves only when a test or a helper adds to mPorts.now.
std::string Ascii(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.At(i) >> 8);
    return out;
}

// Builds the answer to an object query, with the name in text 0 and the extra text in text 2. The
// item handle gets a real object, so the answer carries an item the page can ask the ports about.
tRefPtr<tDataSearchReply> Reply(const char* name, const char* extra = "") {
    tRefPtr<tDataSearchReply> reply = MakeRef<tDataSearchReply>(int16_t{1});
    reply->mFlag = 1;
    reply->mTexts[0] = tString(name);
    reply->mTexts[2] = tString(extra);
    HandlePool().CreateHandle(tRefPtr<tObject>(MakeRef<tObject>()), &reply->mItem);
    return reply;
}

}  // namespace

class MapPageCursorTest : public tRasterTest {
protected:
    void SetUp() override {
        tRasterTest::SetUp();
        // The same size as the window rectangle in Open, so window coordinates can be read back
        // with Pixel directly.
        Attach({180, 240});
        mPorts.makeSurface = [this](tScreenSize size) { return Make(size); };
        // The northing comes first in tMercatorPoint, as the route test shows where northing
        // 5000070 and easting 1000070 give (5000070, 1000070).
        mPorts.navigation.position = tMercatorPoint(5000000, 1000000);
        mPorts.navigation.fixValid = true;
        // Distance unit 1 is nautical miles, so a test that does not choose units reads "nm".
        SetUnits(1);
    }
    void TearDown() override {
        // The page goes first, while the surfaces' fixture and the ports it uses still exist.
        mPage.reset();
        tRasterTest::TearDown();
    }
    // Sets the distance unit and puts the other five choices at 0. A test that needs another
    // choice, such as magnetic bearings, saves the whole array itself.
    void SetUnits(int32_t distance) {
        int32_t units[kUnitChoices] = {distance, 0, 0, 0, 0, 0};
        SaveUnitsSettings(nullptr, units);
    }
    // Loads, edits and saves the stored state, so fields the edit does not name keep their values.
    // It changes the settings and not an open page, so it belongs before Open.
    void EditState(const std::function<void(tMapViewState&)>& edit, int32_t mapIndex = 0) {
        tMapViewState state;
        LoadMapViewState(nullptr, mapIndex, &state);
        edit(state);
        SaveMapViewState(nullptr, mapIndex, state, false);
    }
    tMapPage& Open(const tWindowKey& key = tMapPage::kWindow0Key) {
        tWindowArgs args;
        args.key = key;
        args.rect = {0, 0, 180, 240};
        args.context = mContext;
        // The new page is built before the assignment destroys the old one. A test that needs the
        // old page gone first calls mPage.reset() beforehand.
        mPage = std::make_unique<tMapPage>(args);
        mPage->InitControls();
        mPage->ReloadSettings();
        return *mPage;
    }
    // The plot in flight finishes and the plotter turns idle.
    void Complete() {
        ASSERT_FALSE(mPorts.submits.empty());
        // Each completed plot costs 500 ms of test time, which counts towards any delay a test
        // measures across it.
        mPorts.now += 500;
        // The number has to be in done before the event goes out, because the page can ask the
        // ports for its state while handling the event. Only the newest submit is finished.
        mPorts.Finish(mPorts.submits.back().number);
        mPage->OnEvent(tMapPage::kPlotDoneEvent);
        mPorts.idle = true;
        mPage->OnEvent(tMapPage::kPlotterIdleEvent);
    }
    // One press and its release. Tests of held keys call the key method with true repeatedly
    // instead, since a release ends the growth of the step.
    void Key(void (tMapPage::*key)(bool)) {
        (mPage.get()->*key)(true);
        (mPage.get()->*key)(false);
    }
    void Exit() {
        // Two calls in a row lie 100 ms apart, well inside the second in which two releases count
        // as a pair.
        mPorts.now += 100;
        Key(&tMapPage::OnExitKey);
    }

    testsupport::tConnectedMemorySettings mSettings;
    tFakeMapPagePorts mPorts;
    // Declared after the settings and the ports, so it is destroyed before them even if TearDown
    // has not reset it.
    std::unique_ptr<tMapPage> mPage;
};

// ---- Arrow keys -------------------------------------------------------------------------------

TEST_F(MapPageCursorTest, HeldArrowStepsGrowAndTheOtherAxisKeepsThem) {
    tMapPage& page = Open();
    Complete();
    page.OnRightKey(true);  // raises the cursor and moves it the first pixel
    ASSERT_TRUE(page.CursorUp());
    // Taken after the first press, so that moves holds only the repeats.
    int16_t x = page.CursorPoint().mX;
    std::vector<int> moves;
    for (int i = 0; i < 15; ++i) {
        page.OnRightKey(true);  // the 50 ms repeat
        moves.push_back(page.CursorPoint().mX - x);
        x = page.CursorPoint().mX;
    }
    // With the pixel of the first press that makes eight moves of one pixel, then eight of two. It
    // fits a step that grows by one each time and moves an eighth of its value: 56 gives the seven
    // pixels below.
    const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(moves, expected);
    // The step reaches 56 and stays: seven pixels a repeat.
    for (int i = 0; i < 60; ++i) page.OnRightKey(true);
    EXPECT_EQ(page.CursorStep(), tMapPage::kStepMost);

    page.OnUpKey(true);
    const int16_t step = page.CursorStep();
    // The step is shared by both axes. Releasing one arrow keeps it while another is held, and
    // only the last release sets it back to kStepStart.
    page.OnRightKey(false);  // Up is still held
    EXPECT_EQ(page.CursorStep(), step);
    page.OnUpKey(false);
    EXPECT_EQ(page.CursorStep(), tMapPage::kStepStart);
}

TEST_F(MapPageCursorTest, TheCursorPansTwentyPixelsFromTheRightEdge) {
    tMapPage& page = Open();
    Complete();
    // Raises the cursor, so that the position set below applies to a cursor that is already up.
    Key(&tMapPage::OnRightKey);
    const int16_t w = page.ViewSize().mX;
    // Two pixels short of the limit. A fresh press moves one pixel, so the first lands on w - 21,
    // where the map must stay, and the second on w - 20. The release between them keeps the step
    // at its start.
    page.SetCursorPoint({static_cast<int16_t>(w - 22), 120});
    const tMercatorPoint centre = page.Centre();
    page.OnRightKey(true);  // to width - 21
    page.OnRightKey(false);
    EXPECT_EQ(page.CursorPoint().mX, w - 21);
    EXPECT_EQ(page.Centre(), centre);
    page.OnRightKey(true);  // to width - 20: the map is centred on the cursor
    EXPECT_EQ(page.Centre(), page.ViewState().cursorPosition);
    // Converting the centre to the world and back may round by a pixel.
    EXPECT_NEAR(page.CursorPoint().mX, w / 2, 1);
}

TEST_F(MapPageCursorTest, ZoomingInAtTheFirstLevelBeepsAndKeepsTheRange) {
    // The range is stored in metres, so 0.02 nautical miles is about 37.04. Zooming in from here
    // has no smaller level to go to.
    EditState([](tMapViewState& s) { s.range = 0.02 * 1851.9999999942988; });
    tMapPage& page = Open();
    Complete();
    const double range = page.Range();
    page.OnZoomInKey(true);
    EXPECT_EQ(mPorts.beeps, 1);
    page.OnZoomInKey(false);
    tMapViewState stored;
    // The stored range is compared after the release, so a key that beeped but still saved a
    // smaller range would be noticed.
    LoadMapViewState(nullptr, 0, &stored);
    EXPECT_DOUBLE_EQ(stored.range, range);
    // Zooming out about the raised cursor centres the map on it.
    Key(&tMapPage::OnLeftKey);
    // Remembered before the zoom, because the cursor's world position is what the map has to be
    // centred on afterwards.
    const tMercatorPoint cursor = page.ViewState().cursorPosition;
    page.OnZoomOutKey(true);
    EXPECT_GT(page.Range(), range);
    EXPECT_EQ(page.Centre(), cursor);
}

// ---- EXIT and the speed display
// ------------------------------------------------------------------

TEST_F(MapPageCursorTest, TwoExitsWithoutAStoredCursorSwitchTheSpeedDisplay) {
    tMapPage& page = Open();
    Complete();
    // No cursor position is stored, so EXIT has none to bring back and beeps. The first release
    // only opens the pair, the second switches the display on, and the third, still within a
    // second of the second, switches it off.
    Exit();
    EXPECT_FALSE(page.SpeedDisplay());
    Exit();
    EXPECT_EQ(mPorts.beeps, 2);
    EXPECT_TRUE(page.SpeedDisplay());
    Exit();
    EXPECT_EQ(mPorts.beeps, 3);
    EXPECT_FALSE(page.SpeedDisplay());
    // More than a second apart the releases are not a pair.
    mPorts.now += 2000;
    // With the 100 ms in Exit the gap is 2100 ms, so this release opens a new pair and changes
    // nothing by itself.
    Exit();
    EXPECT_FALSE(page.SpeedDisplay());
}

TEST_F(MapPageCursorTest, WithAStoredCursorOnlyTheThirdExitSwitchesTheSpeedDisplay) {
    // A position away from the present one, so that the check below can tell the stored cursor
    // from one placed at the vehicle's position.
    EditState([](tMapViewState& s) { s.cursorPosition = tMercatorPoint(5000100, 1000100); });
    tMapPage& page = Open();
    Complete();
    // The first EXIT brings the stored cursor back, the second takes it down, and only the third
    // reaches the speed display. Each one has something to do, so none beeps.
    Exit();
    EXPECT_TRUE(page.CursorUp());
    EXPECT_EQ(page.ViewState().cursorPosition, tMercatorPoint(5000100, 1000100));
    Exit();
    EXPECT_FALSE(page.CursorUp());
    EXPECT_FALSE(page.SpeedDisplay());
    Exit();
    EXPECT_TRUE(page.SpeedDisplay());
    EXPECT_EQ(mPorts.beeps, 0);
}

TEST(MapPageSpeedScale, FullScaleSteps) {
    std::vector<int32_t> out;
    // Each result is the next input, so the list below is one unbroken walk from 10. The loop ends
    // when a step reaches 300 and relies on the scale growing each time.
    for (int32_t v = 10; v < 300;) {
        v = tMapPage::NextSpeedScale(v, false, false);
        out.push_back(v);
    }
    // Steps of 10 up to 200, then steps of 20 up to 300.
    const std::vector<int32_t> expected = {20,  30,  40,  50,  60,  70,  80,  90,
                                           100, 110, 120, 130, 140, 150, 160, 170,
                                           180, 190, 200, 220, 240, 260, 280, 300};
    EXPECT_EQ(out, expected);
    // Without the extended scale 300 is the top and comes back unchanged. With it the scale goes
    // on, up to 1500.
    EXPECT_EQ(tMapPage::NextSpeedScale(300, false, false), 300);
    EXPECT_GT(tMapPage::NextSpeedScale(300, false, true), 300);
    EXPECT_EQ(tMapPage::NextSpeedScale(1500, false, true), 1500);
    // Zooming in works on values above 300 even without the extended flag. It subtracts a step and
    // does not round to a multiple of ten, so 105 gives 95. At 10, the bottom, the value stays.
    struct {
        int32_t from, to;
    } const zoomIn[] = {{300, 280}, {1000, 990}, {1500, 1400}, {105, 95}, {20, 10}, {10, 10}};
    for (const auto& c : zoomIn)
        EXPECT_EQ(tMapPage::NextSpeedScale(c.from, true, false), c.to) << c.from;
}

TEST(MapPageSpeedScale, GraphStepAndOdometerText) {
    // Below 200 a step is 10, so 190 gives 10 and not 19. From 200 on it is a tenth of the scale:
    // 200 gives 20 and 1500 gives 150.
    struct {
        int32_t scale, step;
    } const steps[] = {{10, 10}, {100, 10}, {190, 10}, {200, 20}, {300, 30}, {1500, 150}};
    for (const auto& c : steps) EXPECT_EQ(tMapPage::SpeedScaleStep(c.scale), c.step) << c.scale;
    // The text has six digits with leading zeros, a point and one decimal. Unit 0 is statute
    // miles, so 100 nautical miles become 115.078 and read 000115.1; unit 2 is kilometres and
    // gives 185.2.
    struct {
        double nauticalMiles;
        int32_t unit;
        const char* text;
    } const odometers[] = {
        {12.34, 1, "000012.3"}, {0.0, 1, "000000.0"},      {100.0, 0, "000115.1"},
        {100.0, 2, "000185.2"}, {123456.7, 1, "123456.7"},
    };
    for (const auto& c : odometers)
        EXPECT_EQ(Ascii(tMapPage::OdometerText(c.nauticalMiles, c.unit)), c.text)
            << c.nauticalMiles << " " << c.unit;
}

// The speed display draws the gauge over the window and the odometer's boxes below it.
TEST_F(MapPageCursorTest, TheSpeedDisplayShowsTheGaugeAndTheOdometer) {
    mPorts.odometer = 12.34;
    tMapPage& page = Open();
    Complete();
    Exit();
    Exit();
    ASSERT_TRUE(page.SpeedDisplay());
    // Reads the band of 140 by 24 pixels below the gauge where the odometer's digits stand.
    auto row = [this] {
        std::vector<int> pixels;
        for (int y = 201; y < 225; ++y)
            for (int x = 20; x < 160; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    };
    // Cleared before each Paint, so that a pixel left from an earlier picture cannot pass for a
    // drawn one.
    Clear();
    page.Paint();
    const int background = Pixel(1, 1);
    // The gauge is centred on (90, 120) with a radius of 87, so its topmost rim pixel is (90, 33).
    EXPECT_NE(Pixel(90, 120 - 87), background);  // the gauge's rim
    const std::vector<int> first = row();
    // At least one pixel of the band must differ from the background, otherwise the odometer was
    // not drawn at all.
    EXPECT_NE(std::count(first.begin(), first.end(), background),
              static_cast<std::ptrdiff_t>(first.size()));
    mPorts.odometer = 98.76;
    Clear();
    page.Paint();
    // Only the odometer value changed between the two pictures, so a different band proves that
    // the digits come from it.
    EXPECT_NE(row(), first);
}

TEST_F(MapPageCursorTest, ZoomKeysChangeTheSpeedDisplaysScale) {
    mPorts.speedScale = 100;
    tMapPage& page = Open();
    Complete();
    Exit();
    Exit();
    ASSERT_TRUE(page.SpeedDisplay());
    Key(&tMapPage::OnZoomOutKey);
    // While the speed display is up the zoom keys change its scale, and the new value is saved
    // through the ports at once.
    EXPECT_EQ(mPorts.speedScale, 110);
    Key(&tMapPage::OnZoomInKey);
    EXPECT_EQ(mPorts.speedScale, 100);
}

TEST_F(MapPageCursorTest, TheProductsExtendedScaleLetsTheSpeedDisplayPass300) {
    for (const bool extended : {false, true}) {
        mPorts.speedScale = 300;
        // Set before the page opens, so the page has the product's choice from the start.
        mPorts.extendedScale = extended;
        tMapPage& page = Open();
        Complete();
        Exit();
        Exit();
        ASSERT_TRUE(page.SpeedDisplay());
        Key(&tMapPage::OnZoomOutKey);
        // From 300 the extended scale goes up by a tenth, 30, to 330. Without it the key leaves
        // 300 in place.
        EXPECT_EQ(mPorts.speedScale, extended ? 330 : 300) << extended;
        mPage.reset();
    }
}

// ---- Modes --------------------------------------------------------------------------------------

TEST_F(MapPageCursorTest, DeletingIconsWithoutAnIconShowsTheNotice) {
    EditState([](tMapViewState& s) { s.mode = kMapModeDeletingIcons; });
    tMapPage& page = Open();
    Complete();
    // This mode brings the cursor up on opening, without an arrow key.
    ASSERT_TRUE(page.CursorUp());
    // Only icons are asked for.
    ASSERT_FALSE(mPorts.queries.empty());
    // Query kinds in these tests: 0 is a map object, 1 a waypoint, 2 a trail point and 3 an icon.
    EXPECT_EQ(mPorts.queries.back().kind, 3);
    mPorts.Answer(3, 0, false, 0);
    page.OnEvent(tMapPage::kIconsEvent);
    Key(&tMapPage::OnEnterKey);
    ASSERT_EQ(mPorts.messages.size(), 1u);
    EXPECT_EQ(mPorts.messages[0].title, "Notice");
    EXPECT_EQ(mPorts.messages[0].text, "No icon found to delete.");
    EXPECT_EQ(mPorts.messages[0].timeoutMs, 5000);
    EXPECT_TRUE(mPorts.deletedIcons.empty());
    // With an icon it is deleted and the user data announced.
    page.StartObjectQueries();
    mPorts.Answer(3, 0, true, 4);
    page.OnEvent(tMapPage::kIconsEvent);
    Key(&tMapPage::OnEnterKey);
    EXPECT_EQ(mPorts.deletedIcons, std::vector<int16_t>{4});
    // Exactly one event: the ENTER that found no icon announced nothing.
    EXPECT_EQ(mPorts.events, std::vector<int32_t>{34});
}

TEST_F(MapPageCursorTest, ViewDestinationIsAnItemOfTheSecondMapWindowOnly) {
    for (const tWindowKey& key : {tMapPage::kWindow0Key, tMapPage::kWindow1Key}) {
        // The ports outlive both pages, so the items of the first window would otherwise be
        // counted for the second.
        mPorts.menuItems.clear();
        tMapPage& page = Open(key);
        page.OnActivated();
        const std::vector<int32_t>& rows = mPorts.menuItems;
        auto has = [&](int32_t item) {
            return std::find(rows.begin(), rows.end(), item) != rows.end();
        };
        // Window id 3003 belongs to the second map window, the only one that offers item 2027.
        EXPECT_EQ(has(2027), key.mWindowId == 3003);
        EXPECT_TRUE(has(2021));
        EXPECT_TRUE(has(2038));
        EXPECT_TRUE(has(7));
        EXPECT_FALSE(has(2059));  // the group's active-window value is not 4
        // Equal counts show that the items registered are the ones MenuItems reports, with none
        // registered twice.
        EXPECT_EQ(rows.size(), page.MenuItems().size());
    }
}

TEST_F(MapPageCursorTest, EasyModeOffersNoMenuItems) {
    mPorts.easyMode = true;
    Open().OnActivated();
    EXPECT_TRUE(mPorts.menuItems.empty());
}

TEST_F(MapPageCursorTest, PagesBeepsInFindingWaypoint) {
    EditState([](tMapViewState& s) { s.mode = kMapModeFindingWaypoint; });
    tMapPage& page = Open();
    Key(&tMapPage::OnPagesKey);
    EXPECT_EQ(mPorts.beeps, 1);
    (void)page;
}

TEST_F(MapPageCursorTest, InitializingGpsStartsTheReceiverAtTheCursorAndEnds) {
    EditState([](tMapViewState& s) {
        // The stored mode names where the user came from: return mode 3 and group 2 are what the
        // page must select when the mode ends.
        s.mode = kMapModeInitializingGps;
        s.returnMode = 3;
        s.returnGroup = 2;
    });
    tMapPage& page = Open();
    Complete();
    Key(&tMapPage::OnEnterKey);
    // Exactly one position is sent to the receiver.
    ASSERT_EQ(mPorts.initialised.size(), 1u);
    EXPECT_EQ(page.ViewState().mode, kMapModePlain);
    ASSERT_FALSE(mPorts.selected.empty());
    EXPECT_EQ(mPorts.selected.back(), std::make_pair(3, 2));
}

TEST_F(MapPageCursorTest, FindingDistanceMeasuresFromTheOrigin) {
    EditState([](tMapViewState& s) { s.mode = kMapModeFindingDistance; });
    tMapPage& page = Open();
    Complete();
    // Read before ENTER, so the origin is compared with the cursor as the user saw it when
    // pressing the key.
    const tMercatorPoint cursor = page.ViewState().cursorPosition;
    Key(&tMapPage::OnEnterKey);
    EXPECT_TRUE(page.ViewState().distanceOriginSet);
    EXPECT_EQ(page.ViewState().distanceOrigin, cursor);
}

// ---- Planning Route
// -------------------------------------------------------------------------------

class MapPageRouteTest : public MapPageCursorTest {
protected:
    tMapPage& OpenPlanning() {
        EditState([](tMapViewState& s) {
            s.mode = kMapModePlanningRoute;
            s.routeIndex = 3;
            // Position 0 puts the first new point at the start of the route; the page moves the
            // position on after each insertion.
            s.routeInsertPosition = 0;
        });
        tMapPage& page = Open();
        Complete();
        page.mActive = 1;
        page.Paint();  // publishes the cursor
        return page;
    }
    // Answers the chain: waypoints, trails, then the object.
    void AnswerChain(bool waypoint, bool trail, tRefPtr<tDataSearchReply> item) {
        // The chain asks one question at a time, so each answer is stored just before its own
        // event is sent.
        mPorts.Answer(1, 0, waypoint, 5);
        mPage->OnEvent(tMapPage::kWaypointsEvent);
        // A waypoint or a trail point that was found ends the chain. The page asks nothing more,
        // so no later answer is prepared.
        if (waypoint) return;
        // Reply 76 answers the trail question. It carries a position in any case, but the page may
        // use it only when found is true.
        tRefPtr<tDataSearchReply> point = MakeRef<tDataSearchReply>(int16_t{76});
        point->mY = 5000050;
        point->mX = 1000050;
        mPorts.Answer(2, 0, trail, 2, point);
        mPage->OnEvent(tMapPage::kTrailsEvent);
        if (trail) return;
        // A null item stands for "no object here", which leaves the bare cursor position as the
        // new point.
        mPorts.Answer(0, 0, item != nullptr, 0, item);
        mPage->OnEvent(tMapPage::kObjectInfoEvent);
    }
};

TEST_F(MapPageRouteTest, PointsFromEachKindOfObject) {
    // The waypoint has to exist in the ports, because reading an unknown index fails.
    mPorts.waypoints[5].mName = tString("HOME");
    // The position the page must use for a map object. It differs from the cursor and from the
    // trail point, so each source can be recognised in the created waypoint.
    mPorts.details.northing = 5000070;
    mPorts.details.easting = 1000070;
    tMapPage& page = OpenPlanning();
    EXPECT_TRUE(mPorts.publishedUp);

    AnswerChain(true, false, nullptr);
    Key(&tMapPage::OnEnterKey);
    EXPECT_EQ(mPorts.route, std::vector<int16_t>{5});
    // A point on an existing waypoint goes into the route as it is; no copy is made.
    EXPECT_TRUE(mPorts.created.empty());

    Complete();  // the new leg was plotted
    AnswerChain(false, false, Reply("Main\rSt"));
    Key(&tMapPage::OnEnterKey);
    ASSERT_EQ(mPorts.created.size(), 1u);
    // The carriage return in the object's name becomes a space in the waypoint's name.
    EXPECT_EQ(Ascii(mPorts.created[0].mName), "Main St");
    // A waypoint made from a map object gets symbol 10042 and kind 2. One made at a bare cursor
    // position gets 10043 and kind 1.
    EXPECT_EQ(mPorts.created[0].mSymbol, 10042);
    EXPECT_EQ(mPorts.created[0].mKind, 2);
    EXPECT_EQ(mPorts.created[0].mPosition, tMercatorPoint(5000070, 1000070));

    Complete();  // the new leg was plotted
    AnswerChain(false, true, nullptr);
    Key(&tMapPage::OnEnterKey);
    ASSERT_EQ(mPorts.created.size(), 2u);
    // The position comes from the trail answer and not from the cursor.
    EXPECT_EQ(mPorts.created[1].mPosition, tMercatorPoint(5000050, 1000050));

    Complete();  // the new leg was plotted
    AnswerChain(false, false, nullptr);
    Key(&tMapPage::OnEnterKey);
    ASSERT_EQ(mPorts.created.size(), 3u);
    EXPECT_EQ(mPorts.created[2].mSymbol, 10043);
    EXPECT_EQ(mPorts.created[2].mKind, 1);
    // With nothing under the cursor the waypoint lies exactly where the cursor was last published.
    EXPECT_EQ(mPorts.created[2].mPosition, mPorts.published);

    EXPECT_EQ(mPorts.route.size(), 4u);
    // Each point goes in behind the one before it, so the positions run 0 to 3 and the next would
    // be 4.
    EXPECT_EQ(mPorts.insertedAt, (std::vector<int16_t>{0, 1, 2, 3}));
    EXPECT_EQ(page.ViewState().routeInsertPosition, 4);
    tMapViewState stored;
    LoadMapViewState(nullptr, 0, &stored);
    // The position is saved too, so reopening the page continues after the last point.
    EXPECT_EQ(stored.routeInsertPosition, 4);
    EXPECT_EQ(mPorts.renames, 4);
    ASSERT_FALSE(mPorts.messages.empty());
    EXPECT_EQ(mPorts.messages.back().text, "Waypoint Added");
    EXPECT_EQ(mPorts.messages.back().timeoutMs, 3000);
}

TEST_F(MapPageRouteTest, FullStoresAndRoutes) {
    // The create and insert values are the codes the ports return. Only a full route ends the
    // planning mode; a failure to create a waypoint leaves the user in it.
    struct {
        int32_t create, insert;
        const char* text;
        bool ends;
    } const cases[] = {
        {2, 0, "No more waypoints are allowed.", false},
        {3, 0, "Out of data storage space.", false},
        {0, 4, "This route is full.", true},
    };
    for (const auto& c : cases) {
        mPorts.messages.clear();
        mPorts.route.clear();
        mPorts.createResult = c.create;
        mPorts.insertResult = c.insert;
        // Stores the planning mode and position 0 again, so the case before, which may have ended
        // the mode, has no effect on this one.
        tMapPage& page = OpenPlanning();
        AnswerChain(false, false, nullptr);
        Key(&tMapPage::OnEnterKey);
        ASSERT_FALSE(mPorts.messages.empty()) << c.text;
        EXPECT_EQ(mPorts.messages.back().title, "Error");
        // Finding the text at index 0 with a search limited to index 0 is a prefix test; the
        // message may go on after it.
        EXPECT_EQ(mPorts.messages.back().text.rfind(c.text, 0), 0u) << mPorts.messages.back().text;
        EXPECT_TRUE(mPorts.route.empty());
        EXPECT_EQ(page.ViewState().mode == kMapModePlain, c.ends) << c.text;
        // A failed point does not move the insertion position, so the next attempt would go to the
        // same place.
        EXPECT_EQ(page.ViewState().routeInsertPosition, 0);
    }
}

// ---- The leg to a new route point
// ---------------------------------------------------------------------

// The page's two surfaces as they are made (the map image first, then its companion), and the
// leg drawn into them when ENTER adds a route point after A.
class MapPageNewLegTest : public MapPageRouteTest {
protected:
    void SetUp() override {
        MapPageRouteTest::SetUp();
        // The symbols have to be stored before a waypoint symbol can be drawn from them.
        ASSERT_EQ(StoreUiSymbols(), 0);
        // Replaces the base fixture's function to remember each surface in the order it was made.
        // The pointers are only good while the page holds the surfaces.
        mPorts.makeSurface = [this](tScreenSize size) {
            tSurfaceHandle surface = Make(size);
            mSurfaces.push_back(surface.Get());
            return surface;
        };
        tDrawingContext context;
        context.AttachSurface(mHandle);
        context.SetPaletteColor(kPenRegister, 44);
        // The pixel tests compare register values, so the leg's palette colour 44 and the
        // background colour are run through the drawing context once and their results kept.
        mLegGrey = State().colors[kPenRegister];
        context.SetPaletteColor(kPenRegister, tMapPage::kBackgroundColour);
        mBackgroundGrey = State().colors[kPenRegister];
    }
    // "Planning Route" after the route's first point A, with the image of the first plot shown.
    tMapPage& OpenAfterA(bool marks, uint16_t insert = 1) {
        tMapObjectOptions options;
        // The marks are switched per test. Names stay off, so that no text adds pixels near the
        // points.
        options.options[kShowWaypointSymbols] = marks;
        options.options[kShowWaypointNames] = false;
        SaveMapObjectOptions(nullptr, 0, options);
        EditState([insert](tMapViewState& s) {
            s.range = 2000.0;  // a short leg: a straight line
            s.mode = kMapModePlanningRoute;
            s.routeIndex = 3;
            s.routeInsertPosition = insert;
        });
        tMapPage& page = Open();
        Complete();
        page.mActive = 1;
        page.Paint();
        // A is placed by image pixel (40, 60). That needs the view of a finished plot, so it
        // happens after Complete.
        mPorts.waypoints[20].mPosition = page.ShownView().ScreenToWorld(40, 60);
        mPorts.waypoints[20].mSymbol = 10043;
        // With position 0 the route stays empty and the new point is the first one.
        if (insert > 0) mPorts.route = {20};
        mSurfaceSize = page.SurfaceSize();
        return page;
    }
    // One character per pixel, row after row, so two pictures can be compared as strings and pixel
    // (x, y) is found at y * width + x.
    std::string SurfaceText(const tDrawingSurface* surface) {
        std::string text;
        for (int y = 0; y < mSurfaceSize.mY; ++y)
            for (int x = 0; x < mSurfaceSize.mX; ++x)
                text += static_cast<char>('A' + Get(surface, x, y));
        return text;
    }

    std::vector<const tDrawingSurface*> mSurfaces;
    tPoint16 mSurfaceSize;
    int mLegGrey = 0;
    int mBackgroundGrey = 0;
};

TEST_F(MapPageNewLegTest, TheLegLiesOnTheSurfacesAtItsPointsAndOnTheScreenBelowThem) {
    tMapPage& page = OpenAfterA(false);
    ASSERT_EQ(mSurfaces.size(), 2u);
    // If both colours came out equal, the pixel checks below would prove nothing.
    ASSERT_NE(mLegGrey, mBackgroundGrey);
    const tMapView view = page.ShownView();
    const tPoint16 scroll = page.ScrollOffset();
    // The visible window lies inside the image away from its corner: surface pixels and map
    // area pixels differ by the scroll offset.
    ASSERT_GT(scroll.mX, 0);
    ASSERT_GT(scroll.mY, 0);
    // B at image pixel (150, 200), lower right of A, so the leg runs through the middle of the
    // image.
    mPorts.waypoints[5].mPosition = view.ScreenToWorld(150, 200);
    mPorts.waypoints[5].mSymbol = 10043;
    AnswerChain(true, false, nullptr);  // B, waypoint 5, under the cursor
    Key(&tMapPage::OnEnterKey);
    ASSERT_EQ(mPorts.route, (std::vector<int16_t>{20, 5}));

    // The points are converted back because the way from pixel to world and back may shift them by
    // one. The pixels read below are the ones the page itself would get.
    const tPoint16 a = view.WorldToScreen(mPorts.waypoints[20].mPosition);
    const tPoint16 b = view.WorldToScreen(mPorts.waypoints[5].mPosition);
    EXPECT_NEAR(a.mX, 40, 1);
    EXPECT_NEAR(a.mY, 60, 1);
    EXPECT_NEAR(b.mX, 150, 1);
    EXPECT_NEAR(b.mY, 200, 1);
    for (const tDrawingSurface* surface : mSurfaces) {
        EXPECT_EQ(Get(surface, a.mX, a.mY), mLegGrey);
        EXPECT_EQ(Get(surface, b.mX, b.mY), mLegGrey);
        // The middle, within the line's rounding.
        int middle = 0;
        // The middle is near (95, 130). A line may pass a pixel beside it, so one hit in the 3 by
        // 3 square is enough.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                middle += Get(surface, (a.mX + b.mX) / 2 + dx, (a.mY + b.mY) / 2 + dy) == mLegGrey;
        EXPECT_GT(middle, 0);
        // Nothing of the leg's colour beyond the line's box: not where the ends would land
        // moved by the scroll offset or the map area's corner.
        int outside = 0;
        // Counts leg-coloured pixels outside the rectangle of A and B, widened by two for the
        // line's thickness.
        for (int y = 0; y < view.mScreenSize.mY; ++y)
            for (int x = 0; x < view.mScreenSize.mX; ++x)
                if (Get(surface, x, y) == mLegGrey &&
                    (x < a.mX - 2 || x > b.mX + 2 || y < a.mY - 2 || y > b.mY + 2))
                    ++outside;
        EXPECT_EQ(outside, 0);
    }
    // The map area shows the image from the scroll offset: the ends sit where the map shows
    // A and B.
    page.Paint();
    // Image pixel to window pixel: subtract the scroll offset and add the map area's corner.
    const int ax = page.MapLeft() + a.mX - scroll.mX, ay = page.MapTop() + a.mY - scroll.mY;
    const int bx = page.MapLeft() + b.mX - scroll.mX, by = page.MapTop() + b.mY - scroll.mY;
    EXPECT_EQ(Pixel(ax, ay), mLegGrey);
    EXPECT_EQ(Pixel(bx, by), mLegGrey);
}

TEST_F(MapPageNewLegTest, TheFirstPointOfARouteHasNoLeg) {
    OpenAfterA(false, 0);
    // Taken before ENTER. A first point has no predecessor, so the image must come out the same to
    // the pixel.
    const std::string before = SurfaceText(mSurfaces[0]);
    AnswerChain(true, false, nullptr);
    Key(&tMapPage::OnEnterKey);
    ASSERT_EQ(mPorts.route.size(), 1u);
    EXPECT_EQ(SurfaceText(mSurfaces[0]), before);
}

TEST_F(MapPageNewLegTest, PointsAreDrawnAsWaypointsOrAsMarkedMapItems) {
    // Gives FindMapItemsAt a real object, so the new waypoint can be traced back to a map item.
    HandlePool().CreateHandle(tRefPtr<tObject>(MakeRef<tObject>()), &mPorts.mapItem);
    tMapPage& page = OpenAfterA(true);
    const std::string before = SurfaceText(mSurfaces[1]);
    mPorts.details.northing = page.ShownView().ScreenToWorld(150, 200).mY;
    mPorts.details.easting = page.ShownView().ScreenToWorld(150, 200).mX;
    // Opening and painting may already have drawn marked items; only those caused by ENTER count.
    mPorts.markedDraws = 0;
    AnswerChain(false, false, Reply("Main St"));
    Key(&tMapPage::OnEnterKey);
    ASSERT_EQ(mPorts.created.size(), 1u);
    ASSERT_EQ(mPorts.created[0].mKind, 2);
    // The point made from a map item is drawn again as that item, once into each surface and
    // at the surface's own pixels.
    EXPECT_EQ(mPorts.markedDraws, 2);
    // The same surfaces in the order they were made: the image first, then its companion.
    EXPECT_EQ(mPorts.markedSurfaces, mSurfaces);
    for (const tPoint16& offset : mPorts.markedOffsets) EXPECT_EQ(offset, (tPoint16{0, 0}));
    // A's symbol covers its point, also above and left of it where the leg does not go.
    const tPoint16 a = page.ShownView().WorldToScreen(mPorts.waypoints[20].mPosition);
    int changed = 0;
    // The 4 by 4 square up and left of A. The leg leaves A down and to the right, so changes here
    // can only come from A's symbol.
    for (int y = a.mY - 4; y < a.mY; ++y)
        for (int x = a.mX - 4; x < a.mX; ++x)
            changed += before[static_cast<size_t>(y * mSurfaceSize.mX + x)] !=
                       static_cast<char>('A' + Get(mSurfaces[1], x, y));
    EXPECT_GT(changed, 2);
    EXPECT_NE(SurfaceText(mSurfaces[1]), before);
}

TEST_F(MapPageNewLegTest, NothingIsDrawnWhileThePlotterDraws) {
    tMapPage& page = OpenAfterA(false);
    mPorts.waypoints[5].mPosition = page.ShownView().ScreenToWorld(150, 200);
    AnswerChain(true, false, nullptr);
    Key(&tMapPage::OnEnterKey);  // the leg, and a new plot of the route
    // The first ENTER started a new plot of the route, which Complete has not finished.
    ASSERT_TRUE(page.plotInProgress);
    const std::string image = SurfaceText(mSurfaces[0]);
    const std::string companion = SurfaceText(mSurfaces[1]);
    Key(&tMapPage::OnEnterKey);
    // The second point still joins the route. Only drawing its leg into the images is left out
    // while the plot runs.
    ASSERT_EQ(mPorts.route.size(), 3u);
    EXPECT_EQ(SurfaceText(mSurfaces[0]), image);
    EXPECT_EQ(SurfaceText(mSurfaces[1]), companion);
}

TEST_F(MapPageNewLegTest, TheNeighboursOfTheInsertionAreDrawnAgainOverThePlanningLines) {
    HandlePool().CreateHandle(tRefPtr<tObject>(MakeRef<tObject>()), &mPorts.mapItem);
    tMapObjectOptions options;
    SaveMapObjectOptions(nullptr, 0, options);
    // Before the insertion position: waypoint 20, a cursor point lower right of the cursor;
    // at it: waypoint 21, made from a map item.
    tMapView view;
    {
        EditState([](tMapViewState& s) {
            s.range = 2000.0;
            s.mode = kMapModePlanningRoute;
            s.routeIndex = 3;
            s.routeInsertPosition = 1;
        });
        // This first page only supplies the view. The route points are placed by image pixel and
        // must exist before the page under test opens, so it is closed again.
        tMapPage& first = Open();
        Complete();
        view = first.ShownView();
        mPage.reset();
    }
    mPorts.waypoints[20].mPosition = view.ScreenToWorld(150, 250);
    mPorts.waypoints[20].mSymbol = 10043;
    // The kind decides how a neighbour is drawn: waypoint 20, of kind 1, as its symbol, and
    // waypoint 21, of kind 2, as the marked map item.
    mPorts.waypoints[20].mKind = 1;
    mPorts.waypoints[21].mPosition = view.ScreenToWorld(30, 40);
    mPorts.waypoints[21].mKind = 2;
    // The insertion position is 1, between the two points, so both are neighbours of the new one.
    mPorts.route = {20, 21};
    // Without the first page's submits, Complete can only finish a plot of the page under test.
    mPorts.submits.clear();
    tMapPage& page = Open();
    Complete();
    page.mActive = 1;
    mPorts.markedDraws = 0;
    mPorts.markedOffsets.clear();
    Clear();
    page.Paint();
    // The map item is drawn on the screen's surface, moved from the image's pixels to the map
    // area's.
    ASSERT_EQ(mPorts.markedDraws, 1);
    // The surfaces were not cleared above with the count and the offsets, so the last entry is the
    // one that belongs to this draw.
    ASSERT_EQ(mPorts.markedSurfaces.back(), Surface());
    const tPoint16 scroll = page.ScrollOffset();
    // An image pixel p shows at corner + p - scroll, so the offset is the map area's corner less
    // the scroll offset.
    EXPECT_EQ(mPorts.markedOffsets[0], (tPoint16{static_cast<int16_t>(page.MapLeft() - scroll.mX),
                                                 static_cast<int16_t>(page.MapTop() - scroll.mY)}));
    // The waypoint's symbol around its point, also below and right of it, away from the line
    // that runs up and left to the cursor.
    const tPoint16 a = page.ShownView().WorldToScreen(mPorts.waypoints[20].mPosition);
    const int ax = page.MapLeft() + a.mX - scroll.mX, ay = page.MapTop() + a.mY - scroll.mY;
    int marked = 0;
    // The 4 by 4 square below and right of the point. The planning line runs the other way, so
    // anything other than background here is the symbol.
    for (int y = ay + 1; y <= ay + 4; ++y)
        for (int x = ax + 1; x <= ax + 4; ++x) marked += Pixel(x, y) != mBackgroundGrey;
    EXPECT_GT(marked, 0);
}

// ---- Object queries
// --------------------------------------------------------------------------------

TEST_F(MapPageCursorTest, AWaypointUnderTheCursorEndsTheChain) {
    mPorts.waypoints[5].mName = tString("HOME");
    tMapPage& page = Open();
    Complete();
    Key(&tMapPage::OnLeftKey);
    ASSERT_EQ(mPorts.queries.size(), 1u);
    EXPECT_EQ(mPorts.queries[0].kind, 1);
    // Waypoints are searched within 8 of the cursor.
    EXPECT_EQ(mPorts.queries[0].query.mRadius, 8);
    mPorts.Answer(1, 0, true, 5);
    page.OnEvent(tMapPage::kWaypointsEvent);
    EXPECT_TRUE(page.WaypointFound());
    EXPECT_EQ(mPorts.queries.size(), 1u);  // no trail question
    EXPECT_FALSE(page.QueryPending());
}

TEST_F(MapPageCursorTest, AResultForTheOtherMapIndexIsNotTaken) {
    tMapPage& page = Open();
    Complete();
    Key(&tMapPage::OnLeftKey);
    // Kind and index fit but the answer is filed under map 1. This window asks for map 0, so it
    // finds nothing and goes on waiting.
    mPorts.Answer(1, 1, true, 5);
    page.OnEvent(tMapPage::kWaypointsEvent);
    EXPECT_TRUE(page.QueryPending());
    EXPECT_FALSE(page.WaypointFound());
}

TEST_F(MapPageCursorTest, AMoveWhileAQueryIsPendingRestartsTheChain) {
    tMapPage& page = Open();
    Complete();
    Key(&tMapPage::OnLeftKey);
    ASSERT_TRUE(page.QueryPending());
    // Opening the page may already have cancelled queries, so only the difference counts.
    const int cancels = mPorts.queryCancels;
    Key(&tMapPage::OnLeftKey);
    EXPECT_EQ(mPorts.queryCancels, cancels + 1);
    EXPECT_TRUE(page.RestartRequested());
    // The move cancels the old question but does not ask a new one yet. That waits for the event
    // that ends the old question.
    EXPECT_EQ(mPorts.queries.size(), 1u);
    // The old answer is dropped and the chain asks again for the new cursor position.
    mPorts.Answer(1, 0, true, 5);
    page.OnEvent(tMapPage::kWaypointsEvent);
    EXPECT_FALSE(page.WaypointFound());
    ASSERT_EQ(mPorts.queries.size(), 2u);
    EXPECT_EQ(mPorts.queries[1].kind, 1);
    // The new question is for the position after the second move, not the one where the chain
    // first started.
    EXPECT_EQ(mPorts.queries[1].query.mWorldPoint, page.ViewState().cursorPosition);
}

// ---- The query chain through the query broker ----------------------------------------------

// The broker's announcements, for the test to hand to the page.
std::deque<int32_t> gBrokerEvents;
// The event is queued and not delivered at once. Answer passes it on after the broker has
// returned, so the page does not run inside the broker's OnReply.
void _RecordBrokerEvent(int32_t event) { gBrokerEvents.push_back(event); }

// DataSearch's part: the questions the broker posts, answered by the test in the order it
// chooses.
class tScriptedDataSearch : public tDataSearchLinks {
public:
    // The number is what a reply must carry back for the broker to match it to its question. The
    // answered mark keeps a test from replying twice.
    struct tQuestion {
        int16_t request;
        int16_t number;
        tMercatorPoint point;
        bool answered = false;
    };
    void PostMapQuery(int16_t request, int16_t number, const tMapQuery& query,
                      const tMailboxAddress&) override {
        questions.push_back({request, number, query.mWorldPoint});
    }
    // A search has no map point, so the default point is recorded.
    void PostSearch(int16_t request, int16_t number, const tSearchQuery&,
                    const tMailboxAddress&) override {
        questions.push_back({request, number, {}});
    }
    // Only counted. The questions stay in the list and can still be answered, which is how a late
    // reply to a stopped question is played.
    void CancelMapQueries() override { ++cancels; }

    std::vector<tQuestion> questions;
    int cancels = 0;
};

class MapPageQueryChainTest : public MapPageCursorTest {
protected:
    void SetUp() override {
        MapPageCursorTest::SetUp();
        // The queue is a global and outlives the fixture, so events left by an earlier test are
        // dropped.
        gBrokerEvents.clear();
        RegisterDataSearchLinks(&mSearch);
        mPorts.broker = &mBroker;
    }
    void TearDown() override {
        // Detached before the base class destroys the page, so a cancel made while the page closes
        // is only counted.
        mPorts.broker = nullptr;
        RegisterDataSearchLinks(nullptr);
        MapPageCursorTest::TearDown();
    }
    // DataSearch answers question i (found or not; an object under the cursor is named) and
    // the page gets what the broker announces.
    void Answer(size_t i, bool found, const char* name = "", int32_t kind = 1) {
        // The reference is last used before OnReply. The broker can post a further question there,
        // which may move the vector's contents.
        tScriptedDataSearch::tQuestion& question = mSearch.questions.at(i);
        ASSERT_FALSE(question.answered);
        question.answered = true;
        // Reply ids for the requests: 75 gives 76, 57 gives 59, 54 gives 58, and otherwise the
        // next number, so 0 gives 1 and 2 gives 3.
        const int16_t reply = question.request == 75   ? 76
                              : question.request == 57 ? 59
                              : question.request == 54 ? 58
                                                       : question.request + 1;
        // Only an object that was found needs a name and an item. The other answers are bare
        // replies, told apart by id and flag.
        tRefPtr<tDataSearchReply> answer =
            found && question.request == 0 ? Reply(name) : MakeRef<tDataSearchReply>(reply);
        answer->mId = reply;
        answer->mNumber = static_cast<uint16_t>(question.number);
        answer->mFlag = found ? 1 : 0;
        // The index of waypoint 5, which the test below names "OLD". Taking a stopped waypoint
        // answer would therefore show up as a found waypoint.
        answer->mValue16 = 5;
        answer->mKind = kind;
        mBroker.OnReply(*answer);
        // Handling one event can make the page ask again and the broker announce more, so the
        // queue is drained until it stays empty.
        while (!gBrokerEvents.empty()) {
            const int32_t event = gBrokerEvents.front();
            gBrokerEvents.pop_front();
            mPage->OnEvent(event);
        }
    }
    // The newest question, which the page waits for.
    size_t Newest() const { return mSearch.questions.size() - 1; }

    tScriptedDataSearch mSearch;
    tQueryBroker mBroker{_RecordBrokerEvent};
};

// Whatever question is out when the cursor moves or the map is drawn again, and whenever the
// stopped question is answered, the chain asks again at the cursor, one question at a time, and
// reports the object there; no answer to a stopped question is taken.
TEST_F(MapPageQueryChainTest, AStoppedQuestionStartsTheChainAgainAtTheCursor) {
    enum tStop { kMove, kZoom };
    struct tCase {
        const char* label;
        int16_t out;         // the question out when the chain is stopped
        bool exit;           // the object answer names a highway exit, its details still asked
        tStop stop;          // what stops it
        bool answeredLater;  // DataSearch answers the stopped question after the new plot
    } const cases[] = {
        {"waypoints, cursor moved", 2, false, kMove, false},
        {"trails, cursor moved", 75, false, kMove, false},
        {"object, cursor moved", 0, false, kMove, false},
        {"exit details, cursor moved", 0, true, kMove, false},
        {"waypoints, map drawn again", 2, false, kZoom, false},
        {"trails, map drawn again, answered after the plot", 75, false, kZoom, true},
        {"object, map drawn again, answered after the plot", 0, false, kZoom, true},
    };
    mPorts.waypoints[5].mName = tString("OLD");
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The stored state survives from case to case. With the cursor down, the first arrow key
        // raises it and starts a new chain each time.
        EditState([](tMapViewState& state) { state.cursorShown = false; });
        tMapPage& page = Open();
        Complete();
        // Drops what opening the page asked, so index 0 is the first question of the chain under
        // test.
        mSearch.questions.clear();
        Key(&tMapPage::OnLeftKey);
        // The chain asks 2, then 75, then 0. Answering "not found" moves it on, so at most two
        // answers reach the wanted question.
        for (int step = 0;
             step < 2 && !mSearch.questions.empty() && mSearch.questions.back().request != c.out;
             ++step)
            Answer(Newest(), false);
        ASSERT_EQ(mSearch.questions.back().request, c.out);
        const size_t stopped = Newest();
        size_t exitQuestion = 0;
        if (c.exit) {
            // The exit answer is kept; the broker asks for its details before it announces it.
            Answer(stopped, true, "Exit 12", 8);
            exitQuestion = Newest();
            ASSERT_EQ(mSearch.questions[exitQuestion].request, 57);
        }
        const int cancels = mSearch.cancels;
        if (c.stop == kMove) {
            Key(&tMapPage::OnLeftKey);
        } else {
            Key(&tMapPage::OnZoomInKey);
            if (!c.answeredLater) Answer(stopped, true, "OLD");
            Complete();
        }
        // This count comes from DataSearch's side, so it shows that the page's cancel went through
        // the broker to the end.
        EXPECT_GT(mSearch.cancels, cancels);
        // The stopped question is answered with what it found before it stopped.
        if (c.exit) {
            // Answering the details makes the broker ask for the exit list, which is then the
            // newest question.
            Answer(exitQuestion, true);
            Answer(Newest(), true);  // the exit list
        } else if (!mSearch.questions[stopped].answered) {
            // The late answer says "found". If the page took it, the old object would appear in
            // the checks below.
            Answer(stopped, true, "OLD");
        }
        // Index of the first question of the new chain. In the exit case the stopped question is
        // 2, its details are 3 and 4, and the new chain starts at 5.
        const size_t again = stopped + 1 + (c.exit ? 2 : 0);
        for (int step = 0;
             step < 3 && mSearch.questions.size() > again && !mSearch.questions.back().answered;
             ++step) {
            // Only the object question is answered with a find, so the chain has to run through
            // all three questions.
            const bool object = mSearch.questions.back().request == 0;
            Answer(Newest(), object, "Harbor Grill");
        }
        std::vector<int16_t> asked;
        for (size_t i = again; i < mSearch.questions.size(); ++i) {
            asked.push_back(mSearch.questions[i].request);
            // Each new question must be for the cursor as it is now, not for the place where the
            // stopped chain began.
            EXPECT_EQ(mSearch.questions[i].point, page.ViewState().cursorPosition);
        }
        EXPECT_EQ(asked, (std::vector<int16_t>{2, 75, 0}));
        EXPECT_FALSE(page.QueryPending());
        EXPECT_FALSE(page.WaypointFound());
        EXPECT_FALSE(page.TrailFound());
        EXPECT_TRUE(page.ItemFound());
        EXPECT_EQ(Ascii(page.ItemLabel()), "Harbor Grill");
        // Destroyed here, so the next case opens its page without this one still holding on to the
        // ports.
        mPage.reset();
    }
}

TEST_F(MapPageCursorTest, ObjectLabels) {
    // A city gets its state when that is a two-letter code and its country otherwise. Other
    // categories show the name alone, and an elevation other than kNoElevation adds a second line.
    struct {
        const char* category;
        const char* state;
        const char* country;
        float elevation;
        const char* label;
    } const cases[] = {
        {"Cities", "WA", "USA", tMapObjectInfo::kNoElevation, "Seattle, WA"},
        {"Cities", "Washington", "USA", tMapObjectInfo::kNoElevation, "Seattle, USA"},
        {"Parks", "WA", "USA", tMapObjectInfo::kNoElevation, "Seattle"},
        {"Parks", "", "", 100.0f, "Seattle\nElevation 100 ft"},
    };
    tMapPage& page = Open();
    Complete();
    for (const auto& c : cases) {
        mPorts.details.category = tString(c.category);
        mPorts.details.state = tString(c.state);
        mPorts.details.country = tString(c.country);
        mPorts.details.elevation = c.elevation;
        // Each press moves the cursor, which starts a new chain for the next case.
        Key(&tMapPage::OnLeftKey);
        mPorts.Answer(1, 0, false, 0);
        page.OnEvent(tMapPage::kWaypointsEvent);
        // The object is only asked for after both the waypoint and the trail question came back
        // empty.
        mPorts.Answer(2, 0, false, 0);
        page.OnEvent(tMapPage::kTrailsEvent);
        EXPECT_EQ(mPorts.queries.back().kind, 0);
        EXPECT_EQ(mPorts.queries.back().query.mSecondRadius, 4);
        mPorts.Answer(0, 0, true, 0, Reply("Seattle"));
        page.OnEvent(tMapPage::kObjectInfoEvent);
        EXPECT_TRUE(page.ItemFound());
        EXPECT_EQ(Ascii(page.ItemLabel()), c.label);
    }
    // The item under the cursor is drawn again as a marked item.
    page.mActive = 1;
    page.Paint();
    // This is the first Paint of the test, so the one draw belongs to it.
    EXPECT_EQ(mPorts.markedDraws, 1);
}

TEST_F(MapPageCursorTest, AnExitWhoseSeventhValueIsZeroIsNoObject) {
    // Kind 8 is an exit, and hasExit makes reading its label succeed. The value 0 alone is the
    // reason to drop it.
    mPorts.itemKind = 8;
    mPorts.hasExit = true;
    mPorts.exit.seventhValue = 0;
    tMapPage& page = Open();
    Complete();
    Key(&tMapPage::OnLeftKey);
    mPorts.Answer(1, 0, false, 0);
    page.OnEvent(tMapPage::kWaypointsEvent);
    mPorts.Answer(2, 0, false, 0);
    page.OnEvent(tMapPage::kTrailsEvent);
    mPorts.Answer(0, 0, true, 0, Reply("12"));
    page.OnEvent(tMapPage::kObjectInfoEvent);
    // The answer said "found", yet the page reports neither an item nor a kind.
    EXPECT_FALSE(page.ItemFound());
    EXPECT_EQ(page.ItemKind(), 0);
}

// ---- Read-out -------------------------------------------------------------------------------

TEST(MapPageReadout, DistanceTexts) {
    // Short distances change to the small unit: 0.05 miles times 5280 is 264 ft, and 0.05 km is 50
    // m. The variant moves the limit: 0.3 nm stays as it is for variant 0 and becomes 1823 ft for
    // variant 3, while variant 2 keeps 0.05 miles.
    struct {
        double userUnits;
        int32_t unit, variant;
        const char* value;
        const char* unitText;
    } const cases[] = {
        {0.05, 0, 0, "264", "ft"}, {0.05, 0, 2, "0.05", "mi"}, {0.3, 1, 3, "1823", "ft"},
        {0.3, 1, 0, "0.30", "nm"}, {0.05, 2, 0, "50", "m"},
    };
    // Units per nautical mile for statute miles, nautical miles and kilometres. The function takes
    // nautical miles, so the table's values are divided by these first.
    const double factors[3] = {1.15077944802, 1.0, 1.8519999999942989};
    for (const auto& c : cases) {
        tString value, unit;
        tMapPage::FormatReadoutDistance(c.userUnits / factors[c.unit], c.unit, c.variant, 0, &value,
                                        &unit);
        EXPECT_EQ(Ascii(value), c.value) << c.userUnits << " " << c.variant;
        EXPECT_EQ(Ascii(unit), c.unitText);
    }
}

TEST_F(MapPageCursorTest, TheReadoutMeasuresFromThePresentPositionToTheCursor) {
    tMapPage& page = Open();
    Complete();
    Key(&tMapPage::OnRightKey);
    const tPosition here(mPorts.navigation.position);
    tPosition there = here;
    // The distance is in nautical miles and the bearing in radians, so a quarter turn points east.
    there.Project(0.5, std::numbers::pi / 2);  // half a mile east
    // Written straight into the view state, because an arrow key moves by whole pixels and would
    // not land on exactly half a mile.
    page.MutableViewState().cursorPosition = tMercatorPoint(there);
    page.UpdateCursorReadout();
    EXPECT_EQ(Ascii(page.ReadoutText(3)), "0.50");
    EXPECT_EQ(Ascii(page.ReadoutText(4)), "nm");
    // Only the two digits are compared; what follows them in the text is left open.
    EXPECT_EQ(Ascii(page.ReadoutText(5)).substr(0, 2), "90");
    EXPECT_FALSE(page.ReadoutText(0).IsEmpty());
    // Magnetic: the bearing less the declination of the model.
    int32_t units[kUnitChoices] = {1, 0, 0, 0, 1, 0};
    SaveUnitsSettings(nullptr, units);
    page.ReloadSettings();
    Key(&tMapPage::OnRightKey);
    // The key press moved the cursor, so the exact position is set again.
    page.MutableViewState().cursorPosition = tMercatorPoint(there);
    mPorts.declination = 10.0 * std::numbers::pi / 180.0;
    page.UpdateCursorReadout();
    // 90 degrees less a declination of 10 gives 80.
    EXPECT_EQ(Ascii(page.ReadoutText(5)).substr(0, 2), "80");
}

TEST(MapPageExitLabel, BoxPlacementAndServices) {
    int32_t l, t, r, b;
    // Room above the cursor: 21 to the right, ending 21 above it.
    ASSERT_TRUE(tMapPage::ExitLabelBox(50, 100, 40, 20, 180, 240, &l, &t, &r, &b));
    // The box is the text size plus 3 each way, 43 by 23. Left is 50 + 21 = 71 and right 71 + 43 =
    // 114; bottom is 100 - 21 = 79 and top 79 - 23 = 56.
    EXPECT_EQ(l, 71);
    EXPECT_EQ(r, 114);
    EXPECT_EQ(t, 56);
    EXPECT_EQ(b, 79);
    // Near the top it goes below the cursor.
    ASSERT_TRUE(tMapPage::ExitLabelBox(50, 30, 40, 20, 180, 240, &l, &t, &r, &b));
    // Above the cursor the top would be 30 - 21 - 23 = -14, so the box starts 21 below it instead,
    // at 51, and ends at 74.
    EXPECT_EQ(t, 51);
    EXPECT_EQ(b, 74);
    // At the right edge it moves left to end at the last column.
    ASSERT_TRUE(tMapPage::ExitLabelBox(150, 100, 40, 20, 180, 240, &l, &t, &r, &b));
    // Starting at 171 the box would end at 214. It is moved back to end at 179, the last of 180
    // columns, and starts at 179 - 43 = 136.
    EXPECT_EQ(r, 179);
    EXPECT_EQ(l, 136);
    // A text 200 wide cannot fit into 180 columns at any place, so the function reports that there
    // is no box.
    EXPECT_FALSE(tMapPage::ExitLabelBox(150, 100, 200, 20, 180, 240, &l, &t, &r, &b));

    bool more = false;
    // Each symbol appears once, in the order of its first occurrence. Seven entries with five
    // different values fill the list without setting more.
    EXPECT_EQ(tMapPage::ExitLabelSymbols({1, 2, 2, 3, 4, 1, 5}, &more),
              (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(more);
    tMapPage::ExitLabelSymbols({1, 2, 3, 4, 5, 5, 6}, &more);
    // The sixth different value, 6, no longer fits; the repeated 5 does not count.
    EXPECT_TRUE(more);
}

// ---- Label and prompt -------------------------------------------------------------------------

TEST_F(MapPageCursorTest, TheLabelHidesAfterEightSecondsAndReturnsAtTheNextKey) {
    mPorts.waypoints[5].mName = tString("HOME");
    tMapPage& page = Open();
    Complete();
    Key(&tMapPage::OnLeftKey);
    mPorts.Answer(1, 0, true, 5);
    page.OnEvent(tMapPage::kWaypointsEvent);
    ASSERT_TRUE(page.WaypointFound());
    page.mActive = 1;
    page.Paint();  // the label shows and its time starts
    // The time is checked while painting and runs from the Paint that first showed the label: at
    // 7999 ms it still shows, at 8000 it is gone.
    mPorts.now += 7999;
    page.Paint();
    EXPECT_FALSE(page.LabelTimedOut());
    mPorts.now += 1;
    page.Paint();
    EXPECT_TRUE(page.LabelTimedOut());
    Key(&tMapPage::OnZoomOutKey);
    // A zoom key is enough to bring the label back; the cursor does not have to move.
    EXPECT_FALSE(page.LabelTimedOut());
}

TEST_F(MapPageCursorTest, ThePromptOffersThePresentPositionOnce) {
    tMapPage& page = Open();
    Complete();
    Key(&tMapPage::OnLeftKey);
    page.mActive = 1;
    // One millisecond short of the delay, so this Paint must not ask yet and the next one, exactly
    // at the delay, must.
    mPorts.now += tMapPage::kPromptDelayMs - 1;
    page.Paint();
    EXPECT_TRUE(mPorts.messages.empty());
    mPorts.now += 1;
    page.Paint();
    ASSERT_EQ(mPorts.messages.size(), 1u);
    EXPECT_EQ(mPorts.messages[0].title, "Question");
    EXPECT_TRUE(mPorts.messages[0].question);
    page.OnMessageBoxAnswer(1);  // "Yes"
    EXPECT_FALSE(page.CursorUp());
    // Taking the cursor down through the prompt is followed by a second message that explains the
    // EXIT key.
    ASSERT_EQ(mPorts.messages.size(), 2u);
    EXPECT_EQ(mPorts.messages[1].text, "You can press the exit key to take down the cursor.");
    EXPECT_EQ(mPorts.messages[1].timeoutMs, 5000);
    // Shown once in the page's life.
    Key(&tMapPage::OnLeftKey);
    // The full delay passes again with the cursor up, and still no third message comes.
    mPorts.now += tMapPage::kPromptDelayMs;
    page.Paint();
    EXPECT_EQ(mPorts.messages.size(), 2u);
}

TEST_F(MapPageCursorTest, LeavingViewingRouteRestoresTheSavedView) {
    EditState([](tMapViewState& s) {
        s.mode = kMapModeViewingRoute;
        s.savedRange = 2 * 1851.9999999942988;
        // The saved cursor was down, so leaving the mode must take down the cursor that the mode
        // itself had raised.
        s.savedCursorShown = false;
        s.savedCentre = tMercatorPoint(5000500, 1000500);
        s.returnMode = 1;
        s.returnGroup = 4;
    });
    tMapPage& page = Open();
    Complete();
    ASSERT_TRUE(page.CursorUp());
    // PAGES only beeps here and leaves the mode in force, so the EXIT that follows is what ends
    // it.
    Key(&tMapPage::OnPagesKey);  // restricted in this mode
    EXPECT_EQ(mPorts.beeps, 1);
    Exit();
    EXPECT_EQ(page.ViewState().mode, kMapModePlain);
    EXPECT_FALSE(page.CursorUp());
    EXPECT_EQ(page.Centre(), tMercatorPoint(5000500, 1000500));
    // The return mode 1 and group 4 stored with the view are what the page selects on leaving.
    EXPECT_EQ(mPorts.selected.back(), std::make_pair(1, 4));
    EXPECT_EQ(mPorts.navigationRefreshes, 2);  // on opening in the mode and on leaving it
}

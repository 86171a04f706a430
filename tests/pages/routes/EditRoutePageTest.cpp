// The Edit Route page: a new route and its default name, the route limit, the rows with their
// end rows, the leg data computed step by step on the calculation worker (also while keys
// refill the list from another thread), the travel and arrival times, and the selector's
// actions: preview, follow, reverse, delete.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "RoutePagesFixture.h"
#include "base/geo/MagneticModel.h"
#include "base/geo/Position.h"
#include "base/text/StringFormat.h"
#include "graphics/controls/SelectorControl.h"
#include "kernel/tasks/Scheduler.h"
#include "pages/routes/EditRoutePage.h"
#include "pages/routes/RoutesPage.h"
#include "plotter/helpers/HeadingText.h"
#include "support/KernelHarness.h"
#include "support/store/FullUserData.h"
#include "windows/groups/DefaultGroups.h"
#include "windows/registry/WindowManagerProduct.h"

using namespace routetest;

namespace {

// 7.2 degrees of longitude along the equator: 432 nautical miles.
constexpr int32_t kStep = tMercatorPoint::kTurn / 50;
// Tied to kStep: 360 / 50 = 7.2 degrees, and at 60 arc minutes a degree with one nautical mile to
// the minute that gives 432. Change one and the other must follow.
constexpr double kLegMiles = 432.0;
constexpr double kPi = 3.14159265358979323846;

// Builds the expected number with FormatNumberFitted, so the distance checks compare values and do
// not spell out how many decimals a large number keeps.
std::string Fitted(double value) {
    tString text;
    FormatNumberFitted(&text, value, 5, 2);
    return Plain(text);
}

// No worker task runs by itself in this fixture: a test moves the calculation on with
// WindowCalculation().RunPass() or Calculate(), so it can look at the page between two rows. The
// mPage under test is replaced at every Open().
class EditRoutePageTest : public tRoutePagesTest {
protected:
    // The base fixture goes first because the parent window is built from its mMutex and mContext.
    void SetUp() override {
        tRoutePagesTest::SetUp();
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2037}, tWindowRect{0, 0, 180, 240}, 0,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    // Release runs in the reverse order of creation: the page, then the parent it was given, then
    // the base fixture whose mutex and context both windows were built with.
    void TearDown() override {
        mPage = nullptr;
        mParent = nullptr;
        tRoutePagesTest::TearDown();
    }
    // An empty parent means mParent. Drain() stands before the open event, so whatever opening
    // posts is still there for the test to read; tests interested in a later action drain once
    // more after this call.
    void Open(uint16_t route, const tRefPtr<tWindow>& parent = tRefPtr<tWindow>()) {
        mPage = MakeRef<tEditRoutePage>(parent ? parent : mParent, route);
        Drain();
        mPage->HandleEvent(kEventOpen);
    }
    // A route of count points eastwards along the equator, one leg apart; kind 1 points.
    uint16_t EquatorRoute(int count, int32_t kind = 1) {
        // Points are named by their one-based place and lie at longitudes 0, kStep, 2 * kStep and
        // so on. With count 3 that is (1) at 0, (2) at 7.2 and (3) at 14.4 degrees, which makes
        // the total at row r equal to r * 432 miles.
        std::vector<uint16_t> slots;
        for (int i = 0; i < count; ++i) {
            const std::string name = "(" + std::to_string(i + 1) + ")";
            slots.push_back(StoreWaypoint(name.c_str(), tMercatorPoint(0, i * kStep), kind));
        }
        return StoreRoute("Trip", slots);
    }
    // Runs the worker's passes until the page has computed every row.
    void Calculate() {
        // The limit of 500 passes turns a calculation that makes no progress into a failed check
        // in the test instead of an endless loop.
        for (int i = 0; i < 500 && mPage->NextLeg() < mPage->PointCount(); ++i)
            WindowCalculation().RunPass();
    }
    std::string PageRows() { return Rows(*mPage->List()); }
    // A false return from EteText becomes "(none)", which keeps a row without a time apart from a
    // row whose time is shown as dashes.
    std::string Ete(int32_t row) {
        tString text;
        return mPage->EteText(row, &text) ? Plain(text) : "(none)";
    }
    std::string Eta(int32_t row) {
        tString text;
        return mPage->EtaText(row, &text) ? Plain(text) : "(none)";
    }
    // Selects the action first and then enters the field, since OnFieldEnter is given the
    // control's slot and not the choice. It is called directly, not through HandleEvent, so the
    // page's mutex is taken here.
    void Choose(int16_t choice) {
        auto* selector =
            dynamic_cast<tSelectorControl*>(mPage->ControlAt(tEditRoutePage::kActions));
        ASSERT_NE(selector, nullptr);
        selector->SetSelection(choice);
        tWindowLock lock(mPage->Mutex());
        mPage->OnFieldEnter(tEditRoutePage::kActions);
    }
    // Visibility is asked first, so a hidden label reads as "(hidden)" whatever text it may still
    // hold.
    std::string Label(int16_t slot) {
        return mPage->LabelShown(slot) ? Plain(mPage->LabelText(slot)) : "(hidden)";
    }

    tRefPtr<tWindow> mParent;
    tRefPtr<tEditRoutePage> mPage;
};

TEST_F(EditRoutePageTest, ANewRouteTakesTheNextFreeDefaultNameAndIsStoredAtClose) {
    // Uses up the first default name, so the new route has to move on to "Route 2".
    StoreRoute("Route 1", {});
    tWindowArgs args;
    args.key = tRoutesPage::kKey;
    args.mutex = &mMutex;
    args.context = mContext;
    // A real Routes page serves as the parent instead of the plain window, because the end of the
    // test checks which of its rows is selected after the new route is stored.
    tRefPtr<tRoutesPage> routes = MakeRef<tRoutesPage>(args);
    routes->HandleEvent(kEventOpen);
    Open(tEditRoutePage::kNoRoute, routes);
    EXPECT_NE(mPage->RouteIndex(), tEditRoutePage::kNoRoute);
    EXPECT_EQ(Plain(mPage->List()->mColumns[1].title), "Route 2");
    // Rows() writes each row as left symbol, text and right symbol, with -1 standing for no
    // symbol. A route without points has just the two end rows.
    EXPECT_EQ(PageRows(), "[0:-1]\t(ENT to add)\t[0:-1]|[0:-1]\t(Route end)\t[0:-1]");
    Key(*mPage, kEventExit);
    EXPECT_TRUE(Posted("close 1/2006"));
    EXPECT_EQ(RouteNames(), "Route 1, Route 2");
    // Back on the Routes page the new route is selected.
    routes->HandleEvent(kEventReloadSettings);
    // The selection is used as an index into Entries(), so the check relies on list rows and
    // entries having the same order.
    const int32_t row = routes->List()->mSelection;
    EXPECT_EQ(Plain(routes->Entries()[static_cast<size_t>(row)].name), "Route 2");
}

TEST_F(EditRoutePageTest, TheRouteLimitRefusesANewRouteAndThePageClosesAtItsRefresh) {
    // Fills the store to its limit of 100 routes; CreateRoute returns 0 on success, so a limit
    // below 100 would stop the test here.
    for (int i = 0; i < 100; ++i) {
        uint16_t route = 0;
        ASSERT_EQ(mStore.CreateRoute(tString(), &route), 0);
    }
    mPage = MakeRef<tEditRoutePage>(mParent, tEditRoutePage::kNoRoute);
    Drain();
    mPage->HandleEvent(kEventOpen);
    const std::string commands = Commands();
    EXPECT_NE(commands.find("close 1/2006"), std::string::npos) << commands;
    EXPECT_EQ(BoxText(),
              "Error: No more routes are allowed. You must delete an existing route before "
              "another can be added.");
    // The count is read back to show that the refused route left no entry behind: still 100, not
    // 101.
    uint16_t count = 0;
    mStore.GetRouteCount(&count);
    EXPECT_EQ(count, 100);
}

TEST_F(EditRoutePageTest, ARouteDeletedElsewhereClosesThePageAtTheNextRefresh) {
    const uint16_t route = EquatorRoute(2);
    Open(route);
    Drain();
    // The store is changed directly, so the page has no word of it until the reload event makes it
    // read its route again.
    mStore.DeleteRoute(static_cast<int16_t>(route));
    mPage->HandleEvent(kEventReloadSettings);
    EXPECT_TRUE(Posted("close 1/2006"));
}

// A place found again in the map data shows its symbol and name; a station, whose details name
// it but give no symbol, shows none; a place no longer found, the waypoint's own.
TEST_F(EditRoutePageTest, RowsShowThePointsThenTheEndRows) {
    // Kind 0 is the user's own waypoint and kind 2 one that came from a map place. Only "Cafe" and
    // "Narrows" get an entry in mServices.places below, so the search for "Gone" finds nothing.
    const uint16_t own = StoreWaypoint("HOME", tMercatorPoint(0, 0), 0);
    const uint16_t place = StoreWaypoint("Cafe", tMercatorPoint(0, kStep), 2);
    const uint16_t station = StoreWaypoint("Narrows", tMercatorPoint(0, 3 * kStep), 2);
    const uint16_t lost = StoreWaypoint("Gone", tMercatorPoint(0, 2 * kStep), 2);
    mServices.places["Cafe"] = 41;
    mServices.places["Narrows"] = 42;
    tMapObjectInfo details;
    // The line break is two characters and each turns into a space, which is why the expected row
    // has two spaces in "Cafe  Corner".
    details.name = tString("Cafe\r\nCorner");
    // These two values make up the row's symbol, shown as [3:12]. The station's details further
    // down leave them at their defaults, and its row shows [0:-1].
    details.kindCode = 3;
    details.definitionIndex = 12;
    mMapState.details[41] = details;
    tMapObjectInfo stationDetails;
    stationDetails.name = tString("Narrows");
    mMapState.details[42] = stationDetails;
    Open(StoreRoute("Walk", {own, place, station, lost}));
    EXPECT_EQ(PageRows(),
              "[0:10003]\tHOME\t[0:-1]|[3:12]\tCafe  Corner\t[0:-1]|[0:-1]\tNarrows\t[0:-1]|"
              "[0:10003]\tGone\t[0:-1]|"
              "[0:-1]\t(ENT to add)\t[0:-1]|[0:-1]\t(Route end)\t[0:-1]");
    EXPECT_EQ(Plain(mPage->List()->mColumns[1].title), "Walk");
    EXPECT_EQ(mPage->List()->mRowHeight, 24);
    // The flag follows from the place being found and not from its having a symbol: row 2, the
    // station, is a map place although its symbol column is empty.
    EXPECT_TRUE(mPage->Legs()[1].isMapPlace);
    EXPECT_TRUE(mPage->Legs()[2].isMapPlace);
    EXPECT_FALSE(mPage->Legs()[3].isMapPlace);
}

TEST_F(EditRoutePageTest, TheFollowedRoutesCurrentPointIsMarkedAndSelected) {
    const uint16_t route = EquatorRoute(3);
    // The second argument counts from zero, so 1 makes "(2)" the current point; the selection and
    // the marker are both expected on that row.
    SetNavigation(static_cast<int16_t>(route), 1);
    Open(route);
    EXPECT_EQ(mPage->mFocus, tEditRoutePage::kList);
    EXPECT_EQ(mPage->List()->mSelection, 1);
    EXPECT_EQ(PageRows().find("(2)\t[0:167]") != std::string::npos, true) << PageRows();
    // The marker belongs to the current point alone; the point before it must not carry it.
    EXPECT_EQ(PageRows().find("(1)\t[0:167]"), std::string::npos);
}

TEST_F(EditRoutePageTest, LegDistancesAndBearingsAreComputedOneRowPerStep) {
    // The setting is stored before the page opens, so the page computes its texts for single legs
    // from the start.
    WriteRouteDataDisplay(nullptr, kRouteDataLeg);
    Open(EquatorRoute(3));
    EXPECT_EQ(mPage->NextLeg(), 0);
    // Nothing computed yet: the labels stay hidden.
    EXPECT_EQ(Label(tEditRoutePage::kDistance), "(hidden)");
    WindowCalculation().RunPass();
    // One pass finishes one row. Row 0 has no leg leading to it, so its texts are dashes instead
    // of numbers, yet the row still counts as computed.
    EXPECT_EQ(mPage->NextLeg(), 1);
    EXPECT_EQ(Plain(mPage->Legs()[0].distanceText), "Dist: --.--");
    EXPECT_EQ(Plain(mPage->Legs()[0].bearingText), "Brg: ---°");
    WindowCalculation().RunPass();
    WindowCalculation().RunPass();
    EXPECT_EQ(mPage->NextLeg(), 3);
    // Done: the worker no longer runs this page.
    WindowCalculation().RunPass();
    EXPECT_EQ(mPage->NextLeg(), 3);
    // In leg mode each row holds the distance from the point before it, so rows 1 and 2 both show
    // 432; in total mode row 2 would show 864.
    EXPECT_EQ(Plain(mPage->Legs()[1].distanceText), "Dist: " + Fitted(kLegMiles));
    EXPECT_EQ(Plain(mPage->Legs()[2].distanceText), "Dist: " + Fitted(kLegMiles));
    EXPECT_EQ(Plain(mPage->Legs()[2].bearingText), "Brg: 90°");
    // The labels show the selected row once computed; the end rows show nothing.
    Key(*mPage, kEventDown);  // from the selector into the list
    Key(*mPage, kEventDown);
    // Row 0 is selected when the list gets the focus, and two more presses reach row 2, the last
    // point.
    Key(*mPage, kEventDown);
    EXPECT_EQ(Label(tEditRoutePage::kDistance), "Dist: " + Fitted(kLegMiles));
    EXPECT_EQ(Label(tEditRoutePage::kBearing), "Brg: 90°");
    // Moves on to row 3, the first end row. It has no point and so no leg data, and the labels
    // must hide again instead of keeping row 2's texts.
    Key(*mPage, kEventDown);
    EXPECT_EQ(Label(tEditRoutePage::kDistance), "(hidden)");
    EXPECT_EQ(Label(tEditRoutePage::kTime), "(hidden)");
}

TEST_F(EditRoutePageTest, TotalDistancesAddUpInTheDisplayUnit) {
    SetUnits({0, 0, 0, 0, 0, 0});
    WriteRouteDataDisplay(nullptr, kRouteDataTotal);
    Open(EquatorRoute(4));
    Calculate();
    // Statute miles in a nautical mile, 1852 / 1609.344. One leg becomes about 497.14 miles and
    // three legs about 1491.41.
    const double statute = 1.15077944802;
    EXPECT_EQ(Plain(mPage->Legs()[1].distanceText), "Dist: " + Fitted(kLegMiles * statute));
    EXPECT_EQ(Plain(mPage->Legs()[3].distanceText), "Dist: " + Fitted(3 * kLegMiles * statute));
}

TEST_F(EditRoutePageTest, MagneticBearingsUseTheDeclinationAtTheLegsStart) {
    SetUnits({1, 0, 0, 0, 1, 0});
    WriteRouteDataDisplay(nullptr, kRouteDataLeg);
    Open(EquatorRoute(3));
    Calculate();
    tMagneticModel model;
    model.SetTime(0);
    // The leg to row 2 starts at row 1, which lies at longitude kStep, so the declination is taken
    // there and not at the leg's end. The true bearing due east is kPi / 2.
    model.SetPosition(tPosition(tMercatorPoint(0, kStep)));
    const std::string expected =
        "Brg: " + Plain(FormatAngle(model.TrueToMagnetic(kPi / 2), 0, tString()));
    EXPECT_EQ(Plain(mPage->Legs()[2].bearingText), expected);
    // Guards the test itself: if the declination rounded to nothing here, a page that ignored it
    // would pass the check above.
    EXPECT_NE(expected, "Brg: 90°");
}

TEST_F(EditRoutePageTest, ARefillRestartsTheCalculationFromTheFirstRow) {
    WriteRouteDataDisplay(nullptr, kRouteDataTotal);
    const uint16_t route = EquatorRoute(3);
    Open(route);
    // Two passes compute rows 0 and 1 and leave row 2 open, so the refill arrives in the middle of
    // the calculation.
    WindowCalculation().RunPass();
    WindowCalculation().RunPass();
    EXPECT_EQ(mPage->NextLeg(), 2);
    // A point goes in at the front: the rows are rebuilt and computed again.
    const uint16_t west = StoreWaypoint("WEST", tMercatorPoint(0, -kStep), 0);
    ASSERT_EQ(
        mStore.InsertRouteWaypoint(static_cast<int16_t>(route), 0, static_cast<int16_t>(west)), 0);
    mPage->HandleEvent(kEventReloadSettings);
    EXPECT_EQ(mPage->NextLeg(), 0);
    // The old text of row 1 must be gone as well, since the row now stands for another point.
    EXPECT_EQ(Plain(mPage->Legs()[1].distanceText), "");
    Calculate();
    EXPECT_EQ(mPage->NextLeg(), 4);
    // Row 3 is the former row 2: its total goes from 864 to 3 * 432 = 1296 miles. A calculation
    // that went on from the old position would miss the new first leg.
    EXPECT_EQ(Plain(mPage->Legs()[3].distanceText), "Dist: " + Fitted(3 * kLegMiles));
}

TEST_F(EditRoutePageTest, AStepInterruptedByARefillStoresNothing) {
    WriteRouteDataDisplay(nullptr, kRouteDataTotal);
    Open(EquatorRoute(3));
    WindowCalculation().RunPass();
    EXPECT_EQ(mPage->NextLeg(), 1);
    // While row 1 is measured, a key refills the list.
    mServices.duringMeasure = [this] { mPage->HandleEvent(kEventReloadSettings); };
    WindowCalculation().RunPass();
    // Zero and not 1 or 2: the refill set the position back, and the interrupted step neither
    // stored its text nor moved the position on.
    EXPECT_EQ(mPage->NextLeg(), 0);
    EXPECT_EQ(Plain(mPage->Legs()[1].distanceText), "");
    Calculate();
    EXPECT_EQ(Plain(mPage->Legs()[1].distanceText), "Dist: " + Fitted(kLegMiles));
    EXPECT_EQ(Plain(mPage->Legs()[2].distanceText), "Dist: " + Fitted(2 * kLegMiles));
}

// The worker task and a key task share the processor as the kernel's tasks do: a tick wakes
// the key task, which takes the processor from the worker at its next lock or unlock of the
// page, so keys and refreshes refill the list between and inside the steps. The final rows are
// those of a calculation from the first row.
TEST_F(EditRoutePageTest, KeysRefillingTheListWhileTheWorkerRunsLeaveTheRightTotals) {
    WriteRouteDataDisplay(nullptr, kRouteDataTotal);
    Open(EquatorRoute(20));
    Drain();
    tKernelHarness harness;
    // Both flags are shared between tasks. keysDone ends the worker's loop, and workerDone lets
    // the test see that the loop was really left.
    std::atomic<bool> keysDone{false}, workerDone{false};
    tTask* worker = harness.Create(62, "WindowCalculation", [&] {
        while (!keysDone.load()) WindowCalculation().WaitAndRunOnce();
        workerDone = true;
    });
    harness.Start(100, "Keys", [&] {
        MakeTaskReady(worker);
        for (int i = 0; i < 20; ++i) {
            // Rounds 0, 3, 6 and so on go up and the others down, so the selection moves both ways
            // while rows are being computed.
            Key(*mPage, i % 3 == 0 ? kEventUp : kEventDown);
            mPage->HandleEvent(kEventReloadSettings);
            // The delay puts the key task to sleep, which is when the worker gets the processor
            // back.
            TaskDelay(100);
        }
        // Must be set before the last reload. Set after it, the flag could come too late: the
        // worker would wake, still read false and wait again with nobody left to wake it.
        keysDone = true;
        // Wakes the worker once more so that it sees the end.
        mPage->HandleEvent(kEventReloadSettings);
    });
    // The number of ticks is limited, so a worker that stays asleep shows up in the ASSERT below
    // and does not hang the test.
    for (int step = 0; step < 100 && !workerDone.load(); ++step) harness.Tick();
    harness.Finish();
    ASSERT_TRUE(workerDone.load());
    // The last refill may leave rows open after both tasks have ended; the remaining passes are
    // run here on the test's own thread.
    Calculate();
    ASSERT_EQ(mPage->NextLeg(), 20);
    // Row 0 has no distance. A leg lost or added twice at any refill would shift every total after
    // it, so each row is checked: row 19 must read 19 * 432 = 8208 miles.
    for (int row = 1; row < 20; ++row)
        EXPECT_EQ(Plain(mPage->Legs()[static_cast<size_t>(row)].distanceText),
                  "Dist: " + Fitted(row * kLegMiles))
            << row;
}

TEST_F(EditRoutePageTest, TravelAndArrivalTimes) {
    struct tCase {
        const char* what;
        bool followed;
        // Taken as knots, so at 432 a leg lasts one hour. Row 3 then needs 10 minutes plus two
        // legs, 2:10:00. At 8.64 a leg lasts 50 hours: row 2 gives 50:10:00, but row 3 comes to
        // 100:10:00, more than the field holds, and reads 99:99:99.
        double speed;
        // 0 shows the 24-hour clock and 1 the 12-hour clock.
        int32_t clock;
        // Counts from zero, so in the route of four points row 4 is the first end row, which has
        // no times.
        int32_t row;
        const char* ete;
        const char* eta;
    };
    // Legs of 432 nm; the current point is row 1, 10 minutes away; it is 12:00:00.
    const tCase cases[] = {
        {"not followed", false, 432.0, 0, 2, "ETE: --:--:--", "ETA: --:--:--"},
        {"passed", true, 432.0, 0, 0, "ETE: --:--:--", "ETA: --:--:--"},
        {"current", true, 432.0, 0, 1, "ETE:  0:10:00", "ETA: 12:10:00"},
        {"next", true, 432.0, 0, 2, "ETE:  1:10:00", "ETA: 13:10:00"},
        {"last", true, 432.0, 0, 3, "ETE:  2:10:00", "ETA: 14:10:00"},
        {"12-hour clock", true, 432.0, 1, 3, "ETE:  2:10:00", "ETA:  2:10:00 PM"},
        {"speed 0, current", true, 0.0, 0, 1, "ETE:  0:10:00", "ETA: --:--:--"},
        {"speed 0", true, 0.0, 0, 2, "ETE: 99:99:99", "ETA: --:--:--"},
        {"speed 1e-9", true, 1e-9, 0, 3, "ETE: 99:99:99", "ETA: --:--:--"},
        {"100 hours", true, 8.64, 0, 3, "ETE: 99:99:99", "ETA: --:--:--"},
        {"a day ahead", true, 8.64, 0, 2, "ETE: 50:10:00", "ETA: --:--:--"},
        {"end row", true, 432.0, 0, 4, "(none)", "(none)"},
    };
    const uint16_t route = EquatorRoute(4);
    for (const tCase& c : cases) {
        // -1 means that no route is followed, in which case both times stay dashed for every
        // point.
        SetNavigation(c.followed ? static_cast<int16_t>(route) : -1, 1);
        // The clock is given in seconds of the day, 12 * 3600 for noon, and the last argument is
        // the 600 seconds left to the current point. That time does not come from the speed, so at
        // speed 0 the current row still shows 0:10:00.
        SetMonitor(c.speed, 12 * 3600, true, 600);
        SetClock(c.clock);
        WriteRouteDataDisplay(nullptr, kRouteDataEte);
        Open(route);
        Calculate();
        EXPECT_EQ(Ete(c.row), c.ete) << c.what;
        EXPECT_EQ(Eta(c.row), c.eta) << c.what;
        mPage->HandleEvent(kEventExit + 1);
        mPage = nullptr;
    }
}

TEST_F(EditRoutePageTest, TimesOfRowsNotYetComputedAreNotShown) {
    const uint16_t route = EquatorRoute(3);
    SetNavigation(static_cast<int16_t>(route), 0);
    SetMonitor(432.0, 0, true, 60);
    WriteRouteDataDisplay(nullptr, kRouteDataEte);
    Open(route);
    // Row 0 is the current point: its time is the 60 seconds given by the monitor and needs no
    // computed leg. Row 2 needs the legs of rows 1 and 2 and so has no time yet.
    EXPECT_EQ(Ete(0), "ETE:  0:01:00");
    EXPECT_EQ(Ete(2), "(none)");
    Calculate();
    EXPECT_EQ(Ete(2), "ETE:  2:01:00");
    // The label follows the selection.
    Key(*mPage, kEventDown);
    // The followed route opens with the focus in the list at row 0, so two presses are enough to
    // reach row 2; no press is spent on leaving the selector.
    Key(*mPage, kEventDown);
    EXPECT_EQ(Label(tEditRoutePage::kTime), "ETE:  2:01:00");
}

TEST_F(EditRoutePageTest, ReversingTwiceRestoresTheOrder) {
    // Kind 0 points keep their stored names, so the names show the order. Kind 1 names follow the
    // position when a route is changed by an insert.
    const uint16_t route = EquatorRoute(3, 0);
    Open(route);
    Choose(tEditRoutePage::kReverse);
    EXPECT_EQ(Points(route), "(3), (2), (1)");
    Choose(tEditRoutePage::kReverse);
    EXPECT_EQ(Points(route), "(1), (2), (3)");
    EXPECT_EQ(mServices.Take(),
              "reversed " + std::to_string(route) + ", reversed " + std::to_string(route));
}

TEST_F(EditRoutePageTest, PreviewShowsTheRouteOnTheMapScreen) {
    const uint16_t route = EquatorRoute(2);
    // Differs from the 2000 expected below, so the check shows that the preview sets the range
    // itself.
    mMapState.state.range = 5000.0;
    Open(route);
    Drain();
    Choose(tEditRoutePage::kPreview);
    EXPECT_EQ(mMapState.state.mode, kMapModeViewingRoute);
    EXPECT_EQ(mMapState.state.routeIndex, route);
    EXPECT_EQ(mMapState.state.routeInsertPosition, 0);
    EXPECT_EQ(mMapState.state.centre, tMercatorPoint(0, 0));
    EXPECT_EQ(mMapState.state.range, 2000.0);
    // The whole command list is compared, so the preview posts no close for the edit page.
    EXPECT_EQ(Commands(),
              "select " + std::to_string(MainGroupOf(ProductFlags())) + "/0, key input all 0");
}

TEST_F(EditRoutePageTest, NavigateFollowsTheRouteAndAnEmptyRouteBeeps) {
    const uint16_t empty = StoreRoute("Empty", {});
    Open(empty);
    Drain();
    Choose(tEditRoutePage::kNavigate);
    // The beep is the only command: the page stays open and, as the next check shows, no
    // navigation is started.
    EXPECT_EQ(Commands(), "beep");
    EXPECT_EQ(mServices.Take(), "");
    const uint16_t route = EquatorRoute(2);
    Open(route);
    Drain();
    Choose(tEditRoutePage::kNavigate);
    EXPECT_EQ(mServices.Take(), "start " + std::to_string(route) + " 0 110");
    EXPECT_TRUE(Posted("close 1/2006"));
}

TEST_F(EditRoutePageTest, DeleteAnsweredNoKeepsTheRoute) {
    const uint16_t route = EquatorRoute(2);
    Open(route);
    Choose(tEditRoutePage::kDelete);
    EXPECT_EQ(BoxText(), "Warning: Delete this route?");
    // The box answers with the number of the button: 2 is No here, and 1 confirms the deletion in
    // the next test.
    mPage->DeliverMessageBoxAnswer(2);
    EXPECT_EQ(RouteNames(), "Trip");
    EXPECT_EQ(mServices.Take(), "");
}

TEST_F(EditRoutePageTest, DeleteRemovesTheRouteAndItsOwnWaypointsButNotSharedOnes) {
    const uint16_t own = StoreWaypoint("HOME", tMercatorPoint(0, 0), 0);
    const uint16_t only = StoreWaypoint("(2)", tMercatorPoint(0, 1), 1);
    const uint16_t shared = StoreWaypoint("(3)", tMercatorPoint(0, 2), 1);
    // The route holds "(2)" twice, yet the waypoint may be deleted and reported just once.
    const uint16_t route = StoreRoute("Trip", {own, only, shared, only});
    const uint16_t other = StoreRoute("Other", {shared});
    Open(route);
    Drain();
    Choose(tEditRoutePage::kDelete);
    mPage->DeliverMessageBoxAnswer(1);
    EXPECT_EQ(RouteNames(), "Other");
    // Kind 0 survives although no route holds it any longer. Of the kind 1 points, "(2)" goes with
    // its last route, and "(3)" stays because "Other" still uses it.
    EXPECT_TRUE(WaypointStored(own));
    EXPECT_FALSE(WaypointStored(only));
    EXPECT_TRUE(WaypointStored(shared));
    EXPECT_EQ(Points(other), "(3)");
    EXPECT_EQ(mServices.Take(), "route deleted " + std::to_string(route) + ", waypoint deleted " +
                                    std::to_string(only));
    EXPECT_TRUE(Posted("close 1/2006"));
}

TEST_F(EditRoutePageTest, ALongerNameInAFullStoreShowsTheOutOfSpaceBoxAndKeepsTheOldName) {
    const uint16_t route = EquatorRoute(2);
    Open(route);
    {
        tWindowLock lock(mPage->Mutex());
        // Longer than the stored "Trip", so writing it needs extra room, which the full store
        // cannot give.
        mPage->ApplyName(tString("Coastline"));
    }
    {
        // Lives for this block only, so the store is full just while the page closes and tries to
        // write the name.
        const tFullUserData full;
        Key(*mPage, kEventExit);
    }
    EXPECT_EQ(BoxText(),
              "Error: Out of data storage space. Delete waypoints, routes, icons, or trails to "
              "free storage.");
    EXPECT_EQ(RouteNames(), "Trip");
}

TEST_F(EditRoutePageTest, ANewNameIsWrittenWhenThePageCloses) {
    const uint16_t route = EquatorRoute(2);
    Open(route);
    {
        tWindowLock lock(mPage->Mutex());
        mPage->ApplyName(tString("Coast"));
    }
    EXPECT_EQ(Plain(mPage->List()->mColumns[1].title), "Coast");
    // ApplyName changes the page's title at once but leaves the store alone; the write happens at
    // the exit key.
    EXPECT_EQ(RouteNames(), "Trip");
    Key(*mPage, kEventExit);
    EXPECT_EQ(RouteNames(), "Coast");
}

}  // namespace

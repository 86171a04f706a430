// The route pages on the window base with the real record store, the landed query broker
// posting to a recording DataSearch link, and fakes of the navigation notices, the map places
// and the map view state. Pages are driven by key events; the commands posted to GroupManager
// and the notices are read back as text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/settings/BaseSettings.h"
#include "base/text/Char16.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/navigation/NavigationState.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/ColumnList.h"
#include "pages/routes/RouteDataDisplay.h"
#include "pages/routes/RoutePageServices.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "search/client/DataSearchClient.h"
#include "storage/store/DataStorageClient.h"
#include "support/NumberedHandle.h"
#include "windows/base/MessageBox.h"
#include "windows/base/MessageBoxTimerLink.h"
#include "windows/base/WindowCalculation.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace routetest {

// Sets up a scratch record store with fake links around it, and turns what the route pages do into
// text that tests can compare. SetUp registers the fakes, which are members of the fixture, and
// TearDown unregisters them before those members die. A test stores waypoints and routes and sends
// keys to a page; commands then wait in the group manager's queue, notices in the fake services
// and searches in the recording link. Commands, Posted, LastPushed and BoxText all empty that one
// queue through Drain, so each uses up commands a later call might look for.
inline std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t code = tChar16::Code(text.At(i));
        // The degree sign becomes its string literal so that it compares equal to the text in a
        // test. Other codes are cut to one byte, so a character above 0xFF would come out as its
        // low byte.
        out += code == 0xB0 ? std::string("°") : std::string(1, static_cast<char>(code));
    }
    return out;
}

// The query is held by value, so a test can read it after the poster's own query is gone. The
// number is what a reply must carry to be matched with this request.
struct tPost {
    int16_t request = 0;
    int16_t number = 0;
    tSearchQuery query;
};

class tRecordingSearch : public tDataSearchLinks {
public:
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress&) override {
        // The reply address is dropped and nothing is answered here; a test builds the reply
        // itself and hands it to the broker, which lets it choose when and in what order answers
        // come.
        posts.push_back({requestId, number, query});
    }
    std::vector<tPost> posts;
};

class tRecordingTimer : public tMessageBoxTimerLink {
public:
    // The request is swallowed, so no timer event reaches a message box through this link.
    void RequestEventZero(int32_t) override {}
};

// The navigation monitor's side, recorded; map places by name.
class tFakeRouteServices : public tRoutePageServices {
public:
    // The three flags are written as digits without spaces, in the order findNearest, holdLeg,
    // last. Route 3 from point 0 with true, false, true gives "start 3 0 101".
    void StartRouteNavigation(int16_t route, int16_t start, bool findNearest, bool holdLeg,
                              bool last) override {
        Note("start " + std::to_string(route) + " " + std::to_string(start) + " " +
             std::to_string(findNearest) + std::to_string(holdLeg) + std::to_string(last));
    }
    void OnRouteWaypointInserted(int16_t route, int16_t position) override {
        Note("inserted " + std::to_string(route) + " " + std::to_string(position));
    }
    void OnRouteWaypointRemoved(int16_t route, int16_t position) override {
        Note("removed " + std::to_string(route) + " " + std::to_string(position));
    }
    void OnRouteReversed(int16_t route) override { Note("reversed " + std::to_string(route)); }
    void OnRouteDeleted(int16_t route) override { Note("route deleted " + std::to_string(route)); }
    void OnAllRoutesDeleted() override { Note("all routes deleted"); }
    void OnWaypointDeleted(int16_t waypoint) override {
        Note("waypoint deleted " + std::to_string(waypoint));
    }
    // Returns 0 for a name in places and 1 for an unknown one, in which case the item is set to an
    // empty handle. The position is ignored, so a test can't tell near places from far ones.
    int32_t FindNamedItemNear(const tMercatorPoint&, const tString& name,
                              tCountedHandle* item) override {
        const auto found = places.find(Plain(name));
        *item = found == places.end() ? tCountedHandle() : MakeNumberedHandle(found->second);
        return found == places.end() ? 1 : 0;
    }
    // The real measurement, with whatever the test does meanwhile (the page is unlocked).
    void MeasureLeg(const tPosition& start, const tPosition& end, double* distance,
                    double* bearing) override {
        tRoutePageServices::MeasureLeg(start, end, distance, bearing);
        if (duringMeasure) {
            // The hook is moved out and cleared before it runs, so it fires once even if it leads
            // to another measurement. The explicit nullptr is needed because a moved-from
            // std::function has an unspecified state. By now distance and bearing are already
            // written, so the hook acts between the measurement and the caller's use of it.
            std::function<void()> once = std::move(duringMeasure);
            duringMeasure = nullptr;
            once();
        }
    }
    void Note(const std::string& line) { notes.push_back(line); }
    // Clears the notes as it returns them, so each call covers just the notices since the one
    // before.
    std::string Take() {
        std::string text = windowtest::Join(notes);
        notes.clear();
        return text;
    }
    std::vector<std::string> notes;
    std::map<std::string, int32_t> places;  // map item number by name
    std::function<void()> duringMeasure;
};

class tFakeMapState : public tWaypointInfoServices {
public:
    // One state serves every number passed in, and loading always succeeds, so what a page saves
    // under one number is read back under another as well.
    bool LoadMapViewState(int32_t, tMapViewState* out) override {
        *out = state;
        return true;
    }
    void SaveMapViewState(int32_t, const tMapViewState& in) override {
        state = in;
        ++saves;
    }
    // Looks the item up by its handle number. An unknown item returns 1 and leaves info as the
    // caller had it.
    int32_t ItemDetails(const tCountedHandle& item, tMapObjectInfo* info) override {
        const auto found = details.find(HandleNumber(item));
        if (found == details.end()) return 1;
        *info = found->second;
        return 0;
    }
    tMapViewState state;
    int saves = 0;
    std::map<int32_t, tMapObjectInfo> details;
};

class tRoutePagesTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        // A fatal failure here ends SetUp and the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(wmtest::StartScratchStore());
        ClearUserData();
        RegisterDataSearchLinks(&mSearch);
        RegisterRoutePageServices(&mServices);
        RegisterWaypointInfoServices(&mMapState);
        RegisterMessageBoxTimerLink(&mTimer);
        // The first value is the distance unit, and 1 shows lengths in nautical miles. Tests that
        // need another unit save theirs before opening the page.
        SetUnits({1, 0, 0, 0, 0, 0});
        mStore.DeleteSettingsRecord(kRouteDataDisplayRecord);
        // Each test starts with no route followed and a zeroed monitor, since both outlive a
        // single fixture and would carry over from the test before.
        SetNavigation(-1, -1);
        SetMonitor(0.0, 0, false, 0);
        WindowCalculation().WithdrawRouteLegs();
    }
    void TearDown() override {
        WindowCalculation().WithdrawRouteLegs();
        // Windows and messages are released while the links are still registered and the store
        // still has its records.
        mPushed.clear();
        mHeld.clear();
        // The registered pointers refer to members of this fixture, so they are withdrawn here;
        // otherwise they would dangle once the fixture is destroyed.
        RegisterMessageBoxTimerLink(nullptr);
        RegisterWaypointInfoServices(nullptr);
        RegisterRoutePageServices(nullptr);
        RegisterDataSearchLinks(nullptr);
        ClearUserData();
        mStore.DeleteSettingsRecord(4);
        mStore.DeleteSettingsRecord(18);
        mStore.DeleteSettingsRecord(kRouteDataDisplayRecord);
        mStore.DeleteSettingsRecord(tNavigationState::kRecordId);
        PageRegistry().Clear();
        tWindowTest::TearDown();
    }
    // Routes go first, so that at no point does a stored route refer to a waypoint that has been
    // deleted.
    void ClearUserData() {
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
    }
    // Passes the bare array without its length, so callers must give the full set of six values,
    // as SetUp does.
    void SetUnits(std::vector<int32_t> units) { SaveUnitsSettings(nullptr, units.data()); }
    void SetClock(int32_t format) {
        tDateTimeFormats formats{format, 0};
        SaveDateTimeFormats(nullptr, formats);
    }
    // Record 27: route followed (route >= 0) with its current point, or no navigation.
    void SetNavigation(int16_t route, int16_t point) {
        tNavigationState state;
        // The stored state is loaded first and just four fields are changed, so the rest of the
        // record is kept. mRoute is a flag, while mRouteIndex and mRoutePosition hold the numbers:
        // SetNavigation(5, 1) writes 1, 1, 5, 1, and SetNavigation(-1, -1) writes 0, 0, -1, -1.
        LoadNavigationState(&state);
        state.mActive = route >= 0 ? 1 : 0;
        state.mRoute = route >= 0 ? 1 : 0;
        state.mRouteIndex = route;
        state.mRoutePosition = point;
        SaveNavigationState(state);
    }
    // The monitor's speed (knots), local time, and time to go to the current point.
    void SetMonitor(double speed, int32_t localSeconds, bool timeKnown, int32_t timeToGo) {
        // The lock covers all the writes, so code that reads under the same mutex can't see the
        // new speed with the old times.
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mValues.mSpeed = speed;
        NavigationMonitor().mLocalTime = tDateTime(localSeconds);
        NavigationMonitor().mLegTimes.mValid = timeKnown ? 1 : 0;
        NavigationMonitor().mLegTimes.mTimeToGo = tDateTime(timeToGo);
    }
    tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }

    // Returns the new waypoint's slot, which StoreRoute takes. A failed create is reported as a
    // test failure but does not stop the test, which then goes on with whatever slot holds.
    uint16_t StoreWaypoint(const char* name, const tMercatorPoint& position, int32_t kind = 0) {
        tWaypoint waypoint;
        waypoint.mName = tString(name);
        waypoint.mPosition = position;
        waypoint.mKind = kind;
        waypoint.mSymbol = 10003;
        uint16_t slot = 0;
        EXPECT_EQ(mStore.CreateWaypoint(waypoint, &slot), 0);
        return slot;
    }
    // A stored route of the given waypoints, in order.
    uint16_t StoreRoute(const char* name, const std::vector<uint16_t>& waypoints) {
        uint16_t route = 0;
        // The route is created without a name and named in a second step, so the name a test gives
        // goes through the rename call.
        EXPECT_EQ(mStore.CreateRoute(tString(), &route), 0);
        EXPECT_EQ(mStore.RenameRoute(static_cast<int16_t>(route), tString(name)), 0);
        // Counts up from 0 with each insert, so every waypoint is added at the end and the route
        // keeps the order of the list.
        int16_t position = 0;
        for (uint16_t slot : waypoints)
            EXPECT_EQ(mStore.InsertRouteWaypoint(static_cast<int16_t>(route), position++,
                                                 static_cast<int16_t>(slot)),
                      0);
        EXPECT_EQ(mStore.SaveRoute(static_cast<int16_t>(route)), 0);
        return route;
    }
    std::string RouteNames() {
        uint16_t count = 0;
        mStore.GetRouteCount(&count);
        std::vector<std::string> names;
        for (int16_t i = 0; i < count; ++i) {
            uint16_t route = 0;
            // The loop counts stored routes, which need not sit at consecutive indexes, so each
            // count is first turned into the route's own index.
            mStore.GetRouteIndexAt(i, &route);
            tString name;
            mStore.ReadRouteName(static_cast<int16_t>(route), &name);
            names.push_back(Plain(name));
        }
        // Sorted so that the text doesn't depend on which slots the routes were given.
        std::sort(names.begin(), names.end());
        return windowtest::Join(names);
    }
    // The route's points as waypoint names.
    std::string Points(uint16_t route) {
        uint16_t count = 0;
        mStore.GetRouteWaypointCount(static_cast<int16_t>(route), &count);
        std::vector<std::string> names;
        for (int16_t i = 0; i < count; ++i) {
            uint16_t slot = 0;
            // Goes from place in the route to waypoint slot to waypoint record, so the text shows
            // the order in which the store returns the points.
            mStore.GetRouteWaypoint(static_cast<int16_t>(route), i, &slot);
            tWaypoint waypoint;
            mStore.ReadWaypoint(static_cast<int16_t>(slot), &waypoint);
            names.push_back(Plain(waypoint.mName));
        }
        return windowtest::Join(names);
    }
    bool WaypointStored(uint16_t slot) {
        tWaypoint waypoint;
        return mStore.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) == 0;
    }

    // A window's key events: a press and its release.
    static void Key(tWindow& window, int32_t press) {
        window.HandleEvent(press);
        window.HandleEvent(ReleaseEvent(press));
    }
    // GroupManager's commands since the last call, without repaints; pushed windows are kept.
    std::vector<std::string> Drain() {
        std::vector<std::string> lines;
        // Takes messages until the queue gives none, so nothing is left for the next call.
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next()) {
            if (message->mId == kGmPushWindow) {
                const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
                // The message carries just a handle. Turning it into a counted reference here
                // keeps the window alive for LastPushed; a handle with no window behind it is
                // passed over.
                if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle))
                    mPushed.push_back(window);
            }
            // Repaints are left out of the text, since their number depends on drawing and not on
            // what the page was told to do.
            if (message->mId != kGmInvalidateWindow && message->mId != kGmRequestRedraw)
                lines.push_back(windowtest::CommandText(*message));
            // Every message is held until TearDown, the repaints included.
            mHeld.push_back(message);
        }
        return lines;
    }
    std::string Commands() { return windowtest::Join(Drain()); }
    // Uses up the whole queue, not just the command it finds. To check two commands from one
    // action, take Drain's lines once and search those, because a second call would see an empty
    // queue.
    bool Posted(const std::string& command) {
        for (const std::string& line : Drain())
            if (line == command) return true;
        return false;
    }
    template <class tWindowType>
    tRefPtr<tWindowType> LastPushed() {
        // Draining first brings in windows pushed since the last call, at the price of the other
        // waiting commands. The search then runs from the newest window back over all that were
        // kept, so an older page can be returned when nothing new was pushed; clear mPushed
        // beforehand to rule that out.
        Drain();
        for (auto it = mPushed.rbegin(); it != mPushed.rend(); ++it)
            if (auto* window = dynamic_cast<tWindowType*>(it->Get()))
                return tRefPtr<tWindowType>(window);
        return tRefPtr<tWindowType>();
    }
    // The last message box's title and text, once opened; empty when none was pushed.
    std::string BoxText() {
        tRefPtr<tMessageBox> box = LastPushed<tMessageBox>();
        if (!box) return "";
        // The box must get its open event before its layout is read.
        box->HandleEvent(kEventOpen);
        std::string text = Plain(box->Layout().text);
        // Line breaks become spaces, so the expected text doesn't depend on where the box wraps
        // it.
        std::replace(text.begin(), text.end(), '\n', ' ');
        return Plain(box->mTitle) + ": " + text;
    }
    // Each row's cells joined by a tab; a symbol cell shows as "[set:symbol]".
    static std::string Rows(const tColumnList& list) {
        std::string text;
        // Goes by the list's row count and not by the cells, so a column with too few cells adds
        // an empty cell and the tabs stay in step. Rows are joined by "|", as in "A\t2
        // Legs\t[0:-1]|B\t2 Legs\t[0:167]".
        for (int32_t row = 0; row < list.mRowCount; ++row) {
            std::string line;
            for (size_t column = 0; column < list.mColumns.size(); ++column) {
                const tListColumn& cells = list.mColumns[column];
                const auto at = static_cast<size_t>(row);
                if (column > 0) line += "\t";
                if (cells.kind == 0) {
                    if (at < cells.textCells.size()) line += Plain(cells.textCells[at].text);
                } else if (at < cells.symbolCells.size()) {
                    // Works on a copy, because the resolver writes the set and symbol into the
                    // cell it is given and the list should stay as it was. Asking the resolver at
                    // this moment also makes the text show the current marker, not one from when
                    // the list was filled.
                    tSymbolCell cell = cells.symbolCells[at];
                    if (cell.resolver)
                        cell.resolver(cell.context, row, &cell.symbolSet, &cell.symbol);
                    line += "[" + std::to_string(cell.symbolSet) + ":" +
                            std::to_string(cell.symbol) + "]";
                }
            }
            text += (text.empty() ? "" : "|") + line;
        }
        return text;
    }

    tDataStorageClient mStore;
    tRecordingSearch mSearch;
    tFakeRouteServices mServices;
    tFakeMapState mMapState;
    tRecordingTimer mTimer;
    std::vector<tRefPtr<tWindow>> mPushed;
    std::vector<tRefPtr<tMessage>> mHeld;
};

}  // namespace routetest

// A recording stand-in for the servers around the navigation state, the unit's one record
// store on a scratch file, and helpers that build waypoints and routes in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "events/navigation/NavigationLinks.h"
#include "events/navigation/TripComputer.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/DataStore.h"
#include "storage/store/FlashLog.h"
#include "storage/userdata/Waypoint.h"
#include "support/KernelHarness.h"
#include "support/NumberedHandle.h"

namespace navtest {

// Radians per degree: 180 times this value gives pi.
constexpr double kDeg = 0.017453292519943295;

// One recorded SetLeg call, kept whole so that a test can count the legs sent and look at their
// ends.
struct tLegCall {
    tPosition mFrom;
    tPosition mTo;
    bool mImmediate;
};

// Registers itself on construction and registers null on destruction, so it has to outlive the
// monitor calls that should be recorded. Destroying a second fake does not bring back an earlier
// one.
class tFakeLinks : public tNavigationLinks {
public:
    tFakeLinks() { RegisterNavigationLinks(this); }
    ~tFakeLinks() override { RegisterNavigationLinks(nullptr); }

    void SetLeg(const tPosition& from, const tPosition& to, bool immediate) override {
        mLegs.push_back({from, to, immediate});
    }
    void StopNavigation() override { ++mStops; }
    void MarkFixLost() override { ++mFixLostMarks; }
    void SetSimulatorSteering(bool on) override { mSteering = on ? 1 : 0; }
    void SetSimulatedPosition(const tPosition& position, float course, float speed,
                              float) override {
        mSimulated.push_back(position);
        mSimCourse.push_back(course);
        mSimSpeed.push_back(speed);
    }
    void StartSimulator(const tPosition& position, double, double speed, double) override {
        mSimulatorStart = position;
        mSimulatorSpeed = speed;
    }
    bool IsDateTimeSetByUser() override { return mDateSet; }
    bool GetUseIndoors() override { return false; }
    void SendNmeaOutput(int32_t flags, const tNmeaOutputInputs& in) override {
        mNmeaRounds.push_back({flags, in});
    }
    // Category and id are packed into one number so that a test can compare plain integers:
    // category 1 with id 2058 is recorded as 12058. CloseWindow packs them the same way, which
    // lets an opened and a closed window be matched.
    void OpenWindow(int32_t category, int32_t id) override {
        mOpened.push_back(category * 10000 + id);
    }
    void CloseWindow(int32_t category, int32_t id) override {
        mClosed.push_back(category * 10000 + id);
    }
    // Packed like the windows but with a factor of 100: mode 2 and group 5 give 205. Two pairs can
    // only be told apart while the group stays below 100.
    void SelectGroup(int32_t mode, int32_t group) override {
        mGroups.push_back(mode * 100 + group);
    }
    void SetMapView(const tPosition&, double) override { ++mMapViews; }
    void RaiseAlarm(int32_t alarmId) override { mAlarms.push_back(alarmId); }
    void ClearAlarm(int32_t alarmId) override { mCleared.push_back(alarmId); }
    // Only item 7 is known; another number returns false and leaves both outputs untouched. The
    // name contains a line break so that a test can see whether the caller removes it.
    bool GetMapItem(const tCountedHandle& item, tString* name, tPosition* position) override {
        if (HandleNumber(item) != 7) return false;
        *name = tString("Harbour\nOffice");
        *position = tPosition(0.5, 0.5);
        return true;
    }
    void AddRecentFind(const tPosition&, const tString&) override { ++mRecentFinds; }
    void RefreshNavigationDisplays() override { ++mRefreshes; }
    void ResetAllOptions() override { ++mOptionResets; }
    void PostEvent(int32_t event) override { mEvents.push_back(event); }
    void AddDistanceTotal(double nm) override { mDistanceTotal += nm; }
    bool DemoModeOn() override { return mDemo; }
    // Reading uses up the key press: the next call returns false until a test sets mKeyPressed
    // again.
    bool TakeKeyActivity() override {
        bool pressed = mKeyPressed;
        mKeyPressed = false;
        return pressed;
    }
    void RunDemoMode() override { ++mDemoRuns; }
    void PaceNmeaOutput() override { ++mPacings; }
    // The time stands still at mNow until a test changes it.
    uint32_t Milliseconds() override { return mNow; }
    void SaveTripData(const tTripComputer&) override { ++mTripSaves; }
    void SaveAlarmLatches(const tAlarmLatches& latches) override { mLatches = latches; }
    void SaveGpsAlarms(const tGpsAlarms& alarms) override {
        mGpsAlarms = alarms;
        ++mGpsAlarmSaves;
    }
    void SaveLastPosition(const tLastPosition& last) override { mLastPosition = last; }

    // Empties the recordings (not the settings).
    void Forget() {
        // Only the lists named here are emptied. Counters such as mStops and mOptionResets, and
        // lists such as mGroups and mSimulated, keep their contents, so a test that counts those
        // has to reset them itself.
        mLegs.clear();
        mAlarms.clear();
        mCleared.clear();
        mEvents.clear();
        mNmeaRounds.clear();
        mOpened.clear();
        mClosed.clear();
    }

    std::vector<tLegCall> mLegs;
    int mStops = 0;
    int mFixLostMarks = 0;
    // Starts at -1 so that "never set" differs from the 0 and 1 that SetSimulatorSteering stores.
    int mSteering = -1;
    std::vector<tPosition> mSimulated;
    std::vector<float> mSimCourse;
    std::vector<float> mSimSpeed;
    tPosition mSimulatorStart;
    double mSimulatorSpeed = 0.0;
    bool mDateSet = true;
    struct tNmeaRound {
        int32_t flags;
        tNmeaOutputInputs in;
    };
    std::vector<tNmeaRound> mNmeaRounds;
    std::vector<int32_t> mOpened;
    std::vector<int32_t> mClosed;
    std::vector<int32_t> mGroups;
    int mMapViews = 0;
    std::vector<int32_t> mAlarms;
    std::vector<int32_t> mCleared;
    int mRecentFinds = 0;
    int mRefreshes = 0;
    int mOptionResets = 0;
    std::vector<int32_t> mEvents;
    double mDistanceTotal = 0.0;
    bool mDemo = false;
    bool mKeyPressed = false;
    int mDemoRuns = 0;
    int mPacings = 0;
    uint32_t mNow = 1000;
    int mTripSaves = 0;
    tAlarmLatches mLatches;
    tGpsAlarms mGpsAlarms;
    int mGpsAlarmSaves = 0;
    tLastPosition mLastPosition;
};

// The unit's one store, started once per program on a scratch file; Clear empties the user
// data and the navigation records.
class tStore {
public:
    // Several suites may call this in one program; the static flag turns every call after the
    // first complete one into a no-op.
    static void Start() {
        static bool started = false;
        if (started) return;
        static std::string dir = [] {
            // mkdtemp overwrites the six X characters in place, so the template must be a writable
            // array and not a string literal. The new directory keeps one run's file apart from
            // another's.
            char path[] = "/tmp/navstoreXXXXXX";
            return std::string(mkdtemp(path));
        }();
        // The path is set ahead of StartUp so that the store starts on the scratch file.
        TheFlashLog().SetPath((dir + "/unit.dat").c_str());
        AttachStoreParts();
        TheDataStore().StartUp();
        started = true;
    }
    static void Clear() {
        tDataStorageClient store;
        store.DeleteAllRoutes();
        store.DeleteAllWaypoints();
        store.DeleteAllTrails();
        // These two settings records go as well, so that a monitor created in the next test does
        // not find what an earlier test left in them.
        for (int32_t id : {27, 33}) store.DeleteSettingsRecord(id);
    }
};

inline tPosition At(double latDeg, double lonDeg) {
    return tPosition(latDeg * kDeg, lonDeg * kDeg);
}

// A stored waypoint at the position; returns its number.
inline int16_t MakeWaypoint(const char* name, const tPosition& at) {
    tDataStorageClient store;
    tWaypoint waypoint;
    // The conversion to a Mercator point rounds the position, so a value read back may differ
    // slightly from the one passed in; WaypointAt returns the rounded one for comparisons.
    waypoint.mPosition = tMercatorPoint(at);
    waypoint.mName = tString(name);
    waypoint.mSymbol = 18;
    uint16_t slot = 0;
    // ASSERT macros return without a value and do not compile in a function that returns one, so a
    // failure is only recorded here and the function carries on.
    EXPECT_EQ(store.CreateWaypoint(waypoint, &slot), 0);
    return static_cast<int16_t>(slot);
}

// A stored route through the waypoints in order; returns its index.
inline int16_t MakeRoute(const char* name, const std::vector<int16_t>& waypoints) {
    tDataStorageClient store;
    uint16_t slot = 0;
    EXPECT_EQ(store.CreateRoute(tString(name), &slot), 0);
    // Each waypoint is inserted at its own index, which is the current end of the route, so the
    // route keeps the order of the vector. An empty vector gives a route without points.
    for (size_t i = 0; i < waypoints.size(); ++i)
        EXPECT_EQ(store.InsertRouteWaypoint(static_cast<int16_t>(slot), static_cast<int16_t>(i),
                                            waypoints[i]),
                  0);
    return static_cast<int16_t>(slot);
}

// The stored position of a waypoint (Mercator-rounded).
inline tPosition WaypointAt(int16_t number) {
    tDataStorageClient store;
    tWaypoint waypoint;
    // The result of the read is not checked, so the number must belong to a stored waypoint.
    store.ReadWaypoint(number, &waypoint);
    return tPosition(waypoint.mPosition);
}

}  // namespace navtest

#include "events/navigation/DemoMode.h"

#include <string>

#include "base/numeric/Random.h"
#include "base/text/Languages.h"
#include "events/navigation/NavigationMonitor.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"

namespace {

// The demo route keeps its name in every language.
constexpr tTextArray kRouteName = NeutralText("Demo Route");
constexpr int32_t kDemoSymbol = 10000;
constexpr int32_t kDemoAudioVolume = 128;
constexpr int32_t kDefaultAudioVolume = 1024;
constexpr double kDemoSpeed = 40.0;      // knots
constexpr double kDemoAltitude = 654.0;  // feet
constexpr double kDemoArrivalDistance = 0.1;

}  // namespace

// {northing, easting} in route order.
const tMercatorPoint tDemoMode::kRoute[kRouteLength] = {
    {4344066, -10620129}, {4344661, -10619288}, {4345166, -10618899}, {4345794, -10618704},
    {4346440, -10618581}, {4346407, -10615816}, {4346200, -10615544}, {4346024, -10615471},
    {4345375, -10615449}, {4345371, -10615287}, {4345239, -10615194}, {4345071, -10615080},
    {4345014, -10615065}, {4345013, -10615049},
};

void tDemoMode::Run(tNavigationMonitor& monitor) {
    tNavigationLinks& links = NavigationLinks();
    tDataStorageClient store;
    links.ClearAlarm(kDisclaimerAlarm);
    links.CloseAllWindows();
    links.ResetAllOptions();
    links.SetDemoAudio(kDemoAudioVolume);
    monitor.CancelNavigation();
    store.DeleteAllRoutes();
    monitor.OnAllRoutesDeleted();
    store.DeleteAllWaypoints();
    monitor.OnAllWaypointsDeleted();
    store.DeleteAllTrails();
    monitor.Trail().SetActiveTrail(tTrailRecorder::kNoTrail);
    // Backlight, chart choice and map window settings.
    links.PrepareDemoSettings();

    uint16_t route = 0;
    const tString routeName(kRouteName[0]);
    if (store.CreateRoute(routeName, &route) == 0) {
        store.RenameRoute(static_cast<int16_t>(route), routeName);
        for (int16_t i = 0; i < kRouteLength; ++i) {
            tWaypoint waypoint;
            waypoint.mPosition = kRoute[i];
            waypoint.mAltitude = 650 + (gRandom.Next() & 15);
            waypoint.mName = tString(("(" + std::to_string(i) + ")").c_str());
            waypoint.mSymbol = kDemoSymbol;
            waypoint.mKind = 1;
            uint16_t slot = 0;
            if (store.CreateWaypoint(waypoint, &slot) != 0) continue;
            store.InsertRouteWaypoint(static_cast<int16_t>(route), i, static_cast<int16_t>(slot));
        }
        store.SaveRoute(static_cast<int16_t>(route));
        monitor.StartRouteNavigation(static_cast<int16_t>(route), 0, false, true, false);
        links.SetSimulatorSteering(true);
    }
    links.StartSimulator(tPosition(kRoute[0]), 0.0, kDemoSpeed, kDemoAltitude);

    tNavigationLinks::tGpsAlarms alarms;
    {
        tMutexLock lock(monitor.Mutex());
        alarms = monitor.mAlarms;
    }
    alarms.arrivalDistance = kDemoArrivalDistance;
    links.SaveGpsAlarms(alarms);
    monitor.ApplyGpsAlarms(alarms);
    tMutexLock lock(monitor.Mutex());
    monitor.mStep.mAlarmCountdown = 40;
}

void tDemoMode::OnDemoModeMessage(tNavigationMonitor& monitor, uint8_t* demoFlag, uint8_t newFlag) {
    tNavigationLinks& links = NavigationLinks();
    tDataStorageClient store;
    int32_t id = kDemoModeRecord;
    store.CommitSettingsRecord(id, 0);
    if (*demoFlag && !newFlag) {
        links.SetDemoAudio(kDefaultAudioVolume);
        links.ResetAllOptions();
        store.DeleteAllRoutes();
        monitor.OnAllRoutesDeleted();
        store.DeleteAllWaypoints();
        monitor.OnAllWaypointsDeleted();
        links.RefreshDisplay();
    }
    *demoFlag = newFlag;
}

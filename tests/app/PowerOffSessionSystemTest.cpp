// What a user did in a session is still there after the unit was switched off and started
// again: two runs of the whole unit on the same files. In the first, a receiver on COM1 moves
// the unit along a zigzag, whose trail, last position, trip distance and distance total the unit
// keeps; Navigate Trail makes the "(Home)" route and follows it; the map is zoomed in; a route is
// made without its page's save, a recent find added, and the trail options and the simulator's
// settings changed, all of which only reach the store's memory. The unit is then switched off
// through GroupManager's power-off message. The second run must find all of it.
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FrameDriver.h"
#include "NmeaReceiverPair.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationMonitor.h"
#include "gps/nmea/NmeaSentence.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "plotter/view/MapViewState.h"
#include "search/client/DataSearchClient.h"
#include "search/records/RecentFindList.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kTaskDidNotEnd = 40,
    kNoFix = 41,
    kNoHomeRoute = 42,
    kFixNotLost = 43,
    kNoExpectations = 44,
    kTrailLost = 50,
    kLastPositionLost = 51,
    kTripLost = 52,
    kDistanceTotalLost = 53,
    kHomeRouteLost = 54,
    kNavigationLost = 55,
    kRouteLost = 56,
    kRecentFindLost = 57,
    kMapRangeLost = 58,
    kTrailOptionsLost = 59,
    kSimulatorSettingsLost = 60,
};

constexpr const char* kScenario = "power_off_session";
constexpr int32_t kTrailPointsWanted = 12;
constexpr double kKnots = 77.0;
const tString kRouteName("SAVE ME");
const tString kRecentName("SESSION");
const tMercatorPoint kRecentPoint(tPosition(0.7, -1.8));

// The scenario's folder, shared by the test process and the unit's runs.
std::string _Folder() {
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    return std::string("/tmp/") + kScenario + "_" + std::to_string(parent);
}
// Made by the first run once the unit has what it needs: the receiver falls silent.
std::string _StopMarker() { return _Folder() + "/stop"; }
// What the first run saw just before it switched off, for the second to compare.
std::string _Expected() { return _Folder() + "/expected"; }

// ---- Inside the unit ------------------------------------------------------------------------

// 0 while a task works, then 1 for success or the failure's exit code.
std::atomic<int> gTaskResult{0};

void _Run(tTaskEntry body, const char* name) {
    gTaskResult.store(0);
    RunAsTask(body, name);
    if (!WaitFor([] { return gTaskResult.load() != 0; }, std::chrono::seconds(90)))
        _exit(kTaskDidNotEnd);
    if (gTaskResult.load() != 1) _exit(gTaskResult.load());
    Settle();
}

[[noreturn]] void _End(int result) {
    gTaskResult.store(result);
    ParkTask();
}

void _PopupHelpOff(int32_t) {
    tGroupManagerClient().SetPopupHelp(0);
    _End(1);
}

// The session's state as one text, the same whichever run reads it.
std::string _Session() {
    std::ostringstream out;
    out.precision(17);
    tDataStorageClient store;
    tEventGeneratorClient events;

    int16_t trail = -1;
    events.LoadActiveTrail(&trail);
    tString name;
    uint16_t count = 0;
    store.ReadTrailName(trail, &name);
    store.GetTrailPointCount(trail, &count);
    tTrailPoints points;
    store.ReadTrailPoints(trail, 0, static_cast<int16_t>(count), &points);
    out << "trail " << trail << " " << NmeaText(name) << " " << count << "\n";
    for (int16_t i = 0; i < points.Count(); ++i)
        out << " " << points.Points()[i].mY << " " << points.Points()[i].mX << " "
            << points.GetPointFlag(i) << "\n";

    tLastPosition last;
    events.LoadLastPosition(&last);
    out << "last " << last.position.mLatitude << " " << last.position.mLongitude << " "
        << last.altitude << "\n";
    tTripData trip;
    events.LoadTripData(&trip);
    out << "trip " << trip.tripDistance << "\n";
    // Kept as settings record 86 when the unit switches off, and read from it at the start.
    out << "distance total " << EventGenerator().DistanceTotal() << "\n";

    uint16_t routes = 0;
    store.GetRouteCount(&routes);
    for (int16_t position = 0; position < static_cast<int16_t>(routes); ++position) {
        uint16_t slot = 0;
        uint16_t waypoints = 0;
        store.GetRouteIndexAt(position, &slot);
        store.ReadRouteName(static_cast<int16_t>(slot), &name);
        store.GetRouteWaypointCount(static_cast<int16_t>(slot), &waypoints);
        out << "route " << slot << " " << NmeaText(name) << " " << waypoints << "\n";
    }
    const tNavigationState navigation = NavigationMonitor().Target().GetState();
    out << "navigation " << int{navigation.mActive} << " " << int{navigation.mRoute} << " "
        << navigation.mRouteIndex << "\n";

    tRecentFindList finds;
    tDataSearchClient().LoadRecentFinds(&finds);
    for (int32_t i = 0; i < finds.Count(); ++i)
        out << "recent " << NmeaText(finds.At(i).mName) << "\n";

    tMapViewState view;
    LoadMapViewState(nullptr, 0, &view);
    out << "map range " << view.range << "\n";

    tTrailOptions options;
    events.LoadTrailOptions(&options);
    out << "trail options " << options.recordingMode << " " << options.timeInterval << "\n";
    const tGpsSimulatorSettings simulator = LoadSimulatorSettings();
    out << "simulator " << simulator.mSpeed << " " << simulator.mCourse << "\n";
    return out.str();
}

// The receiver's fix, and enough trail points recorded from it (stored or waiting for a map
// draw).
void _WaitForTrail(int32_t) {
    for (int32_t tenths = 0; tenths < 900; ++tenths) {
        int16_t trail = -1;
        tEventGeneratorClient().LoadActiveTrail(&trail);
        uint16_t stored = 0;
        tDataStorageClient().GetTrailPointCount(trail, &stored);
        bool fix = false;
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            fix = NavigationMonitor().mValues.mValid && !NavigationMonitor().mValues.mSimulated;
        }
        if (fix && stored + NavigationMonitor().Trail().BufferedCount() >= kTrailPointsWanted)
            _End(1);
        TaskDelay(100);
    }
    _End(kNoFix);
}

void _CheckHomeRoute(int32_t) {
    const std::string session = _Session();
    _End(session.find(" (Home) ") != std::string::npos &&
                 session.find("navigation 1 1 ") != std::string::npos
             ? 1
             : kNoHomeRoute);
}

void _WaitForFixLost(int32_t) {
    for (int32_t tenths = 0; tenths < 300; ++tenths) {
        bool valid = true;
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            valid = NavigationMonitor().mValues.mValid;
        }
        if (!valid) _End(1);
        TaskDelay(100);
    }
    _End(kFixNotLost);
}

// The changes that only reach the store's memory, then the session as the switch-off will
// leave it: the trail recorder's waiting points go into the trail, as the switch-off does.
void _ChangeAndNote(int32_t) {
    tDataStorageClient store;
    uint16_t route = 0;
    store.CreateRoute(kRouteName, &route);
    store.RenameRoute(static_cast<int16_t>(route), kRouteName);
    for (int16_t i = 0; i < 2; ++i) {
        tWaypoint waypoint;
        waypoint.mPosition = tMercatorPoint(tPosition(0.7 + 0.001 * i, -1.83));
        waypoint.mName = tString(i == 0 ? "LEG A" : "LEG B");
        uint16_t slot = 0;
        store.CreateWaypoint(waypoint, &slot);
        store.InsertRouteWaypoint(static_cast<int16_t>(route), i, static_cast<int16_t>(slot));
    }

    tDataSearchClient search;
    tRecentFindList finds;
    search.LoadRecentFinds(&finds);
    finds.Add(kRecentPoint, kRecentName);
    search.SaveRecentFinds(finds);

    tTrailOptions options;
    tEventGeneratorClient().LoadTrailOptions(&options);
    options.recordingMode = 1;
    options.timeInterval = 7;
    tEventGeneratorClient().SaveTrailOptions(options);

    tGpsSimulatorSettings simulator = LoadSimulatorSettings();
    simulator.mSpeed = 33.0;
    simulator.mCourse = 2.5;
    simulator.mOn = false;
    tGpsClient().SetSimulatorSettings(simulator);

    NavigationMonitor().Trail().FlushNow();
    std::ofstream(_Expected()) << _Session();
    _End(1);
}

int _Compare(const std::string& expected, const std::string& found) {
    // The first line that differs names what was lost.
    static constexpr struct {
        const char* prefix;
        int code;
    } kLines[] = {
        {"trail", kTrailLost},
        {" ", kTrailLost},
        {"last", kLastPositionLost},
        {"trip", kTripLost},
        {"distance", kDistanceTotalLost},
        {"route", kRouteLost},
        {"navigation", kNavigationLost},
        {"recent", kRecentFindLost},
        {"map", kMapRangeLost},
        {"trail options", kTrailOptionsLost},
        {"simulator", kSimulatorSettingsLost},
    };
    std::istringstream a(expected), b(found);
    std::string lineA, lineB;
    while (std::getline(a, lineA)) {
        std::getline(b, lineB);
        if (lineA == lineB) continue;
        std::fprintf(stderr, "first run:  %s\nsecond run: %s\n", lineA.c_str(), lineB.c_str());
        int code = kTrailLost;
        size_t longest = 0;
        for (const auto& row : kLines) {
            const std::string prefix(row.prefix);
            if (lineA.rfind(prefix, 0) == 0 && prefix.size() > longest) {
                code = lineA.find(" (Home) ") != std::string::npos ? kHomeRouteLost : row.code;
                longest = prefix.size();
            }
        }
        return code;
    }
    return 1;
}

void _CheckSession(int32_t) {
    std::ifstream in(_Expected());
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str().empty()) _End(kNoExpectations);
    const std::string found = _Session();
    int result = _Compare(expected.str(), found);
    // The unit shows the last position it had: the navigation values start from it.
    tLastPosition last;
    tEventGeneratorClient().LoadLastPosition(&last);
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        const tPosition shown = NavigationMonitor().mValues.mPosition;
        if (result == 1 && (shown.mLatitude != last.position.mLatitude ||
                            shown.mLongitude != last.position.mLongitude))
            result = kLastPositionLost;
    }
    if (result != 1)
        std::fprintf(stderr, "first run's session:\n%s\nsecond run's session:\n%s",
                     expected.str().c_str(), found.c_str());
    _End(result);
}

void _FirstRun() {
    WaitForFirstFrame();
    StartProbe();
    _Run(_PopupHelpOff, "PopupHelpOff");
    _Run(_WaitForTrail, "WaitForTrail");
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    MainMenuPath({"Navigate Trail"}, kNoHomeRoute);
    Keys("N");
    Settle();
    _Run(_CheckHomeRoute, "CheckHomeRoute");
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    Keys("Z2");
    std::ofstream(_StopMarker()) << "stop\n";
    _Run(_WaitForFixLost, "WaitForFixLost");
    _Run(_ChangeAndNote, "ChangeAndNote");
    SwitchOff();
}

void _SecondRun() {
    WaitForFirstFrame();
    StartProbe();
    _Run(_CheckSession, "CheckSession");
    SwitchOff();
}

// ---- The receiver (test process) ------------------------------------------------------------

// Sends an epoch a second, moving at 77 knots on a zigzag of 45 and 135 degrees, so that every
// epoch turns and the automatic trail takes a point; falls silent once the stop marker exists.
class tZigzagReceiver {
public:
    explicit tZigzagReceiver(tNmeaReceiverPair& pair) : mPair(pair), mThread([this] { _Run(); }) {}
    ~tZigzagReceiver() {
        mStop = true;
        mThread.join();
    }

private:
    void _Run() {
        constexpr double kMetresPerDegree = 111320.0;
        const double step = kKnots * 1852.0 / 3600.0;  // metres a second
        double latitude = 40.0;
        double longitude = -105.0;
        for (int epoch = 0; !mStop; ++epoch) {
            const double course = epoch % 2 == 0 ? 45.0 : 135.0;
            if (!std::filesystem::exists(_StopMarker())) {
                mPair.Send(NmeaEpochNow(latitude, longitude, kKnots, course));
                const double radians = course * std::acos(-1.0) / 180.0;
                latitude += step * std::cos(radians) / kMetresPerDegree;
                longitude += step * std::sin(radians) /
                             (kMetresPerDegree * std::cos(latitude * std::acos(-1.0) / 180.0));
            }
            for (int i = 0; i < 10 && !mStop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    tNmeaReceiverPair& mPair;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

TEST(PowerOffSessionSystem, ASwitchOffKeepsWhatTheSessionChanged) {
    if (!SocatInstalled()) GTEST_SKIP() << "socat not installed";
    std::unique_ptr<tNmeaReceiverPair> pair;
    std::unique_ptr<tZigzagReceiver> receiver;
    ExpectRunsPass(kScenario, {_FirstRun, _SecondRun}, "WayfellTrek60", nullptr,
                   [&](const std::string& exe) {
                       pair = std::make_unique<tNmeaReceiverPair>(_Folder());
                       ASSERT_TRUE(pair->Start()) << "socat made no pseudo-terminal pair";
                       WriteScenarioSettings(exe, "[COM PORTS]\nCOM1=" + pair->UnitEnd() + "\n");
                       receiver = std::make_unique<tZigzagReceiver>(*pair);
                   });
    receiver.reset();
    pair.reset();
}

}  // namespace

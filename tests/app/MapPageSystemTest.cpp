// The map page in the running unit: a writer-made map in the host map folder "Maps0", the
// GPS simulator driving east near the east edge of the map's one area, and the pages popup
// bringing the map screen. The LCD shows the area with its edge to the right of the position
// marker at the view centre, and the edge moves left as the simulator moves on.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "base/geo/MercatorPoint.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapViewState.h"
#include "support/MapFileWriter.h"
#include "support/map/LayeredMap.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/PageRegistry.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNotRegistered = 50,
    kNoMapScreen = 51,
    kNoEdge = 52,
    kEdgeDidNotMove = 53,
    kNoMarker = 54,
    kNoNotice = 55,
};

// The fixture's one area: a square of 2250 units from the origin.
constexpr int32_t kAreaSide = 2250;
constexpr double kRadius = tMercatorPoint::kRadius;

void _StartSimulator(int32_t) {
    // 0.8 statute miles across: about 7 metres a pixel, the area's east edge 300 m ahead.
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = 1287.0;
    SaveMapViewState(nullptr, 0, state, false);
    tGroupManagerClient().PostRefreshDisplay();
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = (kAreaSide / 2) / kRadius;
    simulator.mLongitude = (kAreaSide - 300) / kRadius;
    simulator.mCourse = std::numbers::pi / 2;
    simulator.mSpeed = 40.0;
    simulator.mOn = true;
    KeepSimulatorOn(simulator);
}

std::atomic<int> gMapScreen{-1};

void _ReadMapScreen(int32_t) {
    int found = 0;
    tScreenGroup& group = GroupManager().Group();
    const int16_t index = group.Find(tMapPage::kWindow0Key);
    if (index >= 0) {
        const tRefPtr<tWindow> window = WindowOfHandle(group.Entry(index).mWindow);
        auto* page = window ? dynamic_cast<tMapPage*>(window.Get()) : nullptr;
        found = page ? 1 : 2;
    }
    gMapScreen.store(found);
    ParkTask();
}

int _MapScreen() {
    Settle();
    gMapScreen.store(-1);
    RunAsTask(_ReadMapScreen, "ReadMapScreen");
    if (!WaitFor([] { return gMapScreen.load() >= 0; })) _exit(kNoMapScreen);
    return gMapScreen.load();
}

// The column right of the centre, inside the map area, where the row's colour changes from
// that at the centre's right, or -1.
int _EdgeColumn(const QImage& frame, int y) {
    const QRgb inside = frame.pixel(100, y);
    for (int x = 100; x < 172; ++x)
        if (frame.pixel(x, y) != inside) return x;
    return -1;
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    if (!PageRegistry().HasPage(tMapPage::kWindow0Key)) _exit(kNotRegistered);
    RunAsTask(_StartSimulator, "StartSimulator");
    CloseSimulatorNotice(kNoNotice);
    constexpr int kMostGroups = 12;
    int found = 0;
    for (int step = 0; step <= kMostGroups && found != 1; ++step) {
        found = _MapScreen();
        if (found == 2) break;
        if (found != 1) Keys("P");
    }
    if (found != 1) _exit(kNoMapScreen);
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");

    // A row away from the marker; the edge lies between the centre and the window's right.
    constexpr int kRow = 60;
    int first = -1;
    if (!WaitFor([&] {
            first = _EdgeColumn(RepaintedFrame(), kRow);
            return first > 100;
        })) {
        ReportFailureFrame(RepaintedFrame(), "map_page_system");
        _exit(kNoEdge);
    }
    // The marker's white edge at the view centre (91, 125), over the area's colour.
    const QImage frame = RepaintedFrame();
    int edgePixels = 0;
    for (int y = 117; y <= 133; ++y)
        for (int x = 83; x <= 99; ++x) edgePixels += frame.pixel(x, y) != frame.pixel(100, kRow);
    if (edgePixels < 8) {
        ReportFailureFrame(frame, "map_page_system");
        std::fprintf(stderr, "edge at %d\n", first);
        _exit(kNoMarker);
    }
    // At 40 knots the edge comes about 3 pixels a second closer.
    int later = first;
    if (!WaitFor([&] {
            later = _EdgeColumn(RepaintedFrame(), kRow);
            return later > 0 && later <= first - 4;
        })) {
        ReportFailureFrame(RepaintedFrame(), "map_page_system");
        std::fprintf(stderr, "edge %d then %d\n", first, later);
        _exit(kEdgeDidNotMove);
    }
    SwitchOff();
}

}  // namespace

TEST(MapPageSystem, TheMapFollowsTheSimulator) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = "/tmp/map_page_" + std::to_string(parent);
    const std::string exe = folder + "/WayfellTrek60";
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string maps = ScenarioMapsFolder(exe);
        const std::vector<uint8_t> bytes = WriteMapFile(LayeredMapSpec(0, 1, 1, 1));
        std::ofstream(maps + "/dense.qv7", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EXIT(RunEmulator(exe, _Run), testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

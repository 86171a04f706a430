// The demo ROM file beside the executable brings the built-in background map: once the unit
// has started, the map catalogue holds the ROM device's map, opened as the background map, and
// the map page shows its land and sea.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <thread>

#include "FrameDriver.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapListLock.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapViewState.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/StorageManager.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kMapNotFound = 50,
    kNoMapScreen = 51,
    kNoLandAndSea = 52,
};

// 0 while the task looks, then 1 when the background map is open, or the failure's exit code.
std::atomic<int> gTaskResult{0};

bool _BackgroundMapOpenLocked() {
    int16_t count = 0;
    MapDatabase().GetMapCount(&count);
    for (int16_t i = 0; i < count; ++i) {
        tRefPtr<tQV7Library> map = MapDatabase().MapAt(i);
        if (!map || !map->IsBackground() || !map->IsBuiltIn()) continue;
        int16_t slot = -1;
        int16_t index = -1;
        if (!StorageManager().LookupFile(map->FileId(), slot, index)) continue;
        tRefPtr<tStorageDevice> device = StorageManager().Device(slot);
        if (device && device->Kind() == tStorageDevice::kKindDemoRom) return true;
    }
    return false;
}

bool _BackgroundMapOpen() {
    MapListLock().EnterRead();
    const bool open = _BackgroundMapOpenLocked();
    MapListLock().LeaveRead();
    return open;
}

void _LookForTheMap(int32_t) {
    for (int32_t tries = 0; tries < 100 && gTaskResult.load() == 0; ++tries) {
        if (_BackgroundMapOpen()) gTaskResult.store(1);
        TaskDelay(100);
    }
    if (gTaskResult.load() == 0) gTaskResult.store(kMapNotFound);
    ParkTask();
}

void _Run() {
    WaitForFirstFrame();
    RunAsTask(_LookForTheMap, "BackgroundMap");
    if (!WaitFor([] { return gTaskResult.load() != 0; })) _exit(kMapNotFound);
    if (gTaskResult.load() != 1) _exit(gTaskResult.load());
    SwitchOff();
}

// The simulator stands still in the Strait of Dover and the map page shows 200 km across.
void _StandInTheStrait(int32_t) {
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = 200000.0;
    SaveMapViewState(nullptr, 0, state, false);
    tGroupManagerClient().PostRefreshDisplay();
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 50.95 * std::numbers::pi / 180;
    simulator.mLongitude = 1.45 * std::numbers::pi / 180;
    simulator.mSpeed = 0.0;
    simulator.mOn = true;
    KeepSimulatorOn(simulator);
}

// Whether the two commonest colours of the map area each cover a sixth of it: the land and the
// sea about the strait.
bool _LandAndSea(const QImage& frame) {
    std::map<QRgb, int> counts;
    int total = 0;
    for (int y = 30; y < 200; y += 2)
        for (int x = 0; x < 180; x += 2) ++counts[frame.pixel(x, y)], ++total;
    int first = 0, second = 0;
    for (const auto& [colour, n] : counts) {
        if (n > first)
            second = first, first = n;
        else if (n > second)
            second = n;
    }
    return second * 6 >= total;
}

void _ShowTheStrait() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandInTheStrait, "StandInTheStrait");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    constexpr int kMostGroups = 12;
    bool shown = false;
    for (int step = 0; step <= kMostGroups; ++step) {
        if ((shown = ScreenShown(tMapPage::kWindow0Key, kNoMapScreen))) break;
        Keys("P");
    }
    if (!shown) _exit(kNoMapScreen);
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    // A notice the simulator raises late is dismissed as it comes.
    if (!WaitFor([] {
            if (!TopPopup().isEmpty()) Keys("E");
            return _LandAndSea(RepaintedFrame());
        })) {
        RepaintedFrame().save("/tmp/background_map_strait.png");
        _exit(kNoLandAndSea);
    }
    SwitchOff();
}

void _RunWithTheRom(const char* scenario, void (*driver)()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = std::string("/tmp/") + scenario + "_" + std::to_string(parent);
    const std::string exe = folder + "/WayfellTrek60";
    const std::string rom = folder + "/BackGroundMap16.sp0";
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::filesystem::copy_file(BACKGROUND_ROM, rom);
    }
    EXPECT_EXIT(RunEmulator(exe, driver), testing::ExitedWithCode(0), "");
    for (const char* suffix : {".ini", ".dat", ".fl0"}) std::remove((exe + suffix).c_str());
    std::remove(rom.c_str());
    rmdir(folder.c_str());
}

TEST(BackgroundMapSystem, TheDemoRomBesideTheExecutableBringsTheBackgroundMap) {
    _RunWithTheRom("background_map", _Run);
}

TEST(BackgroundMapSystem, TheMapPageShowsTheLandAndSeaOfTheBackgroundMap) {
    _RunWithTheRom("background_strait", _ShowTheStrait);
}

}  // namespace

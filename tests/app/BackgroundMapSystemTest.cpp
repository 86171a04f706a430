// The demo ROM file beside the executable brings the built-in background map: once the unit
// has started, the map catalogue holds the ROM device's map, opened as the background map.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FrameDriver.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapListLock.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/StorageManager.h"

namespace {

using namespace emulator_driver;

enum : int {
    kMapNotFound = 50,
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

TEST(BackgroundMapSystem, TheDemoRomBesideTheExecutableBringsTheBackgroundMap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = "/tmp/background_map_" + std::to_string(parent);
    const std::string exe = folder + "/WayfellTrek60";
    const std::string rom = folder + "/BackGroundMap16.sp0";
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::filesystem::copy_file(BACKGROUND_ROM, rom);
    }
    EXPECT_EXIT(RunEmulator(exe, _Run), testing::ExitedWithCode(0), "");
    for (const char* suffix : {".ini", ".dat", ".fl0"}) std::remove((exe + suffix).c_str());
    std::remove(rom.c_str());
    rmdir(folder.c_str());
}

}  // namespace

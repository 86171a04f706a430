// Transfer My Data in the running unit with a card folder named in the settings file: the menu
// row opens the page, "Save" writes "Data.usr" with the stored waypoint; after the waypoint is
// deleted, "Load" of that file brings it back.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FrameDriver.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"

namespace {

using namespace emulator_driver;

enum : int {
    kWaypointNotStored = 70,
    kTaskDidNotEnd = 71,
    kNoFileSaved = 72,
    kWaypointNotDeleted = 73,
    kWaypointNotLoaded = 74,
};

// Easy mode's menu: MENU, then the row above the last one is Transfer My Data.
constexpr const char* kToTransferMyData = "M U2 N";
constexpr const char* kWaypointName = "KEEP";

std::string gFolder;
// 0 while a task works, then 1 for success or the failure's exit code.
std::atomic<int> gTaskResult{0};

int16_t _FindWaypoint(tDataStorageClient& store) {
    uint16_t count = 0;
    store.GetWaypointCount(&count);
    for (int16_t position = 0; position < static_cast<int16_t>(count); ++position) {
        uint16_t slot = 0;
        tWaypoint waypoint;
        if (store.GetWaypointIndexAt(position, &slot) == 0 &&
            store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) == 0 &&
            waypoint.mName == tString(kWaypointName))
            return static_cast<int16_t>(slot);
    }
    return -1;
}

void _StoreWaypoint(int32_t) {
    tDataStorageClient store;
    tWaypoint waypoint;
    waypoint.mName = tString(kWaypointName);
    waypoint.mPosition = tMercatorPoint(4500000, -8000000);
    waypoint.mSymbol = 10003;
    uint16_t slot = 0;
    gTaskResult.store(store.CreateWaypoint(waypoint, &slot) == 0 ? 1 : kWaypointNotStored);
    ParkTask();
}

void _DeleteWaypoint(int32_t) {
    tDataStorageClient store;
    const int16_t slot = _FindWaypoint(store);
    if (slot >= 0) store.DeleteWaypoint(slot);
    gTaskResult.store(slot >= 0 && _FindWaypoint(store) < 0 ? 1 : kWaypointNotDeleted);
    ParkTask();
}

// Waits inside the unit for the loaded waypoint.
void _AwaitWaypoint(int32_t) {
    tDataStorageClient store;
    int result = kWaypointNotLoaded;
    for (int tries = 0; tries < 200 && result != 1; ++tries) {
        if (_FindWaypoint(store) >= 0)
            result = 1;
        else
            TaskDelay(100);
    }
    gTaskResult.store(result);
    ParkTask();
}

void _RunTask(tTaskEntry body, const char* name) {
    gTaskResult.store(0);
    RunAsTask(body, name);
    if (!WaitFor([] { return gTaskResult.load() != 0; })) _exit(kTaskDidNotEnd);
    if (gTaskResult.load() != 1) _exit(gTaskResult.load());
}

bool _FileSaved() {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(gFolder + "/card", error))
        if (entry.path().filename() == "Data.usr" && entry.file_size(error) > 0) return true;
    return false;
}

void _TransferScenario() {
    WaitForFirstFrame();
    StartProbe();
    _RunTask(_StoreWaypoint, "StoreWaypoint");
    // Save: the question's second button, then DOWN from the name entry to "Save".
    Keys(kToTransferMyData);
    Keys("R N");
    Keys("D N");
    if (!WaitFor(_FileSaved)) _exit(kNoFileSaved);
    Settle();
    // EXIT closes the notice, the page and the menu it was opened from.
    Keys("E E E");
    _RunTask(_DeleteWaypoint, "DeleteWaypoint");
    // Load: the question's first button, then DOWN from the file list to "Load".
    Keys(kToTransferMyData);
    Keys("N");
    Keys("D N");
    _RunTask(_AwaitWaypoint, "AwaitWaypoint");
    SwitchOff();
}

TEST(TransferMyDataSystemTest, SavedUserDataLoadsBackADeletedWaypoint) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    gFolder = "/tmp/transfer_my_data_" + std::to_string(parent);
    const std::string exe = gFolder + "/WayfellTrek60";
    if (!testing::internal::InDeathTestChild()) {
        std::filesystem::create_directories(gFolder + "/card");
        std::ofstream(exe + ".ini") << "[CARD DRIVE]\nPath=" << gFolder << "/card\n";
    }
    EXPECT_EXIT(RunEmulator(exe, _TransferScenario), testing::ExitedWithCode(0), "");
    std::error_code error;
    std::filesystem::remove_all(gFolder, error);
}

}  // namespace

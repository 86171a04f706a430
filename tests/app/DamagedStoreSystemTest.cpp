// A store file damaged throughout (zeros or random bytes, the length of a good one) in the
// running unit: it starts with an empty store and, with the simulator on, records its trail
// from the first fix as after a normal start: the trail list holds "Trail 1" with points.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/server/GpsSettings.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/FlashLog.h"
#include "support/PlainText.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoAnswer = 50,
    kNoTrailRecorded = 51,
};

std::atomic<bool> gDriving{false};

// The simulator on at a fixed place, driving north at 60 knots.
[[noreturn]] void _Drive(int32_t) {
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 0.7;
    simulator.mLongitude = -1.4;
    simulator.mCourse = 0.0;
    simulator.mSpeed = 60.0;
    simulator.mOn = true;
    SwitchSimulatorOnIfOff(simulator);
    gDriving.store(true);
    KeepSimulatorOn(simulator);
}

// The trail list as the store holds it: each trail's name and point count, and whether it is
// the one the recorder records into.
struct tListedTrail {
    std::string name;
    uint16_t points = 0;
    bool active = false;
};

std::vector<tListedTrail> _TrailList() {
    static std::vector<tListedTrail> list;
    ReadOnUnit(
        [] {
            list.clear();
            tDataStorageClient store;
            const uint16_t active = NavigationMonitor().Trail().GetActiveTrail();
            uint16_t count = 0;
            store.GetTrailCount(&count);
            for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
                uint16_t slot = 0;
                if (store.GetTrailIndexAt(i, &slot) != 0) continue;
                tListedTrail trail;
                tString name;
                store.ReadTrailName(static_cast<int16_t>(slot), &name);
                trail.name = PlainText(name);
                store.GetTrailPointCount(static_cast<int16_t>(slot), &trail.points);
                trail.active = slot == active;
                list.push_back(trail);
            }
        },
        kNoAnswer);
    return list;
}

void _RecordsFromTheFirstFix() {
    WaitForFirstFrame();
    RunAsTask(_Drive, "Drive");
    if (!WaitFor([] { return gDriving.load(); })) _exit(kNoAnswer);
    std::vector<tListedTrail> list;
    const bool recorded = WaitFor([&list] {
        list = _TrailList();
        return list.size() == 1 && list[0].points > 0;
    });
    if (!recorded || list[0].name != "Trail 1" || !list[0].active) _exit(kNoTrailRecorded);
    SwitchOff();
}

// Runs the unit on a store file of the given bytes.
void _RunOnStoreFile(const char* scenario, const std::vector<uint8_t>& bytes) {
    ExpectRunsPass(
        scenario, {_RecordsFromTheFirstFix}, "WayfellTrek60", nullptr,
        [&bytes](const std::string& exe) {
            const std::string store = ScenarioFiles(exe).dataFile;
            std::filesystem::create_directories(std::filesystem::path(store).parent_path());
            std::ofstream(store, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        });
}

}  // namespace

TEST(DamagedStoreSystem, AZeroedStoreRecordsItsTrailFromTheFirstFix) {
    _RunOnStoreFile("damaged_store_zeros", std::vector<uint8_t>(tFlashLog::kFileBytes, 0x00));
}

TEST(DamagedStoreSystem, AStoreOfRandomBytesRecordsItsTrailFromTheFirstFix) {
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(tFlashLog::kFileBytes);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    _RunOnStoreFile("damaged_store_random", bytes);
}

// A FAT card image named in the settings file is the card reader's card: a map on it, copied
// there with mtools, is found and opened from the card once the unit has started.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FrameDriver.h"
#include "host/CardReaderPort.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapListLock.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/StorageManager.h"
#include "support/MapFileWriter.h"

namespace {

using namespace emulator_driver;

// Exit codes of the child process. They must stay clear of 0 and 1, which gTaskResult uses for
// "still looking" and "found".
enum : int {
    kMapNotFound = 50,
};

// 0 while the task looks, then 1 when the card's map is open, or the failure's exit code.
std::atomic<int> gTaskResult{0};

// The caller holds the map list's read lock. Each map is traced through its file ID to a storage
// slot and from there to the device; a map that fails either lookup is passed over.
bool _CardMapOpenLocked() {
    int16_t count = 0;
    MapDatabase().GetMapCount(&count);
    for (int16_t i = 0; i < count; ++i) {
        tRefPtr<tQV7Library> map = MapDatabase().MapAt(i);
        if (!map) continue;
        int16_t slot = -1;
        int16_t index = -1;
        if (!StorageManager().LookupFile(map->FileId(), slot, index)) continue;
        tRefPtr<tStorageDevice> device = StorageManager().Device(slot);
        if (device && device->Kind() == tStorageDevice::kKindSpiCard) return true;
    }
    return false;
}

// The lock is held for one scan only, so it is free during the delays between tries.
bool _CardMapOpen() {
    MapListLock().EnterRead();
    const bool open = _CardMapOpenLocked();
    MapListLock().LeaveRead();
    return open;
}

void _LookForTheMap(int32_t) {
    for (int32_t tries = 0; tries < 100 && gTaskResult.load() == 0; ++tries) {
        if (_CardMapOpen()) gTaskResult.store(1);
        TaskDelay(100);
    }
    if (gTaskResult.load() == 0) gTaskResult.store(kMapNotFound);
    ParkTask();
}

void _Run() {
    WaitForFirstFrame();
    RunAsTask(_LookForTheMap, "CardMap");
    // Covers a task that never reports; a search that runs out of tries stores its own code.
    if (!WaitFor([] { return gTaskResult.load() != 0; })) _exit(kMapNotFound);
    if (gTaskResult.load() != 1) _exit(gTaskResult.load());
    SwitchOff();
}

// Also false when no shell could be started, as system() then returns -1.
bool _Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(CardReaderMapSystem, AMapOnTheCardImageNamedInTheSettingsIsCatalogued) {
    // In this style the child runs the test body again from its start, so the lines before
    // EXPECT_EXIT run in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both processes need the same folder: with parent 4100, each gets /tmp/card_reader_map_4100.
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = "/tmp/card_reader_map_" + std::to_string(parent);
    const std::string exe = folder + "/WayfellTrek60";
    const std::string image = folder + "/card.img";
    // Only the parent prepares the files; a second mkdir in the child would fail.
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        tMapFileSpec spec = SampleMapSpec(6);
        spec.name = "Card map";
        spec.notices.clear();
        const std::vector<uint8_t> bytes = WriteMapFile(spec);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // mcopy reads it.
        std::ofstream(folder + "/card.qv7", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // The size is in 1024-byte blocks: 16384 make a 16 MiB image.
        ASSERT_TRUE(_Shell("mkfs.fat -C " + image + " 16384 >/dev/null"));
        ASSERT_TRUE(_Shell("MTOOLS_SKIP_CHECK=1 mcopy -i " + image + " " + folder +
                           "/card.qv7 ::CARD.QV7"));
        WriteScenarioSettings(exe, "[CARD READER]\nImage=" + image + "\n");
    }
    EXPECT_EXIT(RunEmulator(exe, _Run), testing::ExitedWithCode(0), "");
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

}  // namespace

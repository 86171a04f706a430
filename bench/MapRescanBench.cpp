// A map rescan of a host folder ("Maps0" beside the executable) of 50 maps holding 2000
// feature definitions and 100 000 feature names in all (the goal is under 300 ms): the
// rebuild's scans of the maps, the layers and the categories inside the exclusive section, as
// the Database task runs them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/HostFileNames.h"
#include "kernel/tasks/KernelLock.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/file/MapSymbolStore.h"
#include "map/file/QV7Library.h"
#include "storage/devices/HostDriveDevice.h"
#include "storage/flash/StorageManager.h"
#include "support/MapFileWriter.h"
#include "support/MemorySettings.h"

namespace {

// Both totals must divide evenly by this count, since integer division drops a remainder: 2000 /
// 50 gives 40 definitions a map and 100000 / 50 gives 2000 names.
constexpr int kMaps = 50;
constexpr int kDefinitionsPerMap = 2000 / kMaps;
constexpr int kNamesPerMap = 100000 / kMaps;

// Map m: the sample map's definitions repeated under names of their own, and its names.
std::vector<uint8_t> _Map(int m) {
    tMapFileSpec spec = SampleMapSpec(6);
    spec.name = "Map " + std::to_string(m);
    spec.notices.clear();
    // The definitions are copied before the list is cleared, because the loop below reads the
    // samples while it refills that same list. The sample map must hold at least three of them for
    // i % 3 to stay in range.
    const std::vector<tResourceSpec> sample = spec.definitions;
    spec.definitions.clear();
    for (int i = 0; i < kDefinitionsPerMap; ++i) {
        tResourceSpec resource = sample[i % 3];
        resource.name = "Definition " + std::to_string(m) + "." + std::to_string(i);
        spec.definitions.push_back(resource);
    }
    spec.names.clear();
    for (int i = 0; i < kNamesPerMap; ++i)
        spec.names.push_back(tFeatureNameSpec{{"Name " + std::to_string(i), "St", "", ""},
                                              static_cast<uint32_t>(i + 1)});
    return WriteMapFile(spec);
}

// The section is held from the first scan to the last, so the map list, the layers and the
// categories change as one step. Cached definitions are dropped between the map scan and the two
// scans that follow, so that these do not start from entries cached before it.
void _Rescan(tMapDatabase& database) {
    tMapExclusiveSection section(database.ViewMutexes());
    database.ScanMaps();
    tQV7Library::ForgetCachedDefinitions();
    database.ScanLayers();
    database.ScanCategories();
}

void BM_RescanFolderOf50Maps(benchmark::State& state) {
    SetKernelLockActive(true);
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/map-rescan-XXXXXX";
    const std::string root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/Maps0");
    for (int m = 0; m < kMaps; ++m) {
        const std::vector<uint8_t> bytes = _Map(m);
        std::ofstream out(root + "/Maps0/m" + std::to_string(m) + ".qv7", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The host file names are global, so the old ones are kept here and put back at the end.
    const tHostFileNames oldNames = HostFileNames();
    SetHostFileNames(DeriveHostFileNames(root + "/emulator"));
    {
        testsupport::tConnectedMemorySettings settings;
        // Slot 0 alone gets a device, the host folder; the other slots answer null.
        tStorageManager manager([](int16_t slot) -> tRefPtr<tStorageDevice> {
            if (slot != 0) return nullptr;
            return MakeRef<tHostDriveDevice>(slot, slot);
        });
        // The global pointer refers to a local object, so it is cleared before this block ends and
        // destroys the manager.
        InstallStorageManager(&manager);
        manager.Start();
        tMapDatabase& database = MapDatabase();
        for (auto _ : state) _Rescan(database);
        int16_t count = 0;
        database.GetMapCount(&count);
        if (count != kMaps) state.SkipWithError("a map failed to open");
        {
            // The maps leave the database while the storage manager is still installed. The inner
            // block ends the exclusive section before the symbol store is reset.
            tMapExclusiveSection section(database.ViewMutexes());
            database.ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        }
        MapSymbolStore().Reset();
        InstallStorageManager(nullptr);
    }
    SetHostFileNames(oldNames);
    std::filesystem::remove_all(root);
    state.SetItemsProcessed(state.iterations() * kMaps);
}
BENCHMARK(BM_RescanFolderOf50Maps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A chart set-up for tests, the fuzz target and benchmarks: a storage manager with one card of
// in-memory files (kinds from their names, so ".001" and ".nv2" files are charts), settings
// records in memory, and a chart host of its own, installed and registered with the engine
// while the rig lives.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charts/host/ChartHost.h"
#include "graphics/engine/Graphics.h"
#include "support/MemorySettings.h"
#include "support/map/MapFileRig.h"

class tChartMemoryDevice : public tMemoryFileDevice {
public:
    using tMemoryFileDevice::tMemoryFileDevice;
    int32_t GetFileKind(int16_t index) override;
};

class tChartRig {
public:
    tChartRig();
    ~tChartRig();
    tChartRig(const tChartRig&) = delete;
    tChartRig& operator=(const tChartRig&) = delete;

    // Adds a file to the card and catalogues it; returns its catalogue file id.
    int32_t AddFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // Gives a file new contents (its id stays); for long runs of charts.
    void ReplaceFile(int32_t fileId, const std::vector<uint8_t>& bytes);
    // Writes settings record 32 of view 0 as the map settings store it.
    void ChooseMap(int32_t mapKind, const std::string& chartName = "");
    // Puts bytes on the card under name (replacing that file's contents when it exists),
    // chooses it and starts the host; reads of handle ChartHandle(slot, 0) then read it.
    // Returns the file's catalogue id.
    int32_t LoadChart(const std::string& name, const std::vector<uint8_t>& bytes);

    tChartHost& Host() { return mHost; }
    // The started context n; null when the memory is not allocated.
    tChartEngineContext* Context(int16_t n) { return mHost.ContextAt(n); }

private:
    testsupport::tConnectedMemorySettings mSettings;
    std::vector<tMemoryFile> mFiles;
    tRefPtr<tChartMemoryDevice> mDevice;
    std::unique_ptr<tStorageManager> mManager;
    tChartHost mHost;
    std::map<std::string, int32_t> mLoaded;  // file ids by name
};

// Reads everything a started host offers of its chart, the way the later readers will: the
// header, the cell head of every cell and a run of text keys on each context. Hostile-chart
// tests and the fuzz target run it after every start.
void ExerciseCharts(tChartHost& host);

// Walks a started chart the way the unit does after a start: for each of the first two cells
// of its directory or index, a map view centred on the cell, at the cell's own scale and at
// a finer one, is prepared and drawn through every chart pass, the chart zoom is queried at
// its centre for every step, and the object under the centre is picked and its lists read.
// graphics makes the views' drawing surfaces.
void WalkCharts(tChartHost& host, tGraphics& graphics);

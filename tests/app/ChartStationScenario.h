// The whole unit on one chart alone in the scenario's "Maps0/SeaChart/Charts": a chart of the
// sample data, or a writer-made plain chart with a station database, one cell of 20 km around a
// station's point, which a unit task shows on map window 0 at 3 km across with the GPS
// simulator on the station.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "EmulatorDriver.h"
#include "charts/host/ChartMapChoice.h"
#include "charts/host/draw/ChartMercator.h"
#include "events/alarms/Alarms.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorSettings.h"
#include "gps/server/GpsSettings.h"
#include "map/client/MapDatabaseClient.h"
#include "map/settings/MapDataChoice.h"
#include "plotter/view/MapViewState.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartSectionWriter.h"
#include "support/charts/ChartStationWriter.h"
#include "support/sample/SampleData.h"
#include "windows/groups/GroupManagerClient.h"

namespace chart_station {

// A station's point 1 degree north and east (chart Mercator metres; a simulator position of
// exactly 0, 0 is no position).
inline constexpr int32_t kStationX = 111325;
inline constexpr int32_t kStationY = 111337;

// One cell of 20 km around (x, y) (chart Mercator metres) holding the station database.
inline std::vector<uint8_t> ChartAround(const tStationDbSpec& db, int32_t x, int32_t y) {
    tPlainCellSpec cell;
    cell.xMin = x - 10000;
    cell.xMax = x + 10000;
    cell.yMin = y - 10000;
    cell.yMax = y + 10000;
    cell.scaleUnit = 1024;
    cell.data = PlainCellData({{4, PointSection({250, 250})}});
    tPlainChartSpec chart;
    chart.cells = {cell};
    return WriteStationCartridge(db, chart);
}

// On a unit task: the range stored for map window 0, the chart of the name chosen (an empty
// name takes the only chart) at the detail given, or at the detail stored, and the maps scanned
// again.
inline void ChooseChart(double range, const char* name,
                        std::optional<int32_t> detail = std::nullopt) {
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = range;
    SaveMapViewState(nullptr, 0, state, false);
    tMapDataChoice choice;
    LoadMapDataChoice(nullptr, 0, &choice);
    choice.mapKind = kMapKindVectorCharts;
    choice.chartName = tString(name);
    if (detail) choice.earthMapDetail = *detail;
    SaveMapDataChoice(nullptr, 0, choice);
    tMapDatabaseClient().PostRescanMaps();
    tGroupManagerClient().PostRefreshDisplay();
}

// The GPS simulator standing still on (x, y) (chart Mercator metres).
inline tGpsSimulatorSettings StandingOn(int32_t x, int32_t y) {
    tGpsSimulatorSettings simulator;
    const tPosition at(MapMercatorFromChart({x, y}));
    simulator.mLatitude = at.mLatitude;
    simulator.mLongitude = at.mLongitude;
    simulator.mSpeed = 0.0;
    simulator.mOn = true;
    return simulator;
}

// On a unit task: alarms off (the simulator's alarm and the sample maps' notice would come over
// the map), the range stored, the only chart chosen at the detail given, and the maps scanned
// again.
inline void ShowTheOnlyChart(double range, int32_t detail) {
    Alarms().SetEnabled(false);
    while (Alarms().Count() > 0) Alarms().Clear(Alarms().IdAt(0));
    ChooseChart(range, "", detail);
}

inline const char* gChartName = "";
inline int32_t gX = 0, gY = 0;
inline std::atomic<bool> gStanding{false};

// The chart for map window 0 at 3 km across, the simulator standing on (gX, gY). Trail
// recording is off: the cursor's queries ask for a trail before the chart's objects, and the
// trail recorded where the unit stands would answer instead of the station.
inline void StandOnTheStation(int32_t) {
    tEventGeneratorClient events;
    tTrailOptions trails;
    events.LoadTrailOptions(&trails);
    trails.recordingOn = false;
    events.SaveTrailOptions(trails);
    ChooseChart(3000.0, gChartName);
    gStanding.store(true);
    emulator_driver::KeepSimulatorOn(StandingOn(gX, gY));
}

// Sets the unit up to stand on the station of the chart; exits with failCode when the task does
// not answer.
inline void Stand(const char* chartName, int32_t x, int32_t y, int failCode) {
    gChartName = chartName;
    gX = x;
    gY = y;
    emulator_driver::RunAsTask(StandOnTheStation, "StandOnTheStation");
    if (!emulator_driver::WaitFor([] { return gStanding.load(); })) _exit(failCode);
}

// Runs the driver on a unit whose map folder holds the chart, in a folder of the scenario's own.
inline void ExpectRunOnChart(const char* scenario, const char* chartName,
                             const std::vector<uint8_t>& chart, void (*driver)()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = std::string("/tmp/") + scenario + "_" + std::to_string(parent);
    const std::string exe = folder + "/WayfellTrek60";
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string charts = emulator_driver::ScenarioMapsFolder(exe) + "/SeaChart/Charts";
        std::filesystem::create_directories(charts);
        std::ofstream(charts + "/" + chartName, std::ios::binary)
            .write(reinterpret_cast<const char*>(chart.data()),
                   static_cast<std::streamsize>(chart.size()));
    }
    EXPECT_EXIT(emulator_driver::RunEmulator(exe, driver), testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

// Runs the driver on a unit whose map folder holds only the sample data's chart of this name.
inline void ExpectRunOnSampleChart(const char* scenario, const char* chartName, void (*driver)()) {
    const std::string path = std::string(sampledata::kChartFolder) + "/" + chartName;
    for (const sampledata::tSampleFile& file : sampledata::SampleFiles())
        if (file.path == path) return ExpectRunOnChart(scenario, chartName, file.bytes, driver);
    FAIL() << "no sample chart " << chartName;
}

}  // namespace chart_station

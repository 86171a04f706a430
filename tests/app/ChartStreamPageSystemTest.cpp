// A chart's tidal-stream station on the current page of the running unit: a writer-made plain
// chart whose station database holds the four-constituent standard port and its stream table,
// the GPS simulator standing on the stream station, the cursor raised one pixel beside it and
// the page opened through "Selected Item". The page's graph draws each sample's bar below the
// slack-water line in the ebb colour exactly where the day's own events say the stream ebbs
// (from a slack before ebb to the next slack before flood) and above it in the flood colour
// elsewhere.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "FrameDriver.h"
#include "base/settings/BaseSettings.h"
#include "charts/host/ChartMapChoice.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/stations/FourConstituentFixture.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorSettings.h"
#include "events/navigation/NavigationMonitor.h"
#include "gps/server/GpsSettings.h"
#include "graphics/engine/Graphics.h"
#include "host/LcdDisplay.h"
#include "map/client/MapDatabaseClient.h"
#include "map/search/MapItem.h"
#include "map/settings/MapDataChoice.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapViewState.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartSectionWriter.h"
#include "tides/pages/CurrentPage.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoMapScreen = 51,
    kNoStation = 52,
    kNoPage = 53,
    kNoAnswer = 54,
    kNoMenuRow = 55,
    kWrongGraph = 56,
};

constexpr char kChartName[] = "Stream.001";
// The stream station 1 degree north and east (chart Mercator metres), its standard port and
// the secondary port of the fixture 5 km off it.
constexpr int32_t kStationX = 111325;
constexpr int32_t kStationY = 111337;

std::vector<uint8_t> StreamChart() {
    tStationDbSpec db = fourtest::FourDb();
    db.stations.resize(fourtest::kStream);
    for (tStationSpec& station : db.stations) {
        station.x = kStationX + 5000;
        station.y = kStationY + 5000;
    }
    db.stations[fourtest::kStream - 1].x = kStationX;
    db.stations[fourtest::kStream - 1].y = kStationY;
    tPlainCellSpec cell;
    cell.xMin = kStationX - 10000;
    cell.xMax = kStationX + 10000;
    cell.yMin = kStationY - 10000;
    cell.yMax = kStationY + 10000;
    cell.scaleUnit = 1024;
    cell.data = PlainCellData({{4, PointSection({250, 250})}});
    tPlainChartSpec chart;
    chart.cells = {cell};
    return WriteStationCartridge(db, chart);
}

// The chart for map window 0 at 3 km across, speeds in knots, the simulator standing on the
// station. Trail recording is off: the cursor's queries ask for a trail before the chart's
// objects, and the trail recorded where the unit stands would answer instead of the station.
std::atomic<bool> gStanding{false};

void _StandOnTheStation(int32_t) {
    tEventGeneratorClient events;
    tTrailOptions trails;
    events.LoadTrailOptions(&trails);
    trails.recordingOn = false;
    events.SaveTrailOptions(trails);
    const tMailboxAddress client = kNoMailbox;
    int32_t units[kUnitChoices] = {};
    LoadUnitsSettings(&client, units);
    units[0] = 1;
    SaveUnitsSettings(&client, units);
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = 3000.0;
    SaveMapViewState(nullptr, 0, state, false);
    tMapDataChoice choice;
    LoadMapDataChoice(nullptr, 0, &choice);
    choice.mapKind = kMapKindVectorCharts;
    choice.chartName = tString(kChartName);
    SaveMapDataChoice(nullptr, 0, choice);
    tMapDatabaseClient().PostRescanMaps();
    tGroupManagerClient().PostRefreshDisplay();
    tGpsSimulatorSettings simulator;
    const tPosition station(MapMercatorFromChart({kStationX, kStationY}));
    simulator.mLatitude = station.mLatitude;
    simulator.mLongitude = station.mLongitude;
    simulator.mSpeed = 0.0;
    simulator.mOn = true;
    gStanding.store(true);
    KeepSimulatorOn(simulator);
}

// Whether the map image shown is centred on the station (the fix is there), and whether the
// cursor's object is a current station.
struct tStationView {
    bool centred = false;
    bool found = false;
};

tStationView _StationView() {
    tStationView view;
    ReadOnUnit(
        [&view] {
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            auto* page = dynamic_cast<tMapPage*>(window.Get());
            if (!page) return;
            tWindowLock lock(page->Mutex());
            const tMapView& shown = page->ShownView();
            const tPoint16 p = shown.WorldToScreen(MapMercatorFromChart({kStationX, kStationY}));
            view.centred = page->imageComplete && std::abs(p.mX - shown.mScreenSize.mX / 2) <= 1 &&
                           std::abs(p.mY - shown.mScreenSize.mY / 2) <= 1;
            view.found = page->ItemFound() && page->ItemKind() == tMapItem::kCurrentStation;
        },
        kNoAnswer);
    return view;
}

// The current page on top with its day, its scale value and the greys of its bar colours.
struct tPageView {
    bool shown = false;
    tCurrentPrediction day;
    int32_t scale = 1;
    int32_t flood = -1, ebb = -1;  // the greys of the bars
    int32_t now = -1;              // the column of the present local time
};

tPageView _PageView() {
    tPageView view;
    ReadOnUnit(
        [&view] {
            const tGroupEntry* top = GroupManager().Popups().Top();
            const tRefPtr<tWindow> window = top ? WindowOfHandle(top->mWindow) : tRefPtr<tWindow>();
            const auto* page = dynamic_cast<const tCurrentPage*>(window.Get());
            if (!page) return;
            tWindowLock lock(page->Mutex());
            view.shown = true;
            view.day = page->Prediction();
            view.scale = page->ScaleValue();
            int32_t value = 0;
            GraphicsGetPaletteEntry(97, &value);
            view.flood = Graphics().ColorValueToGrey(value);
            GraphicsGetPaletteEntry(98, &value);
            view.ebb = Graphics().ColorValueToGrey(value);
            tMutexLock time(NavigationMonitor().Mutex());
            const tDateTime& now = NavigationMonitor().mLocalTime;
            view.now = tCurrentPage::kGraphLeft +
                       (now.mHour * 60 + now.mMinute) * tCurrentPage::kSamples / (24 * 60);
        },
        kNoAnswer);
    return view;
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandOnTheStation, "StandOnTheStation");
    if (!WaitFor([] { return gStanding.load(); })) _exit(kNoAnswer);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    if (!WaitFor([] { return _StationView().centred; })) _exit(kNoStation);
    Keys("D");
    if (!WaitFor([] { return _StationView().found; })) _exit(kNoStation);
    Keys("W");
    SelectMenuRow("Selected Item", kNoMenuRow);
    Keys("N");
    if (!WaitFor([] {
            const tPageView view = _PageView();
            return view.shown && view.day.mSampleCount == tCurrentPage::kSamples;
        }))
        _exit(kNoPage);
    const tPageView page = _PageView();
    const tCurrentPrediction& day = page.day;
    std::vector<std::pair<int32_t, int32_t>> slacks;  // time, kind
    for (int32_t i = 0; i < day.mEventCount; ++i)
        if (day.mEvents[i].mKind == tCurrentEvent::kSlackBeforeFlood ||
            day.mEvents[i].mKind == tCurrentEvent::kSlackBeforeEbb)
            slacks.push_back({day.mEvents[i].mTime, day.mEvents[i].mKind});
    if (slacks.size() < 3) _exit(kWrongGraph);
    RepaintedFrame();
    const std::vector<uint8_t> lcd = LcdGreyLevels();
    // The dotted line of the present time crosses a column (the minute may turn meanwhile).
    const int32_t nowAfter = _PageView().now;
    const auto grey = [&lcd](int32_t x, int32_t y) { return int32_t{lcd[y * kHostLcdWidth + x]}; };
    int bad = 0, ebbBars = 0, floodBars = 0;
    for (int32_t i = 0; i < tCurrentPage::kSamples; ++i) {
        const int32_t x = tCurrentPage::kGraphLeft + i;
        if (x == page.now || x == nowAfter) continue;
        const tCurrentEvent& sample = day.mSamples[i];
        bool ebb = slacks[0].second == tCurrentEvent::kSlackBeforeFlood;
        for (const auto& [time, kind] : slacks)
            if (time <= sample.mTime) ebb = kind == tCurrentEvent::kSlackBeforeEbb;
        // The bar's rows from the line as the page counts them, in 1/256 knot.
        const int64_t v = static_cast<int64_t>(std::trunc(sample.mSpeed * 256.0));
        const int64_t d = ((v * tCurrentPage::kBarScale * 256) / page.scale) / 256;
        if (d == 0) continue;
        const int32_t above = grey(x, tCurrentPage::kSlackY - 1);
        const int32_t below = grey(x, tCurrentPage::kSlackY + 1);
        if (ebb) {
            ++ebbBars;
            bad += d > 0 || below != page.ebb || above == page.flood;
        } else {
            ++floodBars;
            bad += d < 0 || above != page.flood || below == page.ebb;
        }
    }
    if (bad != 0 || ebbBars < 20 || floodBars < 20) {
        Frame().save("/tmp/chart_stream_page.png");
        std::fprintf(stderr, "%d wrong of %d ebb and %d flood bars\n", bad, ebbBars, floodBars);
        _exit(kWrongGraph);
    }
    SwitchOff();
}

}  // namespace

TEST(ChartStreamPageSystem, ATidalStreamsGraphDrawsItsEbbsBelowTheSlackLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = "/tmp/chart_stream_page_" + std::to_string(parent);
    const std::string exe = folder + "/WayfellTrek60";
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string charts = ScenarioMapsFolder(exe) + "/SeaChart/Charts";
        std::filesystem::create_directories(charts);
        const std::vector<uint8_t> bytes = StreamChart();
        std::ofstream(charts + "/" + kChartName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EXIT(RunEmulator(exe, _Run), testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

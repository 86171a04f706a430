// A chart's tide station under the map cursor in the running unit: a writer-made plain chart
// with one tide station in "Maps0/SeaChart/Charts", the GPS simulator standing on the station,
// and the cursor raised one pixel beside it. The station's object query finds it, and the map
// page highlights it as the chart side's marked item: the tide box with the station's present
// height beside the station, which the chart alone does not show at this scale.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "base/text/Char16.h"
#include "charts/host/ChartMapChoice.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/stations/FourConstituentFixture.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorSettings.h"
#include "gps/server/GpsSettings.h"
#include "kernel/memory/HandlePool.h"
#include "map/client/MapDatabaseClient.h"
#include "map/draw/ValueLabels.h"
#include "map/search/MapItem.h"
#include "map/search/ScreenItem.h"
#include "map/settings/MapDataChoice.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapViewState.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartSectionWriter.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoMapScreen = 51,
    kNoStation = 52,
    kNoHighlight = 53,
    kNoAnswer = 54,
};

constexpr char kChartName[] = "Station.001";
// The station 1 degree north and east (chart Mercator metres; a simulator position of exactly
// 0, 0 is no position).
constexpr int32_t kStationX = 111325;
constexpr int32_t kStationY = 111337;

// One cell of 20 km around the station; the station database holds the standard port of the
// four-constituent fixture there.
std::vector<uint8_t> StationChart() {
    tStationDbSpec db = fourtest::FourDb();
    db.stations.resize(1);
    db.stations[0].x = kStationX;
    db.stations[0].y = kStationY;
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

// The chart for map window 0 at 3 km across, the simulator standing on the station. Trail
// recording is off: the cursor's queries ask for a trail before the chart's objects, and the
// trail recorded where the unit stands would answer instead of the station.
std::atomic<bool> gStanding{false};

void _StandOnTheStation(int32_t) {
    tEventGeneratorClient events;
    tTrailOptions trails;
    events.LoadTrailOptions(&trails);
    trails.recordingOn = false;
    events.SaveTrailOptions(trails);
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

// Where the station stands on the LCD: its point on the view of the image shown, less the
// scroll offset, in the map area; whether the cursor's object is a tide station, and its
// present height as the tide box writes it in feet (the depth unit of a new unit). The rest is
// the page's query and redraw state, said when the highlight does not come.
struct tStationView {
    bool page = false;
    int x = 0, y = 0;
    bool centred = false;  // the map image shown is centred on the station: the fix is there
    bool found = false;
    std::string height;
    std::string state;
};

tStationView _StationView() {
    tStationView view;
    ReadOnUnit(
        [&view] {
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            auto* page = dynamic_cast<tMapPage*>(window.Get());
            if (!page) return;
            tWindowLock lock(page->Mutex());
            view.page = true;
            const tMapView& shown = page->ShownView();
            const tPoint16 p = shown.WorldToScreen(MapMercatorFromChart({kStationX, kStationY}));
            view.centred = page->imageComplete && std::abs(p.mX - shown.mScreenSize.mX / 2) <= 1 &&
                           std::abs(p.mY - shown.mScreenSize.mY / 2) <= 1;
            view.x = page->MapLeft() + p.mX - page->ScrollOffset().mX;
            view.y = page->MapTop() + p.mY - page->ScrollOffset().mY;
            view.found = page->ItemFound() && page->ItemKind() == tMapItem::kTideStation;
            tRefPtr<tObject> object;
            HandlePool().GetObject(&object, page->FoundItem());
            const auto* station = dynamic_cast<const tScreenItem*>(object.Get());
            tString height;
            if (view.found && station && TideHeightText(station->mNow.mHeight, 0, &height))
                for (int32_t i = 0; i < height.Length(); ++i)
                    view.height += static_cast<char>(tChar16::Code(height.At(i)));
            char text[512];
            std::snprintf(
                text, sizeof text,
                "item found %d kind %d (waypoint %d, trail %d, icon %d), item's point %d,%d, "
                "now kind %d, high kind %d, low kind %d; cursor %d,%d, scroll %d,%d, station on "
                "the shown image %d,%d; query pending %d, restart %d; image exists %d, valid %d, "
                "complete %d; plot in progress %d, plotter idle %d, redraw wanted %d, view "
                "changed %d",
                page->ItemFound(), page->ItemKind(), page->WaypointFound(), page->TrailFound(),
                page->IconFound(), station ? station->mScreen.mX : -1,
                station ? station->mScreen.mY : -1, station ? station->mNow.mKind : -1,
                station ? station->mHigh.mKind : -1, station ? station->mLow.mKind : -1,
                page->CursorPoint().mX, page->CursorPoint().mY, page->ScrollOffset().mX,
                page->ScrollOffset().mY, p.mX, p.mY, page->QueryPending(), page->RestartRequested(),
                page->imageExists, page->imageValid, page->imageComplete, page->plotInProgress,
                page->plotterIdle, page->redrawWanted, page->viewChanged);
            view.state = text;
        },
        kNoAnswer);
    return view;
}

// What the test saw when a step fails: the page's state and the frame.
[[noreturn]] void _Fail(int code, const char* step) {
    const tStationView view = _StationView();
    std::fprintf(stderr, "%s; station at %d,%d, height \"%s\"; %s\n", step, view.x, view.y,
                 view.height.c_str(), view.state.c_str());
    ReportFailureFrame(RepaintedFrame(), "chart_station_highlight");
    _exit(code);
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandOnTheStation, "StandOnTheStation");
    if (!WaitFor([] { return gStanding.load(); })) _exit(kNoAnswer);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    // The map follows the simulated fix onto the station before the cursor comes up there.
    if (!WaitFor([] { return _StationView().centred; })) _Fail(kNoStation, "not centred");
    // The cursor comes up on the present position and one press moves it a pixel.
    Keys("D");
    if (!WaitFor([] { return _StationView().found; })) _Fail(kNoStation, "no station found");
    // The highlight: the present height in font 2, centred 4 pixels right of the station's
    // point, as the marked tide station draws it over its tide box.
    constexpr int32_t kCentredOnLine = kTextCentreX | kTextLineCentreY;
    if (!WaitFor([] {
            const tStationView view = _StationView();
            return !view.height.empty() &&
                   frame_text::TextShownAround(RepaintedFrame(), view.height.c_str(), 2, view.x + 4,
                                               view.y, kCentredOnLine, kNoAnswer);
        }))
        _Fail(kNoHighlight, "no highlight");
    SwitchOff();
}

}  // namespace

TEST(ChartStationHighlightSystem, AChartTideStationUnderTheCursorShowsItsHeight) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = "/tmp/chart_station_" + std::to_string(parent);
    const std::string exe = folder + "/WayfellTrek60";
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string charts = ScenarioMapsFolder(exe) + "/SeaChart/Charts";
        std::filesystem::create_directories(charts);
        const std::vector<uint8_t> bytes = StationChart();
        std::ofstream(charts + "/" + kChartName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EXIT(RunEmulator(exe, _Run), testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

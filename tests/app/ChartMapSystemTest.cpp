// A vector chart in the running unit: a writer-made plain chart in "Maps0/SeaChart/Charts"
// beside the executable, chosen in map settings record 32 and brought in by a map rescan. With
// the GPS simulator standing on the chart's island, the map page shows the island's land left of
// the position marker and the chart's water beyond it; choosing the unit's own maps again takes
// the island away (the background map has only sea there). The chart is chosen once by writing
// the record and once as a user does: MENU on the map page, "Map Data", its Map Choice list.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "ChartStationScenario.h"
#include "FailureFrame.h"
#include "FrameDriver.h"
#include "charts/host/ChartMapChoice.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "graphics/controls/DropDownControl.h"
#include "map/client/MapDatabaseClient.h"
#include "map/settings/MapDataChoice.h"
#include "map/settings/MapSettingsRecords.h"
#include "pages/mapsetup/MapDataPage.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapViewState.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartSectionWriter.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoMapScreen = 51,
    kNoChart = 52,
    kChartStayed = 53,
    kNoMenuRow = 54,
    kChoiceNotStored = 55,
    kEntryNotNamed = 56,
};

constexpr char kChartName[] = "Island.001";
constexpr uint8_t kEnd = 137;

std::vector<uint8_t> Repeat(uint8_t byte, int32_t n) { return std::vector<uint8_t>(n, byte); }

// The chart's centre, 1 degree north and east (chart Mercator metres; a position of exactly
// 0, 0 is no simulator position).
constexpr int64_t kCentreX = 111325;
constexpr int64_t kCentreY = 111337;
constexpr double kCentreRadians = 1.0 * std::numbers::pi / 180;

// One cell of 200 km around the centre whose stored units are 390 m: an island ring from cell
// pixel (200, 200) to (298, 298) about the centre (256, 256), with its land seed.
std::vector<uint8_t> IslandChart() {
    std::vector<uint8_t> ring;
    for (uint8_t step : {0x70, 0x07, 0xF0, 0x0F}) {
        const std::vector<uint8_t> side = Repeat(step, 14);
        ring.insert(ring.end(), side.begin(), side.end());
    }
    ring.push_back(kEnd);
    tPlainCellSpec cell;
    cell.scaleUnit = 512;
    cell.xMin = kCentreX - 100000;
    cell.xMax = kCentreX + 100000;
    cell.yMin = kCentreY - 100000;
    cell.yMax = kCentreY + 100000;
    cell.data =
        PlainCellData({{1, LineSection(1, {{200, 200, ring}})}, {4, PointSection({250, 250})}});
    tPlainChartSpec spec;
    spec.cells = {cell};
    return WritePlainChart(spec);
}

// Chooses the chart (or, with chart false, the unit's own maps) for map window 0 and asks for
// the rescan that brings the choice in.
std::atomic<bool> gChart{true};

void _Choose(int32_t) {
    tMapDataChoice choice;
    LoadMapDataChoice(nullptr, 0, &choice);
    choice.mapKind = gChart.load() ? kMapKindVectorCharts : 0;
    choice.chartName = tString(kChartName);
    SaveMapDataChoice(nullptr, 0, choice);
    tMapDatabaseClient().PostRescanMaps();
    tGroupManagerClient().PostRefreshDisplay();
    ParkTask();
}

// The simulator stands on the island's centre with 60 km stored, 40 mi across the map page
// (about 370 m a pixel). The chart is chosen only once the range is stored and the pages asked
// to reload it. At the next step, 60 mi, the map under the simulator's title bar is coarser
// than the cell's coarsest zoom, and the chart is not drawn.
std::atomic<bool> gStanding{false};

void _StandOnTheIsland(int32_t) {
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = 60000.0;
    SaveMapViewState(nullptr, 0, state, false);
    tGroupManagerClient().PostRefreshDisplay();
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = kCentreRadians;
    simulator.mLongitude = kCentreRadians;
    simulator.mSpeed = 0.0;
    simulator.mOn = true;
    gStanding.store(true);
    KeepSimulatorOn(simulator);
}

// The colour of a block of the frame, or 0 when the block is not of one colour.
QRgb _Block(const QImage& frame, int left, int top) {
    const QRgb colour = frame.pixel(left, top);
    for (int y = top; y < top + 10; ++y)
        for (int x = left; x < left + 12; ++x)
            if (frame.pixel(x, y) != colour) return 0;
    return colour;
}

// At 370 m a pixel the island spans about 59 pixels left of the marker at (91, 125) and 44
// right of it; the block left of the marker lies on its land, the one up and left (over 75
// pixels each way) on the water around it, inside the chart's cell.
bool _IslandShown(const QImage& frame) {
    const QRgb land = _Block(frame, 58, 120);
    const QRgb water = _Block(frame, 8, 30);
    return land != 0 && water != 0 && land != water;
}

// Waits until the map shows the island (or, with shown false, no longer shows it), closing a
// popup that came up late; exits with failCode otherwise.
void _ExpectIsland(bool shown, int failCode) {
    if (!WaitFor([&] {
            if (!TopPopup().isEmpty()) Keys("E");
            return _IslandShown(RepaintedFrame()) == shown;
        })) {
        ReportFailureFrame(RepaintedFrame(), "chart_map_system");
        _exit(failCode);
    }
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandOnTheIsland, "StandOnTheIsland");
    if (!WaitFor([] { return gStanding.load(); })) _exit(kNoChart);
    RunAsTask(_Choose, "ChooseChart");
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    _ExpectIsland(true, kNoChart);
    gChart.store(false);
    RunAsTask(_Choose, "ChooseOwnMaps");
    _ExpectIsland(false, kChartStayed);
    SwitchOff();
}

bool _TopIs(const tWindowKey& key) {
    const tWindowKey top = TopPopupKey();
    return SameWindowKey(top, key);
}

// What the walk through Map Data sees, read by a unit task under the page's lock once the unit
// is at rest. The keys go to the page only once it is open and active; until then they wait,
// and a walk that counted on them would take its ENTER on a list still being filled.
struct tMapDataView {
    tWindowKey top{-1, -1};
    bool page = false;    // the top popup is the Map Data page
    bool active = false;  // it takes keys
    int16_t focus = -1;
    bool editing = false;  // its Map Choice list is open
    int16_t selection = -1;
    int32_t chartEntry = -1;  // the list entry of the chart file, -1 while it is not listed
    int32_t storedKind = -1;  // map window 0's stored kind, 9 for a chart not the chart file
    bool selectedIsFileName = false;  // the entry selected reads the chart's file name alone
};

tMapDataView _MapDataView() {
    tMapDataView view;
    ReadOnUnit(
        [&view] {
            tMapDataChoice choice;
            LoadMapDataChoice(nullptr, 0, &choice);
            const bool named = choice.chartName.Find(tString(kChartName), 0) >= 0;
            view.storedKind = choice.mapKind == kMapKindVectorCharts && !named ? 9 : choice.mapKind;
            const tGroupEntry* top = GroupManager().Popups().Top();
            const tRefPtr<tWindow> window = top ? WindowOfHandle(top->mWindow) : tRefPtr<tWindow>();
            if (top) view.top = top->mKey;
            if (auto* page = dynamic_cast<tMapDataPage*>(window.Get())) {
                tWindowLock lock(page->Mutex());
                view.page = true;
                view.active = page->mActive != 0;
                view.focus = page->mFocus;
                const auto* list = dynamic_cast<const tDropDownControl*>(
                    page->ControlAt(tMapDataPage::kMapChoice));
                view.editing = list && list->mEditing;
                view.selection = list ? list->GetSelection() : -1;
                view.selectedIsFileName = list && list->GetSelectedText() == tString(kChartName);
                const std::vector<tString>& names = page->ChartNames();
                for (size_t entry = 1; entry < names.size(); ++entry)
                    if (names[entry].Find(tString(kChartName), 0) >= 0)
                        view.chartEntry = static_cast<int32_t>(entry);
            }
        },
        kChoiceNotStored);
    return view;
}

// MENU on the map page lists the page's own rows; "Map Data" opens the page. Once it takes keys
// and lists the chart, the focus is moved up to Map Choice (it wraps from the first row), ENTER
// opens the list, UP or DOWN moves to the entry wanted (the unit's own maps first) and ENTER
// takes it; EXIT closes the page. Every key waits for the page to show its effect, since rest
// comes while the card's catalogue is read again after a rescan and the page is not yet
// active. The simulator's alarm may come up at any time and take the keys: then the walk starts
// again until the stored choice has the kind wanted.
void _ChooseInMapData(int32_t kind) {
    constexpr tWindowKey kMenuList{1, 0};
    for (int attempt = 0; attempt < 4; ++attempt) {
        for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
        Keys("M");
        if (!_TopIs(kMenuList)) {
            std::fprintf(stderr, "attempt %d: MENU opened %d, %d\n", attempt,
                         TopPopupKey().mCategory, TopPopupKey().mWindowId);
            continue;
        }
        SelectMenuRow("Map Data", kNoMenuRow);
        Keys("N");
        if (!PageUntil(_MapDataView,
                       [](const tMapDataView& v) { return v.active && v.chartEntry > 0; })) {
            const tMapDataView v = _MapDataView();
            std::fprintf(stderr, "attempt %d: Map Data not ready: top %d, %d, active %d\n", attempt,
                         v.top.mCategory, v.top.mWindowId, v.active);
            continue;
        }
        bool walked = true;
        for (int step = 0; walked && _MapDataView().focus != tMapDataPage::kMapChoice; ++step) {
            const int16_t from = _MapDataView().focus;
            walked = step < tMapDataPage::kSlotCount &&
                     PageKey(_MapDataView, kKeyUp,
                             [from](const tMapDataView& v) { return v.focus != from; });
        }
        walked = walked &&
                 PageKey(_MapDataView, kKeyEnter, [](const tMapDataView& v) { return v.editing; });
        const int32_t entry = kind == 0 ? 0 : _MapDataView().chartEntry;
        for (int step = 0; walked && _MapDataView().selection != entry; ++step) {
            const int16_t from = _MapDataView().selection;
            walked = step < tMapDataPage::kMaxChoices &&
                     PageKey(_MapDataView, from > entry ? kKeyUp : kKeyDown,
                             [from](const tMapDataView& v) { return v.selection != from; });
        }
        // A chart without a title is listed by its file name, not by the path of the map
        // folder on the host. The page is read again: an alarm that came up since the last key
        // covers it, and then the walk starts again.
        if (walked && kind != 0) {
            const tMapDataView listed = _MapDataView();
            walked = listed.page && listed.editing && listed.selection == entry;
            if (walked && !listed.selectedIsFileName) _exit(kEntryNotNamed);
        }
        walked = walked && PageKey(_MapDataView, kKeyEnter, [kind](const tMapDataView& v) {
                     return !v.editing && v.storedKind == kind;
                 });
        const tMapDataView view = _MapDataView();
        if (walked && view.storedKind == kind) {
            Keys("E");
            return;
        }
        std::fprintf(stderr,
                     "attempt %d: top %d, %d, focus %d, editing %d, entry %d, stored kind %d\n",
                     attempt, view.top.mCategory, view.top.mWindowId, view.focus, view.editing,
                     view.selection, view.storedKind);
    }
    _exit(kChoiceNotStored);
}

void _MapDataRun() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandOnTheIsland, "StandOnTheIsland");
    if (!WaitFor([] { return gStanding.load(); })) _exit(kNoChart);
    // The map page offers its rows in advanced mode only. The simulator's alarm may come up
    // now and take MENU or the keys that walk to the row: then it is closed and the walk starts
    // again until the menu's selected row is "Advanced Mode".
    for (int attempt = 0;; ++attempt) {
        for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
        Keys("M");
        menu_probe::Read("Advanced Mode", kNoMenuRow);
        for (int i = 0; i < menu_probe::gSteps; ++i) {
            PressKey(kKeyDown);
            Settle();
        }
        if (menu_probe::gSteps > 0) menu_probe::Read("Advanced Mode", kNoMenuRow);
        if (menu_probe::gSteps == 0) break;
        std::fprintf(stderr, "attempt %d: top menu %d, Advanced Mode %d rows down\n", attempt,
                     menu_probe::gTopMenu, menu_probe::gSteps);
        if (attempt == 3) _exit(kNoMenuRow);
    }
    Keys("N L N");
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    _ExpectIsland(false, kChartStayed);

    // The chart file carries no title: its entry shows its name, after the unit's own maps.
    _ChooseInMapData(kMapKindVectorCharts);
    _ExpectIsland(true, kNoChart);

    _ChooseInMapData(0);
    _ExpectIsland(false, kChartStayed);
    SwitchOff();
}

// Runs the scenario on a unit whose card holds the island chart.
void _RunWithTheChart(const char* scenario, void (*driver)()) {
    chart_station::ExpectRunOnChart(scenario, kChartName, IslandChart(), driver);
}

}  // namespace

TEST(ChartMapSystem, AChosenChartIsDrawnOnTheMapPage) { _RunWithTheChart("chart_map", _Run); }

TEST(ChartMapSystem, MapDataChoosesTheChartAndTheOwnMapsAgain) {
    _RunWithTheChart("chart_map_data", _MapDataRun);
}

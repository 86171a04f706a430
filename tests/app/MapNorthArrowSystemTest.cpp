// The map's north arrow in the running unit, on a track-up map of the simulator driving east
// (north points left, so the arrow stands left of its "N"): the "N" sits 21 pixels left of the
// map's right edge and 25 above its bottom; the cursor's read-out panel raises it by 36 pixels;
// a go-to moves it to x = 114, beside the go-to box, only when the map's boxes show that box.
// The label is read off the frame; the arrow's picture is not looked at.
#include <QImage>
#include <atomic>
#include <cstdio>
#include <numbers>
#include <string>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "base/geo/Position.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapViewState.h"
#include "plotter/view/MapWindowSettings.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoMapScreen = 50,
    kNoAnswer = 51,
    kNoNotice = 52,
    kNotTurned = 53,
    kLabelMisplaced = 54,
};

constexpr double kLatitude = 0.7, kLongitude = -1.4;  // radians

std::atomic<bool> gStarted{false};

// Track up without auto zoom at 5 statute miles, and the simulator driving east.
[[noreturn]] void _StartEast(int32_t) {
    tMapWindowSettings settings = DefaultMapWindowSettings(0);
    settings.orientation = kTrackUp;
    settings.autoZoom = false;
    SaveMapWindowSettings(nullptr, 0, settings);
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = tMapRangeRule::LevelMetres(18, 0);
    SaveMapViewState(nullptr, 0, state, false);
    tGroupManagerClient().PostRefreshDisplay();
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = kLatitude;
    simulator.mLongitude = kLongitude;
    simulator.mCourse = std::numbers::pi / 2;
    simulator.mSpeed = 20.0;
    simulator.mOn = true;
    gStarted.store(true);
    KeepSimulatorOn(simulator);
}

struct tMapState {
    int16_t right = 0, bottom = 0, sector = -1;
};

tMapState _MapState() {
    static tMapState state;
    ReadOnUnit(
        [] {
            state = tMapState();
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            if (const auto* page = dynamic_cast<const tMapPage*>(window.Get())) {
                tWindowLock lock(page->Mutex());
                state = {page->MapRight(), page->MapBottom(), page->NorthSector()};
            }
        },
        kNoAnswer);
    return state;
}

// Whether the frame shows the "N" as the page writes it at (x, y), in font 10 centred across and
// on its line (the page's text flags also ask for a background, which it leaves transparent):
// its ink in one grey, no other pixel of its box in that grey.
bool _LabelAt(const QImage& frame, int x, int y) {
    constexpr int32_t kCentred = kTextCentreX | kTextLineCentreY;
    const std::vector<bool> ink = frame_text::TextInk("N", 10, x, y, kCentred, kNoAnswer);
    QRect box;
    for (int row = 0; row < kHostLcdHeight; ++row)
        for (int column = 0; column < kHostLcdWidth; ++column)
            if (ink[size_t(row * kHostLcdWidth + column)]) box |= QRect(column, row, 1, 1);
    return !box.isEmpty() && frame_text::TextShown(frame, box, "N", 10, x, y, kCentred, kNoAnswer);
}

// Waits until the map has turned east up (sector 12) and shows the label 21 pixels left of the
// map's right edge and rise + 25 pixels above its bottom, or at x when x is given.
void _ExpectLabel(const char* when, int rise, int x = -1) {
    tMapState state;
    QImage frame;
    int lx = 0, ly = 0;
    const bool shown = WaitFor([&] {
        state = _MapState();
        lx = x >= 0 ? x : state.right - 21;
        ly = state.bottom - 25 - rise;
        frame = SteadyFrame(kNoAnswer);
        return state.sector == 12 && _LabelAt(frame, lx, ly);
    });
    if (shown) return;
    std::fprintf(stderr, "%s: sector %d, no \"N\" at (%d, %d)\n", when, state.sector, lx, ly);
    ReportFailureFrame(frame, "map_north_arrow_system");
    _exit(state.sector == 12 ? kLabelMisplaced : kNotTurned);
}

void _Start() {
    RunAsTask(_StartEast, "StartEast");
    if (!WaitFor([] { return gStarted.load(); })) _exit(kNoAnswer);
    CloseSimulatorNotice(kNoNotice);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
}

void _ReadoutRun() {
    WaitForFirstFrame();
    StartProbe();
    _Start();
    _ExpectLabel("cursor down", 0);
    Keys("R");
    _ExpectLabel("read-out panel", 36);
    Keys("E");
    _ExpectLabel("cursor down again", 0);
    SwitchOff();
}

std::atomic<bool> gGoTo{false};

// A go-to 20 nautical miles due east, ahead of the simulator.
[[noreturn]] void _GoEast(int32_t) {
    const tPosition ahead(
        kLatitude, kLongitude + 20.0 / 60.0 * std::numbers::pi / 180.0 / std::cos(kLatitude));
    NavigationMonitor().GoToPosition(ahead, tString("EAST"));
    gGoTo.store(true);
    ParkTask();
}

std::atomic<bool> gBoxesChosen{false};
int32_t gBoxes[2] = {};
int16_t gBoxCount = 0;

[[noreturn]] void _ChooseBoxes(int32_t) {
    tDataBoxSet set;
    set.count = gBoxCount;
    for (int16_t i = 0; i < gBoxCount; ++i) set.ids[i] = gBoxes[i];
    SaveDataBoxSet(kNoMailbox, CurrentDataBoxSet(kNoMailbox), set);
    tGroupManagerClient().PostRefreshDisplay();
    gBoxesChosen.store(true);
    ParkTask();
}

void _Boxes(std::initializer_list<int32_t> ids) {
    gBoxCount = static_cast<int16_t>(ids.size());
    std::copy(ids.begin(), ids.end(), gBoxes);
    gBoxesChosen.store(false);
    RunAsTask(_ChooseBoxes, "ChooseBoxes");
    if (!WaitFor([] { return gBoxesChosen.load(); })) _exit(kNoAnswer);
}

void _GoToBoxRun() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kNoAnswer);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    _Start();
    RunAsTask(_GoEast, "GoEast");
    if (!WaitFor([] { return gGoTo.load(); })) _exit(kNoAnswer);
    // The altitude box alone: no go-to box, the label stays at the right.
    _Boxes({2006});
    _ExpectLabel("a go-to without its box", 0);
    // The steer arrow in the set shows the go-to box: the label moves beside it.
    _Boxes({2006, 2021});
    _ExpectLabel("a go-to and its box", 0, 114);
    SwitchOff();
}

}  // namespace

TEST(MapNorthArrowSystem, TheLabelRisesOverTheCursorsReadout) {
    ExpectScenarioPasses("map_north_readout", _ReadoutRun);
}

TEST(MapNorthArrowSystem, TheLabelMovesBesideTheGoToBoxOnlyWhenItShows) {
    ExpectScenarioPasses("map_north_go_to", _GoToBoxRun);
}

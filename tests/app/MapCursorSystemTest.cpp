// The map page's cursor in the running unit: RIGHT raises the cursor (the read-out panel takes
// the bottom of the screen and the cursor is published for other pages), further RIGHT presses
// move it, and EXIT takes it down again, giving back the plain map. A zoom key held down keeps
// zooming.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "events/generator/EventGenerator.h"
#include "kernel/tasks/KernelMutex.h"
#include "plotter/pages/MapPage.h"
#include "windows/registry/PageRegistry.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNotRegistered = 50,
    kNoMapScreen = 51,
    kCursorNotRaised = 52,
    kNoPanel = 53,
    kCursorDidNotMove = 54,
    kCursorNotTakenDown = 55,
    kNotPublished = 56,
    kZoomDidNotRepeat = 57,
    kRangeNotBack = 58,
};

struct tCursorState {
    int found = 0;  // 1 map page shown, 2 something else
    bool up = false;
    int x = 0;
    bool published = false;
    double range = 0.0;
};

std::atomic<int> gAsked{0};
tCursorState gState;

void _ReadCursor(int32_t) {
    tCursorState state;
    tScreenGroup& group = GroupManager().Group();
    const int16_t index = group.Find(tMapPage::kWindow0Key);
    if (index >= 0) {
        const tRefPtr<tWindow> window = WindowOfHandle(group.Entry(index).mWindow);
        auto* page = window ? dynamic_cast<tMapPage*>(window.Get()) : nullptr;
        state.found = page ? 1 : 2;
        if (page) {
            tWindowLock lock(page->Mutex());
            state.up = page->CursorUp();
            state.x = page->CursorPoint().mX;
            state.range = page->ViewState().range;
        }
    }
    {
        tMutexLock lock(EventGenerator().Mutex());
        state.published = EventGenerator().mMapCursorFlag != 0;
    }
    gState = state;
    gAsked.store(2);
    ParkTask();
}

tCursorState _Cursor() {
    Settle();
    gAsked.store(1);
    RunAsTask(_ReadCursor, "ReadCursor");
    if (!WaitFor([] { return gAsked.load() == 2; })) _exit(kNoMapScreen);
    return gState;
}

// Rows of the bottom band that differ between the two frames.
int _ChangedBottomRows(const QImage& a, const QImage& b) {
    int rows = 0;
    for (int y = a.height() - 35; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Starts the unit and pages to the map screen.
void _ToTheMapScreen() {
    WaitForFirstFrame();
    StartProbe();
    if (!PageRegistry().HasPage(tMapPage::kWindow0Key)) _exit(kNotRegistered);
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    constexpr int kMostGroups = 12;
    tCursorState state;
    for (int step = 0; step <= kMostGroups && state.found != 1; ++step) {
        state = _Cursor();
        if (state.found == 2) break;
        if (state.found != 1) Keys("P");
    }
    if (state.found != 1) _exit(kNoMapScreen);
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
}

void _Run() {
    _ToTheMapScreen();
    tCursorState state;
    const QImage plain = RepaintedFrame();
    Keys("R");
    state = _Cursor();
    if (!state.up) _exit(kCursorNotRaised);
    const QImage raised = RepaintedFrame();
    if (_ChangedBottomRows(plain, raised) < 10) {
        ReportFailureFrame(raised, "map_cursor_system");
        _exit(kNoPanel);
    }
    state = _Cursor();
    if (!state.published) {
        std::fprintf(stderr, "cursor not published after it was raised\n");
        _exit(kNotPublished);
    }
    const int x = state.x;
    Keys("R3");
    state = _Cursor();
    if (state.x != x + 3) _exit(kCursorDidNotMove);

    Keys("E");
    state = _Cursor();
    if (state.up) _exit(kCursorNotTakenDown);
    RepaintedFrame();
    state = _Cursor();
    if (state.published) {
        std::fprintf(stderr, "cursor still published after EXIT\n");
        _exit(kNotPublished);
    }
    SwitchOff();
}

// The unit starts at its widest range: two taps of ZOOM IN zoom in two levels and two of ZOOM
// OUT come back; ZOOM IN held for a second and a half repeats (first after 800 ms, then every
// 200 ms), going in further than the two taps.
void _HeldZoomRun() {
    _ToTheMapScreen();
    const double start = _Cursor().range;
    Keys("Z2");
    const double twoTaps = _Cursor().range;
    Keys("O2");
    const double back = _Cursor().range;
    if (back != start) {
        std::fprintf(stderr, "range %g, two taps in %g, back out %g\n", start, twoTaps, back);
        _exit(kRangeNotBack);
    }
    HoldKey(kKeyZoomIn, std::chrono::milliseconds(1500));
    const double held = _Cursor().range;
    if (!(twoTaps < start) || !(held < twoTaps)) {
        std::fprintf(stderr, "range %g, two taps in %g, held %g\n", start, twoTaps, held);
        _exit(kZoomDidNotRepeat);
    }
    SwitchOff();
}

}  // namespace

TEST(MapCursorSystem, RightRaisesTheCursorAndExitTakesItDown) {
    ExpectScenarioPasses("map_cursor", _Run);
}

TEST(MapCursorSystem, AHeldZoomKeyRepeats) { ExpectScenarioPasses("map_zoom_held", _HeldZoomRun); }

// Popups leave no trace on the screen: in the running unit, the frame after a popup closes is
// the frame from before it opened; a menu whose selection has moved looks as a fresh paint of
// it with that row selected; and a message box covers what lies beneath it, its margins all in
// its own background. Each popup the unit offers now is one row of a table of key scripts
// (letters as in FrameDriver.h), driven in easy mode and again after switching to advanced.
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "FrameDriver.h"
#include "plotter/fields/DataFieldSource.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kPopupNotShown = 20,
    kTraceLeft = 21,
    kNotBackToFirstScreen = 22,
    kBoxMarginNotBackground = 23,
    kSelectionDidNotMove = 24,
    kMovedFrameNotFresh = 25,
    kWrappedFrameNotAsOpened = 26,
    kHelpNotShown = 27,
    kHelpLeftTrace = 28,
    kScreenNotFresh = 29,
    kScreensDoNotCycle = 30,
};

// Every failed check is reported; the scenario goes on and ends with the first one's code.
int gFirstFailure = 0;

void _Fail(int code, const char* label, const char* what) {
    std::fprintf(stderr, "%s: %s\n", label, what);
    std::fflush(stderr);
    if (gFirstFailure == 0) gFirstFailure = code;
}

void _SwitchOffWithResult() {
    if (gFirstFailure != 0) _exit(gFirstFailure);
    SwitchOff();
}

// A popup: the script from the first screen to the place it opens from (menus it leaves open
// are part of the picture before), the scripts that open and close it, and the script back to
// the first screen.
struct tPopupCase {
    const char* label;
    const char* to;
    const char* open;
    const char* close;
    const char* back;
    bool messageBox;
};

// A menu opened by a script, the number of its rows and the script that closes it.
struct tMenuCase {
    const char* label;
    const char* open;
    int rows;
    const char* back;
};

// Navigate Trail on the unit's empty trail: the answer closes the menus and the error box
// shows over the first screen, which comes back when it closes.
// clang-format off
constexpr tPopupCase kEasyPopups[] = {
    {"easy menu",                "",       "M",      "E", "",  false},
    {"find menu (WAYPOINT)",     "",       "W",      "E", "",  false},
    {"Software Info",            "M U",    "N",      "E", "E", true},
    {"Set Local Time error",     "M D9",   "N",      "E", "E", true},
    {"Clear Trail question",     "M D6",   "N",      "E", "E", true},
    {"Navigate Trail error",     "",       "M D5 N", "E", "",  true},
    {"Advanced Mode question",   "M D10",  "N",      "E", "E", true},
    {"Go Home error",            "W",      "N",      "E", "E", true},
};

constexpr tMenuCase kEasyMenus[] = {
    {"easy menu",            "M", 13, "E"},
    {"find menu (WAYPOINT)", "W", 5,  "E"},
};

// After "Advanced Mode": MENU on the map screen opens the map page's menu of its own rows, and
// MENU again the main menu; its rows 6, 7 and 8 open the GPS Setup, System Setup and Utilities
// menus.
constexpr tPopupCase kAdvancedPopups[] = {
    {"map page menu",               "",            "M",    "E", "",   false},
    {"main menu",                   "",            "M M",  "E", "",   false},
    {"GPS Setup menu",              "M M D6",      "R",    "E", "E",  false},
    {"System Setup menu (LEFT)",    "M M D7",      "R",    "L", "E",  false},
    {"Utilities menu (ENTER)",      "M M D8",      "N",    "E", "E",  false},
    {"find menu (WAYPOINT)",        "",            "W",    "E", "",   false},
    {"Easy Mode question",          "M M D9",      "N",    "E", "E",  true},
    {"Set Local Time error",        "M M D7 R D",  "N",    "E", "E2", true},
    {"Reset Options question",      "M M D7 R D3", "N",    "E", "E2", true},
    {"Delete All Waypts question",  "M M D7 R D4", "N",    "E", "E2", true},
    {"Software Info",               "M M D7 R U",  "N",    "E", "E2", true},
    {"GPS Auto Search question",    "M M D6 R D3", "N",    "E", "E2", true},
};

constexpr tMenuCase kAdvancedMenus[] = {
    {"map page menu",        "M",         8,  "E"},
    {"main menu",            "M M",       11, "E"},
    {"GPS Setup menu",       "M M D6 R",  13, "E2"},
    {"System Setup menu",    "M M D7 R",  10, "E2"},
    {"Utilities menu",       "M M D8 R",  5,  "E2"},
    {"find menu (WAYPOINT)", "W",         6,  "E"},
};
// clang-format on

// A message box's margins, inside its two-pixel frame and around its title, text and buttons,
// are all its background: one pixel wide around the title bar (rows 3 to 14 of the box), two
// pixels at the left, right and bottom below it.
void _CheckBoxMargins(const tPopupCase& popup, const QImage& opened) {
    const QRect box = TopPopup();
    const int x1 = box.left() + 2, x2 = box.right() - 2, y1 = box.top() + 2, y2 = box.bottom() - 2,
              titleBottom = box.top() + 14;
    const QRgb background = opened.pixel(x1, y2);
    auto margin = [&](int x, int y) {
        if (y == y1 || y >= y2 - 1 || x == x1 || x == x2) return true;
        return y > titleBottom && (x == x1 + 1 || x == x2 - 1);
    };
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (margin(x, y) && opened.pixel(x, y) != background)
                return _Fail(kBoxMarginNotBackground, popup.label,
                             "a margin pixel of the message box is not its background");
}

void _CheckPopups(const QImage& first, const tPopupCase* popups, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const tPopupCase& popup = popups[i];
        Keys(popup.to);
        const QImage before = SteadyFrame(kTraceLeft);
        Keys(popup.open);
        const QImage opened = SteadyFrame(kPopupNotShown);
        if (opened == before) _Fail(kPopupNotShown, popup.label, "nothing opened");
        if (popup.messageBox) _CheckBoxMargins(popup, opened);
        Keys(popup.close);
        if (SteadyFrame(kTraceLeft) != before)
            _Fail(kTraceLeft, popup.label, "the frame after closing is not the frame before");
        Keys(popup.back);
        if (SteadyFrame(kNotBackToFirstScreen) != first)
            _Fail(kNotBackToFirstScreen, popup.label, "the first screen did not come back");
    }
}

// Down through every row and round to the first again, then up once past the top: after each
// move the frame is the one a full repaint gives, and back at the first row it is the frame
// the menu opened with.
void _CheckMenus(const QImage& first, const tMenuCase* menus, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const tMenuCase& menu = menus[i];
        Keys(menu.open);
        const QImage opened = SteadyFrame(kSelectionDidNotMove);
        QImage previous = opened;
        for (int row = 1; row < menu.rows; ++row) {
            Keys("D");
            const QImage moved = SteadyFrame(kSelectionDidNotMove);
            if (moved == previous) _Fail(kSelectionDidNotMove, menu.label, "DOWN moved nothing");
            // A fresh paint also mends what a faulty one left; the walk goes on from it.
            previous = SteadyFrame(kMovedFrameNotFresh, true);
            if (previous != moved)
                _Fail(kMovedFrameNotFresh, menu.label, "moving down differs from a fresh paint");
        }
        Keys("D");
        if (SteadyFrame(kWrappedFrameNotAsOpened) != opened)
            _Fail(kWrappedFrameNotAsOpened, menu.label, "round to the first row, not as opened");
        Keys("U");
        const QImage last = SteadyFrame(kMovedFrameNotFresh);
        if (SteadyFrame(kMovedFrameNotFresh, true) != last)
            _Fail(kMovedFrameNotFresh, menu.label, "moving up differs from a fresh paint");
        Keys("D");
        if (SteadyFrame(kWrappedFrameNotAsOpened) != opened)
            _Fail(kWrappedFrameNotAsOpened, menu.label,
                  "back down to the first row, not as opened");
        Keys(menu.back);
        if (SteadyFrame(kNotBackToFirstScreen) != first)
            _Fail(kNotBackToFirstScreen, menu.label, "the first screen did not come back");
    }
}

// What the live parts of a page show: the clock's second, whether the clock is known, and the
// blink phase.
struct tLiveState {
    int64_t second = 0;
    uint8_t timeValid = 0;
    uint8_t blink = 0;
    bool operator==(const tLiveState&) const = default;
};

tLiveState _LiveState() {
    tLiveState state;
    ReadOnUnit(
        [&] {
            tDataFieldNavigation nav;
            DataFieldSource().ReadNavigation(&nav);
            state = {nav.utcTime.ToSeconds(), nav.timeValid, nav.blinkPhase};
        },
        kScreenNotFresh);
    return state;
}

// With one mode, the pages popup selects the next screen group and closes at once: each
// screen it brings is the frame a full repaint gives, and the groups come round to the first.
void _CheckScreenCycle(const QImage& first) {
    constexpr int kMostGroups = 12;
    for (int step = 1; step <= kMostGroups; ++step) {
        Keys("P");
        // A page's live parts (a clock, what blinks) change about once a second, and the
        // screen shows them as they were at its last composition, which can be up to a second
        // old. The pair therefore counts only when the screen was composed after a first
        // reading of what the live parts show, the fresh paint was the one composition after
        // it, and a second reading after the fresh paint finds the same.
        QImage screen, fresh;
        bool clean = false;
        for (int tries = 0; tries < 5 && !clean; ++tries) {
            const tLiveState live = _LiveState();
            const int32_t settled = CompositionsAtRest();
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            do {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                screen = Frame();
            } while (CompositionsAtRest() == settled && std::chrono::steady_clock::now() < until);
            const int32_t before = CompositionsAtRest();
            fresh = RepaintedFrame();
            clean = before != settled && CompositionsAtRest() == before + 1 &&
                    _LiveState() == live;
        }
        if (clean && fresh != screen)
            return _Fail(kScreenNotFresh, "pages popup",
                         "a screen it brought differs from a fresh paint");
        if (SteadyFrame(kScreensDoNotCycle) == first) return;
    }
    _Fail(kScreensDoNotCycle, "pages popup", "the first screen did not come round again");
}

void _PopupHelpOff(int32_t) {
    tGroupManagerClient().SetPopupHelp(0);
    ParkTask();
}

void _PopupHelpOn(int32_t) {
    tGroupManagerClient().SetPopupHelp(1);
    ParkTask();
}

void _SetPopupHelp(bool on) {
    RunAsTask(on ? _PopupHelpOn : _PopupHelpOff, on ? "PopupHelpOn" : "PopupHelpOff");
    Settle();
}

// Popup help shows three seconds after a key; a slow run must not find it in its frames.
void _StartWithoutPopupHelp() {
    WaitForFirstFrame();
    StartProbe();
    _SetPopupHelp(false);
}

void _EasyModeScenario() {
    _StartWithoutPopupHelp();
    // The first screen is the map without a fix, whose "?" blinks: frames are compared in the
    // blink's on phase.
    const QImage first = SteadyFrame(kNotBackToFirstScreen);
    _CheckPopups(first, kEasyPopups, std::size(kEasyPopups));
    _CheckMenus(first, kEasyMenus, std::size(kEasyMenus));
    _CheckScreenCycle(first);
    _SwitchOffWithResult();
}

void _AdvancedModeScenario() {
    _StartWithoutPopupHelp();
    ToAdvancedMode(kNotBackToFirstScreen);
    const QImage first = SteadyFrame(kNotBackToFirstScreen);
    _CheckPopups(first, kAdvancedPopups, std::size(kAdvancedPopups));
    _CheckMenus(first, kAdvancedMenus, std::size(kAdvancedMenus));
    _CheckScreenCycle(first);
    _SwitchOffWithResult();
}

// The help box under the selected row appears three seconds after the last key; a key the
// menu refuses (zoom in) takes it away again and leaves the menu as it was before. Help is off
// while the keys walk to the row and while the box is taken away, so that a slow run cannot
// show it early or again.
struct tHelpCase {
    const char* label;
    const char* to;
    const char* back;
};

// clang-format off
constexpr tHelpCase kHelpCases[] = {
    {"help of the easy menu's first row",  "M",    "E"},
    {"help of the easy menu's sixth row",  "M D5", "E"},
    {"help of the easy menu's last row",   "M U",  "E"},
    {"help of the find menu's third row",  "W D2", "E"},
};
// clang-format on

void _PopupHelpScenario() {
    WaitForFirstFrame();
    StartProbe();
    const QImage first = SteadyFrame(kNotBackToFirstScreen);
    for (const tHelpCase& help : kHelpCases) {
        _SetPopupHelp(false);
        Keys(help.to);
        const QImage menu = SteadyFrame(kHelpNotShown);
        _SetPopupHelp(true);
        Keys("Z");
        if (!WaitFor([&] { return LcdImage() != menu; }))
            _Fail(kHelpNotShown, help.label, "no help box appeared");
        _SetPopupHelp(false);
        Keys("Z");
        if (!WaitFor([&] { return LcdImage() == menu; }))
            _Fail(kHelpLeftTrace, help.label, "the menu did not come back as it was");
        Keys(help.back);
        if (SteadyFrame(kNotBackToFirstScreen) != first)
            _Fail(kNotBackToFirstScreen, help.label, "the first screen did not come back");
    }
    _SwitchOffWithResult();
}

TEST(PopupFramesSystem, EasyModePopupsLeaveNoTraceAndMenusMoveAsTheyRepaint) {
    ExpectScenarioPasses("popup_frames_easy", _EasyModeScenario);
}

TEST(PopupFramesSystem, AdvancedModePopupsLeaveNoTraceAndMenusMoveAsTheyRepaint) {
    ExpectScenarioPasses("popup_frames_advanced", _AdvancedModeScenario);
}

TEST(PopupFramesSystem, PopupHelpGoesWithoutTrace) {
    ExpectScenarioPasses("popup_frames_help", _PopupHelpScenario);
}

}  // namespace

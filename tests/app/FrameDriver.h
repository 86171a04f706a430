// Whole-frame steps for the emulator driver: keys pressed one at a time, each followed by a wait
// until the unit has finished with it (its rest, seen by the probe of EmulatorDriver.h), so that
// the LCD read afterwards is the frame that key leads to. Menu rows are found by their titles,
// so that a script does not depend on how many rows the product, the mode or the active page
// put before them.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>
#include <type_traits>

#include "EmulatorDriver.h"
#include "base/servers/KeyServer.h"
#include "events/generator/EventGenerator.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelLock.h"
#include "windows/base/Window.h"
#include "windows/base/WindowHandle.h"
#include "windows/groups/GroupManager.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/menus/MenuListWindow.h"
#include "windows/menus/MenuServer.h"

namespace emulator_driver {

// Presses and releases the keys of a script in turn, letting the unit come to rest after each.
// A script is a list of key letters, each optionally followed by a count: M MENU, E EXIT,
// N ENTER, U up, D down, L left, R right, P PAGES, W WAYPOINT, Z zoom in, O zoom out; blanks
// are ignored.
// "M D6 R" opens the menu, moves down six rows and presses RIGHT.
inline void Keys(const char* script) {
    static constexpr struct {
        char letter;
        int32_t key;
    } kLetters[] = {{'M', kKeyMenu},     {'E', kKeyExit},   {'N', kKeyEnter},  {'U', kKeyUp},
                    {'D', kKeyDown},     {'L', kKeyLeft},   {'R', kKeyRight},  {'P', kKeyPages},
                    {'W', kKeyWaypoint}, {'Z', kKeyZoomIn}, {'O', kKeyZoomOut}};
    for (const char* c = script; *c;) {
        int32_t key = -1;
        for (const auto& row : kLetters)
            if (row.letter == *c) key = row.key;
        ++c;
        if (key < 0) continue;
        int count = 0;
        while (*c >= '0' && *c <= '9') count = count * 10 + (*c++ - '0');
        for (int i = 0; i < (count > 0 ? count : 1); ++i) {
            PressKey(key);
            Settle();
        }
    }
}

// Presses a key, keeps it down for the time given and releases it; the unit then comes to rest.
inline void HoldKey(int32_t key, std::chrono::milliseconds time) {
    IrqEnter();
    EmulatorHooks().keyPress(key);
    IrqLeave();
    std::this_thread::sleep_for(time);
    IrqEnter();
    EmulatorHooks().keyRelease(key);
    IrqLeave();
    Settle();
}

// The rectangle of the topmost popup once the unit is at rest; empty without popups.
inline QRect TopPopup() {
    Settle();
    return probe::gTopPopup;
}

// The simulator's "Simulator Mode" notice comes up with its first simulated fix and would take
// the keys meant for a page: waits for a popup to show and closes what is up.
inline void CloseSimulatorNotice(int failCode) {
    if (!WaitFor([] { return !TopPopup().isEmpty(); })) _exit(failCode);
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
}

// The key of the topmost popup once the unit is at rest; {-1, -1} without popups.
inline tWindowKey TopPopupKey() {
    Settle();
    return probe::gTopKey;
}

// The frame on the LCD once the unit is at rest.
inline QImage Frame() {
    Settle();
    return LcdImage();
}

// How many times GroupManager had composed the screen when the unit last came to rest.
inline int32_t CompositionsAtRest() { return probe::gCompositions.load(); }

// The frame after a full recomposition of the screen, as Screen Copy asks for.
inline QImage RepaintedFrame() {
    Settle();
    IrqEnter();
    EmulatorHooks().requestRedraw(2);
    IrqLeave();
    return Frame();
}

namespace screen_probe {
inline tWindowKey gKey{};
inline std::atomic<int> gShown{-1};  // -1 not read yet, else 0 or 1

[[noreturn]] inline void ReadScreen(int32_t) {
    gShown.store(GroupManager().Group().Find(gKey) >= 0 ? 1 : 0);
    ParkTask();
}
}  // namespace screen_probe

// Whether the current screen group holds a window of this key, read by a unit task once the
// unit is at rest; the scenario exits with failCode when the task does not answer.
inline bool ScreenShown(const tWindowKey& key, int failCode) {
    Settle();
    screen_probe::gKey = key;
    screen_probe::gShown.store(-1);
    RunAsTask(screen_probe::ReadScreen, "ReadScreen");
    if (!WaitFor([] { return screen_probe::gShown.load() >= 0; })) _exit(failCode);
    return screen_probe::gShown.load() == 1;
}

// The window of this key in the current screen group, or none; read on a unit task or under
// the kernel lock.
inline tRefPtr<tWindow> ScreenWindow(const tWindowKey& key) {
    tScreenGroup& group = GroupManager().Group();
    const int16_t index = group.Find(key);
    return index < 0 ? tRefPtr<tWindow>() : WindowOfHandle(group.Entry(index).mWindow);
}

// Closes the popups and presses PAGES until the screen with a window of this key shows; the
// scenario exits with failCode when no screen of the cycle has one.
inline void ToScreen(const tWindowKey& key, int failCode) {
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    constexpr int kMostGroups = 12;
    for (int step = 0; step <= kMostGroups; ++step) {
        if (ScreenShown(key, failCode)) return;
        Keys("P");
    }
    _exit(failCode);
}

namespace read_probe {
inline tKernelEventFlags* gAsk = nullptr;
inline std::atomic<const std::function<void()>*> gRead{nullptr};  // set before the ask
inline std::atomic<bool> gDone{false};

[[noreturn]] inline void ReadTask(int32_t) {
    for (;;) {
        gAsk->Wait();
        (*gRead.load())();
        gDone.store(true);
    }
}
}  // namespace read_probe

// Runs read on a long-lived unit task (so that it may take the unit's locks) once the unit is at
// rest, and waits for it; exits with failCode when the task does not answer. One task, made on
// first use, serves every read of the process: a walk reads after every key, and tasks of the
// unit never end.
inline void ReadOnUnit(const std::function<void()>& read, int failCode) {
    static tKernelEventFlags ask(1);
    if (!read_probe::gAsk) {
        read_probe::gAsk = &ask;
        IrqEnter();
        MakeTaskReady(CreateTask(60, read_probe::ReadTask, nullptr, 8192, "ReadOnUnit"));
        IrqLeave();
    }
    Settle();
    read_probe::gRead.store(&read);
    read_probe::gDone.store(false);
    IrqEnter();
    read_probe::gAsk->Set(1);
    IrqLeave();
    if (!WaitFor([] { return read_probe::gDone.load(); })) _exit(failCode);
}

// Waits until the page that read describes satisfies condition: read returns a view of the
// unit (filled by ReadOnUnit) whose page member tells whether the page is still the top popup.
// False when the page is gone or another popup came over it, or after 30 seconds.
template <typename View>
bool PageUntil(View (*read)(),
               const std::type_identity_t<std::function<bool(const View&)>>& condition) {
    bool onPage = true;
    WaitFor([&] {
        const View view = read();
        onPage = view.page;
        return !view.page || condition(view);
    });
    return onPage && condition(read());
}

// One key on the page, then the wait until the page shows its effect.
template <typename View>
bool PageKey(View (*read)(), int32_t key,
             const std::type_identity_t<std::function<bool(const View&)>>& effect) {
    PressKey(key);
    return PageUntil(read, effect);
}

// EventGenerator's blink phase (1 on, 0 off), read by a unit task once the unit is at rest.
inline int BlinkPhase(int failCode) {
    static std::atomic<int> phase{-1};
    ReadOnUnit([] { phase.store(EventGenerator().BlinkPhase()); }, failCode);
    return phase.load();
}

// The frame at rest in the blink's on phase. Whatever blinks on a screen (the "?" on the map's
// position marker without a fix, data fields without a fix) then looks the same in two such
// frames, so a screen shown again compares equal to itself.
// With repaint, the frame after a full recomposition (RepaintedFrame).
inline QImage SteadyFrame(int failCode, bool repaint = false) {
    QImage frame;
    if (!WaitFor([&] {
            if (BlinkPhase(failCode) != 1) return false;
            frame = repaint ? RepaintedFrame() : Frame();
            return BlinkPhase(failCode) == 1;
        }))
        _exit(failCode);
    return frame;
}

namespace menu_probe {
inline const char* gTitle = nullptr;  // null: only the top menu is read
inline std::atomic<bool> gRead{false};
inline int32_t gTopMenu = -1;  // written before gRead, read after it
inline int gSteps = -1;        // DOWN presses to the row, -1 without such a row

[[noreturn]] inline void ReadMenu(int32_t) {
    gTopMenu = TheMenuServer().GetTopMenu();
    gSteps = -1;
    const tGroupEntry* top = GroupManager().Popups().Top();
    const tRefPtr<tWindow> window = top ? WindowOfHandle(top->mWindow) : tRefPtr<tWindow>();
    const auto* menu = dynamic_cast<const tMenuListWindow*>(window.Get());
    if (gTitle && menu) {
        const tString plain(gTitle);
        tString more(plain);
        for (int i = 0; i < 3; ++i) more.AppendChar('.');
        const int count = menu->RowCount();
        for (int16_t row = 0; row < count && gSteps < 0; ++row) {
            const tRefPtr<tWindow> rowWindow = WindowOfHandle(menu->Row(row));
            const auto* item = dynamic_cast<const tMenuItemWindow*>(rowWindow.Get());
            if (item && (item->ItemTitle() == plain || item->ItemTitle() == more))
                gSteps = (row - menu->SelectedRow() + count) % count;
        }
    }
    gRead.store(true);
    ParkTask();
}

// Reads the open menu once the unit is at rest; exits with failCode when the task does not
// answer.
inline void Read(const char* title, int failCode) {
    Settle();
    gTitle = title;
    gRead.store(false);
    RunAsTask(ReadMenu, "ReadMenu");
    if (!WaitFor([] { return gRead.load(); })) _exit(failCode);
}
}  // namespace menu_probe

// Opens the main menu from a screen without menus: MENU opens the menu of the page's own rows
// first when the active page registered some, and MENU again the main menu.
inline void OpenMainMenu(int failCode) {
    constexpr int32_t kMainMenu = 1;
    Keys("M");
    menu_probe::Read(nullptr, failCode);
    if (menu_probe::gTopMenu != kMainMenu) Keys("M");
    menu_probe::Read(nullptr, failCode);
    if (menu_probe::gTopMenu != kMainMenu) _exit(failCode);
}

// Moves the selection of the open menu down to the row titled title (a row's trailing "..." is
// not compared), so that a script need not count rows, whose number depends on the product,
// the mode and what the active page registered. Exits with failCode when the open menu has no
// such row.
inline void SelectMenuRow(const char* title, int failCode) {
    menu_probe::Read(title, failCode);
    if (menu_probe::gSteps < 0) _exit(failCode);
    for (int i = 0; i < menu_probe::gSteps; ++i) {
        PressKey(kKeyDown);
        Settle();
    }
}

// From easy mode: "Advanced Mode" of the main menu and "Yes" to its question.
inline void ToAdvancedMode(int failCode);

// Opens the main menu and walks a path of row titles: RIGHT opens the submenu of every row but
// the last, on which the selection stays. "System Setup", "Com Port" selects the Com Port row
// of the System Setup menu.
inline void MainMenuPath(std::initializer_list<const char*> titles, int failCode) {
    OpenMainMenu(failCode);
    const char* const* last = titles.end() - 1;
    for (const char* const* title = titles.begin(); title != titles.end(); ++title) {
        SelectMenuRow(*title, failCode);
        if (title != last) Keys("R");
    }
}

inline void ToAdvancedMode(int failCode) {
    MainMenuPath({"Advanced Mode"}, failCode);
    Keys("N L N");
}

}  // namespace emulator_driver

/*
 * Drives the running unit by key presses and records what comes up as pictures and text findings.
 * ReadScreen takes a snapshot of the top window and the open menu, and the walking methods press a
 * key, take a new snapshot and decide from that, so no screen state is kept between steps.
 * Findings gather in mFindings shot by shot until Finish sorts them into known and new and picks
 * the exit code. Lost can end the process from the middle of a walk, so code after a call to it
 * may assume success.
 */
#include "GalleryWalk.h"

#include <atomic>
#include <cstdio>
#include <fstream>

#include "OfferedTexts.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuItem.h"

namespace gallery {

namespace {

constexpr int kMostExits = 8;

// Fills the view under the window's mutex, so title, focus, controls and rows belong to one
// moment. The caller has already set popups and below, which this leaves alone.
void _ReadWindow(const tRefPtr<tWindow>& window, tScreenView* view) {
    tWindowLock lock(window->Mutex());
    view->top = window->mKey;
    for (tRefPtr<tWindow> parent = window->Parent(); parent; parent = parent->Parent())
        view->ancestors.push_back(parent->mKey);
    view->title = Utf8Text(window->mTitle);
    view->focus = window->mFocus;
    view->editing = window->mEditing != 0;
    view->singleField = window->mSingleField != 0;
    // Empty slots are skipped, so a position in controls is not a slot number; that is why each
    // entry carries its slot.
    for (int16_t slot = 0; slot < window->mControlCount; ++slot) {
        const tControl* control = window->ControlAt(slot);
        if (!control) continue;
        view->controls.push_back(
            {slot, control->GetType(), control->mVisible != 0, control->mInteractive != 0});
    }
    // A window that is not a menu leaves rows empty, and ReadScreen then keeps the menu id at -1.
    const auto* menu = dynamic_cast<const tMenuListWindow*>(window.Get());
    if (!menu) return;
    for (int16_t row = 0; row < menu->RowCount(); ++row) {
        const tRefPtr<tWindow> rowWindow = WindowOfHandle(menu->Row(row));
        // A row without a window still gets an entry, -1, so that indices in rows stay equal to
        // the menu's row numbers. SelectItem counts its key presses from them.
        view->rows.push_back(rowWindow ? rowWindow->mKey.mWindowId : -1);
    }
    view->selected = menu->SelectedRow();
    for (int16_t page = 0; page < menu->PageCount(); ++page)
        view->pageLast.push_back(menu->PageLastRow(page));
}

}  // namespace

tScreenView ReadScreen() {
    tScreenView view;
    // The lambda fills the local view by reference, so this relies on ReadOnUnit returning only
    // once the lambda has run.
    ReadOnUnit(
        [&view] {
            tGroupManager& manager = GroupManager();
            view.popups = manager.Popups().Count();
            const int16_t active = manager.Group().Active();
            // The active index may be negative or past the end; screen is then null, and without
            // popups the view keeps its defaults.
            const tGroupEntry* screen = active >= 0 && active < manager.Group().Count()
                                            ? &manager.Group().Entry(active)
                                            : nullptr;
            tRefPtr<tWindow> window;
            if (const tGroupEntry* top = manager.Popups().Top()) {
                window = WindowOfHandle(top->mWindow);
                // The top popup is the last entry, so the one under it is at count - 2: with three
                // popups that is entry 1. A single popup stands directly over the active screen.
                const tGroupEntry* below =
                    view.popups > 1 ? &manager.Popups().Entry(static_cast<int16_t>(view.popups - 2))
                                    : screen;
                if (below) view.below = below->mKey;
            } else if (screen) {
                window = WindowOfHandle(screen->mWindow);
            }
            if (window) _ReadWindow(window, &view);
            if (!view.rows.empty()) view.menu = TheMenuServer().GetTopMenu();
            view.depth = TheMenuServer().GetMenuDepth();
        },
        kWalkLost);
    return view;
}

bool ShowsPage(const tScreenView& view, const tWindowKey& page) {
    if (SameWindowKey(view.top, page)) return true;
    for (const tWindowKey& ancestor : view.ancestors)
        if (SameWindowKey(ancestor, page)) return true;
    // For an alarm only the window directly below is compared, not that window's ancestors.
    return view.top.mCategory == kCategoryAlarm && SameWindowKey(view.below, page);
}

std::string ItemTitle(int32_t item) {
    const tMenuItemRecord* record = FindMenuItemRecord(item);
    return record && record->title[0] ? record->title[0] : "item " + std::to_string(item);
}

bool IsEntry(int32_t type) { return type >= 15 && type <= 19; }

// The home key and title are read last, after the language change has settled, because
// ToFirstScreen compares the title literally and a title in the earlier language would not match
// again. mLanguage is declared before mShots, so it is already set when the folder is chosen.
tWalk::tWalk(const char* section)
    : mLanguage(GalleryLanguage()), mShots(GalleryFolder(mLanguage), section) {
    if (mLanguage != 0) {
        const int32_t language = mLanguage;
        ReadOnUnit([language] { tGroupManagerClient().SetLanguage(language); }, kWalkLost);
        Settle();
    }
    // Popup help shows after three seconds without a key, which a slow machine's walk reaches
    // now and then: it is off, so that every run shoots the same screens, and photographed on
    // purpose where a walk asks for it.
    SetPopupHelp(false);
    const tScreenView home = ReadScreen();
    mHome = home.top;
    mHomeTitle = home.title;
}

void tWalk::Shot(const std::string& name) {
    // The offered texts are painted before the Reset, so that the findings taken after the repaint
    // come from the frame that is photographed.
    std::vector<tTextFinding> offered = NewOfferedFindings();
    mCheck.Reset();
    const QImage frame = RepaintedFrame();
    std::vector<tTextFinding> findings = mCheck.Findings();
    const std::string label = mShots.Add(name, frame);
    mFindings.emplace_back(label, std::move(findings));
    if (!offered.empty()) mFindings.emplace_back(label + " (offered)", std::move(offered));
}

void tWalk::Shot(const std::string& name, const tWindowKey& page) {
    WaitForPage(page, name);
    Shot(name);
}

void tWalk::WaitForPage(const tWindowKey& page, const std::string& name) {
    if (WaitFor([&page] { return ShowsPage(ReadScreen(), page); })) return;
    Lost("\"" + name + "\" does not show its page " + std::to_string(page.mCategory) + "-" +
         std::to_string(page.mWindowId));
}

std::vector<tTextFinding> tWalk::NewOfferedFindings() {
    std::vector<tTextFinding> offered;
    ReadOnUnit(
        [&offered] {
            tGroupManager& manager = GroupManager();
            std::vector<tRefPtr<tWindow>> windows;
            for (int16_t i = 0; i < manager.Group().Count(); ++i)
                windows.push_back(WindowOfHandle(manager.Group().Entry(i).mWindow));
            for (int16_t i = 0; i < manager.Popups().Count(); ++i)
                windows.push_back(WindowOfHandle(manager.Popups().Entry(i).mWindow));
            for (const tRefPtr<tWindow>& window : windows) {
                // The handles were turned into references beforehand; a handle that gave no window
                // is passed over here.
                if (!window) continue;
                tWindowLock lock(window->Mutex());
                for (tTextFinding& f : OfferedTextFindings(*window))
                    offered.push_back(std::move(f));
            }
        },
        kWalkLost);
    // The predicate also does the recording: insert reports false for a key already in the set,
    // and that finding is dropped. The same controls are measured again at each shot, so without
    // this a finding would be repeated under each label.
    std::erase_if(offered, [this](const tTextFinding& f) {
        return !mOfferedSeen
                    .insert(f.page + "|" + f.part + "|" + f.KindName() + "|" + f.text + "|" +
                            f.other)
                    .second;
    });
    return offered;
}

// Reads before each press, so no key is sent when the walk is already home. After eight presses it
// returns without a report; OpenMenuPath notices a failure by not reaching the main menu.
void tWalk::ToFirstScreen() {
    for (int i = 0; i < kMostExits; ++i) {
        const tScreenView view = ReadScreen();
        if (view.popups == 0 && SameWindowKey(view.top, mHome) && view.title == mHomeTitle) return;
        Keys("E");
    }
}

void tWalk::SetPopupHelp(bool on) {
    ReadOnUnit([on] { tGroupManagerClient().SetPopupHelp(on ? 1 : 0); }, kWalkLost);
    Settle();
}

bool tWalk::ShotWithPopupHelp(const std::string& name, const char* keys, tWindowKey expected) {
    SetPopupHelp(true);
    Keys(keys);
    // A negative category, the default argument, accepts whatever window is on top. Otherwise the
    // screen is read afresh on each call.
    const auto onTop = [expected] {
        return expected.mCategory < 0 || SameWindowKey(ReadScreen().top, expected);
    };
    if (!onTop()) {
        SetPopupHelp(false);
        return false;
    }
    // Atomic because the lambda handed to the unit writes it while this function reads it.
    std::atomic<bool> shown{false};
    const bool appeared = WaitFor(
        [&shown] {
            ReadOnUnit([&shown] { shown = GroupManager().Keys().PopupHelpShown(); }, kWalkLost);
            return shown.load();
        },
        std::chrono::seconds(30));
    if (!appeared) Lost("no popup help");
    // Checked a second time because another window may have come up during the wait for the help.
    if (!onTop()) {
        SetPopupHelp(false);
        return false;
    }
    Shot(name);
    SetPopupHelp(false);
    return true;
}

bool tWalk::SelectItem(int32_t item) {
    const tScreenView view = ReadScreen();
    const int count = static_cast<int>(view.rows.size());
    for (int row = 0; row < count; ++row) {
        if (view.rows[row] != item) continue;
        // DOWN is taken to wrap from the last row to the first. With 10 rows, row 8 selected and
        // the item in row 1, (1 - 8 + 10) % 10 gives 3 presses: rows 9, 0, 1. The row already
        // selected needs none.
        for (int step = 0; step < (row - view.selected + count) % count; ++step) Keys("D");
        return true;
    }
    return false;
}

bool tWalk::FocusOn(int16_t slot) {
    const tScreenView start = ReadScreen();
    // Two rounds of the controls plus two spare presses: 5 controls allow 12. The bound ends the
    // search when the focus never lands on the slot.
    const size_t presses = 2 * start.controls.size() + 2;
    for (size_t i = 0; i < presses; ++i) {
        const tScreenView view = ReadScreen();
        if (!SameWindowKey(view.top, start.top)) return false;
        if (view.focus == slot) return true;
        Keys("D");
    }
    return false;
}

void tWalk::OpenMenuPath(const std::vector<int32_t>& path) {
    // MENU opens the page's own menu first when the page registered rows, MENU again the main
    // menu. Just after the interface restarts (a change of mode) the page may not have told
    // the menus yet that it has rows of its own, and MENU in its menu beeps: then the walk
    // starts again from the screen.
    constexpr int32_t kMainMenu = 1;
    constexpr int kTries = 5;
    ToFirstScreen();
    for (int i = 0; i < kTries && ReadScreen().menu != kMainMenu; ++i) {
        if (i > 0) ToFirstScreen();
        Keys("M");
        // The second press is sent only if the first did not already lead to the main menu, as it
        // does on a page without a menu of its own.
        if (ReadScreen().menu != kMainMenu) Keys("M");
    }
    if (ReadScreen().menu != kMainMenu) Lost("no main menu");
    for (size_t i = 0; i < path.size(); ++i) {
        if (!SelectItem(path[i])) Lost("no row \"" + ItemTitle(path[i]) + "\" in the menu");
        // For a path of two items this selects the first, presses RIGHT once, then selects the
        // second and stops there, leaving it unopened.
        if (i + 1 < path.size()) Keys("R");
    }
}

void tWalk::EditEntries(const std::string& name) {
    const tScreenView start = ReadScreen();
    // A window that opened editing (a single field, a name dialog) was shot as it opened.
    if (start.singleField || start.editing) return;
    std::set<int16_t> entries;
    for (const tControlView& c : start.controls)
        if (IsEntry(c.type) && c.visible && c.interactive) entries.insert(c.slot);
    std::set<int16_t> edited;
    const auto same = [&start](const tScreenView& view) {
        return SameWindowKey(view.top, start.top);
    };
    // The focus goes round the controls with DOWN; twice their number of presses reach every
    // control the walk of the neighbours reaches.
    const size_t presses = 2 * start.controls.size() + 2;
    for (size_t i = 0; i < presses && edited.size() < entries.size(); ++i) {
        const tScreenView view = ReadScreen();
        if (!same(view) || view.editing) return;
        if (entries.count(view.focus) && !edited.count(view.focus)) {
            // Marked before the key is pressed, so a box that does not go into editing is not
            // tried again when the focus comes round.
            edited.insert(view.focus);
            Keys("N");
            const tScreenView editing = ReadScreen();
            // If the key opened another window, the walk stops here, since further presses would
            // go to that window.
            if (!same(editing)) return;
            if (editing.editing) {
                Shot(name + " editing " + std::to_string(view.focus));
                Keys("E");
            }
        }
        Keys("D");
    }
}

// The state is read and printed before the shot, so the message describes the screen as it was
// when the walk failed. The one-argument Shot does not wait for a page and so cannot lead back
// here. The findings gathered so far are not written.
void tWalk::Lost(const std::string& what) {
    const tScreenView view = ReadScreen();
    std::fprintf(stderr, "gallery: %s (popups %d, top window %d-%d, menu %d)\n", what.c_str(),
                 view.popups, view.top.mCategory, view.top.mWindowId, view.menu);
    std::fflush(stderr);
    Shot("where the walk was lost");
    mShots.WriteSheets();
    _exit(kWalkLost);
}

void tWalk::Finish(const std::vector<tKnownFinding>& known) {
    bool unknown = false;
    std::ofstream report(mShots.Folder() + "/" + mShots.Section() + "-findings.txt");
    for (const auto& [label, findings] : mFindings) {
        for (const tTextFinding& f : findings) {
            const bool isKnown = IsKnown(f, known);
            const std::string line = (isKnown ? "known " : "NEW   ") + label + ": " + f.Describe();
            report << line << "\n";
            if (!isKnown) {
                unknown = true;
                std::fprintf(stderr, "%s\n", line.c_str());
            }
        }
    }
    // Closed before the stream is tested, so that a failure while flushing counts too; _exit would
    // not run the destructor that closes it.
    report.close();
    const bool written = mShots.WriteSheets() && static_cast<bool>(report);
    std::fflush(stderr);
    // New findings win over a failed write: when both happen, the exit code is kTextsDoNotFit.
    if (unknown) _exit(kTextsDoNotFit);
    if (!written) _exit(kFilesNotWritten);
    SwitchOff();
    // The function must not return, and pause() does so after a handled signal, hence the loop.
    for (;;) pause();
}

}  // namespace gallery

// The walk of the page gallery: drives the running unit by its keys (and opens the factory's
// pages by key), photographs every screen after a full repaint, and runs the text-fit check on
// it. Menus are walked by their rows' item ids and named by the items' English titles, so the
// walk and its names are the same in every language.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "GalleryShots.h"
#include "TextFitCheck.h"

namespace gallery {

using namespace emulator_driver;

// Exit codes of a walk's process.
enum : int {
    kWalkLost = 60,       // the unit did not answer, or a menu row was not where it should be
    kTextsDoNotFit = 61,  // the text-fit check found texts that are not on the known list
    kFilesNotWritten = 62,
};

struct tControlView {
    int16_t slot = 0;
    int32_t type = 0;
    bool visible = false;
    bool interactive = false;
};

// What the screen shows once the unit is at rest: the top popup (or, without popups, the
// active window of the screen group), its controls, and the open menu.
struct tScreenView {
    int popups = 0;
    tWindowKey top{-1, -1};
    std::vector<tWindowKey> ancestors;  // of that window: its parent, the parent's parent...
    tWindowKey below{-1, -1};           // the window under the top popup
    std::string title;                  // of that window: a map page in a mode shows the mode's
    std::vector<tControlView> controls;
    int16_t focus = -1;
    bool editing = false;
    bool singleField = false;
    // The open menu: its id, the depth of the menu stack, the item ids of its rows, the
    // selected row and the last row of each page.
    int32_t menu = -1;
    int depth = 0;
    std::vector<int32_t> rows;
    int selected = 0;
    std::vector<int> pageLast;
};

tScreenView ReadScreen();

// Whether the screen shows the page of the key: it is the window on top, or the window on top
// is one the page opened (a dialog, a message box), or an alarm stands over the page.
bool ShowsPage(const tScreenView& view, const tWindowKey& page);

// The English title of a menu item.
std::string ItemTitle(int32_t item);

// The entry control types of the layouts (formatted, number, coordinate, time, text).
bool IsEntry(int32_t type);

class tWalk {
public:
    // Sets the unit's language (0 keeps English) and starts the shots of this section.
    explicit tWalk(const char* section);

    // A full repaint of the screen, written as a shot and checked for texts that do not fit,
    // with the texts that the controls of the windows on the screen offer besides (every choice
    // and every row, OfferedTexts.h), each finding among those once a walk.
    void Shot(const std::string& name);
    // The same once the screen shows the page the shot is named after; the walk is lost when it
    // does not come within half a minute (a page may open only when a search or a reply it
    // waits for ends, after the unit first comes to rest).
    void Shot(const std::string& name, const tWindowKey& page);
    // Waits until the screen shows the page; the walk is lost when it does not.
    void WaitForPage(const tWindowKey& page, const std::string& name);
    // Popup help on or off; the walks run with it off.
    void SetPopupHelp(bool on);
    // Switches popup help on and presses the keys; waits for the help to show (three seconds
    // after the last key is released), shoots it and switches it off again. With a window key:
    // false, and no shot, when the keys did not leave that window on top (something else came
    // up over it, or took it away), so that the walk can go there again.
    bool ShotWithPopupHelp(const std::string& name, const char* keys,
                           tWindowKey expected = {-1, -1});
    // EXIT until no popup is left and the screen the walk started from shows again (a few
    // presses at most).
    void ToFirstScreen();
    // The main menu, then each item's row: RIGHT into a submenu for all but the last, on which
    // the selection stays. Exits when a row is missing.
    void OpenMenuPath(const std::vector<int32_t>& path);
    // Moves the selection of the open menu to the row of the item; false without such a row.
    bool SelectItem(int32_t item);
    // DOWN until the focus of the window on top is on the control in the slot; false when it
    // does not get there (a hidden control).
    bool FocusOn(int16_t slot);
    // In the window on top: each entry box the focus reaches is opened for editing, shot and
    // closed again. Windows without entries, and single-field windows (already editing), are
    // left alone.
    void EditEntries(const std::string& name);
    // Shoots the screen, writes the sheets so far, says what went wrong and exits with
    // kWalkLost.
    [[noreturn]] void Lost(const std::string& what);
    // Writes the sheets and the findings; exits with kTextsDoNotFit when any finding is not
    // known, or with kFilesNotWritten; otherwise switches the unit off.
    [[noreturn]] void Finish(const std::vector<tKnownFinding>& known);

    int32_t Language() const { return mLanguage; }

private:
    // The findings among the texts offered by the controls of the windows on the screen that
    // the walk has not reported yet.
    std::vector<tTextFinding> NewOfferedFindings();

    int32_t mLanguage = 0;
    // The active window of the first screen, and its title.
    tWindowKey mHome{-1, -1};
    std::string mHomeTitle;
    tGalleryShots mShots;
    tTextFitCheck mCheck;
    tInstalledTextObserver mInstalled{&mCheck};
    std::set<std::string> mOfferedSeen;
    // Each shot's label with the findings on it.
    std::vector<std::pair<std::string, std::vector<tTextFinding>>> mFindings;
};

}  // namespace gallery

// The page gallery: every screen of the unit as a user reaches it, written as PNG files and
// contact sheets under build/gallery/<language>/, with the text-fit check on every screen.
// Each section walks in a unit of its own (fresh settings and user data), so the sections run
// side by side:
// - menus: every menu and submenu, easy and advanced, page by page to its last row, and the
//   pages popup;
// - one section per group of menu rows: each row chosen, and what it opens (page, question,
//   notice) with its entry boxes shown and being edited;
// - factory pages: every page and popup of the window factory, opened by its key;
// - alarms: every alarm's popup.
// A section fails when a text of the unit does not fit its control, lies over or touches
// another one, or runs into a line, frame, symbol or arrow of its window, unless the finding is
// on the known list below.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GalleryWalk.h"
#include "events/alarms/Alarms.h"
#include "pages/dialogs/TrailStylePage.h"
#include "pages/setup/ConfigureLoranPage.h"
#include "pages/setup/ConfigureMapFixPage.h"
#include "pages/setup/CoordSystemPage.h"
#include "pages/setup/DaylightSavingPage.h"
#include "pages/setup/TimeSettingsPage.h"
#include "pages/trails/EditTrailPage.h"
#include "support/MapFileWriter.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuItem.h"
#include "windows/registry/WindowFactoryKeys.h"

namespace {

using namespace gallery;

// Findings known to be open, each {class of the window that draws the text, the text, the part,
// the kind} as shell patterns. Take an entry off when its page is mended: the walk then fails
// if the text comes back. Kept in English; a walk in another language lists what its own texts
// add.
// clang-format off
const std::vector<tKnownFinding> kKnownOpenFindings = {
    // Texts wider than the control the layout gives them, in the control's own font: the Browse
    // Files size column (46 pixels, font 11: "bytes" after a size, other languages write a
    // unit symbol), the Initialize GPS month drop-down (55 pixels beside its arrow: the long
    // month names of every language) and time entry (75 pixels, entry font 20), and the Screen
    // page's "+" labels (10 pixels high, font 11).
    {"tBrowseFilesPage",         "* bytes"},
    {"tInitializeGpsPage",       "*", "control 0 type 7"},
    {"tInitializeGpsPage",       "??:??:?? ?M"},
    {"tScreenPage",              "+"},
    // Datum names wider than the list, which scrolls sideways to show the rest.
    {"tMapDatumPage",            "*"},
    // Rows and choices that no walk shows but the controls offer, wider than the room the
    // control gives them in its own font: the Data Viewer's tree leaves a data field's row, past
    // its group's indent and its check mark, 93 pixels of font 11; the Daylight Saving page's
    // Country list is narrower than this rule, in its open list beside the scroll bar of the 26
    // rules and in its value box beside the arrow.
    {"tDataViewerPage",          "Total Distance",        "control 0 type 22"},
    {"tDaylightSavingPage",      "Former states of USSR", "control 0 type 7"},
    // The Loran chains, "GRI" and the chain's number before its name, are wider than the
    // Configure Loran TD page's 170-pixel Loran Chain list leaves them beside its arrow.
    {"tConfigureLoranPage",      "GRI *",                 "control 0 type 7"},
    // The Daylight Saving page opens with its one list open, as a page with a single field is
    // edited at once: the open list lies over the rule's texts below it, and its frame runs
    // down the beginning text's first column.
    {"tDaylightSavingPage",      "*",  "control 0 type 7",  "over"},
    {"tDaylightSavingPage",      "*",  "control 2 type 1",  "mark"},
    // Satellites close together in the sky: their numbers stand at their sky positions, the
    // later one on its own background over the earlier.
    {"tSatellitePage",           "[0-9]*"},
    // Texts that the layout itself sets against a mark, in every language: the blinking "?" of
    // no fix stands on the present-position mark; the compass pointer turns over the rose's
    // letters; a tree's branch line runs up to its node's text on its left; the Edit Route page's action
    // selector starts on the title bar's last row, where a descender of the Russian title
    // stands (no short wording of it without one).
    {"tMapPage",                 "?",  "window",            "mark"},
    {"tNavigationPage",          "?",  "window",            "mark"},
    {"tCompassPage",             "?",  "window",            "mark"},
    {"*",                        "*",  "control * type 22", "mark left"},
    {"tEditRoutePage",           "Изм. маршрут", "title",   "mark"},
};
// clang-format on

constexpr int32_t kAdvancedModeItem = 2046;
constexpr int32_t kFirstDataField = 2000;
constexpr int32_t kLastDataField = 2035;
constexpr tWindowKey kSystemInfo{kCategoryPage, 6};
// The software update window belongs to the PC link's own screen: opened over another screen it
// closes every popup, itself too, and leaves nothing of its own to photograph.
constexpr tWindowKey kSoftwareUpdate{kCategoryApplication, 2};
constexpr tWindowKey kCoordSystem{kCategoryPage, 2002};
constexpr int kMostScreens = 8;
constexpr int32_t kRoutePlanningItem = 2002;
constexpr int32_t kMapDataItem = 2038;
constexpr tWindowKey kMapDataPage{kCategoryPage, 2044};
constexpr int kMostAttempts = 3;
constexpr int32_t kMyTrailsItem = 2025;
constexpr int32_t kBrowseFilesItem = 9;
constexpr int32_t kMyWaypointsItem = 2042;
constexpr int32_t kMapPlacesItem = 2043;
constexpr int32_t kFindStreetsItem = 2037;
constexpr int32_t kFindAddressItem = 2041;
constexpr int32_t kAlarmCount = 38;  // alarm ids 0 to 37

const tMenuItemRecord* _Record(int32_t item) { return FindMenuItemRecord(item); }

bool _IsSubmenu(int32_t item) {
    const tMenuItemRecord* record = _Record(item);
    return record && record->kind == kMenuSubmenu;
}

// The menu reached by the path: the main menu for an empty path, else the submenu of the
// path's last row.
void _OpenMenu(tWalk& walk, const std::vector<int32_t>& path) {
    walk.OpenMenuPath(path);
    if (!path.empty()) Keys("R");
}

// Moves the selection of the open menu down to the row.
void _SelectRow(int row) {
    const int selected = ReadScreen().selected;
    for (int i = selected; i < row; ++i) Keys("D");
}

// The open menu as opened, at the first row of each further page, and at its last row.
void _ShootMenu(tWalk& walk, const std::string& name) {
    const tScreenView menu = ReadScreen();
    walk.Shot(name);
    for (size_t page = 1; page < menu.pageLast.size(); ++page) {
        _SelectRow(menu.pageLast[page - 1] + 1);
        walk.Shot(name + " page " + std::to_string(page + 1));
    }
    const int last = static_cast<int>(menu.rows.size()) - 1;
    if (last > 0 && ReadScreen().selected != last) {
        _SelectRow(last);
        walk.Shot(name + " last row");
    }
}

// PAGES goes through the screens of the mode and back to the first; each is shot.
void _ShootScreens(tWalk& walk, const std::string& mode) {
    walk.ToFirstScreen();
    const tScreenView home = ReadScreen();
    for (int screen = 1; screen <= kMostScreens; ++screen) {
        Keys("P");
        const tScreenView view = ReadScreen();
        if (SameWindowKey(view.top, home.top)) break;
        walk.Shot(mode + " screen " + std::to_string(screen + 1));
    }
}

void _WalkMenus(tWalk& walk, const std::vector<int32_t>& path, const std::string& name) {
    _OpenMenu(walk, path);
    const std::vector<int32_t> rows = ReadScreen().rows;
    _ShootMenu(walk, name);
    for (const int32_t item : rows) {
        if (!_IsSubmenu(item)) continue;
        std::vector<int32_t> sub = path;
        sub.push_back(item);
        _WalkMenus(walk, sub, name + " > " + ItemTitle(item));
    }
}

// Chooses the row at the end of the path and photographs what it leads to: an on/off row
// switched (and switched back), a page with its entry boxes, a question or a notice.
void _ChooseRow(tWalk& walk, const std::vector<int32_t>& path, const std::string& name) {
    walk.OpenMenuPath(path);
    const tMenuItemRecord* record = _Record(path.back());
    if (record && record->kind == kMenuOnOff) {
        Keys("N");
        walk.Shot(name + " switched");
        Keys("N");
        return;
    }
    Keys("N");
    walk.Shot(name);
    walk.EditEntries(name);
}

// Every row of the menu that is not a submenu, chosen in turn; with deep, the rows of its
// submenus too.
void _ChooseRows(tWalk& walk, const std::vector<int32_t>& path, const std::string& name, bool deep,
                 const std::set<int32_t>& skipped = {}) {
    _OpenMenu(walk, path);
    const std::vector<int32_t> rows = ReadScreen().rows;
    for (const int32_t item : rows) {
        if (skipped.count(item)) continue;
        std::vector<int32_t> row = path;
        row.push_back(item);
        const std::string rowName = name + " > " + ItemTitle(item);
        if (!_IsSubmenu(item))
            _ChooseRow(walk, row, rowName);
        else if (deep)
            _ChooseRows(walk, row, rowName, true);
    }
    walk.ToFirstScreen();
}

void _ToAdvancedMode(tWalk& walk) {
    walk.OpenMenuPath({kAdvancedModeItem});
    Keys("N L N");
    walk.ToFirstScreen();
}

// The rows of the advanced main menu that open a submenu, by item id.
std::vector<int32_t> _Submenus(tWalk& walk) {
    _OpenMenu(walk, {});
    std::vector<int32_t> out;
    for (const int32_t item : ReadScreen().rows)
        if (_IsSubmenu(item)) out.push_back(item);
    walk.ToFirstScreen();
    return out;
}

template <void (*Walk)(tWalk&), const char* Section>
void _Section() {
    WaitForFirstFrame();
    StartProbe();
    tWalk walk(Section);
    Walk(walk);
    walk.ToFirstScreen();
    walk.Finish(kKnownOpenFindings);
}

// ---- The sections ----------------------------------------------------------------------------

void _Menus(tWalk& walk) {
    walk.Shot("first screen");
    _WalkMenus(walk, {}, "easy menu");
    walk.ToFirstScreen();
    Keys("W");
    _ShootMenu(walk, "easy find menu");
    _ShootScreens(walk, "easy");
    _ToAdvancedMode(walk);
    walk.Shot("advanced first screen");
    Keys("M");
    if (ReadScreen().menu == 0) _ShootMenu(walk, "page menu");
    _WalkMenus(walk, {}, "main menu");
    walk.ToFirstScreen();
    Keys("W");
    _ShootMenu(walk, "find menu");
    _ShootScreens(walk, "advanced");
    _OpenMenu(walk, {});
    walk.ShotWithPopupHelp("main menu with popup help", "D U");
    // The map page's own menu: "Map Data", whose check boxes have help texts. The page must
    // still be on top when its help shows: an alarm or anything else that comes over it or
    // takes it away sends the walk there again, and never gives a shot of the map for the page.
    for (int attempt = 0;; ++attempt) {
        walk.ToFirstScreen();
        Keys("M");
        if (!walk.SelectItem(kMapDataItem)) walk.Lost("no Map Data row");
        if (walk.ShotWithPopupHelp("Map Data with popup help", "N D", kMapDataPage)) break;
        if (attempt == kMostAttempts) walk.Lost("the Map Data page did not stay on top");
    }
}

void _EasyRows(tWalk& walk) { _ChooseRows(walk, {}, "easy menu", true, {kAdvancedModeItem}); }

void _MainRows(tWalk& walk) {
    _ToAdvancedMode(walk);
    _ChooseRows(walk, {}, "main menu", false);
    walk.ToFirstScreen();
    Keys("W");
    const std::vector<int32_t> find = ReadScreen().rows;
    for (const int32_t item : find) {
        walk.ToFirstScreen();
        Keys("W");
        if (!walk.SelectItem(item)) continue;
        const std::string name = "find menu > " + ItemTitle(item);
        Keys("N");
        walk.Shot(name);
        walk.EditEntries(name);
    }
}

// The rows of the n-th submenu of the advanced main menu.
template <int N>
void _SubmenuRows(tWalk& walk) {
    _ToAdvancedMode(walk);
    const std::vector<int32_t> submenus = _Submenus(walk);
    if (N >= static_cast<int>(submenus.size())) return;
    _ChooseRows(walk, {submenus[N]}, "main menu > " + ItemTitle(submenus[N]), true);
}

void _FactoryPages(tWalk& walk) {
    _ToAdvancedMode(walk);
    for (const tWindowKeyRow& row : WindowKeyTable()) {
        // Menus, the pages popup and menu rows are walked by their keys; alarms by raising them.
        if (row.category == kCategoryAlarm || row.category == kCategoryMenuRow) continue;
        if (row.category == kCategoryPage && row.lastId <= 1) continue;
        // Data fields are photographed at their size in the screens the PAGES key shows; here
        // they would fill the screen.
        if (row.category == kCategoryApplication && row.firstId >= kFirstDataField &&
            row.lastId <= kLastDataField)
            continue;
        for (int32_t id = row.firstId; id <= row.lastId; ++id) {
            const tWindowKey key{row.category, id};
            if (SameWindowKey(key, kSoftwareUpdate)) continue;
            walk.ToFirstScreen();
            ReadOnUnit([key] { tGroupManagerClient().PostOpenWindow(key); }, kWalkLost);
            const std::string name = std::string(row.className) + " " +
                                     std::to_string(row.category) + "-" + std::to_string(id);
            walk.Shot(name, key);
            // Leaving the System Info page's entry switches the CPU-time accounting on, whose
            // graph would then cover every later screen.
            if (!SameWindowKey(key, kSystemInfo)) walk.EditEntries(name);
            ReadOnUnit([key] { tGroupManagerClient().PostCloseWindow(key); }, kWalkLost);
        }
    }
}

void _AlarmPopups(tWalk& walk) {
    for (int32_t alarm = 0; alarm < kAlarmCount; ++alarm) {
        walk.ToFirstScreen();
        ReadOnUnit([alarm] { RaiseAlarmPlain(alarm); }, kWalkLost);
        if (ReadScreen().top.mCategory != kCategoryAlarm) continue;
        walk.Shot("alarm " + std::to_string(alarm));
        ReadOnUnit([alarm] { Alarms().Clear(alarm); }, kWalkLost);
    }
}

// Pages reached through other pages: the map cursor and its waypoint, the find pages, the
// waypoint page's dialogs, the route and trail editors.
void _DeepPages(tWalk& walk) {
    _ToAdvancedMode(walk);
    Keys("R");
    walk.Shot("map cursor read-out");
    Keys("N");
    walk.Shot("map cursor > Create Waypoint");
    Keys("N");
    walk.Shot("map cursor > Create Waypoint > Create");
    walk.ToFirstScreen();

    const auto myWaypoints = [&walk] {
        walk.ToFirstScreen();
        Keys("W");
        if (!walk.SelectItem(kMyWaypointsItem)) walk.Lost("no My Waypoints row");
        Keys("N");
    };
    myWaypoints();
    walk.Shot("find menu > My Waypoints");
    Keys("D N");
    walk.Shot("My Waypoints > Name");
    walk.EditEntries("My Waypoints > Name");
    myWaypoints();
    Keys("N");
    walk.Shot("My Waypoints > Nearest");
    Keys("N");
    walk.Shot("waypoint page");
    // The waypoint page's action selector: Go To, Find On Map, Edit Name, Edit Symbol, Edit
    // Position, Edit Altitude, Delete.
    constexpr struct {
        const char* name;
        const char* keys;
    } kActions[] = {
        {"Edit Name", "R2 N"},
        {"Edit Symbol", "R N"},
        {"Edit Position", "R N"},
        {"Edit Altitude", "R N"},
    };
    const tWindowKey page = ReadScreen().top;
    for (const auto& action : kActions) {
        Keys(action.keys);
        const std::string name = std::string("waypoint page > ") + action.name;
        walk.Shot(name);
        walk.EditEntries(name);
        for (int i = 0; i < kMostScreens && ReadScreen().top.mWindowId != page.mWindowId; ++i)
            Keys("E");
    }

    walk.OpenMenuPath({kRoutePlanningItem});
    Keys("N N");
    walk.Shot("Route Planning > New Route");
    walk.EditEntries("Route Planning > New Route");
    Keys("D N");
    walk.Shot("Route Planning > New Route > waypoints");

    // The Daylight Saving page, which only the Time Settings page's "Config DST" button opens.
    walk.ToFirstScreen();
    ReadOnUnit([] { tGroupManagerClient().PostOpenWindow(tTimeSettingsPage::kKey); }, kWalkLost);
    walk.WaitForPage(tTimeSettingsPage::kKey, "Time Settings");
    if (!walk.FocusOn(tTimeSettingsPage::kConfigDst)) walk.Lost("no Config DST button");
    Keys("N");
    walk.Shot("Time Settings > Config DST", tDaylightSavingPage::kKey);
    // The Loran TD and Map Fix set-ups, which only the Coord System page's buttons open.
    walk.ToFirstScreen();
    ReadOnUnit([] { tGroupManagerClient().PostOpenWindow(kCoordSystem); }, kWalkLost);
    walk.WaitForPage(kCoordSystem, "Coord System");
    if (!walk.FocusOn(tCoordSystemPage::kLoran)) walk.Lost("no Setup Loran TD button");
    Keys("N");
    walk.Shot("Coord System > Setup Loran TD", tConfigureLoranPage::kKey);
    walk.EditEntries("Coord System > Setup Loran TD");
    walk.ToFirstScreen();
    ReadOnUnit([] { tGroupManagerClient().PostOpenWindow(kCoordSystem); }, kWalkLost);
    walk.WaitForPage(kCoordSystem, "Coord System");
    if (!walk.FocusOn(tCoordSystemPage::kMapFix)) walk.Lost("no Setup Map Fix button");
    Keys("N");
    walk.Shot("Coord System > Setup Map Fix", tConfigureMapFixPage::kKey);
    walk.EditEntries("Coord System > Setup Map Fix");
    walk.ToFirstScreen();

    walk.OpenMenuPath({kMyTrailsItem});
    Keys("N N");
    walk.Shot("My Trails > Trail Options");
    Keys("E D N");
    walk.Shot("My Trails > trail");
    walk.EditEntries("My Trails > trail");
    // The trail's style, which only the Edit Trail page's button opens.
    if (!walk.FocusOn(tEditTrailPage::kStyle)) walk.Lost("no Trail Style button");
    Keys("N");
    walk.Shot("My Trails > trail > Trail Style", tTrailStylePage::kKey);
}

// With a card holding a map and a file: the card's files, a file's details and the card's
// information, and the find pages over the map's names.
void _CardPages(tWalk& walk) {
    walk.Shot("first screen with the card");
    _ToAdvancedMode(walk);
    walk.OpenMenuPath({kBrowseFilesItem});
    Keys("N");
    walk.Shot("Browse MMC Files");
    Keys("N N");
    walk.Shot("Browse MMC Files > file");
    walk.EditEntries("Browse MMC Files > file");
    walk.OpenMenuPath({kBrowseFilesItem});
    Keys("N D N");
    walk.Shot("Browse MMC Files > MMC Card Info");
    walk.EditEntries("Browse MMC Files > MMC Card Info");
    for (const int32_t item : {kMapPlacesItem, kFindStreetsItem, kFindAddressItem}) {
        walk.ToFirstScreen();
        Keys("W");
        if (!walk.SelectItem(item)) continue;
        const std::string name = "find menu > " + ItemTitle(item);
        Keys("N");
        walk.Shot(name);
        walk.EditEntries(name);
    }
}

constexpr char kMenus[] = "menus";
constexpr char kEasyRows[] = "easy-rows";
constexpr char kMainRows[] = "main-rows";
constexpr char kSubmenu1[] = "submenu-1";
constexpr char kSubmenu2[] = "submenu-2";
constexpr char kSubmenu3[] = "submenu-3";
constexpr char kFactory[] = "factory";
constexpr char kAlarms[] = "alarms";
constexpr char kDeep[] = "deep";
constexpr char kCard[] = "card";

// Each section runs the unit with the demo ROM file beside it, as an installed emulator has it,
// so that the map pages show the built-in background map.
void _RunSection(const char* scenario, void (*section)()) {
    ExpectScenarioPasses(scenario, section, "WayfellTrek60", BACKGROUND_ROM);
}

}  // namespace

TEST(Gallery, Menus) { _RunSection("gallery_menus", _Section<_Menus, kMenus>); }

TEST(Gallery, EasyMenuRows) { _RunSection("gallery_easy", _Section<_EasyRows, kEasyRows>); }

TEST(Gallery, MainMenuAndFindRows) { _RunSection("gallery_main", _Section<_MainRows, kMainRows>); }

TEST(Gallery, FirstSubmenuRows) {
    _RunSection("gallery_sub1", _Section<_SubmenuRows<0>, kSubmenu1>);
}

TEST(Gallery, SecondSubmenuRows) {
    _RunSection("gallery_sub2", _Section<_SubmenuRows<1>, kSubmenu2>);
}

TEST(Gallery, ThirdSubmenuRows) {
    _RunSection("gallery_sub3", _Section<_SubmenuRows<2>, kSubmenu3>);
}

TEST(Gallery, FactoryPages) { _RunSection("gallery_factory", _Section<_FactoryPages, kFactory>); }

TEST(Gallery, AlarmPopups) { _RunSection("gallery_alarms", _Section<_AlarmPopups, kAlarms>); }

TEST(Gallery, PagesBehindPages) { _RunSection("gallery_deep", _Section<_DeepPages, kDeep>); }

// The card image is made before the unit starts: a FAT volume with the sample map and a text
// file.
TEST(Gallery, CardAndMapPages) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto shell = [](const std::string& command) {
        return std::system(("export MTOOLS_SKIP_CHECK=1; " + command + " >/dev/null").c_str()) == 0;
    };
    if (!shell("command -v mkfs.fat && command -v mcopy"))
        GTEST_SKIP() << "dosfstools and mtools are not installed";
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = "/tmp/gallery_card_" + std::to_string(parent);
    const std::string exe = folder + "/WayfellTrek60";
    const std::string image = folder + "/card.img";
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::filesystem::copy_file(BACKGROUND_ROM, folder + "/BackGroundMap16.sp0");
        const std::vector<uint8_t> bytes = WriteMapFile(SampleMapSpec(6));
        std::ofstream(folder + "/map.qv7", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::ofstream(folder + "/notes.txt") << std::string(500, 'n');
        ASSERT_TRUE(shell("mkfs.fat -C " + image + " 16384"));
        ASSERT_TRUE(shell("mcopy -i " + image + " " + folder + "/map.qv7 ::MAP.QV7"));
        ASSERT_TRUE(shell("mcopy -i " + image + " " + folder + "/notes.txt ::NOTES.TXT"));
        WriteScenarioSettings(exe, "[CARD READER]\nImage=" + image + "\n");
    }
    EXPECT_EXIT(RunEmulator(exe, _Section<_CardPages, kCard>), testing::ExitedWithCode(0), "");
    shell("rm -rf '" + folder + "'");
}

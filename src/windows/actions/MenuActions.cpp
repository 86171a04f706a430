#include "windows/actions/MenuActions.h"

#include "base/text/TextCatalogue.h"
#include "storage/store/DataStorageClient.h"
#include "windows/actions/DestinationInformation.h"
#include "windows/actions/ItemInformation.h"
#include "windows/actions/MenuActionLinks.h"
#include "windows/actions/MenuActionLinksServices.h"
#include "windows/actions/NavigateTrail.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/DefaultGroups.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/menus/SoftwareInfo.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerProduct.h"

namespace {

using tServices = tMenuActionLinksServices;

constexpr int32_t kIconNotice = 70;
constexpr int32_t kIconError = 71;
constexpr int32_t kIconQuestion = 72;
constexpr int32_t kNoticeTimeoutMs = 5000;
constexpr int32_t kClearTrailEvent = 34;

constexpr tUiText kTextError = TranslatedText("Error");
constexpr tUiText kTextWarning = TranslatedText("Warning");
constexpr tUiText kTextYes = TranslatedText("Yes");
constexpr tUiText kTextNo = TranslatedText("No");
constexpr tUiText kTextDemoRoutes = TranslatedText(
    "Cannot plan routes in Demo Mode.\n\nTo exit Demo Mode, connect a GPS module to the unit.");
constexpr tUiText kTextNoFix =
    TranslatedText("You must first acquire your position before you set your local time.");
constexpr tUiText kTextNoHome =
    TranslatedText("You have not yet saved a Home waypoint to which you can navigate.");
constexpr tUiText kTextSimulating = TranslatedText("Cannot initialize the GPS while simulating.");
constexpr tUiText kTextInstructions = TranslatedText("Instructions");
constexpr tUiText kTextMoveCursor =
    TranslatedText("Move the cursor near your location and press the ENT key.");
// These three stay the same in every language.
constexpr tUiText kTextNotice = NeutralText("Notice");
constexpr tUiText kTextLowerSelected = NeutralText("The lower window is now the selected window.");
constexpr tUiText kTextUpperSelected = NeutralText("The upper window is now the selected window.");

// Items that open a page {1, page}; closesMenus: the menus close first.
struct tPageItem {
    int32_t item;
    int32_t page;
    bool closesMenus;
};
// clang-format off
constexpr tPageItem kPageItems[] = {
    {2,    4,    false}, {3,    5,    false}, {7,    7,    true }, {8,    11,   false},
    {9,    8,    false}, {10,   18,   false}, {11,   21,   false}, {2001, 2000, false},
    {2005, 2029, false}, {2007, 2002, false}, {2058, 2064, false}, {2010, 2005, false},
    {2012, 2001, false}, {2013, 2014, false}, {2014, 2027, false}, {2016, 2024, false},
    {2017, 2025, false}, {2018, 2028, false}, {2019, 2026, false}, {2023, 2017, false},
    {2064, 2017, false}, {2024, 2018, false}, {2025, 2019, false}, {2034, 2035, false},
    {2035, 2015, false}, {2037, 2041, true }, {2038, 2044, false}, {2040, 2045, false},
    {2041, 2048, true }, {2042, 2037, true }, {2043, 2036, true }, {2044, 2052, true },
    {2050, 2057, false}, {2055, 2059, false}, {2056, 2060, false}, {2065, 2068, false},
    {2066, 2071, false}, {2071, 2074, false},
};

struct tSubmenuItem {
    int32_t item;
    int32_t menu;
};
constexpr tSubmenuItem kSubmenuItems[] = {{5, 2}, {2004, 3}, {2000, 4}, {2015, 5}, {2053, 9}};

struct tQuestionItem {
    int32_t item;
    tUiText question;
};
constexpr tQuestionItem kQuestionItems[] = {
    {4,    TranslatedText("Reset all the options?")},
    {20,   TranslatedText("Do you wish to place the unit into sleep mode?")},
    {2008, TranslatedText("Perform GPS Auto-Search?")},
    {2020, TranslatedText("Are you sure you want to cancel navigation?")},
    {2036, TranslatedText("Delete all user waypoints and routes?")},
    {2045, TranslatedText("Are you sure you want to turn on easy mode?")},
    {2046, TranslatedText("Are you sure you want to enter advanced mode?")},
    {2052, TranslatedText("Clear all trail points?")},
};

// The map-window flags of items 2026 to 2029 and the GPS switches of their items.
struct tMapFlagItem {
    int32_t item;
    tServices::tMapFlag flag;
};
constexpr tMapFlagItem kMapFlagItems[] = {
    {2026, tServices::kAutoZoom},  {2027, tServices::kViewDestination},
    {2028, tServices::kRangeRings}, {2029, tServices::kGridLines},
};
struct tGpsSwitchItem {
    int32_t item;
    tServices::tGpsSwitch which;
};
constexpr tGpsSwitchItem kGpsSwitchItems[] = {
    {2009, tServices::kPositionPinning}, {2048, tServices::kTrackSmoothing},
    {2051, tServices::kUseIndoors},      {2062, tServices::kExtPassiveAntenna},
};
// clang-format on

tRefPtr<tWindow> _Ref(tWindow& window) { return tRefPtr<tWindow>(&window); }

void _Notice(tWindow& parent, const tString& title, const tString& text) {
    ShowMessageBox(_Ref(parent), title, text, kIconNotice, kNoticeTimeoutMs, 1, 0, tString());
}

tGroupManagerClient _GroupManager(const tWindow& row) { return tGroupManagerClient(row.mOwner); }

int32_t _MainMode() { return MainGroupOf(ProductFlags()); }

// ---- Pages and submenus -----------------------------------------------------------------------

void _OpenPage(tMenuItemWindow& row, int32_t) {
    for (const tPageItem& page : kPageItems) {
        if (page.item != row.ItemId()) continue;
        if (page.closesMenus) CloseMenus(row);
        OpenItemPage(row, page.page);
        return;
    }
}

void _RoutePlanning(tMenuItemWindow& row, int32_t) {
    if (MenuActionLinks().DemoMode()) return ShowMenuError(row, kTextDemoRoutes);
    OpenItemPage(row, 2010);
}

void _SetLocalTime(tMenuItemWindow& row, int32_t) {
    if (!MenuActionLinks().PositionValid()) return ShowMenuError(row, kTextNoFix);
    OpenItemPage(row, 2013);
}

void _PushSubmenu(tMenuItemWindow& row, int32_t) {
    for (const tSubmenuItem& sub : kSubmenuItems)
        if (sub.item == row.ItemId()) tMenuServerClient(row.mOwner).PushMenu(sub.menu);
}

// ---- On/off settings --------------------------------------------------------------------------

void _Commit(int32_t record) { tDataStorageClient().CommitSettingsRecord(record, 0); }

bool _PopupHelpState(tMenuItemWindow& row) {
    uint8_t on = 0;
    _GroupManager(row).GetPopupHelp(&on);
    return on != 0;
}
void _PopupHelpSelect(tMenuItemWindow& row, int32_t) {
    _GroupManager(row).SetPopupHelp(_PopupHelpState(row) ? 0 : 1);
    _Commit(kPopupHelpRecord);
}

tServices::tGpsSwitch _GpsSwitch(const tMenuItemWindow& row) {
    for (const tGpsSwitchItem& item : kGpsSwitchItems)
        if (item.item == row.ItemId()) return item.which;
    return tServices::kPositionPinning;
}
bool _GpsSwitchState(tMenuItemWindow& row) {
    return MenuActionLinksServices().GetGpsSwitch(_GpsSwitch(row));
}
void _GpsSwitchSelect(tMenuItemWindow& row, int32_t) {
    const tServices::tGpsSwitch which = _GpsSwitch(row);
    MenuActionLinksServices().SetGpsSwitch(which, !MenuActionLinksServices().GetGpsSwitch(which));
    if (which == tServices::kUseIndoors) _GroupManager(row).PostRefreshDisplay();
}

bool _MapsLinkedState(tMenuItemWindow&) { return MenuActionLinksServices().LoadMapsLinked(); }
void _MapsLinkedSelect(tMenuItemWindow&, int32_t) {
    MenuActionLinksServices().SaveMapsLinked(!MenuActionLinksServices().LoadMapsLinked());
}

tServices::tMapFlag _MapFlag(const tMenuItemWindow& row) {
    for (const tMapFlagItem& item : kMapFlagItems)
        if (item.item == row.ItemId()) return item.flag;
    return tServices::kPopupInfo;
}
bool _MapFlagState(tMenuItemWindow& row) {
    return MenuActionLinksServices().GetMapFlag(MenuActionLinks().ActiveMapWindow(), _MapFlag(row));
}
// The active window's flag flipped; linked maps both take the new value.
void _MapFlagSelect(tMenuItemWindow& row, int32_t) {
    tServices& services = MenuActionLinksServices();
    const int16_t active = MenuActionLinks().ActiveMapWindow();
    const tServices::tMapFlag flag = _MapFlag(row);
    const bool on = !services.GetMapFlag(active, flag);
    if (services.LoadMapsLinked()) {
        services.SetMapFlag(0, flag, on);
        services.SetMapFlag(1, flag, on);
    } else {
        services.SetMapFlag(active, flag, on);
    }
    _GroupManager(row).PostRefreshDisplay();
}

// Both map windows take the opposite of the active window's value.
void _PopupInfoSelect(tMenuItemWindow& row, int32_t) {
    tServices& services = MenuActionLinksServices();
    const bool on =
        !services.GetMapFlag(MenuActionLinks().ActiveMapWindow(), tServices::kPopupInfo);
    services.SetMapFlag(0, tServices::kPopupInfo, on);
    services.SetMapFlag(1, tServices::kPopupInfo, on);
    _GroupManager(row).PostRefreshDisplay();
}

bool _RequireDgpsState(tMenuItemWindow&) { return MenuActionLinks().LoadRequireDgps(); }
void _RequireDgpsSelect(tMenuItemWindow&, int32_t) {
    const bool on = !MenuActionLinks().LoadRequireDgps();
    MenuActionLinks().SaveRequireDgps(on);
    _Commit(65);
    if (!on) return;
    int32_t mode = 0;
    int32_t period = 0;
    if (MenuActionLinksServices().GetGpsPowerMode(&mode, &period) && mode != 0)
        MenuActionLinksServices().SetGpsPowerMode(0, 1000);
}

bool _WaasState(tMenuItemWindow&) { return MenuActionLinks().LoadShowWaasAlarm(); }
void _WaasSelect(tMenuItemWindow&, int32_t) {
    MenuActionLinks().SaveShowWaasAlarm(!MenuActionLinks().LoadShowWaasAlarm());
}

// ---- Confirmations ----------------------------------------------------------------------------

void _Ask(tMenuItemWindow& row, int32_t) {
    for (const tQuestionItem& q : kQuestionItems) {
        if (q.item != row.ItemId()) continue;
        ShowMessageBox(_Ref(row), UiText(kTextWarning, row.mLanguage),
                       UiText(q.question, row.mLanguage), kIconQuestion, 0, 1, 2,
                       UiText(kTextYes, row.mLanguage), UiText(kTextNo, row.mLanguage));
        return;
    }
}

void _ChangeInterfaceModes(tMenuItemWindow& row, bool flipEasy, bool gpsHidden) {
    CloseMenus(row);
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    if (flipEasy)
        modes.easyMode = !modes.easyMode;
    else
        modes.gpsFeaturesHidden = gpsHidden;
    tWindowManagerClient::SaveInterfaceModes(&modes);
    tWindowManagerClient::RebuildDefaultGroups(true);
    _GroupManager(row).PostRestartInterface();
}

void _Answered(tMenuItemWindow& row, int16_t answer) {
    if (answer != 1) return;
    tMenuActionLinks& links = MenuActionLinks();
    tDataStorageClient store;
    switch (row.ItemId()) {
        case 4:
            return ResetAllOptions(row.mOwner);
        case 20:
            return CloseMenus(row);
        case 2008:
            CloseMenus(row);
            return MenuActionLinksServices().GpsAutoSearch();
        case 2020:
            CloseMenus(row);
            links.CancelNavigation();
            return _GroupManager(row).PostRefreshDisplay();
        case 2036:
            store.DeleteAllRoutes();
            links.OnAllRoutesDeleted();
            store.DeleteAllWaypoints();
            return links.OnAllWaypointsDeleted();
        case 2045:
        case 2046:
            return _ChangeInterfaceModes(row, true, false);
        case 2052: {
            const int16_t trail = links.LoadActiveTrail();
            if (trail >= 0) store.DeleteTrail(trail);
            links.SaveActiveTrail(-1);
            return links.PostEvent(kClearTrailEvent);
        }
        default:
            return;
    }
}

// ---- Commands ---------------------------------------------------------------------------------

void _ResizeWindow(tMenuItemWindow& row, int32_t) {
    CloseMenus(row);
    SetResizeWindowMode(true);
}

void _Customize(tMenuItemWindow& row, int32_t) {
    CloseMenus(row);
    _GroupManager(row).PostBeginWindowChoice(0, 0);
}

void _GoToCursor(tMenuItemWindow& row, int32_t) {
    CloseMenus(row);
    MenuActionLinks().GoToCursor();
    _GroupManager(row).PostRefreshDisplay();
}

void _FindDistance(tMenuItemWindow& row, int32_t) {
    CloseMenus(row);
    MenuActionLinksServices().StartFindDistance(MenuActionLinks().ActiveMapWindow());
    _GroupManager(row).PostRefreshDisplay();
}

void _HideGpsFeatures(tMenuItemWindow& row, int32_t) { _ChangeInterfaceModes(row, false, true); }
void _ShowGpsFeatures(tMenuItemWindow& row, int32_t) { _ChangeInterfaceModes(row, false, false); }

void _GoHome(tMenuItemWindow& row, int32_t) {
    tWaypoint home;
    uint16_t slot = 0;
    if (tDataStorageClient().FindHomeWaypoint(row.mLanguage, &home, &slot) != 0)
        return ShowMenuError(row, kTextNoHome);
    CloseMenus(row);
    MenuActionLinks().GoToWaypoint(static_cast<int16_t>(slot));
    _GroupManager(row).PostRefreshDisplay();
}

void _ShowScreen(tMenuItemWindow& row, int32_t mode, int32_t group) {
    tDataStorageClient().SetGroupActiveWindow(mode, group);
    _GroupManager(row).PostSelectGroup(mode, group);
    CloseMenus(row);
}
void _ShowCompass(tMenuItemWindow& row, int32_t) { _ShowScreen(row, 2, 5); }
void _ShowNavSteer(tMenuItemWindow& row, int32_t) { _ShowScreen(row, _MainMode(), 2); }
void _ShowDigitalData(tMenuItemWindow& row, int32_t) { _ShowScreen(row, _MainMode(), 6); }
void _ShowMap(tMenuItemWindow& row, int32_t) { _ShowScreen(row, _MainMode(), 0); }

void _ToggleActiveMap(tMenuItemWindow& row, int32_t) {
    CloseMenus(row);
    const int32_t mode = GroupManager().CurrentMode();
    const int32_t group = GroupManager().CurrentGroup();
    tDataStorageClient store;
    int32_t upper = -1;
    for (int16_t item = 1; item >= 0; --item) {
        tWindowKey key;
        int16_t left = -1, top = -1, width = 0, height = 0, option = 0;
        if (store.ReadGroupSlotItem(mode, group, item, &key, &left, &top, &width, &height,
                                    &option) == 0 &&
            left == 0 && top == 0)
            upper = item;
    }
    if (upper < 0) return;
    uint16_t active = 0;
    store.GetGroupSlotWindow(mode, group, &active);
    uint16_t next = static_cast<uint16_t>(upper);
    const tUiText* text = &kTextUpperSelected;
    if (active == upper) {
        next = active == 0 ? 1 : 0;
        text = &kTextLowerSelected;
    }
    store.SetGroupSlotWindow(mode, group, next);
    _GroupManager(row).PostSelectGroup(mode, group);
    _Notice(row, UiText(kTextNotice, row.mLanguage), UiText(*text, row.mLanguage));
}

void _InitializeGps(tMenuItemWindow& row, int32_t) {
    if (MenuActionLinksServices().SimulatorOn()) return ShowMenuError(row, kTextSimulating);
    CloseMenus(row);
    tDataStorageClient store;
    int32_t mode = 0;
    int32_t group = 0;
    store.GetCurrentGroup(&mode);
    store.GetGroupActiveWindow(mode, &group);
    MenuActionLinksServices().StartPositionFromCursor(mode, group);
    _GroupManager(row).PostSelectGroup(_MainMode(), 0);
    _Notice(row, UiText(kTextInstructions, row.mLanguage), UiText(kTextMoveCursor, row.mLanguage));
}

void _SoftwareInfo(tMenuItemWindow& row, int32_t) { ShowSoftwareInfo(row.mOwner, row); }

// ---- Availability -----------------------------------------------------------------------------

bool _NoCustomisableWindow(tMenuItemWindow&) {
    int16_t count = 0;
    GroupManager().CountCustomisableWindows(&count);
    return count == 0;
}
bool _NotNavigating(tMenuItemWindow&) { return !MenuActionLinks().NavigationRunning(); }
int32_t _ActiveViewMode() {
    return MenuActionLinksServices().ViewMode(MenuActionLinks().ActiveMapWindow());
}
bool _CursorNotNavigable(tMenuItemWindow&) {
    const int32_t mode = _ActiveViewMode();
    return !MenuActionLinks().CursorFlag() || mode == 4 || mode == 5 || mode == 7 || mode == 8;
}
bool _ShowsChosenView(tMenuItemWindow&) {
    const int32_t mode = _ActiveViewMode();
    return mode >= 4 && mode <= 8;
}
bool _NoStreetIndex(tMenuItemWindow& row) {
    return MenuActionLinksServices().CountIndexA() == 0 || _ShowsChosenView(row);
}
bool _NoAddressMap(tMenuItemWindow& row) {
    return !MenuActionLinksServices().HasFlaggedFeatureMap() || _ShowsChosenView(row);
}

void _Set(int32_t item, void (*select)(tMenuItemWindow&, int32_t),
          void (*answer)(tMenuItemWindow&, int16_t) = nullptr,
          bool (*unavailable)(tMenuItemWindow&) = nullptr,
          bool (*state)(tMenuItemWindow&) = nullptr) {
    tMenuItemActions actions;
    actions.select = select;
    actions.answer = answer;
    actions.unavailable = unavailable;
    actions.state = state;
    SetMenuItemActions(item, actions);
}

void _Nothing(tMenuItemWindow&, int32_t) {}

}  // namespace

void CloseMenus(const tWindow& row) { tMenuServerClient(row.mOwner).CloseAllMenus(); }

void ShowMenuError(tWindow& parent, const tUiText& text) {
    ShowMessageBox(_Ref(parent), UiText(kTextError, parent.mLanguage),
                   UiText(text, parent.mLanguage), kIconError, 0, 1, 0, tString());
}

void ShowWaypointStoreError(tWindow& parent, int32_t result) {
    if (result == 2) ShowMenuError(parent, kTextOutOfSpace);
    if (result == 3) ShowMenuError(parent, kTextNoMoreWaypoints);
}

void OpenItemPage(tMenuItemWindow& row, int32_t windowId) {
    const tWindowKey key{kCategoryPage, windowId};
    if (!PageRegistry().HasPage(key)) return;
    _GroupManager(row).PostOpenWindow(key);
}

void ResetAllOptions(const tMailboxAddress& owner) {
    tDataStorageClient store;
    for (int32_t id = 1; id <= 106; ++id)
        if (!IsKeptByOptionsReset(id)) store.DeleteSettingsRecord(id);
    tMenuServerClient(owner).CloseAllMenus();
    MenuActionLinks().ReloadSettings();
    store.DeleteAllCategories();
    MenuActionLinksServices().PostRescanMaps();
    tGroupManagerClient groupManager(owner);
    groupManager.SetLanguage(0);
    groupManager.PostRefreshDisplay();
    tWindowManagerClient::RebuildDefaultGroups(true);
    groupManager.PostRestartInterface();
}

void MenuActionEvent(tMenuItemWindow& row, int32_t event) {
    if (row.ItemId() == kNavigateTrailItem && event == kRouteFromTrailEvent)
        CompleteNavigateTrail(row);
}

void RegisterMenuActions() {
    ClearMenuItemActions();
    for (const tPageItem& page : kPageItems) _Set(page.item, _OpenPage);
    _Set(2037, _OpenPage, nullptr, _NoStreetIndex);
    _Set(2041, _OpenPage, nullptr, _NoAddressMap);
    _Set(2044, _OpenPage, nullptr, _ShowsChosenView);
    _Set(2002, _RoutePlanning);
    _Set(2011, _SetLocalTime);
    for (const tSubmenuItem& sub : kSubmenuItems) _Set(sub.item, _PushSubmenu);

    _Set(6, _PopupHelpSelect, nullptr, nullptr, _PopupHelpState);
    for (const tGpsSwitchItem& item : kGpsSwitchItems)
        _Set(item.item, _GpsSwitchSelect, nullptr, nullptr, _GpsSwitchState);
    _Set(2022, _MapsLinkedSelect, nullptr, nullptr, _MapsLinkedState);
    for (const tMapFlagItem& item : kMapFlagItems)
        _Set(item.item, _MapFlagSelect, nullptr, nullptr, _MapFlagState);
    _Set(2027, _MapFlagSelect, nullptr, _NotNavigating, _MapFlagState);
    _Set(2039, _PopupInfoSelect, nullptr, nullptr, [](tMenuItemWindow&) {
        return MenuActionLinksServices().GetMapFlag(MenuActionLinks().ActiveMapWindow(),
                                                    tServices::kPopupInfo);
    });
    _Set(2033, _RequireDgpsSelect, nullptr, nullptr, _RequireDgpsState);
    _Set(2057, _WaasSelect, nullptr, nullptr, _WaasState);

    for (const tQuestionItem& q : kQuestionItems) _Set(q.item, _Ask, _Answered);
    _Set(2020, _Ask, _Answered, _NotNavigating);

    _Set(0, _Nothing);
    _Set(1, _SoftwareInfo);
    _Set(11, _OpenPage, nullptr, [](tMenuItemWindow&) { return false; });
    _Set(12, _ResizeWindow);
    _Set(17, _Customize, nullptr, _NoCustomisableWindow);
    _Set(2021, _GoToCursor, nullptr, _CursorNotNavigable);
    _Set(2030, _FindDistance, nullptr, _ShowsChosenView);
    _Set(2031, _HideGpsFeatures);
    _Set(2032, _ShowGpsFeatures);
    _Set(2047, _GoHome);
    _Set(2067, _ShowCompass);
    _Set(2068, _ShowNavSteer);
    _Set(2070, _ShowDigitalData);
    _Set(2069, _ShowMap);
    _Set(2059, _ToggleActiveMap);
    _Set(2006, _InitializeGps);
    _Set(2060, _Nothing, [](tMenuItemWindow&, int16_t) {});
    _Set(2061, _Nothing, [](tMenuItemWindow&, int16_t) {});

    _Set(2003, RecentFinds);
    _Set(2049, SelectedItem);
    _Set(2063, Destination);
    _Set(2072, CurrentRoute, nullptr, CurrentRouteUnavailable);
    _Set(2054, NavigateTrail);
}

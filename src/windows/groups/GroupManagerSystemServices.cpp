/*
 * Carries out GroupManager's requests on the running unit, mostly by making a short-lived client
 * for the server concerned, or by calling the window manager or the drawing engine directly.
 * Drawing hangs on two shared members: CreateScreen fills mSurface and takes mContext from it, and
 * the later clip, text and present calls go through that context. SetColourRegisters then records
 * a freshly built drawing state, which ResetDrawingState copies back, so the screen must come
 * first, the registers second and resets last. Stored modes travel from DataStorage into
 * ModeServer in LoadModes, while single settings are read and written on demand.
 */
#include "windows/groups/GroupManagerSystemServices.h"

#include <algorithm>

#include "base/servers/TestsClient.h"
#include "base/servers/TestsServer.h"
#include "base/text/TextCatalogue.h"
#include "graphics/engine/DisplaySettings.h"
#include "graphics/engine/Graphics.h"
#include "kernel/servers/EventServices.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/CpuTime.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/Window.h"
#include "windows/base/WindowHandle.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/groups/ModeServerClient.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/WindowManager.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

// clang-format off
// register  logical colour
constexpr int32_t kColourRegisters[][2] = {
    {7, 1}, {6, 2}, {9, 3}, {8, 4}, {5, 6}, {11, 10}, {10, 9}, {1, 7},
    {2, 5}, {3, 15}, {4, 16}, {12, 13}, {13, 14}, {14, 17}, {15, 18},
};
// clang-format on

constexpr tUiText kNoBattery = TranslatedText("NO BATT");
constexpr tUiText kLowBattery = TranslatedText("LOW BATT");

constexpr int16_t kFactoryBacklightLevel = 10;
// The font windows draw their rows and texts in unless they choose another.
constexpr int32_t kWindowFont = 11;
// Windows of the screen are built with an empty owner.
constexpr tMailboxAddress kNoOwner{0, 0};
// The row that RegisterCustomizeMenu adds to the menus; its priority below is the largest value an
// int16_t holds.
constexpr tWindowKey kCustomizeMenuRow{kCategoryMenuRow, 17};
constexpr int16_t kCustomizePriority = 32767;
// A non-zero value of this status flag makes DrawOverlays show the first battery text instead of
// the second.
constexpr int32_t kNoBatteryFlag = 1;
// Background, plus a bit the text drawing does not use.
constexpr int32_t kCpuLabelFlags = kTextBackground | 0x8;
constexpr int32_t kBurnInRecord = 97;

}  // namespace

uint32_t tGroupManagerSystemServices::NowMs() { return Graphics().Now(); }

// The expiry is addressed to GroupManager's own mailbox, so that address must be set beforehand.
// The id passes through int16_t and is cast back to uint16_t in HandleGroupManagerMessage: 40000
// travels as -25536 and comes back as 40000.
void tGroupManagerSystemServices::StartOneShotTimer(int32_t delayMs, uint16_t timerId) {
    const tMailboxAddress owner = mManager.OwnAddress();
    EventServices().StartOneShotTimer(delayMs, static_cast<int16_t>(timerId), &owner);
}

// Flags and identity are written to the entry only after the factory reports success. On failure
// they keep their earlier values, so the caller has to judge by the window handle alone.
void tGroupManagerSystemServices::CreateWindow(const tWindowKey& key, tScreenPoint position,
                                               tScreenSize size, int32_t language,
                                               tGroupEntry* entry) {
    const tWindowRect rect{position.x, position.y, size.w, size.h};
    uint8_t selectable = 0, customisable = 0, fullScreen = 0;
    if (TheWindowManager().CreateWindowById(mSurface, key, rect, language, kNoOwner,
                                            &entry->mWindow, &selectable, &customisable,
                                            &fullScreen) != tWindowManager::kCreated) {
        // The factory was given this handle to fill, so it is emptied explicitly: an empty handle
        // is how the caller learns that no window was built.
        entry->mWindow = tCountedHandle();
        return;
    }
    entry->mSelectable = selectable;
    entry->mCustomisable = customisable;
    entry->mFullScreen = fullScreen;
    // The identity comes from the window object itself; if the handle leads to no window, the
    // entry's identity stays as it was.
    if (tRefPtr<tWindow> window = WindowOfHandle(entry->mWindow))
        entry->mIdentity = window->mIdentity;
}

void tGroupManagerSystemServices::SendWindowEvent(const tCountedHandle& window, int32_t event) {
    TheWindowManager().SendWindowEvent(window, event);
}

// Looks up the window behind the handle, where the inherited default only asks whether the handle
// holds an object.
bool tGroupManagerSystemServices::WindowAlive(const tCountedHandle& window) {
    return WindowOfHandle(window).Get() != nullptr;
}

// ---- Screen ----------------------------------------------------------------------------------

bool tGroupManagerSystemServices::CreateScreen(int32_t startupMode) {
    // Settings and backlight are dealt with before the surface is created, so they take effect
    // even when this method then returns false.
    ApplyDisplaySettings();
    uint8_t external = 0;
    int32_t level = 0;
    tTestsClient().GetSupplyLevel(&level, &external);
    // The factory test starts with the light off, whatever the supply. In the other modes it is
    // lit in demo mode or on external supply; a unit on battery outside demo mode starts dark.
    GraphicsSetBacklight(startupMode != kStartupFactoryTest && (DemoMode() || external));
    if (GraphicsCreateSurface({kLcdWidth, kLcdHeight}, false, kSurfaceMainScreen, &mSurface) !=
        kSurfaceOk)
        return false;
    // The context is obtained from the surface, so it can only be taken once the surface exists;
    // after a failure mContext is left unchanged.
    mContext = TheWindowManager().GetDrawingContext(mSurface, kNoOwner);
    return true;
}

// Settings and palette are loaded and saved straight back without a change; the save calls are
// what put the stored values to use.
void tGroupManagerSystemServices::ApplyDisplaySettings() {
    tDisplaySettings settings;
    LoadDisplaySettings(&settings);
    SaveDisplaySettings(settings);
    tUserPalette palette;
    LoadPalette(&palette);
    SavePalette(palette);
}

void tGroupManagerSystemServices::SetColourRegisters() {
    tDrawingSurface* surface = mContext.Surface();
    if (!surface) return;
    // Everything but the loaded registers as on a new surface, so nothing a painter left
    // behind becomes part of the state the next paints start from.
    surface->State() = tDrawingState{};
    // On a 180 x 240 surface this clip runs from 0,0 to 179,239.
    mContext.SetClipRect({0, 0, kLcdWidth - 1, kLcdHeight - 1});
    // The pair {7, 1} loads logical colour 1 into register 7. The table covers registers 1 to 15;
    // register 0 keeps what the new drawing state gives it.
    for (const auto& [reg, logical] : kColourRegisters) mContext.SetPaletteColor(reg, logical);
    mContext.SelectSymbolSet(0);
    mContext.SelectFont(kWindowFont);
    // The copy has to come last: taken any earlier, it would lack the clip, colours, symbol set or
    // font, and each later reset would bring back that incomplete state.
    mPaintStart = surface->State();
    mPaintStartMade = true;
}

// Copies the recorded state instead of loading the registers again. Before the first
// SetColourRegisters, or without a surface, it does nothing.
void tGroupManagerSystemServices::ResetDrawingState() {
    tDrawingSurface* surface = mContext.Surface();
    if (surface && mPaintStartMade) surface->State() = mPaintStart;
}

void tGroupManagerSystemServices::SyncDisplay() { GraphicsSyncDisplay(); }

// Font, clip and colour changes made here stay in the surface's state afterwards;
// ResetDrawingState has to run before the next window paints.
void tGroupManagerSystemServices::DrawOverlays() {
    if (TestsServer().LowSupply() && BatteryBlinkOn()) {
        const int32_t language = mManager.Language();
        const bool noBattery = TestsServer().StatusFlag(kNoBatteryFlag) != 0;
        mContext.SelectFont(8);
        mContext.SetClipRect({0, 0, kLcdWidth - 1, kLcdHeight - 1});
        // The text is anchored by its end at the last column, so translations of different lengths
        // all stay against the right edge.
        mContext.DrawText(kLcdWidth - 1, 2, UiText(noBattery ? kNoBattery : kLowBattery, language),
                          kTextEndAtX | kTextBackground, 0);
    }
    if (CpuAccounting()) _DrawCpuLoad();
}

// One bar per task name slot (time of the last second, in microseconds) with the name and the
// time in 10 ms units, and the total in milliseconds at the top left.
void tGroupManagerSystemServices::_DrawCpuLoad() {
    int32_t times[kTaskNameCount] = {};
    CpuTimeSnapshot(times);
    mContext.SetClipRect({0, 0, kLcdWidth, kLcdHeight});
    mContext.SetColor(5, 8);
    mContext.SelectFont(1);
    int32_t total = 0;
    // Columns are 9 pixels apart. With a width of 180, slot 19 at x = 171 is the last to fit;
    // slots beyond it are neither drawn nor added to the total.
    for (int32_t i = 0; i < kTaskNameCount && 9 * i < kLcdWidth; ++i) {
        const int32_t x = 9 * i;
        const int32_t t = times[i];
        if (t > 0) {
            // Dividing first keeps the product within int32_t. For 250000 microseconds h is 250 *
            // 240 / 1000 = 60, and the box is drawn from 239 - 30 = 209 down to 239. A full second
            // gives 240, capped to 239, so the tallest bar takes about half the screen.
            const int32_t h = std::min(((t / 1000) * kLcdHeight) / 1000, kLcdHeight - 1);
            mContext.DrawBox(x, kLcdHeight - 1 - h / 2, x + 8, kLcdHeight - 1, 0, 50);
            // A slot may have no name; an empty text then stands in for the null pointer.
            const char* name = TaskName(i);
            mContext.DrawText(x, 220, tString(name ? name : ""), kCpuLabelFlags, 90);
            // 250000 microseconds prints as 25, which is also the task's percentage of the second.
            mContext.DrawText(x, 237, tString(t / 10000, false), kCpuLabelFlags, 90);
        }
        total += t;
    }
    mContext.DrawText(0, 0, tString(total / 1000, false), kTextBackground, 0);
    // Puts register 5 back to logical colour 6, its entry in kColourRegisters.
    mContext.SetPaletteColor(5, 6);
}

void tGroupManagerSystemServices::Present() { mContext.Present(); }

void tGroupManagerSystemServices::WakeBacklight() { GraphicsWakeBacklight(); }
bool tGroupManagerSystemServices::BacklightOn() { return Graphics().GetBacklight(); }
bool tGroupManagerSystemServices::BacklightAutoOff() { return Graphics().GetBacklightAutoOff(); }
void tGroupManagerSystemServices::SetBacklight(bool on) { GraphicsSetBacklight(on); }

// ---- Stored groups and settings ----------------------------------------------------------------

int32_t tGroupManagerSystemServices::GetCurrentMode(int32_t* mode) {
    // What GroupManager calls a mode is a group in DataStorage, and GroupManager's group is a
    // group slot there. The accessors below translate between the two.
    return tDataStorageClient().GetCurrentGroup(mode);
}

int32_t tGroupManagerSystemServices::GetModeGroup(int32_t mode, int32_t* group) {
    // Beware of the shared name: the client's GetGroupActiveWindow yields a mode's current group,
    // whereas this class's own GetGroupActiveWindow reads the client's GetGroupSlotWindow.
    return tDataStorageClient().GetGroupActiveWindow(mode, group);
}

void tGroupManagerSystemServices::SetCurrentModeAndGroup(int32_t mode, int32_t group) {
    tDataStorageClient storage;
    storage.SetCurrentGroup(mode);
    storage.SetGroupActiveWindow(mode, group);
}

int32_t tGroupManagerSystemServices::GetGroupItemCount(int32_t mode, int32_t group,
                                                       uint16_t* count) {
    return tDataStorageClient().GetGroupSlotItemCount(mode, group, count);
}

int32_t tGroupManagerSystemServices::ReadGroupItem(int32_t mode, int32_t group, int16_t item,
                                                   tWindowKey* key, tScreenPoint* position,
                                                   tScreenSize* size) {
    // The client also delivers an option for the item; this interface has no place for it, so it
    // is dropped.
    int16_t option = 0;
    return tDataStorageClient().ReadGroupSlotItem(mode, group, item, key, &position->x,
                                                  &position->y, &size->w, &size->h, &option);
}

int32_t tGroupManagerSystemServices::GetGroupActiveWindow(int32_t mode, int32_t group,
                                                          uint16_t* index) {
    return tDataStorageClient().GetGroupSlotWindow(mode, group, index);
}

void tGroupManagerSystemServices::SetGroupActiveWindow(int32_t mode, int32_t group,
                                                       uint16_t index) {
    tDataStorageClient().SetGroupSlotWindow(mode, group, index);
}

uint8_t tGroupManagerSystemServices::LoadPopupHelp() {
    // Help counts as on unless the client writes another value.
    uint8_t on = 1;
    tGroupManagerClient().GetPopupHelp(&on);
    return on;
}

int32_t tGroupManagerSystemServices::LoadLanguage() {
    int32_t language = 0;
    tGroupManagerClient().GetLanguage(&language);
    return language;
}

void tGroupManagerSystemServices::CommitLanguage() {
    tDataStorageClient().CommitSettingsRecord(kLanguageRecord, 0);
}

void tGroupManagerSystemServices::LoadModes() {
    tDataStorageClient storage;
    tModeServerClient modes;
    // Emptying ModeServer first lets this run again without modes of an earlier load remaining.
    modes.ClearModes();
    uint16_t count = 0;
    storage.GetGroupOrderCount(&count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        int32_t mode = 0;
        tString name;
        uint16_t order = 0;
        // A mode that cannot be read is passed over, and the rest still load.
        if (storage.GetGroupAtOrder(i, &mode) != 0 ||
            storage.GetGroupName(mode, &name, &order) != 0)
            continue;
        // A stored order of 65535 becomes -1 here and keeps the mode, with all its groups, out of
        // ModeServer.
        if (static_cast<int16_t>(order) == -1) continue;
        modes.AddMode(mode, name, static_cast<int16_t>(order));
        uint16_t groups = 0;
        storage.CountGroupSlots(mode, &groups);
        for (int16_t j = 0; j < static_cast<int16_t>(groups); ++j) {
            int32_t group = 0;
            // Name and order are reused for the group; the mode's own values have already gone to
            // AddMode.
            if (storage.GetGroupSlotAt(mode, j, &group) != 0 ||
                storage.GetGroupSlotName(mode, group, &name, &order) != 0)
                continue;
            if (static_cast<int16_t>(order) != -1)
                modes.AddGroup(mode, group, name, static_cast<int16_t>(order));
        }
    }
}

void tGroupManagerSystemServices::ClearRegisteredMenus() {
    // The menu calls identify themselves by GroupManager's address, so the task must have set it
    // before they are used.
    tMenuServerClient(mManager.OwnAddress()).ClearRegisteredMenus();
}

void tGroupManagerSystemServices::RegisterCustomizeMenu() {
    tMenuServerClient(mManager.OwnAddress()).RegisterMenu(kCustomizeMenuRow, kCustomizePriority);
}

void tGroupManagerSystemServices::CloseAllMenus() {
    tMenuServerClient(mManager.OwnAddress()).CloseAllMenus();
}

bool tGroupManagerSystemServices::EasyMode() {
    return TheWindowManager().InterfaceModes().easyMode;
}

void tGroupManagerSystemServices::RebuildDefaultGroups() {
    tWindowManagerClient::RebuildDefaultGroups(true);
}

// Graphics, DataStorage and GroupManager, in that order: the window manager then builds the
// default screens and menus and restarts the interface.
void tGroupManagerSystemServices::ReportServersToWindowManager() {
    TheWindowManager().OnServerLocated(kGraphicsId);
    TheWindowManager().OnServerLocated(kDataStorageId);
    TheWindowManager().OnServerLocated(kGroupManagerId);
}

void tGroupManagerSystemServices::PostRestartInterface() {
    // The restart is posted, so it runs when GroupManager takes the message from its mailbox and
    // not inside the caller.
    tGroupManagerClient().PostRestartInterface();
}

// ---- Start-up modes and switching off -----------------------------------------------------------

bool tGroupManagerSystemServices::GpsBurnInTest() {
    uint8_t on = 0;
    tTestsClient().GetGpsBurnInTest(&on);
    return on != 0;
}

void tGroupManagerSystemServices::ApplyFactoryTestSettings() {
    tDisplaySettings settings;
    LoadDisplaySettings(&settings);
    // Only these two fields change; the others are saved back as loaded.
    settings.backlightLevel = kFactoryBacklightLevel;
    settings.thirdLevel = 0;
    SaveDisplaySettings(settings);
    tTestsClient().SetGpsBurnInTest(1);
    // Committed after the switch is set, so that the stored record follows the new value.
    tDataStorageClient().CommitSettingsRecord(kBurnInRecord, 0);
    // The beacon and serial port settings of the test belong to SerialServer.
    ApplyBurnInPortSettings();
}

void tGroupManagerSystemServices::SaveAll() { tDataStorageClient().SaveAll(); }

void tGroupManagerSystemServices::PowerOffUnit() { tTestsClient().PowerOff(); }

#include "windows/GroupManagerSystemServices.h"

#include <algorithm>

#include "base/TestsClient.h"
#include "base/TestsServer.h"
#include "graphics/DisplaySettings.h"
#include "graphics/Graphics.h"
#include "kernel/CpuTime.h"
#include "kernel/EventServices.h"
#include "kernel/KernelMutex.h"
#include "storage/DataStorageClient.h"
#include "windows/GroupManager.h"
#include "windows/GroupManagerClient.h"
#include "windows/Window.h"
#include "windows/WindowHandle.h"

namespace {

// clang-format off
// register  logical colour
constexpr int32_t kColourRegisters[][2] = {
    {7, 1}, {6, 2}, {9, 3}, {8, 4}, {5, 6}, {11, 10}, {10, 9}, {1, 7},
    {2, 5}, {3, 15}, {4, 16}, {12, 13}, {13, 14}, {14, 17}, {15, 18},
};
// clang-format on

constexpr const char* kNoBattery[] = {"NO BATT", "NO BATT", "NO BATT", "NO BATT",
                                      "NO BATT", "NO BATT", "NO BATT", "NO BATT",
                                      "NO BATT", "NO BATT", "NO BATT"};
constexpr const char* kLowBattery[] = {"LOW BATT", "LOW BATT", "LOW BATT", "LOW BATT",
                                       "LOW BATT", "LOW BATT", "LOW BATT", "LOW BATT",
                                       "LOW BATT", "LOW BATT", "LOW BATT"};

constexpr int16_t kFactoryBacklightLevel = 10;
constexpr int32_t kNoBatteryFlag = 1;
// Background, plus a bit the text drawing does not use.
constexpr int32_t kCpuLabelFlags = kTextBackground | 0x8;
constexpr int32_t kBurnInRecord = 97;

tKernelMutex& _StandInWindowMutex() {
    static tKernelMutex mutex("StandInWindows");
    return mutex;
}

// The blank framed window shown where a window cannot be built: a frame with a patterned
// inside. Stands in for the window factory until it is connected.
class tStandInPlaceholder : public tWindow {
public:
    using tWindow::tWindow;
    void Paint() override {
        mContext.DrawBox(mX, mY, mRight, mBottom, 4, 0);
        mContext.SelectPattern(1);
        mContext.DrawBox(mX + 2, mY + 2, mRight - 2, mBottom - 2, 13, 0);
    }
};

}  // namespace

uint32_t tGroupManagerSystemServices::NowMs() { return Graphics().Now(); }

void tGroupManagerSystemServices::StartOneShotTimer(int32_t delayMs, uint16_t timerId) {
    const tMailboxAddress owner = mManager.OwnAddress();
    EventServices().StartOneShotTimer(delayMs, static_cast<int16_t>(timerId), &owner);
}

void tGroupManagerSystemServices::CreateWindow(const tWindowKey&, tScreenPoint position,
                                               tScreenSize size, int32_t language,
                                               tGroupEntry* entry) {
    const tWindowRect rect{position.x, position.y, size.w, size.h};
    tRefPtr<tWindow> window =
        MakeRef<tStandInPlaceholder>(tWindowKey{0, 0}, rect, uint8_t{0}, mManager.OwnAddress(),
                                     &_StandInWindowMutex(), mContext, nullptr, language);
    if (!window || CreateWindowHandle(window.Get(), &entry->mWindow) != kWindowHandleOk) return;
    entry->mSelectable = 0;
    entry->mCustomisable = 0;
    entry->mFullScreen = 0;
}

void tGroupManagerSystemServices::SendWindowEvent(const tCountedHandle& window, int32_t event) {
    if (tRefPtr<tWindow> w = WindowOfHandle(window)) w->HandleEvent(event);
}

bool tGroupManagerSystemServices::WindowAlive(const tCountedHandle& window) {
    return WindowOfHandle(window).Get() != nullptr;
}

// ---- Screen ----------------------------------------------------------------------------------

bool tGroupManagerSystemServices::CreateScreen(int32_t startupMode) {
    ApplyDisplaySettings();
    uint8_t external = 0;
    int32_t level = 0;
    tTestsClient().GetSupplyLevel(&level, &external);
    GraphicsSetBacklight(startupMode != kStartupFactoryTest && (DemoMode() || external));
    if (GraphicsCreateSurface({kLcdWidth, kLcdHeight}, false, kSurfaceMainScreen, &mSurface) !=
        kSurfaceOk)
        return false;
    mContext.AttachSurface(mSurface);
    return true;
}

void tGroupManagerSystemServices::ApplyDisplaySettings() {
    tDisplaySettings settings;
    LoadDisplaySettings(&settings);
    SaveDisplaySettings(settings);
    tUserPalette palette;
    LoadPalette(&palette);
    SavePalette(palette);
}

void tGroupManagerSystemServices::SetColourRegisters() {
    for (const auto& [reg, logical] : kColourRegisters) mContext.SetPaletteColor(reg, logical);
    mContext.SelectSymbolSet(0);
}

void tGroupManagerSystemServices::SyncDisplay() { GraphicsSyncDisplay(); }

void tGroupManagerSystemServices::DrawOverlays() {
    if (TestsServer().LowSupply() && BatteryBlinkOn()) {
        const int32_t language = mManager.Language();
        const bool noBattery = TestsServer().StatusFlag(kNoBatteryFlag) != 0;
        mContext.SelectFont(8);
        mContext.SetClipRect({0, 0, kLcdWidth - 1, kLcdHeight - 1});
        mContext.DrawText(kLcdWidth - 1, 2,
                          tString(noBattery ? kNoBattery[language] : kLowBattery[language]),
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
    for (int32_t i = 0; i < kTaskNameCount && 9 * i < kLcdWidth; ++i) {
        const int32_t x = 9 * i;
        const int32_t t = times[i];
        if (t > 0) {
            const int32_t h = std::min(((t / 1000) * kLcdHeight) / 1000, kLcdHeight - 1);
            mContext.DrawBox(x, kLcdHeight - 1 - h / 2, x + 8, kLcdHeight - 1, 0, 50);
            const char* name = TaskName(i);
            mContext.DrawText(x, 220, tString(name ? name : ""), kCpuLabelFlags, 90);
            mContext.DrawText(x, 237, tString(t / 10000, false), kCpuLabelFlags, 90);
        }
        total += t;
    }
    mContext.DrawText(0, 0, tString(total / 1000, false), kTextBackground, 0);
    mContext.SetPaletteColor(5, 6);
}

void tGroupManagerSystemServices::Present() { mContext.Present(); }

void tGroupManagerSystemServices::WakeBacklight() { GraphicsWakeBacklight(); }
bool tGroupManagerSystemServices::BacklightOn() { return Graphics().GetBacklight(); }
bool tGroupManagerSystemServices::BacklightAutoOff() { return Graphics().GetBacklightAutoOff(); }
void tGroupManagerSystemServices::SetBacklight(bool on) { GraphicsSetBacklight(on); }

// ---- Stored groups and settings ----------------------------------------------------------------

int32_t tGroupManagerSystemServices::GetCurrentMode(int32_t* mode) {
    return tDataStorageClient().GetCurrentGroup(mode);
}

int32_t tGroupManagerSystemServices::GetModeGroup(int32_t mode, int32_t* group) {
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

void tGroupManagerSystemServices::PostRestartInterface() {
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
    settings.backlightLevel = kFactoryBacklightLevel;
    settings.thirdLevel = 0;
    SaveDisplaySettings(settings);
    tTestsClient().SetGpsBurnInTest(1);
    tDataStorageClient().CommitSettingsRecord(kBurnInRecord, 0);
    // The beacon and serial port settings of the test belong to SerialServer.
    ApplyBurnInPortSettings();
}

void tGroupManagerSystemServices::PowerOffUnit() { tTestsClient().PowerOff(); }

// GroupManager's services in the running unit: EventGenerator timers through the kernel's
// event services, windows through the window manager and its factory, menus through
// MenuServer, modes through ModeServer, the screen and LCD through the drawing engine, groups
// and settings through DataStorage, switching off through Tests. What belongs to subsystems
// above the window system (sounds, alarms, serial and beacon settings, the PC link,
// EventGenerator's periodic tick and power-off save) is virtual here: the application
// overrides it; until then the defaults stand in.
#pragma once

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/DrawingState.h"
#include "graphics/engine/SurfaceHandle.h"
#include "windows/groups/GroupManagerServices.h"

class tGroupManager;

class tGroupManagerSystemServices : public tGroupManagerServices {
public:
    explicit tGroupManagerSystemServices(tGroupManager& manager) : mManager(manager) {}

    uint32_t NowMs() override;
    void StartOneShotTimer(int32_t delayMs, uint16_t timerId) override;

    void CreateWindow(const tWindowKey& key, tScreenPoint position, tScreenSize size,
                      int32_t language, tGroupEntry* entry) override;
    void SendWindowEvent(const tCountedHandle& window, int32_t event) override;
    bool WindowAlive(const tCountedHandle& window) override;

    bool CreateScreen(int32_t startupMode) override;
    void ApplyDisplaySettings() override;
    void SetColourRegisters() override;
    void ResetDrawingState() override;
    void SyncDisplay() override;
    void DrawOverlays() override;
    void Present() override;
    void WakeBacklight() override;
    bool BacklightOn() override;
    bool BacklightAutoOff() override;
    void SetBacklight(bool on) override;

    int32_t GetCurrentMode(int32_t* mode) override;
    int32_t GetModeGroup(int32_t mode, int32_t* group) override;
    void SetCurrentModeAndGroup(int32_t mode, int32_t group) override;
    int32_t GetGroupItemCount(int32_t mode, int32_t group, uint16_t* count) override;
    int32_t ReadGroupItem(int32_t mode, int32_t group, int16_t item, tWindowKey* key,
                          tScreenPoint* position, tScreenSize* size) override;
    int32_t GetGroupActiveWindow(int32_t mode, int32_t group, uint16_t* index) override;
    void SetGroupActiveWindow(int32_t mode, int32_t group, uint16_t index) override;
    uint8_t LoadPopupHelp() override;
    int32_t LoadLanguage() override;
    void CommitLanguage() override;
    void LoadModes() override;

    void ClearRegisteredMenus() override;
    void RegisterCustomizeMenu() override;
    void CloseAllMenus() override;
    bool EasyMode() override;
    void RebuildDefaultGroups() override;
    void PostRestartInterface() override;
    void ReportServersToWindowManager() override;

    bool GpsBurnInTest() override;
    void ApplyFactoryTestSettings() override;
    void SaveAll() override;
    void PowerOffUnit() override;

    // Demo mode keeps the backlight on at start (EventGenerator's setting).
    virtual bool DemoMode() { return false; }
    // EventGenerator's global blink phase, in which the battery warning shows.
    virtual bool BatteryBlinkOn() { return true; }

    tDrawingContext& Context() { return mContext; }

protected:
    void _DrawCpuLoad();

    tGroupManager& mManager;
    tDrawingContext mContext;
    tSurfaceHandle mSurface;
    // The drawing state every window's paint starts from, made when the colour registers are
    // loaded; empty until then.
    tDrawingState mPaintStart;
    bool mPaintStartMade = false;
};

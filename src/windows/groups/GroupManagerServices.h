// Everything GroupManager needs outside itself: the clock and EventGenerator's timers, the
// window factory and event delivery, the screen and the LCD, sounds, the stored groups and
// settings, the menus, and the servers its start-up modes and switching off touch. The task
// gives the system's implementation; tests give a fake that runs in virtual time.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "graphics/engine/GraphicsTypes.h"
#include "kernel/memory/CountedHandle.h"
#include "windows/groups/ScreenGroupEntry.h"

// One step of a sound: a tone of hz for ms (0 Hz is silence).
struct tGroupManagerTone {
    int32_t hz = 0;
    int32_t ms = 0;
};

class tGroupManagerServices {
public:
    virtual ~tGroupManagerServices() = default;

    // ---- Clock and timers -------------------------------------------------------------------
    virtual uint32_t NowMs() = 0;
    // After delay ms the timer's id comes back to GroupManager's key queue.
    virtual void StartOneShotTimer(int32_t delayMs, uint16_t timerId) = 0;
    virtual void StartPeriodicTimer(int32_t /*periodMs*/) {}

    // ---- Windows ----------------------------------------------------------------------------
    // Builds the window of key at the place given (key {0, 0}: the bordered placeholder) and
    // fills the entry's window, identity and its selectable, customisable and full-screen
    // flags; an entry left without a window means the factory built none.
    virtual void CreateWindow(const tWindowKey& key, tScreenPoint position, tScreenSize size,
                              int32_t language, tGroupEntry* entry) = 0;
    virtual void SendWindowEvent(const tCountedHandle& window, int32_t event) = 0;
    // False once the window has closed itself.
    virtual bool WindowAlive(const tCountedHandle& window) { return window.Object() != nullptr; }

    // ---- Screen -----------------------------------------------------------------------------
    // Builds the drawing context and the 180 x 240 composition surface, applies the display
    // settings and sets the backlight; false when the screen cannot be built.
    virtual bool CreateScreen(int32_t startupMode) = 0;
    virtual void ApplyDisplaySettings() {}
    virtual void SetColourRegisters() {}
    // Puts the composition surface's drawing state back to the one every window's paint starts
    // from: the colour registers loaded last, symbol set 0, font 11 and the whole surface as
    // the clip, whatever an earlier painter left.
    virtual void ResetDrawingState() {}
    virtual void SyncDisplay() {}
    // Battery warning and CPU-load overlay over the painted frame.
    virtual void DrawOverlays() {}
    // Hands the composed frame to the LCD.
    virtual void Present() = 0;
    virtual void WakeBacklight() {}
    virtual bool BacklightOn() { return false; }
    virtual bool BacklightAutoOff() { return false; }
    virtual void SetBacklight(bool /*on*/) {}

    // ---- Sound ------------------------------------------------------------------------------
    virtual void PlayTones(const tGroupManagerTone* /*tones*/, int32_t /*count*/) {}

    // ---- Stored groups and settings ---------------------------------------------------------
    virtual int32_t GetCurrentMode(int32_t* mode) = 0;
    virtual int32_t GetModeGroup(int32_t mode, int32_t* group) = 0;
    virtual void SetCurrentModeAndGroup(int32_t mode, int32_t group) = 0;
    virtual int32_t GetGroupItemCount(int32_t mode, int32_t group, uint16_t* count) = 0;
    virtual int32_t ReadGroupItem(int32_t mode, int32_t group, int16_t item, tWindowKey* key,
                                  tScreenPoint* position, tScreenSize* size) = 0;
    virtual int32_t GetGroupActiveWindow(int32_t mode, int32_t group, uint16_t* index) = 0;
    virtual void SetGroupActiveWindow(int32_t mode, int32_t group, uint16_t index) = 0;
    // Fills ModeServer with the stored modes and their groups.
    virtual void LoadModes() {}
    virtual tGroupManagerSoundParameters LoadSoundSettings() { return {}; }
    virtual uint8_t LoadPopupHelp() { return 1; }
    virtual int32_t LoadLanguage() { return 0; }
    virtual void CommitLanguage() {}

    // ---- Menus and the window manager ---------------------------------------------------------
    virtual void ClearRegisteredMenus() {}
    virtual void RegisterCustomizeMenu() {}
    virtual void CloseAllMenus() {}
    virtual bool EasyMode() { return false; }
    virtual void RebuildDefaultGroups() {}
    // Posts command 0 to GroupManager itself.
    virtual void PostRestartInterface() {}
    // ModeServer and DataStorage are both located: the window manager builds its groups.
    virtual void ReportServersToWindowManager() {}

    // ---- Servers of the start-up modes and of switching off -----------------------------------
    virtual bool GpsBurnInTest() { return false; }
    // Serial port at baud index 2 with NMEA output and input, beacon first value 0.
    virtual void ApplyBurnInPortSettings() {}
    // Display, GPS burn-in test, beacon and port settings of the factory test.
    virtual void ApplyFactoryTestSettings() {}
    // The software-update screen's PC link on port 1 at 115200 baud, receiver indoors.
    virtual void StartPcLink() {}
    virtual void ReevaluateAlarms() {}
    virtual void SaveStateForPowerOff() {}
    // Writes everything the record store holds unsaved, the group order among it.
    virtual void SaveAll() {}
    // Waits for the sound to end and makes the emulator exit.
    virtual void PowerOffUnit() {}
};

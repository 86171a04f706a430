// GroupManager (server 11): decides which windows are on the screen (the current group of up
// to 30 windows and up to 15 popups above it), routes the keys to them, batches redraws and
// composes the frame for the LCD. Its state is changed only by the GroupManager task, which
// feeds it messages and idle steps; the few direct readers from other tasks accept a value
// being changed.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerInfo.h"
#include "windows/groups/Composer.h"
#include "windows/groups/GroupManagerServices.h"
#include "windows/groups/KeyRouter.h"
#include "windows/groups/PopupStack.h"
#include "windows/groups/ScreenGroup.h"

// The start-up modes of an interface restart.
enum tStartupMode : int32_t {
    kStartupNormal = 0,
    kStartupFactoryTest = 1,     // "TEST"
    kStartupLcdTest = 2,         // "LCDTEST"
    kStartupTuningTest = 3,      // "TUNINGTEST"
    kStartupSoftwareUpdate = 4,  // PC link on port 1, the software-update screen
};

inline constexpr int32_t kStartupScreenMode = 4;
inline constexpr int32_t kSoftwareUpdateMode = 5;

class tGroupManager {
public:
    explicit tGroupManager(tGroupManagerServices* services = nullptr);

    void SetServices(tGroupManagerServices* services) { mServices = services; }
    tGroupManagerServices& Services() { return *mServices; }

    // ---- Direct operations (other tasks, no lock) ---------------------------------------------
    void SetStartupMode(int32_t mode) { mStartupMode.store(mode, std::memory_order_relaxed); }
    int32_t StartupMode() const { return mStartupMode.load(std::memory_order_relaxed); }
    bool InterfaceStarted() const { return mInterfaceStarted.load(std::memory_order_relaxed); }
    int16_t GetActiveWindowIndex() const { return mGroup.Active(); }
    void CountSelectableWindows(int16_t* out) const { *out = mGroup.CountSelectable(); }
    void CountCustomisableWindows(int16_t* out) const { *out = mGroup.CountCustomisable(); }
    int32_t CurrentMode() const { return mCurrentMode; }
    int32_t CurrentGroup() const { return mCurrentGroup; }
    int32_t Language() const { return mLanguage; }
    void NoteExternalKeyHook() {}
    void OnTick() {}
    // Also called from the emulator window's thread inside an interrupt entry.
    void RequestRedraw(int32_t level) { mComposer.RequestRedraw(level); }
    void RefreshDisplay();

    // ---- The task's inputs ----------------------------------------------------------------
    void SetOwnAddress(const tMailboxAddress& address) { mAddress = address; }
    const tMailboxAddress& OwnAddress() const { return mAddress; }
    // Keys and timer expiries wait in the key queue and are taken one per idle step.
    void QueueKeyPress(int32_t keyCode);
    void QueueKeyRelease(int32_t keyCode);
    void QueueTimer(uint16_t timerId);
    // One idle step between mailbox messages; true when all idle work is done.
    bool IdleStep();
    void OnServerLocated(int32_t serverId);
    void OnStorageNotice();
    void OnPeriodicTick();

    // ---- Commands ---------------------------------------------------------------------------
    void PostedRestartInterface();
    void RestartInterface();
    void SelectGroup(int32_t mode, int32_t group);
    void OpenWindow(const tWindowKey& key);
    // A child window that registered itself: handle and identity from its registration.
    void PushWindow(const tWindowKey& key, const tWindowRegistration& registration,
                    uint8_t fullScreen);
    void CloseWindow(const tWindowKey& key);
    void CloseAllPopups();
    void SetKeyInput(const tWindowKey& key, uint8_t on);
    void SetKeyInputAll(uint8_t on);
    void NextActiveWindow();
    void ReactivateGroup();
    void ReloadWindows();
    void ChangeLanguage(int32_t index);
    void SetSoundParameters(const tGroupManagerSoundParameters& sound) { mSound = sound; }
    void SetPopupHelp(uint8_t on) { mKeys.SetPopupHelpOn(on); }
    void InvalidateWindow(const tWindowIdentity& identity, int32_t level) {
        mComposer.InvalidateWindow(identity, level);
    }
    void PowerOff();
    void RequestPowerOff() { mPowerOffRequested = 1; }

    // ---- Shared with the key routing and the composition ------------------------------------
    // Delivers an event to group window i, rebuilding it as a placeholder when it is gone.
    void SendGroupEvent(int16_t index, int32_t event);
    void SendPopupEvent(int16_t index, int32_t event);
    // Marks the screen for a redraw of level 2.
    void MarkForRedraw();
    void StoreActiveWindow();
    // The next timer id; the counter skips 0xFFFF, which stands for "no timer".
    uint16_t NextTimerId();
    uint16_t StartTimer(int32_t delayMs);
    void Beep();
    void KeyClick();
    bool ScreenExists() const { return mScreenExists; }
    bool PowerOffRequested() const { return mPowerOffRequested != 0; }
    bool HasKeysQueued() const { return !mKeyQueue.empty(); }

    tScreenGroup& Group() { return mGroup; }
    tPopupStack& Popups() { return mPopups; }
    tKeyRouter& Keys() { return mKeys; }
    tComposer& Composition() { return mComposer; }
    const tGroupManagerSoundParameters& Sound() const { return mSound; }

private:
    struct tQueuedKey {
        enum tKind : uint8_t { kPress, kRelease, kTimer } kind;
        int32_t value;
    };

    void _CreateEntryWindow(const tWindowKey& key, tScreenPoint position, tScreenSize size,
                            tGroupEntry* entry);
    int16_t _PlacePopup(const tWindowKey& key);
    void _ReloadSettings();
    void _ShowStoredGroup();
    bool _EnsureScreen();

    tGroupManagerServices* mServices;
    tMailboxAddress mAddress = kNoMailbox;
    std::atomic<int32_t> mStartupMode{kStartupNormal};
    std::atomic<bool> mInterfaceStarted{false};
    int32_t mLanguage = 0;
    int32_t mCurrentGroup = 0;
    int32_t mCurrentMode = 0;
    tScreenGroup mGroup;
    tPopupStack mPopups;
    bool mScreenExists = false;
    uint8_t mRestartRequested = 0;
    uint8_t mModeServerLocated = 0;
    uint8_t mDataStorageLocated = 0;
    uint8_t mWindowManagerTold = 0;
    uint8_t mMenuServerLocated = 0;
    uint16_t mNextTimerId = 0;
    std::deque<tQueuedKey> mKeyQueue;
    tGroupManagerSoundParameters mSound;
    uint8_t mPowerOffRequested = 0;
    uint8_t mStorageNoticeReceived = 0;
    // Windows asked for before the first screen showed, opened once it has (the restart that
    // shows it closes every popup).
    bool mFirstScreenShown = false;
    tWindowKey mEarlyWindows[tPopupStack::kMaxPopups];
    int16_t mEarlyWindowCount = 0;
    tKeyRouter mKeys;
    tComposer mComposer;

    friend class tKeyRouter;
    friend class tComposer;
};

// The one GroupManager.
tGroupManager& GroupManager();

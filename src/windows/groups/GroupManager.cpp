#include "windows/groups/GroupManager.h"

#include "base/servers/KeyServer.h"
#include "base/text/Languages.h"
#include "kernel/servers/ServerIds.h"
#include "windows/base/Window.h"

namespace {

// Used until a task or test gives its own: builds nothing, shows nothing.
class tNoServices : public tGroupManagerServices {
public:
    uint32_t NowMs() override { return 0; }
    void StartOneShotTimer(int32_t, uint16_t) override {}
    void CreateWindow(const tWindowKey&, tScreenPoint, tScreenSize, int32_t,
                      tGroupEntry*) override {}
    void SendWindowEvent(const tCountedHandle&, int32_t) override {}
    bool CreateScreen(int32_t) override { return false; }
    void Present() override {}
    int32_t GetCurrentMode(int32_t*) override { return 1; }
    int32_t GetModeGroup(int32_t, int32_t*) override { return 1; }
    void SetCurrentModeAndGroup(int32_t, int32_t) override {}
    int32_t GetGroupItemCount(int32_t, int32_t, uint16_t* count) override {
        *count = 0;
        return 1;
    }
    int32_t ReadGroupItem(int32_t, int32_t, int16_t, tWindowKey*, tScreenPoint*,
                          tScreenSize*) override {
        return 1;
    }
    int32_t GetGroupActiveWindow(int32_t, int32_t, uint16_t*) override { return 1; }
    void SetGroupActiveWindow(int32_t, int32_t, uint16_t) override {}
};

tNoServices gNoServices;

constexpr tWindowKey kPlaceholderKey{0, 0};
constexpr tScreenSize kScreenSize{kLcdWidth, kLcdHeight};
constexpr tWindowKey kContrastWindow{1, 14};
constexpr tWindowKey kTuningWindow{1, 1015};

bool _IsPlaceholder(const tWindowKey& key) { return key.mCategory == 0 && key.mWindowId == 0; }

}  // namespace

tGroupManager::tGroupManager(tGroupManagerServices* services)
    : mServices(services ? services : &gNoServices), mKeys(*this), mComposer(*this) {}

tGroupManager& GroupManager() {
    static tGroupManager manager;
    return manager;
}

// ---- Queue and idle step ------------------------------------------------------------------------

void tGroupManager::QueueKeyPress(int32_t keyCode) {
    if (mGroup.Count() > 0) mKeyQueue.push_back({tQueuedKey::kPress, keyCode});
}

void tGroupManager::QueueKeyRelease(int32_t keyCode) {
    if (mGroup.Count() > 0) mKeyQueue.push_back({tQueuedKey::kRelease, keyCode});
}

void tGroupManager::QueueTimer(uint16_t timerId) {
    mKeyQueue.push_back({tQueuedKey::kTimer, timerId});
}

bool tGroupManager::IdleStep() {
    if (mComposer.RedrawPending()) {
        if (mComposer.PendingLevel() == 2 || (mComposer.PendingLevel() == 1 && mKeyQueue.empty()))
            mComposer.Compose();
    }
    bool done = true;
    if (!mKeyQueue.empty()) {
        const tQueuedKey item = mKeyQueue.front();
        mKeyQueue.pop_front();
        done = false;
        switch (item.kind) {
            case tQueuedKey::kPress:
                mKeys.OnKeyPressed(item.value);
                break;
            case tQueuedKey::kRelease:
                mKeys.OnKeyReleased(item.value);
                break;
            case tQueuedKey::kTimer: {
                const uint16_t id = static_cast<uint16_t>(item.value);
                if (!mKeys.OnTimer(id)) mComposer.OnTimer(id);
                break;
            }
        }
    }
    // At an idle moment 500 ms after the last frame the screen is composed again, which also
    // draws a waiting level-0 request.
    if (done && mComposer.PendingLevel() == 0 &&
        mServices->NowMs() - mComposer.LastCompositionTime() >= tComposer::kIdleRecomposeMs)
        mComposer.Compose();
    if (mPowerOffRequested) PowerOff();
    return done;
}

// ---- Start-up hand-shake ----------------------------------------------------------------------

void tGroupManager::OnServerLocated(int32_t serverId) {
    switch (serverId) {
        case kDataStorageId:
            RefreshDisplay();
            mDataStorageLocated = 1;
            break;
        case kModeServerId:
            mModeServerLocated = 1;
            break;
        case kMenuServerId:
            mMenuServerLocated = 1;
            break;
        case kEventGeneratorId:
            mServices->StartPeriodicTimer(1000);
            break;
        default:
            break;
    }
    if (!mWindowManagerTold && mModeServerLocated && mDataStorageLocated) {
        mWindowManagerTold = 1;
        mServices->ReportServersToWindowManager();
    }
    RestartInterface();
}

void tGroupManager::OnStorageNotice() {
    mStorageNoticeReceived = 1;
    RestartInterface();
}

void tGroupManager::OnPeriodicTick() {
    if (mComposer.PeriodicRedraw()) mComposer.RequestRedraw(0);
}

// ---- Interface restart --------------------------------------------------------------------------

void tGroupManager::PostedRestartInterface() {
    mRestartRequested = 1;
    RestartInterface();
}

bool tGroupManager::_EnsureScreen() {
    if (!mScreenExists) mScreenExists = mServices->CreateScreen(StartupMode());
    return mScreenExists;
}

void tGroupManager::_ReloadSettings() {
    mSound = mServices->LoadSoundSettings();
    mKeys.SetPopupHelpOn(mServices->LoadPopupHelp());
    mLanguage = mServices->LoadLanguage();
}

void tGroupManager::_ShowStoredGroup() {
    int32_t mode = 0, group = 0;
    mServices->GetCurrentMode(&mode);
    mServices->GetModeGroup(mode, &group);
    _ReloadSettings();
    SelectGroup(mode, group);
}

void tGroupManager::RestartInterface() {
    if (!mStorageNoticeReceived || !mRestartRequested || !mModeServerLocated ||
        !mDataStorageLocated)
        return;
    mComposer.SetPeriodicRedraw(true);
    mRestartRequested = 0;
    mGroup.Clear();
    _EnsureScreen();
    mServices->LoadModes();
    while (mPopups.Count() > 0) CloseWindow(mPopups.Top()->mKey);
    const bool firstScreen = !mFirstScreenShown;
    mFirstScreenShown = true;
    switch (StartupMode()) {
        case kStartupNormal:
            if (mServices->GpsBurnInTest()) mServices->ApplyBurnInPortSettings();
            _ShowStoredGroup();
            mInterfaceStarted.store(true, std::memory_order_relaxed);
            mServices->ReevaluateAlarms();
            break;
        case kStartupFactoryTest: {
            mServices->ApplyFactoryTestSettings();
            int32_t mode = 0, group = 0;
            mServices->GetCurrentMode(&mode);
            mServices->GetModeGroup(mode, &group);
            _ReloadSettings();
            SelectGroup(kStartupScreenMode, 0);
            // The test screen is shown without being remembered.
            mServices->SetCurrentModeAndGroup(mode, group);
            break;
        }
        case kStartupLcdTest:
            _ShowStoredGroup();
            OpenWindow(kContrastWindow);
            break;
        case kStartupTuningTest:
            _ShowStoredGroup();
            OpenWindow(kTuningWindow);
            break;
        case kStartupSoftwareUpdate: {
            mServices->StartPcLink();
            int32_t mode = 0, group = 0;
            mServices->GetCurrentMode(&mode);
            mServices->GetModeGroup(mode, &group);
            _ReloadSettings();
            SelectGroup(kSoftwareUpdateMode, 0);
            mServices->SetCurrentModeAndGroup(mode, group);
            OpenWindow(kContrastWindow);
            break;
        }
        default:
            break;
    }
    if (firstScreen) {
        for (int16_t i = 0; i < mEarlyWindowCount; ++i) OpenWindow(mEarlyWindows[i]);
        mEarlyWindowCount = 0;
    }
}

// ---- Groups -------------------------------------------------------------------------------------

void tGroupManager::_CreateEntryWindow(const tWindowKey& key, tScreenPoint position,
                                       tScreenSize size, tGroupEntry* entry) {
    if (!mScreenExists) return;
    entry->mSize = size;
    entry->mPosition = position;
    entry->mPlaceholder = _IsPlaceholder(key) ? 1 : 0;
    entry->mAcceptsHeldKeys = 0;
    if (!_IsPlaceholder(key)) {
        entry->mKey = key;
        entry->mKeyInput = 1;
    }
    entry->ReleaseWindow();
    entry->mSelectable = entry->mCustomisable = entry->mFullScreen = 0;
    mServices->CreateWindow(key, position, size, mLanguage, entry);
}

void tGroupManager::SelectGroup(int32_t mode, int32_t group) {
    _EnsureScreen();
    mServices->SetColourRegisters();
    uint16_t count = 0;
    if (mServices->GetGroupItemCount(mode, group, &count) != 0 || count == 0) return;
    mCurrentGroup = group;
    mCurrentMode = mode;
    mServices->SetCurrentModeAndGroup(mode, group);
    if (count > tScreenGroup::kMaxWindows) count = tScreenGroup::kMaxWindows;
    mGroup.Clear();
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        tWindowKey key;
        tScreenPoint position;
        tScreenSize size;
        if (mServices->ReadGroupItem(mode, group, i, &key, &position, &size) != 0) continue;
        tGroupEntry* entry = mGroup.Append();
        entry->mKey = key;
        entry->mKeyInput = 0;
        _CreateEntryWindow(key, position, size, entry);
    }
    uint16_t stored = 0;
    int16_t active = -1;
    if (mServices->GetGroupActiveWindow(mode, group, &stored) == 0 &&
        mGroup.ValidActive(static_cast<int16_t>(stored))) {
        active = static_cast<int16_t>(stored);
    } else {
        active = mGroup.FirstSelectable();
        if (active >= 0) mServices->SetGroupActiveWindow(mode, group, active);
    }
    mGroup.SetActive(active);
    for (int16_t i = 0; i < mGroup.Count(); ++i) SendGroupEvent(i, kEventOpen);
    ReactivateGroup();
    MarkForRedraw();
}

void tGroupManager::SendGroupEvent(int16_t index, int32_t event) {
    if (index < 0 || index >= mGroup.Count()) return;
    tGroupEntry& entry = mGroup.Entry(index);
    if (mServices->WindowAlive(entry.mWindow)) {
        mServices->SendWindowEvent(entry.mWindow, event);
        return;
    }
    // A window that is gone shows the bordered placeholder in its place; the entry keeps its key.
    const tWindowKey key = entry.mKey;
    _CreateEntryWindow(kPlaceholderKey, entry.mPosition, entry.mSize, &entry);
    entry.mKey = key;
    if (entry.HasWindow()) {
        mServices->SendWindowEvent(entry.mWindow, kEventOpen);
        mServices->SendWindowEvent(entry.mWindow, event);
    }
    if (index == mGroup.Active()) {
        mGroup.SetActive(mGroup.FirstSelectableNonPlaceholder());
        StoreActiveWindow();
        MarkForRedraw();
    }
}

void tGroupManager::SendPopupEvent(int16_t index, int32_t event) {
    if (index < 0 || index >= mPopups.Count()) return;
    tGroupEntry& entry = mPopups.Entry(index);
    if (entry.HasWindow()) mServices->SendWindowEvent(entry.mWindow, event);
}

void tGroupManager::MarkForRedraw() {
    // Same marking as a level-2 request.
    mComposer.RequestRedraw(2);
}

void tGroupManager::StoreActiveWindow() {
    const int16_t active = mGroup.Active();
    mServices->SetGroupActiveWindow(mCurrentMode, mCurrentGroup,
                                    static_cast<uint16_t>(active < 0 ? 0xFFFF : active));
}

void tGroupManager::NextActiveWindow() {
    const int16_t active = mGroup.Active();
    const int16_t count = mGroup.Count();
    if (count == 0) return;
    int16_t next = -1;
    for (int16_t step = 1; step <= count; ++step) {
        const int16_t i = static_cast<int16_t>(active < 0 ? step - 1 : (active + step) % count);
        if (mGroup.Entry(i).mSelectable) {
            next = i;
            break;
        }
    }
    if (next < 0 || next == active) {
        Beep();
        return;
    }
    mGroup.SetActive(next);
    ReactivateGroup();
    StoreActiveWindow();
    mComposer.RequestReload();
    MarkForRedraw();
}

void tGroupManager::ReactivateGroup() {
    RestartInterface();
    if (mGroup.Count() == 0) return;
    mServices->ClearRegisteredMenus();
    const int16_t active = mGroup.Active();
    SendGroupEvent(active >= 0 ? active : int16_t{0}, kEventActivated);
    if (!mServices->EasyMode() && mGroup.CountCustomisable() > 0 && mMenuServerLocated)
        mServices->RegisterCustomizeMenu();
}

void tGroupManager::ReloadWindows() {
    mComposer.SetFullRedraw();
    for (int16_t i = 0; i < mGroup.Count(); ++i) SendGroupEvent(i, kEventReloadSettings);
    for (int16_t i = 0; i < mPopups.Count(); ++i) SendPopupEvent(i, kEventReloadSettings);
    ReactivateGroup();
}

void tGroupManager::RefreshDisplay() {
    if (mScreenExists) mComposer.RequestRedraw(2);
    mComposer.RequestReload();
    if (mScreenExists) mServices->ApplyDisplaySettings();
}

void tGroupManager::ChangeLanguage(int32_t index) {
    if (index < 0 || index >= kLanguageCount) index = 0;  // every text array has eleven entries
    if (index == mLanguage) return;
    mLanguage = index;
    mServices->CommitLanguage();
    mServices->CloseAllMenus();
    mServices->RebuildDefaultGroups();
    mServices->PostRestartInterface();
}

// ---- Popups -------------------------------------------------------------------------------------

int16_t tGroupManager::_PlacePopup(const tWindowKey& key) {
    bool onTop = false;
    const int16_t slot = mPopups.PlaceNew(key, &onTop);
    if (slot >= 0 && onTop && key.mCategory == kCategoryAlarm) mServices->WakeBacklight();
    return slot;
}

void tGroupManager::OpenWindow(const tWindowKey& key) {
    if (mCurrentMode == kStartupScreenMode && key.mCategory == 1 &&
        (key.mWindowId == 12 || key.mWindowId == 2013))
        return;
    // Alarm windows are not kept: the first screen re-evaluates the alarms itself.
    if (!mFirstScreenShown && key.mCategory != kCategoryAlarm) {
        if (mEarlyWindowCount < tPopupStack::kMaxPopups) mEarlyWindows[mEarlyWindowCount++] = key;
        return;
    }
    if (!mPopups.Full()) {
        const int16_t slot = _PlacePopup(key);
        tGroupEntry& entry = mPopups.Entry(slot);
        _CreateEntryWindow(key, {0, 0}, kScreenSize, &entry);
        if (entry.HasWindow()) {
            mServices->SendWindowEvent(entry.mWindow, kEventOpen);
        } else {
            mPopups.Remove(slot);
        }
    }
    mComposer.RequestRedraw(2);
}

void tGroupManager::PushWindow(const tWindowKey& key, const tWindowRegistration& registration,
                               uint8_t fullScreen) {
    if (mPopups.Full()) return;
    const int16_t slot = _PlacePopup(key);
    tGroupEntry& entry = mPopups.Entry(slot);
    entry.mWindow = registration.mHandle;
    entry.mIdentity = registration.mIdentity;
    entry.mSize = kScreenSize;
    entry.mPosition = {0, 0};
    entry.mKey = key;
    entry.mSelectable = 0;
    entry.mCustomisable = 0;
    entry.mFullScreen = fullScreen;
    entry.mPlaceholder = 0;
    entry.mKeyInput = 1;
    if (entry.HasWindow()) {
        mServices->SendWindowEvent(entry.mWindow, kEventOpen);
    } else {
        mPopups.Remove(slot);
    }
    MarkForRedraw();
}

void tGroupManager::CloseWindow(const tWindowKey& key) {
    const int16_t index = mPopups.FindFromTop(key);
    if (index < 0) return;
    mPopups.Remove(index);
    mComposer.RequestRedraw(2);
}

void tGroupManager::CloseAllPopups() { mPopups.Clear(); }

void tGroupManager::SetKeyInput(const tWindowKey& key, uint8_t on) {
    const int16_t index = mPopups.FindFromTop(key);
    if (index < 0) return;
    mPopups.Entry(index).mKeyInput = on;
    mComposer.RequestRedraw(2);
}

void tGroupManager::SetKeyInputAll(uint8_t on) {
    for (int16_t i = 0; i < mPopups.Count(); ++i) mPopups.Entry(i).mKeyInput = on;
    mComposer.RequestRedraw(2);
}

// ---- Timers, sounds, power ---------------------------------------------------------------------

uint16_t tGroupManager::NextTimerId() {
    if (mNextTimerId == tKeyRouter::kNoTimer) mNextTimerId = 0;
    return mNextTimerId++;
}

uint16_t tGroupManager::StartTimer(int32_t delayMs) {
    const uint16_t id = NextTimerId();
    mServices->StartOneShotTimer(delayMs, id);
    return id;
}

void tGroupManager::Beep() {
    const tGroupManagerTone beep =
        mSound.alarmSounds ? tGroupManagerTone{384, 200} : tGroupManagerTone{0, 1};
    mServices->PlayTones(&beep, 1);
}

void tGroupManager::KeyClick() {
    if (mSound.keySounds) {
        const tGroupManagerTone click[] = {{0, 10}, {2048, 50}};
        mServices->PlayTones(click, 2);
    } else {
        const tGroupManagerTone silence{0, 1};
        mServices->PlayTones(&silence, 1);
    }
}

void tGroupManager::PowerOff() {
    mPowerOffRequested = 0;
    mServices->CloseAllMenus();
    CloseAllPopups();
    mServices->SaveStateForPowerOff();
    // Whatever the store holds only in memory (the trail's last block, settings, routes,
    // groups and their order) is lost when the process ends without this.
    mServices->SaveAll();
    mServices->PowerOffUnit();
    mKeys.ClearKeysDown();
}

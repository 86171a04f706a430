// GroupManager's outside world for tests: a virtual millisecond clock with EventGenerator-like
// one-shot timers, stored groups in memory, and windows that note every event they receive.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kernel/memory/HandlePool.h"
#include "kernel/memory/Object.h"
#include "kernel/servers/ServerIds.h"
#include "windows/groups/GroupManager.h"

class tFakeWindow : public tObject {
public:
    explicit tFakeWindow(std::string name) : mName(std::move(name)) {}
    std::string mName;
    bool mAlive = true;
};

struct tFakeItem {
    tWindowKey key;
    tScreenPoint position;
    tScreenSize size;
    uint8_t selectable = 1;
    uint8_t customisable = 0;
};

class tFakeGroupServices : public tGroupManagerServices {
public:
    // ---- Clock and timers -----------------------------------------------------------------
    uint32_t NowMs() override { return mNow; }
    void StartOneShotTimer(int32_t delayMs, uint16_t timerId) override {
        mTimers.emplace(mNow + static_cast<uint32_t>(delayMs), timerId);
    }

    // ---- Windows --------------------------------------------------------------------------
    void CreateWindow(const tWindowKey& key, tScreenPoint, tScreenSize, int32_t,
                      tGroupEntry* entry) override {
        const std::string name =
            std::to_string(key.mCategory) + "." + std::to_string(key.mWindowId);
        if (mUnbuildable.count(name)) return;
        tRefPtr<tObject> window = MakeRef<tFakeWindow>(name);
        HandlePool().CreateHandle(window, &entry->mWindow);
        entry->mIdentity.mSerial = ++mSerial;
        const tFakeItem* item = _Item(key);
        entry->mSelectable = name == "0.0" ? 0 : item ? item->selectable : 1;
        entry->mCustomisable = item ? item->customisable : 0;
        entry->mFullScreen = mFullScreen.count(name) ? 1 : 0;
    }
    void SendWindowEvent(const tCountedHandle& window, int32_t event) override {
        auto* w = static_cast<tFakeWindow*>(window.Object());
        mEvents.push_back({mNow, w->mName, event});
    }
    bool WindowAlive(const tCountedHandle& window) override {
        auto* w = static_cast<tFakeWindow*>(window.Object());
        return w && w->mAlive;
    }

    // ---- Screen ----------------------------------------------------------------------------
    bool CreateScreen(int32_t) override { return true; }
    void Present() override { mPresents.push_back(mNow); }
    bool BacklightOn() override { return mBacklight; }
    void SetBacklight(bool on) override { mBacklight = on; }
    void PlayTones(const tGroupManagerTone* tones, int32_t count) override {
        if (count == 1 && tones[0].hz == 384) ++mBeeps;
    }

    // ---- Stored groups ----------------------------------------------------------------------
    int32_t GetCurrentMode(int32_t* mode) override {
        *mode = mMode;
        return 0;
    }
    int32_t GetModeGroup(int32_t, int32_t* group) override {
        *group = mGroupNumber;
        return 0;
    }
    void SetCurrentModeAndGroup(int32_t mode, int32_t group) override {
        mMode = mode;
        mGroupNumber = group;
    }
    int32_t GetGroupItemCount(int32_t mode, int32_t group, uint16_t* count) override {
        *count = static_cast<uint16_t>(mGroups[{mode, group}].size());
        return 0;
    }
    int32_t ReadGroupItem(int32_t mode, int32_t group, int16_t item, tWindowKey* key,
                          tScreenPoint* position, tScreenSize* size) override {
        const auto& items = mGroups[{mode, group}];
        if (item < 0 || item >= static_cast<int16_t>(items.size())) return 1;
        *key = items[item].key;
        *position = items[item].position;
        *size = items[item].size;
        return 0;
    }
    int32_t GetGroupActiveWindow(int32_t, int32_t, uint16_t* index) override {
        *index = mStoredActive;
        return 0;
    }
    void SetGroupActiveWindow(int32_t, int32_t, uint16_t index) override { mStoredActive = index; }
    void PowerOffUnit() override {
        ++mPowerOffs;
        mNotes.push_back("power off");
    }
    void CommitLanguage() override { mNotes.push_back("commit language"); }
    void CloseAllMenus() override { mNotes.push_back("close menus"); }
    void RebuildDefaultGroups() override { mNotes.push_back("rebuild groups"); }
    void PostRestartInterface() override { mNotes.push_back("restart"); }
    void SaveStateForPowerOff() override { mNotes.push_back("save state"); }
    void SaveAll() override { mNotes.push_back("save all"); }

    // ---- Driving ----------------------------------------------------------------------------
    // Runs the idle steps until GroupManager has nothing more to do.
    void Drain(tGroupManager& manager) {
        for (int guard = 0; guard < 10000 && !manager.IdleStep(); ++guard) {
        }
    }
    // Moves the clock to t, delivering every timer due on the way in time order. Like the task,
    // GroupManager runs only when a message (here a timer) arrives.
    void RunUntil(tGroupManager& manager, uint32_t t) {
        while (!mTimers.empty() && mTimers.begin()->first <= t) {
            const auto timer = *mTimers.begin();
            mTimers.erase(mTimers.begin());
            mNow = timer.first;
            manager.QueueTimer(timer.second);
            Drain(manager);
        }
        mNow = t;
    }
    // Key events (below 41) received by one window, as "time:event" words.
    std::string KeyEvents(const std::string& window) const {
        std::string out;
        for (const auto& e : mEvents)
            if (e.window == window && e.event >= 1 && e.event <= 30)
                out += (out.empty() ? "" : " ") + std::to_string(e.time) + ":" +
                       std::to_string(e.event);
        return out;
    }
    // The last paint event (41..49) a window received, 0 when none.
    int32_t LastPaint(const std::string& window) const {
        for (auto it = mEvents.rbegin(); it != mEvents.rend(); ++it)
            if (it->window == window && it->event >= 41 && it->event <= 49) return it->event;
        return 0;
    }

    const tFakeItem* _Item(const tWindowKey& key) const {
        for (const auto& [id, items] : mGroups)
            for (const auto& item : items)
                if (SameKey(item.key, key)) return &item;
        return nullptr;
    }

    struct tEventNote {
        uint32_t time;
        std::string window;
        int32_t event;
    };

    uint32_t mNow = 0;
    std::multimap<uint32_t, uint16_t> mTimers;
    std::vector<tEventNote> mEvents;
    std::vector<uint32_t> mPresents;
    std::map<std::pair<int32_t, int32_t>, std::vector<tFakeItem>> mGroups;
    std::map<std::string, int> mUnbuildable, mFullScreen;
    int32_t mMode = 1, mGroupNumber = 0;
    uint16_t mStoredActive = 0;
    int32_t mSerial = 0;
    std::vector<std::string> mNotes;
    int mBeeps = 0;
    int mPowerOffs = 0;
    bool mBacklight = false;
};

// A GroupManager brought up on the fake: storage, mode server and the storage notice arrive and
// the stored group of mode 1, group 0 shows.
struct tGroupManagerRig {
    explicit tGroupManagerRig(std::vector<tFakeItem> items, int32_t startupMode = 0) {
        services.mGroups[{1, 0}] = std::move(items);
        manager.SetStartupMode(startupMode);
        manager.OnServerLocated(kModeServerId);
        manager.OnServerLocated(kDataStorageId);
        manager.PostedRestartInterface();
        manager.OnStorageNotice();
        services.Drain(manager);
    }
    void Press(int32_t key) {
        manager.QueueKeyPress(key);
        services.Drain(manager);
    }
    void Release(int32_t key) {
        manager.QueueKeyRelease(key);
        services.Drain(manager);
    }
    void At(uint32_t t) { services.RunUntil(manager, t); }

    tFakeGroupServices services;
    tGroupManager manager{&services};
};

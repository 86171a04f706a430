// One window of the screen group or of the popup stack as GroupManager holds it: the window's
// handle and identity, its place on the screen, its flags and the per-slot key settings.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/engine/GraphicsTypes.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/messages/MailboxAddress.h"
#include "storage/userdata/GroupStore.h"
#include "windows/groups/GroupManagerMessages.h"

// A key that repeats while held on one window, and the period of its repeats.
struct tKeyRepeatSetting {
    int32_t mKeyCode = 0;
    int32_t mPeriod = 0;
};

struct tGroupEntry {
    // The window: an empty handle when the slot holds none (a factory that built nothing).
    tCountedHandle mWindow;
    tWindowIdentity mIdentity;
    tWindowKey mKey;
    tScreenSize mSize;
    tScreenPoint mPosition;
    uint8_t mSelectable = 0;
    uint8_t mCustomisable = 0;
    uint8_t mFullScreen = 0;
    uint8_t mPlaceholder = 0;
    uint8_t mKeyInput = 0;
    uint8_t mDirty = 0;
    uint8_t mAcceptsHeldKeys = 0;
    // Belongs to the slot: it moves with the entry and survives the window's replacement.
    std::vector<tKeyRepeatSetting> mRepeats;

    bool HasWindow() const { return mWindow.Object() != nullptr; }
    // The repeat period set for the key, or 0 when it has none.
    int32_t RepeatPeriod(int32_t keyCode) const {
        for (const tKeyRepeatSetting& setting : mRepeats)
            if (setting.mKeyCode == keyCode) return setting.mPeriod;
        return 0;
    }
    void ReleaseWindow() {
        mWindow = tCountedHandle();
        mIdentity = tWindowIdentity{};
    }
};

inline bool SameKey(const tWindowKey& a, const tWindowKey& b) {
    return a.mCategory == b.mCategory && a.mWindowId == b.mWindowId;
}

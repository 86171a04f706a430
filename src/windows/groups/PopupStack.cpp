#include "windows/groups/PopupStack.h"

#include <utility>

#include "windows/base/Window.h"

int16_t tPopupStack::PlaceNew(const tWindowKey& key, bool* onTop) {
    *onTop = false;
    if (Full()) return -1;
    const bool newIsAlarm = key.mCategory == kCategoryAlarm;
    const bool topIsAlarm = mCount > 0 && mEntries[mCount - 1].mKey.mCategory == kCategoryAlarm;
    if (topIsAlarm && !newIsAlarm) {
        // The alarm window moves up one slot; the new window goes in its place.
        const int16_t slot = mCount - 1;
        mEntries[mCount] = std::move(mEntries[slot]);
        mEntries[slot] = tGroupEntry{};
        ++mCount;
        return slot;
    }
    if (topIsAlarm && newIsAlarm) {
        mEntries[mCount - 1].ReleaseWindow();
        return mCount - 1;
    }
    mEntries[mCount].ReleaseWindow();
    *onTop = true;
    return mCount++;
}

void tPopupStack::Remove(int16_t index) {
    if (index < 0 || index >= mCount) return;
    tGroupEntry removed = std::move(mEntries[index]);
    for (int16_t i = index; i + 1 < mCount; ++i) mEntries[i] = std::move(mEntries[i + 1]);
    --mCount;
    mEntries[mCount] = tGroupEntry{};
    removed.ReleaseWindow();
}

int16_t tPopupStack::FindFromTop(const tWindowKey& key) const {
    for (int16_t i = mCount - 1; i >= 0; --i)
        if (SameKey(mEntries[i].mKey, key)) return i;
    return -1;
}

void tPopupStack::Clear() {
    for (int16_t i = mCount - 1; i >= 0; --i) mEntries[i].ReleaseWindow();
    mCount = 0;
}

// The popups above the screen group (at most 15), index 0 at the bottom: menus, pages,
// dialogs, message boxes and the alarm window, which stays on top of the others. Changed only
// by the GroupManager task.
#pragma once

#include <cstdint>

#include "windows/groups/ScreenGroupEntry.h"

class tPopupStack {
public:
    static constexpr int16_t kMaxPopups = 15;

    int16_t Count() const { return mCount; }
    bool Full() const { return mCount >= kMaxPopups; }
    tGroupEntry& Entry(int16_t index) { return mEntries[index]; }
    const tGroupEntry& Entry(int16_t index) const { return mEntries[index]; }
    tGroupEntry* Top() { return mCount > 0 ? &mEntries[mCount - 1] : nullptr; }

    // The slot for a new popup of that key: under an alarm window on top (a page opened while
    // the alarm shows), the top slot itself for an alarm window over an alarm window, else a
    // new top slot. Returns its index with its old window released, or -1 when full; *onTop
    // tells whether it became the top slot of a grown stack.
    int16_t PlaceNew(const tWindowKey& key, bool* onTop);
    // Removes the slot: the entries above move down, the count shrinks, the window of the
    // slot is released.
    void Remove(int16_t index);
    // The topmost entry with that key, -1 when none.
    int16_t FindFromTop(const tWindowKey& key) const;
    // Releases every window, top first; count 0.
    void Clear();

private:
    tGroupEntry mEntries[kMaxPopups];
    int16_t mCount = 0;
};

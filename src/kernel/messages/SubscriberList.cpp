/*
 * Keeps the subscribers packed at the front of an array allocated once, so adding writes behind
 * the last entry and removing fills the gap from the end.
 */
#include "kernel/messages/SubscriberList.h"

#include <utility>

// If the array cannot be allocated the capacity is 0, and Add refuses every entry.
tSubscriberList::tSubscriberList(int16_t capacity)
    : mEntries(tRefArray<tSubscriber>::Make(capacity)),
      mCapacity(mEntries ? capacity : int16_t{0}) {}

bool tSubscriberList::Add(int32_t key, const tMailboxAddress* mailbox, tRefPtr<tObject> object) {
    if (mCount >= mCapacity) return false;
    tSubscriber& entry = mEntries[mCount++];
    entry.mKey = key;
    entry.mMailbox = *mailbox;
    entry.mObject = std::move(object);
    return true;
}

bool tSubscriberList::Remove(int32_t key, const tMailboxAddress* mailbox) {
    for (int16_t i = 0; i < mCount; ++i) {
        if (mEntries[i].mMailbox == *mailbox && mEntries[i].mKey == key) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

// Removing index 0 of three copies entry 2 there, leaves a count of 2 and sets index to -1.
void tSubscriberList::RemoveAt(int16_t& index) {
    if (index < 0 || index >= mCount) return;
    --mCount;
    tSubscriber& last = mEntries[mCount];
    if (index != mCount) {
        tSubscriber& entry = mEntries[index];
        entry.mKey = last.mKey;
        entry.mMailbox = last.mMailbox;
        entry.mObject = last.mObject;
    }
    // Without this the unused place would keep the object alive.
    last.mObject = nullptr;
    --index;
}

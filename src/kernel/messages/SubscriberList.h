// The fixed-capacity list of (key, mailbox, optional object) that every publishing server
// keeps. A full list refuses new subscribers silently. It has no lock of its own: its owner
// guards it (KeyServer under the kernel lock, the server registry under its mutex).
#pragma once

#include <cstdint>

#include "kernel/memory/Object.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"

struct tSubscriber {
    int32_t mKey = 0;  // chosen by the subscriber, copied into every notice it receives
    tMailboxAddress mMailbox;
    tRefPtr<tObject> mObject;
};

class tSubscriberList {
public:
    explicit tSubscriberList(int16_t capacity);

    // False, releasing the object, when the list is full.
    bool Add(int32_t key, const tMailboxAddress* mailbox, tRefPtr<tObject> object = nullptr);
    // Removes the first entry with this mailbox and key; false when there is none.
    bool Remove(int32_t key, const tMailboxAddress* mailbox);
    // Moves the last entry into index and steps index back, so that a loop that increments
    // it next examines the moved entry. Order is not kept.
    void RemoveAt(int16_t& index);
    tSubscriber* At(int16_t index) const { return mEntries.At(index); }
    int16_t Count() const { return mCount; }
    int16_t Capacity() const { return mCapacity; }

private:
    tRefArray<tSubscriber> mEntries;
    int16_t mCount = 0;
    int16_t mCapacity;
};

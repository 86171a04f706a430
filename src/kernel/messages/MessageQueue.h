// A first-in first-out list of counted messages linked through their mNext pointers; the queue
// holds one reference per message. No limit of its own: tMailbox refuses the 501st message.
// Callers hold the kernel lock.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"

class tMessageQueue {
public:
    tMessageQueue() = default;
    ~tMessageQueue() { Clear(); }
    tMessageQueue(const tMessageQueue&) = delete;
    tMessageQueue& operator=(const tMessageQueue&) = delete;

    void Push(tRefPtr<tMessage> message);
    // The first message with its link cleared; null when the queue is empty.
    tRefPtr<tMessage> Pop();
    tMessage* First() const { return mFirst.Get(); }
    // Pops and releases every message.
    void Clear();
    int16_t Count() const { return mCount; }

private:
    int16_t mCount = 0;
    tRefPtr<tMessage> mFirst;
    tMessage* mLast = nullptr;
};

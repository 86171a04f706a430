/*
 * Appends and removes messages in a chain where each message owns the next and mLast only borrows
 * the tail.
 */
#include "kernel/messages/MessageQueue.h"

#include <utility>

void tMessageQueue::Push(tRefPtr<tMessage> message) {
    tMessage* added = message.Get();
    if (!added) return;
    if (mLast)
        mLast->mNext = std::move(message);
    else
        mFirst = std::move(message);
    mLast = added;
    ++mCount;
}

tRefPtr<tMessage> tMessageQueue::Pop() {
    if (!mFirst) return nullptr;
    tRefPtr<tMessage> first = std::move(mFirst);
    mFirst = std::move(first->mNext);
    // Otherwise the next Push would link onto a message the queue no longer holds.
    if (!mFirst) mLast = nullptr;
    --mCount;
    return first;
}

void tMessageQueue::Clear() {
    while (mFirst) Pop();
}

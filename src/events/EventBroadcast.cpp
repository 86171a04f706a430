// Event broadcast of tEventGenerator: the subscriber list of windows and PostEvent.
#include "events/EventGenerator.h"

tEventGenerator::~tEventGenerator() = default;

void tEventGenerator::PostEvent(int32_t /*event*/) {}

bool tEventGenerator::AddEventSubscriber(tWindow* window) {
    tMutexLock lock(mMutex);
    if (mSubscriberCount >= kMaxSubscribers) return false;
    mSubscribers[mSubscriberCount++] = window;
    return true;
}

void tEventGenerator::RemoveEventSubscriber(tWindow* window) {
    tMutexLock lock(mMutex);
    for (int16_t i = 0; i < mSubscriberCount; ++i) {
        if (mSubscribers[i] != window) continue;
        mSubscribers[i] = mSubscribers[--mSubscriberCount];
        mSubscribers[mSubscriberCount] = nullptr;
        --i;
    }
}

int16_t tEventGenerator::SubscriberCount() {
    tMutexLock lock(mMutex);
    return mSubscriberCount;
}

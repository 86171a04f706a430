#include "host/HostEvent.h"

#include <chrono>

void tHostEvent::Set() {
    {
        std::lock_guard lock(mMutex);
        mSet = true;
    }
    mChanged.notify_all();
}

void tHostEvent::Reset() {
    std::lock_guard lock(mMutex);
    mSet = false;
}

void tHostEvent::Wait() {
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return mSet; });
}

bool tHostEvent::WaitFor(int32_t timeoutMs) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return mSet; });
}

bool tHostEvent::IsSet() const {
    std::lock_guard lock(mMutex);
    return mSet;
}

// A manual-reset event between host threads: Set wakes every waiter and stays set until Reset.
// It never enters the kernel, so interrupt-side code and drivers may set it at any time.
#pragma once

#include <condition_variable>
#include <mutex>

class tHostEvent {
public:
    void Set();
    void Reset();
    // Returns once the event is set.
    void Wait();
    // False when timeoutMs passed first.
    bool WaitFor(int32_t timeoutMs);
    bool IsSet() const;

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    bool mSet = false;
};

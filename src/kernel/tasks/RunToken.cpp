#include "kernel/tasks/RunToken.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

tRunToken::tRunToken() {
    if (pipe2(mPipe, O_CLOEXEC) != 0) mPipe[0] = mPipe[1] = -1;
}

tRunToken::~tRunToken() {
    if (!HasPipe()) return;
    close(mPipe[0]);
    close(mPipe[1]);
}

void tRunToken::Release() {
    if (mState.exchange(kHeld, std::memory_order_acq_rel) != kSleeping) return;
    // The owner sleeps, or is about to.
    if (!HasPipe()) {
        mState.notify_one();
        return;
    }
    const char wake = 1;
    while (write(mPipe[1], &wake, 1) < 0 && errno == EINTR) {
    }
}

void tRunToken::Acquire() { _Take(-1); }

bool tRunToken::TryAcquireFor(int32_t milliseconds) {
    return _Take(milliseconds < 0 ? 0 : milliseconds);
}

bool tRunToken::_Take(int32_t milliseconds) {
    int32_t state = kEmpty;
    // A token already there is taken at once; else the owner announces that it sleeps. Only
    // Release changes the state meanwhile, and only to kHeld.
    if (mState.compare_exchange_strong(state, kSleeping, std::memory_order_acquire)) {
        const bool woken = HasPipe() ? _SleepOnPipe(milliseconds) : _SleepOnState(milliseconds);
        if (!woken) {
            // The time ran out, unless a hand-over came after all.
            state = kSleeping;
            if (mState.compare_exchange_strong(state, kEmpty, std::memory_order_acquire))
                return false;
            if (HasPipe()) _SleepOnPipe(-1);  // reads the byte that hand-over writes
        }
    }
    mState.exchange(kEmpty, std::memory_order_acquire);
    return true;
}

bool tRunToken::_SleepOnPipe(int32_t milliseconds) {
    if (milliseconds >= 0) {
        pollfd ready{mPipe[0], POLLIN, 0};
        int result = 0;
        while ((result = poll(&ready, 1, milliseconds)) < 0 && errno == EINTR) {
        }
        if (result <= 0) return false;
    }
    char wake = 0;
    while (read(mPipe[0], &wake, 1) != 1) {
    }
    return true;
}

bool tRunToken::_SleepOnState(int32_t milliseconds) {
    if (milliseconds < 0) {
        while (mState.load(std::memory_order_acquire) == kSleeping) mState.wait(kSleeping);
        return true;
    }
    // No timed wait on a state word: look again every millisecond.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (mState.load(std::memory_order_acquire) == kSleeping) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

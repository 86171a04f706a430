// The run token a task's host thread waits on until the processor is handed to it. At most one
// hand-over is outstanding (the scheduler never releases a token twice before it is taken), and
// only the owning thread takes it.
//
// A thread that has to sleep for the token sleeps in a read of a pipe, and the hand-over writes
// the pipe: Linux counts such a write as a synchronous wake-up, so the woken task is placed on
// the processor of the task that hands over and is about to sleep, rather than queued behind
// other programs on the processor it last ran on. A hand-over that finds the token's thread
// awake costs no system call. Without a pipe (no file descriptor left) the thread sleeps on the
// token's state word instead.
#pragma once

#include <atomic>
#include <cstdint>

class tRunToken {
public:
    tRunToken();
    ~tRunToken();
    tRunToken(const tRunToken&) = delete;
    tRunToken& operator=(const tRunToken&) = delete;

    void Release();
    void Acquire();
    // False when the time ran out first (milliseconds, at least 0).
    bool TryAcquireFor(int32_t milliseconds);
    // Whether a sleeping owner is woken through the pipe.
    bool HasPipe() const { return mPipe[0] >= 0; }

private:
    enum : int32_t { kEmpty = 0, kHeld = 1, kSleeping = 2 };
    // Takes the token, sleeping until it comes, or until the time runs out when
    // milliseconds >= 0.
    bool _Take(int32_t milliseconds);
    // Sleeps until Release has seen the sleeper (true) or the time ran out (false).
    bool _SleepOnPipe(int32_t milliseconds);
    bool _SleepOnState(int32_t milliseconds);

    std::atomic<int32_t> mState{kEmpty};
    int mPipe[2] = {-1, -1};
};

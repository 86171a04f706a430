// Runs kernel scenarios in a test: tasks with closures as bodies, interrupts and kernel ticks
// delivered by the test thread once every task has blocked, slept or ended, so that traces of
// the interleaving are exact and no test waits on wall-clock time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel/tasks/Scheduler.h"

class tKernelHarness {
public:
    tKernelHarness();
    ~tKernelHarness();

    // Creates a task whose body runs when the scheduler first gives it the processor.
    tTask* Create(uint8_t priority, const char* name, std::function<void()> body);
    // Creates the first task and gives it the processor, then waits until the system is quiet.
    tTask* Start(uint8_t priority, const char* name, std::function<void()> body);
    // Runs fn inside an interrupt entry on the test thread, then waits until quiet.
    void Interrupt(const std::function<void()>& fn);
    // One 100 ms kernel tick (task part) inside an interrupt entry.
    void Tick();
    // Waits until no task runs (every task blocked, delayed or ended); fails after 10 s.
    void WaitQuiet();
    // Waits until every task has ended and returns the kernel to its start-up state.
    void Finish();

    // A trace that task bodies append to (one task runs at a time).
    void Note(const std::string& step) { mTrace.push_back(step); }
    std::string Trace() const;

private:
    std::vector<std::string> mTrace;
    std::vector<tTask*> mTasks;
    bool mFinished = false;
};

// Runs body as the one task of a fresh harness and returns when it has ended: for code that
// must run in a task (kernel mutexes, mailboxes, clients of servers).
void RunInTask(const std::function<void()>& body);

#include "support/KernelHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "kernel/tasks/CpuTime.h"
#include "kernel/tasks/KernelLock.h"

namespace {

std::function<void()> gBodies[kTaskNameCount];

void _RunBody(int32_t) { gBodies[CurrentTask()->mNameIndex](); }

}  // namespace

tKernelHarness::tKernelHarness() { SetKernelLockActive(true); }

tKernelHarness::~tKernelHarness() {
    if (!mFinished) Finish();
}

tTask* tKernelHarness::Create(uint8_t priority, const char* name, std::function<void()> body) {
    tTask* task = CreateTask(priority, &_RunBody, nullptr, 4096, name);
    gBodies[task->mNameIndex] = std::move(body);
    mTasks.push_back(task);
    return task;
}

tTask* tKernelHarness::Start(uint8_t priority, const char* name, std::function<void()> body) {
    tTask* task = Create(priority, name, std::move(body));
    StartFirstTask(task);
    WaitQuiet();
    return task;
}

void tKernelHarness::Interrupt(const std::function<void()>& fn) {
    IrqEnter();
    fn();
    IrqLeave();
    WaitQuiet();
}

void tKernelHarness::Tick() {
    Interrupt([] { TickTasks(); });
}

void tKernelHarness::WaitQuiet() {
    // Only a hang should trip this: a long task body under a sanitizer on a loaded machine runs
    // many times slower than in the plain build.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!KernelQuiet()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the tasks did not settle; trace so far: " << Trace();
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void tKernelHarness::Finish() {
    mFinished = true;
    WaitQuiet();
    for (tTask* task : mTasks) {
        int32_t state;
        {
            tKernelLock lock;
            state = task->mState;
        }
        if (state != kTaskEnded) {
            ADD_FAILURE() << "task " << task->Name() << " has not ended (state " << state
                          << "); trace: " << Trace();
            std::abort();
        }
    }
    KernelRestart();
    for (auto& body : gBodies) body = nullptr;
}

std::string tKernelHarness::Trace() const {
    std::string text;
    for (const std::string& step : mTrace) text += (text.empty() ? "" : " ") + step;
    return text;
}

void RunInTask(const std::function<void()>& body) {
    tKernelHarness harness;
    harness.Start(100, "Test", body);
    harness.Finish();
}

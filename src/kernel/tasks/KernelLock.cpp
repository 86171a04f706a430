/*
 * A plain mutex, an owner marker and a nesting count form a re-entrant lock. KernelEnter and
 * KernelLeave add the task-switch steps to the raw calls, while ReleaseAll and RetakeAll carry the
 * count across a full release. gNesting needs no atomic because it changes only while gSection is
 * held.
 */
#include "kernel/tasks/KernelLock.h"

#include <atomic>
#include <mutex>

#include "kernel/tasks/HostTick.h"
#include "kernel/tasks/Scheduler.h"

namespace {

std::atomic<bool> gActive{false};
std::mutex gSection;
// Identity of the owning thread: the address of a thread-local marker, 0 when free.
std::atomic<uintptr_t> gOwner{0};
int16_t gNesting = 0;
thread_local char tMarker;

uintptr_t _Self() { return reinterpret_cast<uintptr_t>(&tMarker); }

}  // namespace

void SetKernelLockActive(bool active) { gActive.store(active); }

bool KernelLockActive() { return gActive.load(std::memory_order_relaxed); }

bool KernelLockHeld() {
    return !KernelLockActive() || gOwner.load(std::memory_order_relaxed) == _Self();
}

namespace kernel_internal {

void LockRaw() {
    // Relaxed order is enough: only this thread stores its own marker, so a match proves
    // ownership.
    if (gOwner.load(std::memory_order_relaxed) == _Self()) {
        ++gNesting;
        return;
    }
    gSection.lock();
    gOwner.store(_Self(), std::memory_order_relaxed);
    gNesting = 1;
}

void UnlockRaw() {
    if (gNesting > 1) {
        --gNesting;
        return;
    }
    NoteKernelTickDue();
    gNesting = 0;
    // Cleared before the unlock; afterwards this store could erase the next holder's marker.
    gOwner.store(0, std::memory_order_relaxed);
    gSection.unlock();
}

int16_t ReleaseAll() {
    NoteKernelTickDue();
    int16_t nesting = gNesting;
    gNesting = 0;
    gOwner.store(0, std::memory_order_relaxed);
    gSection.unlock();
    return nesting;
}

void RetakeAll(int16_t nesting) {
    gSection.lock();
    gOwner.store(_Self(), std::memory_order_relaxed);
    gNesting = nesting;
}

}  // namespace kernel_internal

void KernelEnter() {
    if (!KernelLockActive()) return;
    kernel_internal::LockRaw();
    // Only the outermost entry may switch, as a nested caller can be midway through a kernel
    // change.
    if (gNesting == 1) kernel_internal::CarryOutPendingSwitch();
}

void KernelLeave() {
    if (!KernelLockActive()) return;
    if (gNesting > 1) {
        --gNesting;
        return;
    }
    // Fetched under the lock but handed on after the unlock, so the receiver does not run into a
    // lock still held here.
    tTask* handOn = kernel_internal::TakeDeferredToken();
    kernel_internal::UnlockRaw();
    if (handOn) kernel_internal::HandOn(handOn);
}

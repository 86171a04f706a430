// The one global kernel lock. It guards every kernel structure and every reference count, is
// re-entrant on one thread through a nesting count, and is the innermost lock of the system.
//
// Rules for code above the kernel (the host layer's interrupt-like threads and their state):
// a host thread holds this lock from IrqEnter to IrqLeave, so no task is inside the kernel
// while it is. The running task is not frozen meanwhile: it keeps running outside the kernel
// until its next kernel entry. Therefore every piece of state that interrupt-side code writes
// and tasks read (flags, levels, queues) is read under this lock or is atomic.
#pragma once

#include <cstdint>

// Start-up turns the lock on before anything else; while it is off, KernelEnter and
// KernelLeave do nothing.
void SetKernelLockActive(bool active);
bool KernelLockActive();

// Take and drop the kernel lock. A task thread that enters the kernel while a task switch
// decided by an interrupt is pending hands the processor over first (see Scheduler.h); no
// such switch can be decided while a task holds the lock, so leaving needs no check.
void KernelEnter();
void KernelLeave();

// True when the calling thread holds the kernel lock (always true while the lock is off).
bool KernelLockHeld();

// Scoped kernel lock.
class tKernelLock {
public:
    tKernelLock() { KernelEnter(); }
    ~tKernelLock() { KernelLeave(); }
    tKernelLock(const tKernelLock&) = delete;
    tKernelLock& operator=(const tKernelLock&) = delete;
};

// Kernel-internal: the raw lock without the hand-over check, and the full release and
// re-take that a task performs around a switch (the nesting count is kept by the caller).
namespace kernel_internal {
void LockRaw();
void UnlockRaw();
int16_t ReleaseAll();
void RetakeAll(int16_t nesting);
}  // namespace kernel_internal

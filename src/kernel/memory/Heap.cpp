/*
 * Wraps the single block allocator with the kernel lock, byte counters and reference words.
 * Allocation stamps the words in front of the payload, and RefAddRef and RefRelease later find
 * them from the object pointer alone. The reference word runs downward from -1, so one reference
 * is -2 and the release that brings it back to -1 calls the deleter.
 */
#include "kernel/memory/Heap.h"

#include "kernel/memory/BlockAllocator.h"
#include "kernel/memory/HeapExtent.h"
#include "kernel/tasks/KernelLock.h"

namespace {

tBlockAllocator gAllocator;
int32_t gBytesInUse = 0;
int32_t gPeakBytes = 0;
tMemReclaimHook gReclaimHook = nullptr;

// A non-negative word is an element count, even 0 for an empty array, so the reference word lies
// one further back.
int32_t* _RefWordOf(void* p) {
    int32_t* word = static_cast<int32_t*>(p) - 1;
    return *word >= 0 ? word - 1 : word;
}

void* _Allocate(int32_t size) {
    tKernelLock lock;
    void* payload = gAllocator.Allocate(size);
    while (!payload && gReclaimHook && gReclaimHook()) payload = gAllocator.Allocate(size);
    if (!payload) return nullptr;
    gBytesInUse += tBlockAllocator::BlockSize(payload);
    if (gBytesInUse > gPeakBytes) gPeakBytes = gBytesInUse;
    return payload;
}

}  // namespace

void* MemAlloc(int32_t size) {
    void* object = _Allocate(size);
    if (object) static_cast<int32_t*>(object)[-1] = -1;
    return object;
}

void* MemAllocArray(int32_t count, int32_t elementSize) {
    // Dividing keeps the product from overflowing: with 16-byte elements the largest count let
    // through is 6291456 / 16 = 393216.
    if (count < 0 || elementSize < 0 ||
        (elementSize > 0 && count > kUnitHeapBytes / elementSize))
        return nullptr;
    void* first = _Allocate(count * elementSize);
    if (first) {
        static_cast<int32_t*>(first)[-1] = count;
        static_cast<int32_t*>(first)[-2] = -1;
    }
    return first;
}

void MemFree(void* object) {
    if (!object) return;
    tKernelLock lock;
    gBytesInUse -= tBlockAllocator::BlockSize(object);
    gAllocator.Free(object);
}

int32_t MemBytesInUse() {
    tKernelLock lock;
    return gBytesInUse;
}

int32_t MemPeakBytes() {
    tKernelLock lock;
    return gPeakBytes;
}

int32_t MemHeapExtent() {
    tKernelLock lock;
    return gAllocator.Committed();
}

int32_t MemCanAllocate(int32_t size) {
    tKernelLock lock;
    return gAllocator.SpareBytes(size);
}

void SetMemReclaimHook(tMemReclaimHook hook) {
    tKernelLock lock;
    gReclaimHook = hook;
}

bool MemInHeap(const void* p) { return gAllocator.Contains(p); }

void RefAddRef(void* p) {
    if (MemInHeap(p)) --*_RefWordOf(p);
}

void RefRelease(void* p, tDeleter deleter) {
    if (MemInHeap(p) && ++*_RefWordOf(p) == -1) {
        // Dropped before the deleter runs, so destructors do not execute under the level taken for
        // this release.
        KernelLeave();
        deleter(p);
        return;
    }
    KernelLeave();
}

int32_t RefWord(const void* p) { return *_RefWordOf(const_cast<void*>(p)); }

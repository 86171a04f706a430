// The unit heap: one 6 MB address range, reserved at the first allocation and committed as it
// grows. Every block carries a reference word just before the object (-1 no references,
// -1-n n references; 0 or more is an array's element count, with the reference word 4 bytes
// further back). Reference counts change only under the kernel lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

inline constexpr int32_t kUnitHeapBytes = 0x600000;

// A block able to hold size bytes, reference word -1; null when the heap is exhausted even
// after the reclaim hook gave back all it could. Objects are aligned to 16 bytes.
void* MemAlloc(int32_t size);
// Returns the block of an object or of an array's first element to the heap.
void MemFree(void* object);
// An array block: [reference word][int32 element count][elements...]; returns the first
// element (16-byte aligned) or null.
void* MemAllocArray(int32_t count, int32_t elementSize);

int32_t MemBytesInUse();
int32_t MemPeakBytes();
// The spare bytes in the block that a request of size bytes would use without extending the
// committed part of the heap; negative when only more heap could serve it.
int32_t MemCanAllocate(int32_t size);

// Asked to give back one block when an allocation fails; returns true when it freed something.
// Called with the kernel lock held. The storage manager's sector cache registers here.
using tMemReclaimHook = bool (*)();
void SetMemReclaimHook(tMemReclaimHook hook);

// True for addresses inside the heap's reserved range; only those are reference-counted.
bool MemInHeap(const void* p);

// Reference counting. RefAddRef is called with the kernel lock held. RefRelease is called
// after the caller took the kernel lock with KernelEnter for it: it drops that level, and when
// the last reference went it calls deleter(p) after dropping it. Null and objects outside the
// heap are ignored (the lock level is still dropped).
using tDeleter = void (*)(void*);
void RefAddRef(void* p);
void RefRelease(void* p, tDeleter deleter);
// The reference word of a heap object (for diagnostics and tests).
int32_t RefWord(const void* p);

// Construction on the unit heap; null when the heap is exhausted.
template <class T, class... Args>
T* MemNew(Args&&... args) {
    void* block = MemAlloc(static_cast<int32_t>(sizeof(T)));
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Destroys an object made with MemNew (through its virtual destructor when it has one).
template <class T>
void MemDelete(T* object) {
    if (!object) return;
    object->~T();
    MemFree(object);
}

template <class T>
T* MemNewArray(int32_t count) {
    T* first = static_cast<T*>(MemAllocArray(count, static_cast<int32_t>(sizeof(T))));
    if (first)
        for (int32_t i = 0; i < count; ++i) new (first + i) T();
    return first;
}

inline int32_t MemArrayCount(const void* first) { return static_cast<const int32_t*>(first)[-1]; }

template <class T>
void MemDeleteArray(T* first) {
    if (!first) return;
    for (int32_t i = MemArrayCount(first); i-- > 0;) first[i].~T();
    MemFree(first);
}

// The deleter that tRefPtr<T> hands to RefRelease; specialise it for types that need another.
template <class T>
struct tRefDeleter {
    static void Delete(void* p) { MemDelete(static_cast<T*>(p)); }
};

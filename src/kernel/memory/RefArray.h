// A counted pointer to an array of plain elements on the unit heap ([reference word][element
// count][elements...]); the last release destroys the elements and frees the block. Element
// access does not check the index.
#pragma once

#include <cstdint>
#include <utility>

#include "kernel/memory/Heap.h"
#include "kernel/tasks/KernelLock.h"

template <class T>
class tRefArray {
public:
    tRefArray() = default;
    tRefArray(const tRefArray& other) : mFirst(other.mFirst) { _AddRef(mFirst); }
    tRefArray(tRefArray&& other) noexcept : mFirst(std::exchange(other.mFirst, nullptr)) {}
    ~tRefArray() { _Release(mFirst); }
    tRefArray& operator=(const tRefArray& other) {
        if (other.mFirst != mFirst) {
            _AddRef(other.mFirst);
            _Release(std::exchange(mFirst, other.mFirst));
        }
        return *this;
    }
    tRefArray& operator=(tRefArray&& other) noexcept {
        if (this != &other) _Release(std::exchange(mFirst, std::exchange(other.mFirst, nullptr)));
        return *this;
    }

    // A new array of count value-initialised elements; empty when the heap is exhausted.
    static tRefArray Make(int32_t count) {
        tRefArray array;
        array.mFirst = MemNewArray<T>(count);
        _AddRef(array.mFirst);
        return array;
    }

    T* Get() const { return mFirst; }
    T* At(int32_t index) const { return mFirst + index; }
    T& operator[](int32_t index) const { return mFirst[index]; }
    int32_t Count() const { return mFirst ? MemArrayCount(mFirst) : 0; }
    explicit operator bool() const { return mFirst != nullptr; }

private:
    static void _Delete(void* first) { MemDeleteArray(static_cast<T*>(first)); }
    static void _AddRef(T* p) {
        if (!p) return;
        tKernelLock lock;
        RefAddRef(p);
    }
    static void _Release(T* p) {
        if (!p) return;
        KernelEnter();
        RefRelease(p, &_Delete);
    }

    T* mFirst = nullptr;
};

// Replaces the array by a new one of capacity elements that starts with its first kept
// elements (at most capacity of them); false, and the array as it was, when the heap is
// exhausted.
template <class T>
bool ResizeRefArray(tRefArray<T>& array, int32_t kept, int32_t capacity) {
    tRefArray<T> resized = tRefArray<T>::Make(capacity);
    if (!resized) return false;
    const int32_t count = kept < capacity ? kept : capacity;
    for (int32_t i = 0; i < count; ++i) resized[i] = array[i];
    array = std::move(resized);
    return true;
}

// A counted byte buffer with its length; created empty.
struct tCountedBuffer {
    int32_t mCount = 0;
    tRefArray<uint8_t> mBuffer;
};

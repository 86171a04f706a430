// A counted pointer to a unit-heap object: holds one reference while it is not null and
// releases it with the pointee type's deleter (tRefDeleter<T>).
#pragma once

#include "kernel/memory/Heap.h"
#include "kernel/tasks/KernelLock.h"

template <class T>
class tRefPtr {
public:
    tRefPtr() = default;
    tRefPtr(std::nullptr_t) {}
    explicit tRefPtr(T* p) : mPtr(p) { _AddRef(p); }
    tRefPtr(const tRefPtr& other) : mPtr(other.mPtr) { _AddRef(mPtr); }
    tRefPtr(tRefPtr&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}
    template <class U>
    tRefPtr(const tRefPtr<U>& other) : mPtr(other.Get()) {
        _AddRef(mPtr);
    }
    ~tRefPtr() { _Release(mPtr); }

    tRefPtr& operator=(const tRefPtr& other) {
        Reset(other.mPtr);
        return *this;
    }
    tRefPtr& operator=(tRefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(mPtr, std::exchange(other.mPtr, nullptr));
            _Release(old);
        }
        return *this;
    }
    tRefPtr& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    // Refers to p from now on (adding a reference when it differs) and releases the old one.
    void Reset(T* p) {
        if (p == mPtr) return;
        _AddRef(p);
        T* old = std::exchange(mPtr, p);
        _Release(old);
    }

    T* Get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    bool operator==(const tRefPtr& other) const { return mPtr == other.mPtr; }
    bool operator==(std::nullptr_t) const { return mPtr == nullptr; }

private:
    static void _AddRef(T* p) {
        if (!p) return;
        tKernelLock lock;
        RefAddRef(const_cast<std::remove_const_t<T>*>(p));
    }
    static void _Release(T* p) {
        if (!p) return;
        KernelEnter();
        RefRelease(const_cast<std::remove_const_t<T>*>(p),
                   &tRefDeleter<std::remove_const_t<T>>::Delete);
    }

    T* mPtr = nullptr;
};

// Makes a counted object on the unit heap; null when the heap is exhausted.
template <class T, class... Args>
tRefPtr<T> MakeRef(Args&&... args) {
    return tRefPtr<T>(MemNew<T>(std::forward<Args>(args)...));
}

// The root of reference-counted polymorphic objects (drawing surfaces, windows, map items):
// a virtual destructor, and Close, which a counted handle runs when its last user lets go.
#pragma once

#include "kernel/memory/Heap.h"

class tObject {
public:
    tObject() = default;
    virtual ~tObject() = default;
    tObject(const tObject&) = delete;
    tObject& operator=(const tObject&) = delete;

    // Releases what the users of the object hold; the object itself may live on.
    virtual void Close() {}
};

// Deletes a unit-heap block of T by the word before it: a single object (reference word -1)
// through its destructor, an array (element count) element by element; then frees the block.
template <class T>
void DeleteRefCounted(void* p) {
    T* object = static_cast<T*>(p);
    if (MemArrayCount(object) >= 0)
        MemDeleteArray(object);
    else
        MemDelete(object);
}

// The deleter of tObject-derived single objects and of tObject arrays.
void DeleteRefCountedObject(void* object);

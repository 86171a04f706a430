// Counted handles over numbered stand-in objects, for suites that pass map items through
// interfaces below the map folder: a fake names an item by its number.
#pragma once

#include <cstdint>

#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/memory/Object.h"
#include "kernel/memory/RefPtr.h"

class tNumberedObject : public tObject {
public:
    explicit tNumberedObject(int32_t number) : mNumber(number) {}
    int32_t mNumber;
};

inline tCountedHandle MakeNumberedHandle(int32_t number) {
    tCountedHandle handle;
    HandlePool().CreateHandle(tRefPtr<tObject>(MakeRef<tNumberedObject>(number)), &handle);
    return handle;
}

// The number of a handle's object; -1 for an empty handle or another object.
inline int32_t HandleNumber(const tCountedHandle& handle) {
    const auto* object = dynamic_cast<const tNumberedObject*>(handle.Object());
    return object ? object->mNumber : -1;
}

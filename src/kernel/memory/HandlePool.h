// Hands out counted handles. It keeps no memory of its own, so its byte counters stay 0.
#pragma once

#include <cstdint>

#include "kernel/memory/CountedHandle.h"

class tHandlePool {
public:
    // Gives the handle (expected empty) a new user count of 1 and the object. Returns 0.
    int32_t CreateHandle(const tRefPtr<tObject>& object, tCountedHandle* handle);
    // Copies the handle's object reference into out. Returns 0.
    int32_t GetObject(tRefPtr<tObject>* out, const tCountedHandle& handle);
    int16_t BytesInUse() const { return 0; }
    int16_t PeakBytes() const { return 0; }
};

tHandlePool& HandlePool();

// A counted byte buffer on the unit heap with guard bytes before and after the data. Every
// pixel and plane store of the drawing engine is one of these, so that tests (and a debugging
// session) can tell at any time whether a writer strayed outside its buffer. Copies share the
// block.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"

class tGuardedBuffer {
public:
    tGuardedBuffer() = default;

    // A new block able to hold bytes bytes (contents undefined, guards set); empty when bytes
    // is negative or the heap is exhausted.
    static tGuardedBuffer Make(int32_t bytes);

    uint8_t* Data() const { return mData; }
    int32_t Capacity() const { return mCapacity; }
    explicit operator bool() const { return mData != nullptr; }
    bool SameBlock(const tGuardedBuffer& other) const { return mBlock == other.mBlock; }
    void Reset();

    // True when both guards still hold their pattern (always true for an empty buffer).
    bool GuardsIntact() const;

    static constexpr int32_t kGuardBytes = 16;
    static constexpr uint8_t kGuardByte = 0xA5;

private:
    tRefPtr<uint8_t> mBlock;
    uint8_t* mData = nullptr;
    int32_t mCapacity = 0;
};

// The set-associative cache of 512-byte blocks of open files that every cached file-stream read
// goes through (keyed by file block, device slot and file index, not by device sector). It is
// also the heap's reserve: the heap's reclaim hook takes blocks back through ReleaseOne.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"

class tStorageDevice;

// Reads the device unit at a file offset: a pointer to the device's block buffer, null on
// failure. Called with the storage lock held.
using tCacheBlockReader = const uint8_t* (*)(int16_t fileIndex, int32_t offset,
                                             tStorageDevice* device);

struct tCacheWay {
    uint32_t mBlock = 0;  // file offset / 512
    int32_t mOwner = 0;   // device slot * 2^29 + file index
    tRefPtr<uint8_t> mData;
};

struct tCacheSet {
    tCacheWay mWays[4];  // most recently used first
    int32_t mCount = 0;
};

class tSectorCache {
public:
    static constexpr int32_t kBlockBytes = 512;
    static constexpr int32_t kWays = 4;
    static constexpr int32_t kStartIndexBits = 11;
    static constexpr int32_t kMinIndexBits = 3;

    tSectorCache();
    ~tSectorCache();
    tSectorCache(const tSectorCache&) = delete;
    tSectorCache& operator=(const tSectorCache&) = delete;

    // Drops every cached block (under the kernel lock).
    void Flush();
    // Empties the set that the file offset maps to, whatever files its ways belong to.
    void Invalidate(int16_t slot, int32_t offset, int16_t fileIndex);
    // The 512-byte block at blockStart (a multiple of 512) of the file; a shared reference to
    // the cached block on a hit. On a device failure ok is false and the block is zero-filled
    // (not cached); null only when the heap is exhausted. Runs under the storage lock.
    tRefPtr<uint8_t> Read(int16_t slot, int32_t blockStart, int16_t unit, tCacheBlockReader reader,
                          int16_t fileIndex, tStorageDevice* device, bool& ok);
    // A fresh 512-byte block; above three quarters of the heap the cache's own least recently
    // used blocks are given back first so that their memory serves it.
    tRefPtr<uint8_t> AllocateBlock();
    // Gives one block back (or halves the table when no block is left and no read runs);
    // false when nothing was freed. Called by the heap with the kernel lock held.
    bool ReleaseOne();

    int32_t SetCount() const;
    int32_t IndexBits() const;
    // The number of ways in use in a set (for tests and diagnostics).
    int32_t WaysInUse(int32_t set) const;
    // True when the set holds the block of that file (for tests).
    bool Holds(int16_t slot, int32_t blockStart, int16_t fileIndex) const;

private:
    void _Rebuild();
    static int32_t _Owner(int16_t slot, int16_t fileIndex) {
        return static_cast<int32_t>(static_cast<uint32_t>(slot) << 29) + fileIndex;
    }
    // Undoes the move of step one of a miss: the ways after way 0 move back one place.
    static void _Restore(tCacheSet& set);

    int32_t mBlockBytes = kBlockBytes;
    int32_t mIndexBits = kStartIndexBits;
    tRefArray<tCacheSet> mSets;
    int32_t mReleasePosition = 0;
    int16_t mSetInUse = -1;
    int16_t mSecondSetInUse = -1;
    bool mReleasing = false;  // guards the heap hook against re-entry while the table is rebuilt
};

// The storage manager's file catalogue: an unsorted array of entries that maps catalogue file
// ids to (device slot, file index). Free entries have slot -1; removal moves the last entry
// into the gap, so order is not kept. Guarded by the manager's mutex.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"

struct tCatalogueEntry {
    int32_t mFileId = -1;
    int16_t mSlot = -1;
    int16_t mFileIndex = -1;
    uint8_t mBeingWritten = 0;
};

class tCatalogueArray {
public:
    int32_t Count() const { return mCount; }
    // The entry at index, growing the array when the index is at or beyond the count; null
    // when the heap is exhausted or the index is negative.
    tCatalogueEntry* Touch(int32_t index);
    tCatalogueEntry* At(int32_t index) const { return mEntries.At(index); }
    void RemoveAt(int32_t index);

private:
    int32_t mCount = 0;
    int32_t mCapacity = 0;
    tRefArray<tCatalogueEntry> mEntries;
};

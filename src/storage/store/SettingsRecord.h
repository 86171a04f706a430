// One settings record of the store: up to 17 sub-entries, each an opaque byte string with the
// handle of the flash-log record that holds it and whether that record is up to date.
#pragma once

#include <cstdint>

#include "kernel/memory/Heap.h"

struct tSettingsEntry {
    tSettingsEntry() = default;
    ~tSettingsEntry() { MemDeleteArray(mBytes); }
    tSettingsEntry(const tSettingsEntry&) = delete;
    tSettingsEntry& operator=(const tSettingsEntry&) = delete;

    int16_t mLength = 0;        // 0: the sub-entry is empty
    uint8_t* mBytes = nullptr;  // unit-heap array of mLength bytes, owned
    int32_t mHandle = -1;       // the kind-7 flash-log record holding these bytes, or -1
    uint8_t mSaved = 0;         // 1 when the flash log holds the current bytes
};

class tSettingsRecord {
public:
    tSettingsRecord() = default;
    ~tSettingsRecord() { MemDeleteArray(mEntries); }
    tSettingsRecord(const tSettingsRecord&) = delete;
    tSettingsRecord& operator=(const tSettingsRecord&) = delete;

    // Grows the record to count sub-entries, keeping the existing ones; false when the heap
    // is exhausted (nothing changes then).
    bool Extend(int16_t count);

    int16_t Count() const { return mCount; }
    tSettingsEntry& Entry(int16_t sub) { return mEntries[sub]; }

    int16_t mListPosition = 0;  // index of the record's id in the store's sorted id list

private:
    int16_t mCount = 0;
    tSettingsEntry* mEntries = nullptr;
};

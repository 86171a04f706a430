// The recent finds: the places the user went to, newest first, at most 20, kept in settings
// record 102. Navigation adds to it at every go-to; the find pages list and edit it.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/RefArray.h"

class tByteStream;

struct tRecentFind {
    tString mName;
    tMercatorPoint mPosition;

    // The same position (both coordinates) and the same name cell by cell.
    bool operator==(const tRecentFind& other) const {
        return mPosition == other.mPosition && mName == other.mName;
    }
};

class tRecentFindList {
public:
    static constexpr int32_t kMaxEntries = 20;

    int32_t Count() const { return mCount; }
    int32_t Capacity() const { return mCapacity; }

    // An equal entry moves to the front; else the new entry goes to the front, and the last of
    // 20 or more entries is dropped first.
    void Add(const tMercatorPoint& position, const tString& name);
    // Removes the first equal entry; later equal entries stay.
    void Remove(const tMercatorPoint& position, const tString& name);
    // Stores the entry at index (0 to the count), the entries from there moving back by one; a
    // full list first grows to count + count / 2 + 1. False when it could not grow.
    bool InsertAt(const tRecentFind& entry, int32_t index);
    // Index below the count: the later entries move forward by one.
    void RemoveAt(int32_t index);
    // Both below the count: the entry at from goes to to, the entries between move by one
    // towards from.
    void Move(int32_t to, int32_t from);
    // The entry at index (0 or more). An index at or past the count makes the count index + 1
    // first; one at or past the capacity grows it to index + index / 2 + 2. Null when it could
    // not grow.
    tRecentFind* Element(int32_t index);
    // The entry at index below the count.
    const tRecentFind& At(int32_t index) const { return mEntries[index]; }
    // A new array of exactly capacity entries holding the entries that fit. False (the list
    // unchanged) when the heap has no room for it.
    bool Reserve(int32_t capacity);
    // Releases the array; count and capacity 0.
    void Clear();

    // Settings record 102: int16 n (at most 20; a longer list writes its first 20), then per
    // entry its name, int32 northing and int32 easting.
    void WriteTo(tByteStream& stream) const;
    // Clears the list and reads the record back: n above 20 counts as 20. Only entries read
    // whole are kept, so a negative n or a record that ends early gives the entries it holds.
    void ReadFrom(tByteStream& stream);

private:
    int32_t mCount = 0;
    int32_t mCapacity = 0;
    tRefArray<tRecentFind> mEntries;
};

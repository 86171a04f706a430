/*
 * Keeps a most-recent-first list of named positions in a counted array and moves it to and from a
 * byte stream. Add builds on Move, RemoveAt and InsertAt. Growth goes through Reserve, which
 * replaces the array, so a pointer from Element or a reference from At must not be kept across a
 * call that may grow the list.
 */
#include "search/records/RecentFindList.h"

#include <algorithm>
#include <utility>

#include "base/streams/ByteStream.h"

void tRecentFindList::Add(const tMercatorPoint& position, const tString& name) {
    const tRecentFind entry{name, position};
    for (int32_t i = 0; i < mCount; ++i) {
        if (mEntries[i] == entry) {
            Move(0, i);
            return;
        }
    }
    // Dropping the last entry first keeps a list of 20 at 20. A longer one, which InsertAt or
    // Element can produce, keeps its length: 25 entries become 24, then 25 again.
    if (mCount >= kMaxEntries) RemoveAt(mCount - 1);
    InsertAt(entry, 0);
}

void tRecentFindList::Remove(const tMercatorPoint& position, const tString& name) {
    const tRecentFind entry{name, position};
    for (int32_t i = 0; i < mCount; ++i) {
        if (mEntries[i] == entry) {
            RemoveAt(i);
            return;
        }
    }
}

bool tRecentFindList::InsertAt(const tRecentFind& entry, int32_t index) {
    // From empty, the capacity goes 1, 2, 4, 7, 11, 17, 26 as entries are inserted one at a time.
    if (mCount >= mCapacity && !Reserve(mCount + mCount / 2 + 1)) return false;
    for (int32_t i = mCount; i > index; --i) mEntries[i] = std::move(mEntries[i - 1]);
    mEntries[index] = entry;
    ++mCount;
    return true;
}

void tRecentFindList::RemoveAt(int32_t index) {
    for (int32_t i = index; i + 1 < mCount; ++i) mEntries[i] = std::move(mEntries[i + 1]);
    --mCount;
    // Resets the vacated slot, so that Element can't bring the removed entry back when it raises
    // the count.
    mEntries[mCount] = tRecentFind();
}

void tRecentFindList::Move(int32_t to, int32_t from) {
    tRecentFind entry = std::move(mEntries[from]);
    // At most one of the two loops runs: Move(0, 2) turns A B C into C A B, and Move(2, 0) turns
    // it into B C A.
    for (int32_t i = from; i > to; --i) mEntries[i] = std::move(mEntries[i - 1]);
    for (int32_t i = from; i < to; ++i) mEntries[i] = std::move(mEntries[i + 1]);
    mEntries[to] = std::move(entry);
}

tRecentFind* tRecentFindList::Element(int32_t index) {
    if (index >= mCapacity && !Reserve(index + index / 2 + 2)) return nullptr;
    if (index >= mCount) mCount = index + 1;
    return &mEntries[index];
}

bool tRecentFindList::Reserve(int32_t capacity) {
    tRefArray<tRecentFind> entries = tRefArray<tRecentFind>::Make(capacity);
    if (capacity > 0 && !entries) return false;
    const int32_t kept = std::min(mCount, capacity);
    for (int32_t i = 0; i < kept; ++i) entries[i] = mEntries[i];
    mEntries = std::move(entries);
    mCount = kept;
    mCapacity = capacity;
    return true;
}

void tRecentFindList::Clear() {
    mEntries = tRefArray<tRecentFind>();
    mCount = 0;
    mCapacity = 0;
}

void tRecentFindList::WriteTo(tByteStream& stream) const {
    const int32_t count = std::min(mCount, kMaxEntries);
    stream.WriteInt16(static_cast<int16_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        mEntries[i].mName.WriteTo(stream);
        stream.WriteInt32(mEntries[i].mPosition.mY).WriteInt32(mEntries[i].mPosition.mX);
    }
}

void tRecentFindList::ReadFrom(tByteStream& stream) {
    int16_t stored = 0;
    stream.ReadInt16(&stored);
    const int32_t count = std::clamp<int32_t>(stored, 0, kMaxEntries);
    Clear();
    // mCount is still 0 after this and rises with each stored entry, so an early return leaves a
    // count that matches the entries.
    if (count > 0 && !Reserve(count + 1)) return;
    for (int32_t i = 0; i < count; ++i) {
        tRecentFind entry;
        entry.mName.ReadFrom(stream);
        stream.ReadInt32(&entry.mPosition.mY).ReadInt32(&entry.mPosition.mX);
        if (stream.EndOfData()) return;
        mEntries[i] = std::move(entry);
        ++mCount;
    }
}

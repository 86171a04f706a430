// A growable list of counted tide events: the tide predictor's events and curve samples.
// Appending to a full list of n events grows its capacity to n + n/2 + 1; writing at an index i
// at or past the count extends the count to i + 1 and, when i reaches the capacity, grows the
// capacity to i + i/2 + 2. Growing makes a new counted array, copies the pointers (each copy
// taking a reference) and releases the old one. Several lists may hold the same event.
#pragma once

#include <cstdint>

#include "events/requests/TideEvent.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"

class tTideEventVector {
public:
    tTideEventVector() = default;
    tTideEventVector(const tTideEventVector&) = delete;
    tTideEventVector& operator=(const tTideEventVector&) = delete;
    tTideEventVector(tTideEventVector&&) = default;
    tTideEventVector& operator=(tTideEventVector&&) = default;

    int32_t Count() const { return mCount; }
    int32_t Capacity() const { return mCapacity; }

    // Appends the event (a new counted one for Append of a value). False when the heap
    // cannot hold it; the list is then unchanged.
    bool Append(tRefPtr<tTideEvent> event);
    bool Append(const tTideEvent& event);
    // Writes the event at index (0 or more); slots skipped over stay empty.
    bool SetAt(int32_t index, tRefPtr<tTideEvent> event);

    // The event at index < Count(); null for a slot never written.
    const tRefPtr<tTideEvent>& At(int32_t index) const { return mItems[index]; }
    // Its value; an empty event for a slot never written.
    tTideEvent ValueAt(int32_t index) const;

private:
    bool _Grow(int32_t capacity);

    int32_t mCount = 0;
    int32_t mCapacity = 0;
    tRefArray<tRefPtr<tTideEvent>> mItems;
};

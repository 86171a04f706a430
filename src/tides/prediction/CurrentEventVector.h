// A growable list of counted tidal-current events: the current predictor's events and curve
// samples. Appending to a full list of n events grows its capacity to n + n/2 + 1; writing at an
// index i at or past the count extends the count to i + 1 and, when i reaches the capacity, grows
// the capacity to i + i/2 + 2. Growing makes a new counted array, copies the pointers (each copy
// taking a reference) and releases the old one. Several lists may hold the same event.
#pragma once

#include <cstdint>

#include "events/requests/CurrentEvent.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"

class tCurrentEventVector {
public:
    tCurrentEventVector() = default;
    tCurrentEventVector(const tCurrentEventVector&) = delete;
    tCurrentEventVector& operator=(const tCurrentEventVector&) = delete;
    tCurrentEventVector(tCurrentEventVector&&) = default;
    tCurrentEventVector& operator=(tCurrentEventVector&&) = default;

    int32_t Count() const { return mCount; }
    int32_t Capacity() const { return mCapacity; }

    // Appends the event (a new counted one for Append of a value). False when the heap
    // cannot hold it; the list is then unchanged.
    bool Append(tRefPtr<tCurrentEvent> event);
    bool Append(const tCurrentEvent& event);
    // Writes the event at index (0 or more); slots skipped over stay empty.
    bool SetAt(int32_t index, tRefPtr<tCurrentEvent> event);

    // The event at index < Count(); null for a slot never written.
    const tRefPtr<tCurrentEvent>& At(int32_t index) const { return mItems[index]; }
    // Its value; an empty event for a slot never written.
    tCurrentEvent ValueAt(int32_t index) const;

private:
    bool _Grow(int32_t capacity);

    int32_t mCount = 0;
    int32_t mCapacity = 0;
    tRefArray<tRefPtr<tCurrentEvent>> mItems;
};

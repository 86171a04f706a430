// The labels and queued symbols of a view drawn in perspective (tMapDatabase keeps one, under
// its mutex): a count and a counted array that grows by half again plus one when full.
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"
#include "map/catalogue/PlacedLabel.h"

class tLabelList {
public:
    // Replaces the array by one of capacity elements holding the labels kept so far (as many
    // as fit). False, with the list unchanged, when the heap cannot supply it.
    bool Reserve(int32_t capacity);
    // Appends a copy of the label; false when the list could not grow.
    bool Add(const tPlacedLabel& label);
    // Element index, the list first grown to hold it; null for a negative index or when the
    // list cannot grow.
    tPlacedLabel* At(int32_t index);
    // The last element; null when the list is empty.
    tPlacedLabel* Last() { return mCount > 0 ? &mLabels[mCount - 1] : nullptr; }

    int32_t Count() const { return mCount; }
    int32_t Capacity() const { return mCapacity; }
    // A new array holding the count labels (empty for none).
    tRefArray<tPlacedLabel> Copy() const;
    // Empties the list; the array stays for the next labels.
    void Clear() { mCount = 0; }

private:
    int32_t mCount = 0;
    int32_t mCapacity = 0;
    tRefArray<tPlacedLabel> mLabels;
};

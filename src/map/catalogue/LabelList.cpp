/*
 * Holds placed labels in an array that grows on demand; Add and At both grow it through Reserve,
 * and a failed growth leaves the count as it was.
 */
#include "map/catalogue/LabelList.h"

#include <algorithm>

bool tLabelList::Reserve(int32_t capacity) {
    if (capacity <= 0 || !ResizeRefArray(mLabels, mCount, capacity)) return false;
    mCapacity = capacity;
    mCount = std::min(mCount, capacity);
    return true;
}

bool tLabelList::Add(const tPlacedLabel& label) {
    // A full list of 10 grows to 16, one without an array to 1.
    if (mCount >= mCapacity && !Reserve(mCount + mCount / 2 + 1)) return false;
    mLabels[mCount++] = label;
    return true;
}

tPlacedLabel* tLabelList::At(int32_t index) {
    if (index < 0) return nullptr;
    if (index >= mCount) {
        // Index 4 beyond the capacity reserves 8, and the count becomes 5.
        if (index >= mCapacity && !Reserve(index + index / 2 + 2)) return nullptr;
        mCount = index + 1;
    }
    return &mLabels[index];
}

tRefArray<tPlacedLabel> tLabelList::Copy() const {
    if (mCount == 0) return tRefArray<tPlacedLabel>();
    tRefArray<tPlacedLabel> copy = tRefArray<tPlacedLabel>::Make(mCount);
    if (!copy) return copy;
    for (int32_t i = 0; i < mCount; ++i) copy[i] = mLabels[i];
    return copy;
}

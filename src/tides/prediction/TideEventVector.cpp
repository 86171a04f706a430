/*
 * Both ways of writing check the event first and grow the array before they store anything, so a
 * null event or a failed allocation leaves the contents and the count as they were.
 */
#include "tides/prediction/TideEventVector.h"

bool tTideEventVector::_Grow(int32_t capacity) {
    tRefArray<tRefPtr<tTideEvent>> items = tRefArray<tRefPtr<tTideEvent>>::Make(capacity);
    if (!items) return false;
    for (int32_t i = 0; i < mCount; ++i) items[i] = mItems[i];
    mItems = std::move(items);
    mCapacity = capacity;
    return true;
}

bool tTideEventVector::Append(tRefPtr<tTideEvent> event) {
    if (!event) return false;
    // From empty, the capacity runs 1, 2, 4, 7; the added 1 is what lets a list of no events grow
    // at all.
    if (mCount == mCapacity && !_Grow(mCount + mCount / 2 + 1)) return false;
    mItems[mCount++] = std::move(event);
    return true;
}

bool tTideEventVector::Append(const tTideEvent& event) {
    return Append(MakeRef<tTideEvent>(event));
}

bool tTideEventVector::SetAt(int32_t index, tRefPtr<tTideEvent> event) {
    if (index < 0 || !event) return false;
    if (index >= mCapacity && !_Grow(index + index / 2 + 2)) return false;
    mItems[index] = std::move(event);
    if (index >= mCount) mCount = index + 1;
    return true;
}

tTideEvent tTideEventVector::ValueAt(int32_t index) const {
    const tRefPtr<tTideEvent>& event = mItems[index];
    return event ? *event : tTideEvent();
}

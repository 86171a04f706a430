/*
 * Keeps counted events in one array that is swapped for a larger one when full; both Append and
 * SetAt make room through _Grow before they write.
 */
#include "tides/prediction/CurrentEventVector.h"

bool tCurrentEventVector::_Grow(int32_t capacity) {
    tRefArray<tRefPtr<tCurrentEvent>> items = tRefArray<tRefPtr<tCurrentEvent>>::Make(capacity);
    // The old array is still in place here, so a failed growth leaves the list as it was.
    if (!items) return false;
    for (int32_t i = 0; i < mCount; ++i) items[i] = mItems[i];
    mItems = std::move(items);
    mCapacity = capacity;
    return true;
}

bool tCurrentEventVector::Append(tRefPtr<tCurrentEvent> event) {
    if (!event) return false;
    if (mCount == mCapacity && !_Grow(mCount + mCount / 2 + 1)) return false;
    mItems[mCount++] = std::move(event);
    return true;
}

bool tCurrentEventVector::Append(const tCurrentEvent& event) {
    return Append(MakeRef<tCurrentEvent>(event));
}

bool tCurrentEventVector::SetAt(int32_t index, tRefPtr<tCurrentEvent> event) {
    if (index < 0 || !event) return false;
    // Writing index 5 with capacity 3 asks for 5 + 2 + 2 = 9 slots.
    if (index >= mCapacity && !_Grow(index + index / 2 + 2)) return false;
    mItems[index] = std::move(event);
    if (index >= mCount) mCount = index + 1;
    return true;
}

tCurrentEvent tCurrentEventVector::ValueAt(int32_t index) const {
    const tRefPtr<tCurrentEvent>& event = mItems[index];
    return event ? *event : tCurrentEvent();
}

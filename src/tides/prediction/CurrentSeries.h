// The per-minute current of a window: record m belongs to minute m of the window. The day's
// series of a reference current station is computed, scanned for its events, cut to the day
// and signed by flood and ebb (CurrentDaySeries.h).
#pragma once

#include <cstdint>

#include "events/requests/CurrentEvent.h"
#include "kernel/memory/RefArray.h"

struct tCurrentSeries {
    tRefArray<tCurrentEvent> mRecords;

    int32_t Count() const { return mRecords.Count(); }
    tCurrentEvent& operator[](int32_t m) const { return mRecords[m]; }
};

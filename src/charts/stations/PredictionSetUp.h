// The steps every chart prediction entry point takes first: the station's record offset in the
// tide or stream data section through the key map, the record's method flags, the data year of
// the date and the date's start in UTC seconds.
#pragma once

#include <cstdint>

#include "charts/stations/ChartStationDb.h"

struct tPredictionStart {
    int32_t mItemId = 0;
    uint32_t mOffset = 0;
    uint32_t mFlags = 0;
    int32_t mYear = 0;
    int64_t mDayStart = 0;  // UTC seconds of 00:00 of the date in the host's zone
};

// sectionType 13 (tides) or 14 (streams), kind 5 or 6. Validates the date (and the time when
// checkTime). Flags of no method answer 0x10023.
tChartStatus StartPrediction(tChartStationDb& db, int32_t station, int32_t sectionType,
                             int32_t kind, int32_t date, int32_t time, bool checkTime,
                             tPredictionStart* start);
// Rounds seconds to the nearest minute, a remainder of 30 or less down.
int64_t RoundToMinute(int64_t seconds);

/*
 * Copies a raw station header field by field, reducing its flag to 0 or 1: a flag of 2 gives a
 * subordinate station.
 */
#include "tides/prediction/TideStationHeader.h"

bool tTideStationHeader::Load(const tTideHeaderRecord& raw) {
    mReference = raw.mFlag == 1 ? 1 : 0;
    mHighHours = raw.mHighHours;
    mHighMinutes = raw.mHighMinutes;
    mLowHours = raw.mLowHours;
    mLowMinutes = raw.mLowMinutes;
    // The raw values hold each ratio before its offset, the reverse of the struct's order.
    mHighRatio = raw.mValues[0];
    mHighOffset = raw.mValues[1];
    mLowRatio = raw.mValues[2];
    mLowOffset = raw.mValues[3];
    return true;
}

/*
 * Copies a raw current header field by field, unpacking its eight differences as hour and minute
 * pairs.
 */
#include "tides/prediction/CurrentStationHeader.h"

bool tCurrentStationHeader::Load(const tCurrentHeaderRecord& raw) {
    // A type byte other than 1 gives 0, which makes the station subordinate.
    mReference = raw.mType == 1 ? 1 : 0;
    mSlackFloodHours = raw.mDifferences[0];
    mSlackFloodMinutes = raw.mDifferences[1];
    mMaxFloodHours = raw.mDifferences[2];
    mMaxFloodMinutes = raw.mDifferences[3];
    mSlackEbbHours = raw.mDifferences[4];
    mSlackEbbMinutes = raw.mDifferences[5];
    mMaxEbbHours = raw.mDifferences[6];
    mMaxEbbMinutes = raw.mDifferences[7];
    mFloodRatio = raw.mFloodRatio;
    mEbbRatio = raw.mEbbRatio;
    mFloodDirection = raw.mFloodDirection;
    mEbbDirection = raw.mEbbDirection;
    return true;
}

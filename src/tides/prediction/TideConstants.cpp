/*
 * Converts a raw tide constants record into float pairs in an array of its own.
 */
#include "tides/prediction/TideConstants.h"

#include <algorithm>

#include "tides/prediction/ConstituentSpeeds.h"

bool tTideConstants::Load(const tTideConstantsRecord& raw) {
    mDatum = static_cast<float>(raw.mDatum);
    // The smallest limit wins: a stated count of 150 with 140 pairs held gives 128.
    mCount = std::min({int32_t{raw.mCount}, raw.mPairs.Count(), tConstituentSpeeds::kSlots});
    mPairs = mCount > 0 ? tRefArray<tTidePair>::Make(mCount) : tRefArray<tTidePair>();
    if (mCount > 0 && !mPairs) {
        // The count goes back to 0 so that loops over it never touch the null array.
        mCount = 0;
        return false;
    }
    for (int32_t i = 0; i < mCount; ++i) {
        mPairs[i].mAmplitude = static_cast<float>(raw.mPairs[i].mFirst);
        mPairs[i].mPhase = static_cast<float>(raw.mPairs[i].mSecond);
    }
    return true;
}

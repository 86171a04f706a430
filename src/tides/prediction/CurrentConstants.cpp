/*
 * Turns a raw current record into float constants, splitting its single pair array into a major
 * block and, for a two-component station, a minor block.
 */
#include "tides/prediction/CurrentConstants.h"

namespace {

// count pairs from raw pair first on; the ones past the raw array's end stay 0.
tRefArray<tCurrentPair> _Pairs(const tRefArray<tStationPair>& raw, int32_t first, int32_t count) {
    tRefArray<tCurrentPair> pairs = tRefArray<tCurrentPair>::Make(count);
    if (!pairs) return pairs;
    // With 50 raw pairs and first 37, entries 0 to 12 are filled and 13 to 36 keep their zero
    // defaults.
    for (int32_t i = 0; i < count && first + i < raw.Count(); ++i) {
        pairs[i].mAmplitude = static_cast<float>(raw[first + i].mFirst);
        pairs[i].mPhase = static_cast<float>(raw[first + i].mSecond);
    }
    return pairs;
}

}  // namespace

bool tCurrentConstants::Load(const tCurrentConstantsRecord& raw) {
    mCarried = raw.mFirst;
    mValid = raw.mValid == 1 ? 1 : 0;
    mComponentKind = raw.mComponentKind;
    mFloodDirection = raw.mFloodDirection;
    mEbbDirection = raw.mEbbDirection;
    mMeanMajor = static_cast<float>(raw.mMeanMajor);
    mMeanMinor = static_cast<float>(raw.mMeanMinor);
    mMajor = _Pairs(raw.mPairs, 0, kPairs);
    // IsOneComponent reads mComponentKind, so that field has to be assigned before this line.
    mMinor = IsOneComponent() ? tRefArray<tCurrentPair>() : _Pairs(raw.mPairs, kPairs, kPairs);
    mMajorCount = mMajor ? kPairs : 0;
    mMinorCount = mMinor ? kPairs : 0;
    return mMajor && (IsOneComponent() || mMinor);
}

/*
 * Copies a year's row into the speeds through one shared routine, so a change there alters tides
 * and currents alike.
 */
#include "tides/prediction/YearFactors.h"

#include <algorithm>

#include "tides/prediction/ConstituentSpeeds.h"

namespace {

bool _Load(tConstituentSpeeds* speeds, const tYearFactorsRecord& row) {
    speeds->mYear = row.mYear;
    speeds->mValid = row.mValid == 1 ? 1 : 0;
    // Set even when the valid flag is 0; the two flags are independent.
    speeds->mLoaded = true;
    const int32_t count = std::min(row.mPairs.Count(), tConstituentSpeeds::kSlots);
    for (int32_t slot = 0; slot < tConstituentSpeeds::kSlots; ++slot) {
        // With 100 pairs, slots 100 to 127 take the neutral values, overwriting whatever an
        // earlier year left there.
        const bool held = slot < count;
        speeds->mNodeFactors[slot] = held ? static_cast<float>(row.mPairs[slot].mFirst) : 1.0f;
        speeds->mArguments[slot] = held ? static_cast<float>(row.mPairs[slot].mSecond) : 0.0f;
    }
    return true;
}

}  // namespace

bool tYearFactors::LoadForTides(tConstituentSpeeds* speeds, tYearFactorsRecord row) {
    return _Load(speeds, row);
}

bool tYearFactors::LoadForCurrents(tConstituentSpeeds* speeds, tYearFactorsRecord row) {
    return _Load(speeds, row);
}

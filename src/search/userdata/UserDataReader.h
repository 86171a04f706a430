// Reads user data in the file or block form and merges the selected sections into the store,
// skipping what it already holds. The whole data is checked in a first pass that leaves the
// store alone, so damaged data is refused before anything is merged; the second pass merges.
#pragma once

#include <cstdint>

#include "search/userdata/UserDataInput.h"
#include "search/userdata/UserDataProgress.h"
#include "search/userdata/UserDataStore.h"

class tUserDataReader {
public:
    tUserDataReader(tUserDataStore store, tUserDataForm form, tUserDataInput& in,
                    tUserDataProgress& progress)
        : mStore(store), mDecoder(form, in), mProgress(progress) {}

    // kUserDataOk, kUserDataDamaged (nothing merged) or kUserDataRefused (what was merged
    // before the refusal stays).
    int32_t Read(uint16_t sections);

private:
    // One pass over the data; merges only when mMerge is set.
    int32_t _Pass();
    int32_t _Waypoints();
    int32_t _Routes();
    int32_t _Icons();
    int32_t _Trails();
    // The slot of an identical stored waypoint, or of a new one; false when the store refuses.
    bool _StoreWaypoint(const tWaypoint& waypoint, uint16_t* slot);

    tUserDataStore mStore;
    tUserDataDecoder mDecoder;
    tUserDataProgress& mProgress;
    uint16_t mSections = 0;
    bool mMerge = false;
};

// The Loran-C chains of the "Loran TD" coordinate format: each chain, keyed by its group
// repetition interval (GRI, in tens of microseconds), has a master and two to five secondary
// stations with their coding delays. Station positions are WGS-84.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"

struct tLoranStation {
    char mLetter;
    tPosition mPosition;  // radians, WGS-84
    double mCodingDelay;  // microseconds
};

struct tLoranChain {
    int16_t mGri;
    const char* mName;  // 8-bit text
    tPosition mMaster;
    int16_t mSecondaryCount;  // 2 to 5
    tLoranStation mSecondaries[5];
};

inline constexpr int32_t kLoranChainCount = 28;

// The chain of a GRI, or null.
const tLoranChain* LoranChainOf(int32_t gri);
// The chains in ascending GRI order; null outside 0..27.
const tLoranChain* LoranChainAt(int32_t index);
// The secondary of a chain with the letter, or null.
const tLoranStation* LoranSecondary(const tLoranChain& chain, char letter);

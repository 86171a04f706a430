// The band of a line or area style for a scale and pass: bands are tried in order under a
// running upper limit, which drops to a band's lower limit when the next band's pass is not
// above it (a later band of a lower pass takes over the scales below it).
#pragma once

#include <cstdint>

#include "kernel/memory/RefArray.h"

template <class tBand>
const tBand* SelectStyleBand(const tRefArray<tBand>& bands, float scale, int32_t pass) {
    const int32_t count = bands.Count();
    if (count == 0) return nullptr;
    float limit = bands[0].mUpperLimit;
    for (int32_t i = 0; i < count; ++i) {
        const tBand& band = bands[i];
        const bool inPass =
            pass == 255 || band.mPass == pass || band.mPass == tBand::kEveryPass;
        if (limit >= scale && band.mLowerLimit < scale && inPass) return &band;
        if (i + 1 < count && bands[i + 1].mPass <= band.mPass) limit = band.mLowerLimit;
    }
    return nullptr;
}

// One exit of a highway in one map file: which map, which highway entry of its highway index
// and which exit of that highway. The exit searches and the Find Exit page pass it around.
#pragma once

#include <cstdint>

struct tExitKey {
    int16_t mMap = 0;
    int32_t mHighway = 0;
    int32_t mExit = 0;

    bool operator==(const tExitKey& other) const = default;
};

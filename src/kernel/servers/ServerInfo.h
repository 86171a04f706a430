// What a server passes when it registers and the registry hands back unchanged: kind 1 for
// every server except Audio, which passes 2.
#pragma once

#include <cstdint>

struct tServerInfo {
    int32_t mKind = 0;
    int16_t mReserved = 0;
};

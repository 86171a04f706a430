// The shift that brings a block's resolution up to an area style's resolution factor: the
// smallest k with (resolution << k) >= factor, or -1 when there is none below 31 (or the
// resolution is 0), and the area is then skipped.
#pragma once

#include <cstdint>

int32_t AreaResolutionShift(int32_t blockResolution, int32_t factor);

// The minute offsets from local midnight of a station day's curve samples, which the tide and
// current pages draw one column each on their 24-hour axis: the predictors of map and chart
// stations place their samples there alike.
#pragma once

#include <cstdint>

// n offsets, steps of 1440 / n minutes rounded so that the larger step comes every k-th time
// (15 minutes each for 98 samples, 17 and 16 in turn for 87, 8 for 180). None for n <= 0.
void DaySampleOffsets(int32_t n, int32_t* offsets);

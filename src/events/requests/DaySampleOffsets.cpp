#include "events/requests/DaySampleOffsets.h"

#include <cmath>

namespace {

constexpr int32_t kMinutesPerDay = 1440;

}  // namespace

void DaySampleOffsets(int32_t n, int32_t* offsets) {
    if (n <= 0) return;
    const double m = static_cast<double>(kMinutesPerDay) / n;
    const int32_t lo = static_cast<int32_t>(std::trunc(m));
    const int32_t hi = static_cast<int32_t>(std::ceil(m));
    const bool whole = lo == hi;
    const int32_t k = whole ? 1 : static_cast<int32_t>(std::trunc(1.0 / (m - lo) + 0.5));
    int32_t offset = 0;
    for (int32_t i = 0; i < n; ++i) {
        offsets[i] = offset;
        offset += whole ? lo : (i % k == 0 ? hi : lo);
    }
}

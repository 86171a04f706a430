/*
 * Spaces label marks along a line by a running pixel count and turns each label to follow its
 * segment without reading upside down.
 */
#include "map/draw/LineMarks.h"

#include <cmath>

namespace {

constexpr int32_t kLevelWithin = 4;
constexpr int32_t kUprightBeyond = 85;

}  // namespace

int32_t CountLineMarks(int32_t* counter, int32_t spacing) {
    if (spacing <= 0) return 0;
    int32_t marks = 0;
    int64_t c = *counter;
    if (c > spacing) {
        c -= spacing;
        ++marks;
        if (c > spacing) {
            c -= spacing;
            // Far beyond: one mark per two spacings (a counter at most 2^31 keeps this short).
            if (c > spacing) {
                // Rounding up leaves the counter above -spacing and at most spacing: with spacing
                // 100, a counter of 350 gives two marks and leaves -50, which puts off the next
                // mark.
                const int64_t steps = (c - spacing + 2 * int64_t{spacing} - 1) / (2 * spacing);
                c -= steps * 2 * spacing;
                marks += static_cast<int32_t>(steps);
            }
        }
    }
    *counter = static_cast<int32_t>(c);
    return marks;
}

int32_t LineMarkAngle(int64_t dx, int64_t dy) {
    if (dx == 0 && dy == 0) return 0;
    int32_t angle = static_cast<int32_t>(
        std::lround(std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * 180.0 / M_PI));
    // Half a turn keeps the slope: dx = -10, dy = -10 gives 135, folded to -45.
    if (angle > 90) angle -= 180;
    if (angle < -90) angle += 180;
    if (angle >= -kLevelWithin && angle <= kLevelWithin) return 0;
    if (angle > kUprightBeyond) return 90;
    if (angle < -kUprightBeyond) return -90;
    return angle;
}

/*
 * Fills the shared sine table and answers the lookups that the inline TableSin leaves over, along
 * with the inverse functions. TableAsin searches the same table backwards for an angle, and
 * TableAngle extends that to the full circle. The table must be published and filled before
 * lookups give meaningful angles.
 */
#include "charts/engine/ChartTableTrig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "charts/engine/ChartEngineMemory.h"

namespace {

using chart_trig::kHalfStep;
using chart_trig::kLastEntry;

constexpr double kTableStep = 0.0001;
constexpr double kAsinStep = 0.00009999976615737203;
constexpr double kHalfTurn = 3.1415926536;
constexpr double kAsinLinearBelow = 0.003;
constexpr double kAsinTopAbove = 0.99985;

}  // namespace

void FillSineTable() {
    tChartEngineMemory& memory = ChartEngineMemory();
    // The flag sits beside the table in the shared memory, so repeated calls cost nothing.
    if (memory.mSineFilled || !memory.mSineTable) return;
    for (int32_t i = 0; i < kChartSineEntries; ++i) memory.mSineTable[i] = std::sin(i * kTableStep);
    memory.mSineFilled = true;
}

double chart_trig::SinOutsideTheFastPath(double x) {
    const double* table = ChartEngineMemory().mSineTable;
    if (!table || !std::isfinite(x)) return 0;
    // 2^53 quarter turns or more: the count is the whole number turns itself, always even.
    const double a = std::fabs(x);
    const double n = a * kInverseQuarterTurn;
    const bool secondHalf = std::fmod(std::floor(n / 2), 2.0) != 0;
    const double value = table[EntryOf(a - n * kQuarterTurn)];
    // Sine is odd: a negative x flips the sign, and in the second half of the turn the two flips
    // cancel.
    return secondHalf != (x < 0) ? -value : value;
}

double TableAsin(double x) {
    const double* table = ChartEngineMemory().mSineTable;
    if (!table) return 0;
    const double a = std::fabs(x);
    // For such small values sine and angle nearly coincide, so x is returned with its sign.
    if (a < kAsinLinearBelow) return x;
    int32_t index = kLastEntry;
    // Near the top the sine is almost flat and many entries lie within half a step of a, so the
    // search below would stop too early. The walk down from the end finds the highest entry not
    // above a; an a over 1 stays at the last entry.
    if (a > kAsinTopAbove) {
        while (index > 0 && table[index] > a) --index;
    } else {
        int32_t low = 0;
        int32_t high = kLastEntry;
        index = (kLastEntry + 1) / 2;
        // Bisection stops at an entry within half a step, or when the bounds are neighbours.
        while (high - low > 1 && !(std::fabs(table[index] - a) <= kHalfStep)) {
            if (table[index] < a)
                low = index;
            else
                high = index;
            index = (low + high) / 2;
        }
    }
    const double angle = index * kAsinStep;
    return x < 0 ? -angle : angle;
}

double TableAngle(double a, double b, double c) {
    const double d = TableAsin(a / c);
    if (b >= 0) return d;
    // Only the sign of b matters: a = -0.5, b < 0, c = 1 gives d near -0.524 and an angle near
    // -2.618.
    return a >= 0 ? kHalfTurn - d : -kHalfTurn - d;
}

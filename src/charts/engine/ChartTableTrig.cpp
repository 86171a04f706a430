#include "charts/engine/ChartTableTrig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "charts/engine/ChartEngineMemory.h"

namespace {

constexpr double kQuarterTurn = 1.5707963268;
constexpr double kInverseQuarterTurn = 0.636619772365513;
constexpr double kTableStep = 0.0001;
constexpr double kHalfStep = 0.00005;
constexpr double kAsinStep = 0.00009999976615737203;
constexpr double kHalfTurn = 3.1415926536;
constexpr double kAsinLinearBelow = 0.003;
constexpr double kAsinTopAbove = 0.99985;
constexpr int32_t kLastEntry = kChartSineEntries - 1;

}  // namespace

void FillSineTable() {
    tChartEngineMemory& memory = ChartEngineMemory();
    if (memory.mSineFilled || !memory.mSineTable) return;
    for (int32_t i = 0; i < kChartSineEntries; ++i) memory.mSineTable[i] = std::sin(i * kTableStep);
    memory.mSineFilled = true;
}

double TableSin(double x) {
    const double* table = ChartEngineMemory().mSineTable;
    if (!table || !std::isfinite(x)) return 0;
    const double a = std::fabs(x);
    const double n = std::floor(a * kInverseQuarterTurn);
    // The quadrant's parity bits; below 2^53 the count is an exact integer (the common case, and
    // far cheaper than fmod), above it every count is even.
    bool odd = false;
    bool secondHalf = false;
    if (n < 9007199254740992.0) {
        const auto quadrant = static_cast<int64_t>(n);
        odd = (quadrant & 1) != 0;
        secondHalf = (quadrant & 2) != 0;
    } else {
        secondHalf = std::fmod(std::floor(n / 2), 2.0) != 0;
    }
    const double r = odd ? (n + 1) * kQuarterTurn - a : a - n * kQuarterTurn;
    // Far from 0 the reduction loses its precision; the index stays inside the table.
    const double index = std::clamp(std::floor((r + kHalfStep) * 10000), 0.0, double{kLastEntry});
    const double value = table[static_cast<int32_t>(index)];
    return secondHalf != (x < 0) ? -value : value;
}

double TableCos(double x) { return TableSin(x + kQuarterTurn); }

double TableAsin(double x) {
    const double* table = ChartEngineMemory().mSineTable;
    if (!table) return 0;
    const double a = std::fabs(x);
    if (a < kAsinLinearBelow) return x;
    int32_t index = kLastEntry;
    if (a > kAsinTopAbove) {
        while (index > 0 && table[index] > a) --index;
    } else {
        int32_t low = 0;
        int32_t high = kLastEntry;
        index = (kLastEntry + 1) / 2;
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
    return a >= 0 ? kHalfTurn - d : -kHalfTurn - d;
}

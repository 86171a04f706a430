// The engine's table trigonometry, used by its station code: a sine table of a quarter turn in
// steps of 0.0001 rad, which the host allocates and publishes (ChartEngineMemory). Without a
// table every result is 0.
#pragma once

#include <cmath>
#include <cstdint>

#include "charts/engine/ChartEngineMemory.h"

// Fills the published table once per table.
void FillSineTable();

namespace chart_trig {

inline constexpr double kQuarterTurn = 1.5707963268;
inline constexpr double kInverseQuarterTurn = 0.636619772365513;
inline constexpr double kHalfStep = 0.00005;
inline constexpr int32_t kLastEntry = kChartSineEntries - 1;

// The entry floor((r + half a step) / step), held inside the table: far from 0 the reduction
// loses its precision.
inline int32_t EntryOf(double r) {
    const double step = (r + kHalfStep) * 10000;
    return step <= 0 ? 0 : step >= kLastEntry ? kLastEntry : static_cast<int32_t>(step);
}

// Without a table, for angles that are not finite and for those of 2^53 quarter turns or more.
double SinOutsideTheFastPath(double x);

}  // namespace chart_trig

// The table's sine: the angle folded into the first quadrant by its count of quarter turns.
// Inline, since the station predictions take thousands of these per label.
inline double TableSin(double x) {
    using namespace chart_trig;
    const double* table = ChartEngineMemory().mSineTable;
    const double a = std::fabs(x);
    const double turns = a * kInverseQuarterTurn;
    // Below 2^53 (false for NaN and infinity) the count floor(turns) is an exact integer that
    // a conversion truncates to, far cheaper than floor and fmod.
    if (!table || !(turns < 9007199254740992.0)) return SinOutsideTheFastPath(x);
    const auto quadrant = static_cast<int64_t>(turns);
    const double n = static_cast<double>(quadrant);
    const double r = (quadrant & 1) ? (n + 1) * kQuarterTurn - a : a - n * kQuarterTurn;
    const double value = table[EntryOf(r)];
    return ((quadrant & 2) != 0) != (x < 0) ? -value : value;
}

inline double TableCos(double x) { return TableSin(x + chart_trig::kQuarterTurn); }

double TableAsin(double x);
// The angle of (a, b) on a circle of radius c, from -pi to pi.
double TableAngle(double a, double b, double c);

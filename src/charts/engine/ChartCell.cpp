/*
 * Turns a cell's Mercator bounds and scale into the level and north-south extents that both chart
 * formats store. The setter derives the level first, then measures the same bounds twice,
 * undivided and divided by 2^level.
 */
#include "charts/engine/ChartCell.h"

#include <cmath>

namespace {

constexpr double kSphereRadius = 6378388;
constexpr double kQuarterTurn = 1.570796327;
constexpr double kLatitudeCorrection = 1.0067642927;
constexpr double kDegreesPerRadian = 57.29577951308;
constexpr double kMetresPerDegree = 111136.2;
constexpr int32_t kLevelBase = 512;

// Inverts the Mercator projection on the sphere, then corrects the latitude through its tangent;
// the result is in degrees.
double _Latitude(int32_t y) {
    const double spherical = 2 * std::atan(std::exp(y / kSphereRadius)) - kQuarterTurn;
    return std::atan(std::tan(spherical) * kLatitudeCorrection) * kDegreesPerRadian;
}

}  // namespace

bool CellExtentMetres(int32_t y1, int32_t y2, int32_t levelA, int32_t levelB, double* metres) {
    *metres = 0;
    if (!(y1 > -kChartMaxCellY && y1 < kChartMaxCellY && y2 > -kChartMaxCellY &&
          y2 < kChartMaxCellY))
        return false;
    *metres = std::fabs(_Latitude(y2) - _Latitude(y1)) / std::ldexp(1.0, levelA - levelB) *
              kMetresPerDegree;
    return true;
}

// A scale unit of 1 gives 4096 / 512 = 8, so level 3. A scale of 0 has no finite logarithm, so
// callers must reject it first.
int32_t ChartCellLevel(int64_t scale) {
    return static_cast<int32_t>(std::floor(std::log2(static_cast<double>(scale) / kLevelBase)));
}

bool ChartCellSetLevel(tChartCell& cell) {
    cell.mCoordinateUnit = kChartCoordinateUnit;
    cell.mResolutionExponent = -kChartResolutionShift;
    cell.mCoordinateUnitShift = kChartCoordinateUnit;
    cell.mResolutionShift = kChartResolutionShift;
    const int32_t level = ChartCellLevel(cell.mScale);
    double extent = 0;
    double levelExtent = 0;
    // Both extents go to locals first, so a failure, such as a bound exactly on the limit, leaves
    // no half-set level.
    if (!CellExtentMetres(cell.mYMin, cell.mYMax, 0, 0, &extent) ||
        !CellExtentMetres(cell.mYMin, cell.mYMax, level, 0, &levelExtent))
        return false;
    cell.mLevel = level;
    cell.mExtent = extent;
    cell.mLevelExtent = levelExtent;
    cell.mHasLevel = 1;
    return true;
}

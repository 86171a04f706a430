#include "gps/coords/GridDefinition.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/numeric/NumericHelpers.h"
#include "gps/coords/NewZealandMapGrid.h"
#include "gps/coords/SwissObliqueMercator.h"
#include "gps/coords/TransverseMercator.h"

namespace {

constexpr double _Rad(double degrees) { return degrees * std::numbers::pi / 180; }

constexpr tGridForwardRoutine kTm = &TransverseMercatorForward;
constexpr tGridInverseRoutine kTmInverse = &TransverseMercatorInverse;

// clang-format off
constexpr tGridDefinition kGrids[kGridCount] = {
    // origin latitude, central meridian,  false E,  false N,  scale,
    //     area E min, N min, E max, N max;  datum; routines
    {_Rad(49),          _Rad(-2),          400000,  -100000, 0.9996012717,
         0,       0,       700000,  1200000,  132, kTm, kTmInverse},
    {_Rad(53.5),        _Rad(-8),          200000,   250000, 1.000035,
         0,       0,       500000,  500000,   81,  kTm, kTmInverse},
    {_Rad(0),           _Rad(27),          3500000,  0,      1,
         2000000, 5000000, 5000000, 9000000,  0,   kTm, kTmInverse},
    {_Rad(0),           _Rad(0),           500000,   0,      1,
         0,       4000000, 9999999, 8000000,  142,
         &ZonedTransverseMercatorForward, &ZonedTransverseMercatorInverse},
    {_Rad(-41),         _Rad(173),         2510000,  6023150, 1,
         1000000, 4000000, 3999999, 7999999,  68,
         &NewZealandMapGridForward, &NewZealandMapGridInverse},
    {_Rad(0),           _Rad(15.80827778), 1500000,  0,      1,
         0,       5000000, 3000000, 9000000,  158, kTm, kTmInverse},
    {_Rad(46.95240556), _Rad(7.439583333), 600000,   200000, 1,
         0,       0,       999999,  999999,   44,
         &SwissObliqueMercatorForward, &SwissObliqueMercatorInverse},
    {_Rad(0),           _Rad(121),         250000,   0,      0.9999,
         0,       0,       500000,  9000000,  76,  kTm, kTmInverse},
    {_Rad(0),           _Rad(24),          500000,   0,      0.9996,
         0,       3000000, 1000000, 5000000,  2,   kTm, kTmInverse},
};
// clang-format on

// The Finnish grid's affine adjustment from its transverse Mercator values and back.
constexpr double kFinnishRotation = 4.4173e-6;
constexpr double kFinnishScale = 1.0000021251;
constexpr double kFinnishInverseScale = 0.9999978749045161;
constexpr double kFinnishShiftE = 132.49;
constexpr double kFinnishShiftN = 132.858;

int32_t _RoundClamped(double value) {
    if (value > 2147483647.0) return INT32_MAX;
    if (value < -2147483648.0) return INT32_MIN;
    return RoundDoubleToInt(value);
}

}  // namespace

const tGridDefinition* GridRow(int32_t grid) {
    if (grid < 0 || grid >= kGridCount) return nullptr;
    return &kGrids[grid];
}

bool GridContains(int32_t grid, int32_t easting, int32_t northing) {
    const tGridDefinition* row = GridRow(grid);
    return row && row->mMinEasting <= easting && easting <= row->mMaxEasting &&
           row->mMinNorthing <= northing && northing <= row->mMaxNorthing;
}

bool GridForward(int32_t datum, int32_t grid, const tPosition& position, int32_t* easting,
                 int32_t* northing) {
    const tGridDefinition* row = GridRow(grid);
    if (!row) {
        *easting = 0;
        *northing = 0;
        return false;
    }
    double x = 0;
    double y = 0;
    row->mForward(DatumEllipsoid(datum), row->mOriginLatitude, row->mCentralMeridian, position, &x,
                  &y);
    double e = x * row->mScale + row->mFalseEasting;
    double n = y * row->mScale + row->mFalseNorthing;
    if (grid == kFinnishGrid) {
        e = n * kFinnishRotation + e * kFinnishScale + kFinnishShiftE;
        n = n * kFinnishScale - e * kFinnishRotation + kFinnishShiftN;
    }
    *easting = _RoundClamped(e);
    *northing = _RoundClamped(n);
    // A position the projection cannot take (NaN) must not round into the area.
    if (std::isnan(e) || std::isnan(n)) return false;
    return GridContains(grid, *easting, *northing);
}

bool GridInverse(int32_t datum, int32_t grid, tPosition* position, int32_t easting,
                 int32_t northing) {
    if (!GridContains(grid, easting, northing)) return false;
    const tGridDefinition& row = *GridRow(grid);
    double e = easting;
    double n = northing;
    if (grid == kFinnishGrid) {
        const double f = n - kFinnishShiftN;
        e = (e - kFinnishShiftE) * kFinnishInverseScale - f * kFinnishRotation;
        n = f * kFinnishInverseScale + e * kFinnishRotation;
    }
    const double x = (e - row.mFalseEasting) / row.mScale;
    const double y = (n - row.mFalseNorthing) / row.mScale;
    row.mInverse(DatumEllipsoid(datum), row.mOriginLatitude, row.mCentralMeridian, x, y, position);
    return true;
}

// The unit's 26 reference ellipsoids and 192 map datums, and the three-parameter Molodensky
// shift between WGS-84 and a datum. Positions are held in WGS-84; the coordinate formats shift
// them to the user's datum to show them and back after entry, and the grids, UTM and Loran-C
// take their ellipsoid from the datum row in use.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"

struct tEllipsoid {
    double mSemiMajorAxis;  // metres
    double mInverseFlattening;
};

struct tDatum {
    int32_t mEllipsoid;  // row of the ellipsoid table
    int16_t mDx;         // shift from the datum to WGS-84, metres
    int16_t mDy;
    int16_t mDz;
    int16_t mReserved;  // 0 in every row
    const char* mName;  // English only
};

inline constexpr int32_t kEllipsoidCount = 26;
inline constexpr int32_t kDatumCount = 192;
inline constexpr int32_t kWgs84Datum = 0;

// An ellipsoid as the projections use it: semi-major axis a (metres), flattening f and the
// first eccentricity squared e2 = 2f - f^2.
struct tEllipsoidShape {
    double a;
    double f;
    double e2;
};

// Rows outside the tables read as WGS-84 (ellipsoid row 20, datum row 0).
const tEllipsoid& EllipsoidRow(int32_t row);
const tDatum& DatumRow(int32_t row);
tEllipsoidShape DatumEllipsoid(int32_t datum);

// Shifts a position (heights taken as 0) between WGS-84 and a datum given by its ellipsoid and
// its shift towards WGS-84: toWgs84 true shifts from the datum to WGS-84. The result is
// normalised.
void MolodenskyShift(double a, double inverseFlattening, double dx, double dy, double dz,
                     tPosition* position, bool toWgs84);
// Nothing for row 0; otherwise the Molodensky shift of the row.
void DatumFromWgs84(int32_t datum, tPosition* position);
void DatumToWgs84(int32_t datum, tPosition* position);

// The nine national grids of the grid coordinate formats (British, Irish, Finnish, German, New
// Zealand, Swedish, Swiss, Taiwan and Greek; grid index = format - 8), and the wrapper that adds
// scale, false origin, rounding and the area test to each grid's projection. The projection
// runs on the ellipsoid of the datum the caller passes (the coordinate format's datum).
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "gps/coords/Datum.h"

// A grid's projection: (latitude, longitude) to (x, y) in metres before scale and false origin,
// and back, about the grid's origin (radians).
using tGridForwardRoutine = void (*)(const tEllipsoidShape& shape, double originLatitude,
                                     double centralMeridian, const tPosition& position, double* x,
                                     double* y);
using tGridInverseRoutine = void (*)(const tEllipsoidShape& shape, double originLatitude,
                                     double centralMeridian, double x, double y,
                                     tPosition* position);

struct tGridDefinition {
    double mOriginLatitude;   // radians
    double mCentralMeridian;  // radians
    int32_t mFalseEasting;    // metres
    int32_t mFalseNorthing;
    double mScale;  // at the central meridian
    // The valid grid values (metres, after the false origin), limits included.
    int32_t mMinEasting;
    int32_t mMinNorthing;
    int32_t mMaxEasting;
    int32_t mMaxNorthing;
    int32_t mDatum;  // the datum row the grid belongs to
    tGridForwardRoutine mForward;
    tGridInverseRoutine mInverse;
};

inline constexpr int32_t kGridCount = 9;
enum tGridIndex : int32_t {
    kBritishGrid = 0,
    kIrishGrid = 1,
    kFinnishGrid = 2,
    kGermanGrid = 3,
    kNewZealandGrid = 4,
    kSwedishGrid = 5,
    kSwissGrid = 6,
    kTaiwanGrid = 7,
    kGreekGrid = 8,
};

// The row of a grid; null outside 0..8.
const tGridDefinition* GridRow(int32_t grid);

// True when the point lies in the grid's area; the values are rounded half away from zero.
bool GridForward(int32_t datum, int32_t grid, const tPosition& position, int32_t* easting,
                 int32_t* northing);
// False when the values lie outside the area (or the grid is unknown); else the position.
bool GridInverse(int32_t datum, int32_t grid, tPosition* position, int32_t easting,
                 int32_t northing);
// True when the grid values lie in the grid's area.
bool GridContains(int32_t grid, int32_t easting, int32_t northing);

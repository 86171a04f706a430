// The Swiss grid's oblique conformal cylindrical projection: the ellipsoid is mapped onto a
// sphere (Gauss) and the sphere rotated so that the origin lies on the new equator. x (easting
// part) and y (northing part) are metres before the grid's false origin.
#pragma once

#include "base/geo/Position.h"
#include "gps/coords/Datum.h"

void SwissObliqueMercatorForward(const tEllipsoidShape& shape, double originLatitude,
                                 double centralMeridian, const tPosition& position, double* x,
                                 double* y);
void SwissObliqueMercatorInverse(const tEllipsoidShape& shape, double originLatitude,
                                 double centralMeridian, double x, double y, tPosition* position);

// The New Zealand Map Grid: a complex-polynomial conformal projection of the International
// ellipsoid about its origin. x (easting part) and y (northing part) are metres before the
// grid's false origin. Used by the grid table.
#pragma once

#include "base/geo/Position.h"
#include "gps/coords/Datum.h"

// Latitudes of -10 degrees and above lie outside the projection: x = y = -2147483648.
void NewZealandMapGridForward(const tEllipsoidShape& shape, double originLatitude,
                              double centralMeridian, const tPosition& position, double* x,
                              double* y);
void NewZealandMapGridInverse(const tEllipsoidShape& shape, double originLatitude,
                              double centralMeridian, double x, double y, tPosition* position);

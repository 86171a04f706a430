// Transverse Mercator on an ellipsoid by the series of J. P. Snyder (USGS Professional Paper
// 1395, equations 8-9, 8-10 and 8-12 to 8-18), as UTM and most national grids use it, and the
// zoned form of the German grid. x and y are metres before the scale factor and the false
// origin, which the callers apply.
#pragma once

#include "base/geo/Position.h"
#include "gps/coords/Datum.h"

// originLatitude and centralMeridian in radians; y counts from the origin latitude.
void TransverseMercatorForward(const tEllipsoidShape& shape, double originLatitude,
                               double centralMeridian, const tPosition& position, double* x,
                               double* y);
void TransverseMercatorInverse(const tEllipsoidShape& shape, double originLatitude,
                               double centralMeridian, double x, double y, tPosition* position);

// The German grid: 3-degree zones east of the central meridian, the zone number added as
// millions to x. The inverse takes x without the grid's false easting of 500000.
void ZonedTransverseMercatorForward(const tEllipsoidShape& shape, double originLatitude,
                                    double centralMeridian, const tPosition& position, double* x,
                                    double* y);
void ZonedTransverseMercatorInverse(const tEllipsoidShape& shape, double originLatitude,
                                    double centralMeridian, double x, double y,
                                    tPosition* position);

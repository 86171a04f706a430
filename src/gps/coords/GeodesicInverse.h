// The distance and azimuth between two points on an ellipsoid by Sodano's non-iterative inverse
// method with terms up to f^2 (E. M. Sodano, Bulletin Geodesique 1965). Good to a few
// centimetres over the few thousand kilometres of a Loran-C chain. Used by the Loran-C
// computations.
#pragma once

#include "base/geo/Position.h"
#include "gps/coords/Datum.h"

// The geodesic distance in metres and the azimuth at the first point (radians from north,
// in [0, 2 pi)). Coincident points give 0 and 0.
void GeodesicInverse(const tEllipsoidShape& shape, const tPosition& from, const tPosition& to,
                     double* distance, double* azimuth);

// Where two street segments cross, decided exactly: integer orientation tests in 128-bit
// products (touching counts; parallel and collinear segments never cross), and the crossing
// point rounded to whole map units (halves away from zero). The intersection search calls it
// for every pair of segments whose boxes overlap.
#pragma once

#include "search/streets/StreetLine.h"

// Segments p-q and r-s. False as well when a coordinate lies outside the int32 range (no map
// point lies there).
bool SegmentsCross(const tStreetPoint& p, const tStreetPoint& q, const tStreetPoint& r,
                   const tStreetPoint& s, tStreetPoint* crossing);

// The synchronous highway searches of the Find Exit page, run in the caller's task inside a
// map-list read section: the highway under a point (the line a pick finds there, when a highway
// record of its map names it) and the exit of a named highway nearest to a position, moved one
// exit on or back by the direction of travel.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "events/requests/ExitKey.h"
#include "events/requests/StreetName.h"

enum : int32_t { kNextExitFound = 0, kNextExitNoHighway = 1, kNextExitUnreadable = 2 };

// 0 and the highway's name when found, else 1.
int32_t FindHighwayAtPoint(const tMercatorPoint& point, tStreetName* highway);

// 0: an exit was found (key, number text, second text, mile text, behind flag); 2: a map knows
// the highway but none of its exits could be read; 1: no map knows the highway. heading is in
// radians; with useDirection clear the nearest exit itself is answered.
int32_t FindNextExit(const tMercatorPoint& position, uint8_t useDirection, double heading,
                     const tStreetName& highway, tExitKey* exit, tString* numberText,
                     tString* secondText, tString* mileText, uint8_t* behind);

// The direction of a highway (radians in [0, 2π)) from the mean northing and easting steps
// between consecutive points; 0 with fewer than two points or no mean step.
double HighwayDirection(const tMercatorPoint* points, int32_t count);

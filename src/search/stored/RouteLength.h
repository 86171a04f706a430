// Requests 8 and 10: the great-circle length of a stored route and of one of its legs, in
// nautical miles. A route, point or count that cannot be read answers nothing.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "search/server/DataSearchWork.h"

// The great-circle distance between two map points in nautical miles.
double GreatCircleNm(const tMercatorPoint& from, const tMercatorPoint& to);

// The route's length; false when the count, or any point's waypoint, cannot be read (among
// them a route without points).
bool RouteLengthNm(int16_t route, double* length);
// The length of the leg ending at point k; false for k <= 0 or a point that cannot be read.
bool LegLengthNm(int16_t route, int16_t point, double* length);

void ComputeRouteLength(uint16_t sequence, uint16_t route, tReplyTo replyTo);
void ComputeLegLength(uint16_t firstWord, uint16_t route, uint16_t point, tReplyTo replyTo);

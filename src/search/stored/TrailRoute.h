// Request 20: a route of few turning points that follows a stored trail. The trail is thinned by
// a split-and-retry simplification that measures each point's deviation from a chord along one
// axis, tightening its tolerance pass by pass until the route fits the trail or holds 20
// points; no pass may produce 30 points or more (the previous pass's route stands then).
#pragma once

#include <cstdint>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "search/server/DataSearchWork.h"

// The route's points for the trail's points (eastings of the points after the first wrapped
// into the turn); empty for an empty trail.
std::vector<tMercatorPoint> SimplifyTrail(const std::vector<tMercatorPoint>& points);

// The deviation of q from the chord anchor..end along the axis the chord is flatter to.
int64_t ChordDeviation(const tMercatorPoint& anchor, const tMercatorPoint& end,
                       const tMercatorPoint& q);

// The work: reads the trail and posts reply 21 with the route's points.
void MakeRouteFromTrail(uint16_t sequence, uint16_t trail, tReplyTo replyTo);

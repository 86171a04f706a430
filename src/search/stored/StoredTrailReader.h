// Reads the whole point list of a stored trail from the store, in parts the store accepts.
#pragma once

#include <cstdint>
#include <vector>

#include "base/geo/MercatorPoint.h"

struct tStoredTrailPoint {
    tMercatorPoint mPoint;
    bool mJoined = false;  // the line from the previous point is drawn
};

// The trail's points in order; empty when the trail cannot be read. A part that fails ends the
// list there.
std::vector<tStoredTrailPoint> ReadStoredTrail(int16_t trail);

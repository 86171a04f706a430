// Layer 1200: the user's own waypoints (kind 0) in the order of the sorted list, or only the
// Home waypoint in easy mode. A cancelled job stops at the next waypoint.
#pragma once

#include "plotter/layers/LayerJob.h"

void DrawWaypoints(tLayerJob& job);

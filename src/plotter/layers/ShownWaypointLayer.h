// Layer 1500: the waypoints another page asked the map to show (the plotter's shown-waypoint
// list), whatever their kind and the waypoint option. The list is
// filtered to the view under the plotter mutex and drawn after it is released, so that
// requesters are not held up by drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "plotter/layers/LayerJob.h"

class tPlotter;

// The numbers of the listed waypoints that lie in the view's wide bounds.
std::vector<int16_t> SelectShownWaypoints(tPlotter& plotter, const tMapView& view);
void DrawShownWaypoints(tLayerJob& job, const std::vector<int16_t>& numbers);

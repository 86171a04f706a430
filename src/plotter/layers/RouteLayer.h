// Layer 1300: the route a map window plans or views (modes 4 and 5 of record 29), or else the
// route being followed and the line to the destination (record 27). Nothing in mode 6, where
// the window shows one chosen point.
#pragma once

#include <cstdint>

#include "events/navigation/NavigationState.h"
#include "plotter/layers/LayerJob.h"

void DrawRouteLayer(tLayerJob& job);
// The route's legs (all but the skipped one, -1 for none) and its points (those not of kind
// 2), in the line style.
void DrawRoute(tLayerJob& job, int32_t route, int32_t skippedLeg, int32_t style);
// The line from the leg start to the destination and the marks at both ends.
void DrawDestination(tLayerJob& job, const tNavigationState& state);

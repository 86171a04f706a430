// Layer 2100: the visible trails in the order of the trail list, the active one (record 33)
// last; only the active one in easy mode and on the navigation page. Points are read in blocks
// of kTrailBlock to bound memory. Trails are not put through the perspective mapping.
#pragma once

#include <cstdint>

#include "plotter/layers/LayerJob.h"

inline constexpr int16_t kTrailBlock = 1000;

// The active trail is given (negative: none).
void DrawTrails(tLayerJob& job, int16_t activeTrail);
// One trail in its style.
void DrawTrail(tLayerJob& job, int16_t trail, bool active);

// Layer 1100: the user's map icons, each symbol at its hot spot (never put through the
// perspective mapping). A cancelled job stops at the next icon.
#pragma once

#include "plotter/layers/LayerJob.h"

void DrawIcons(tLayerJob& job);

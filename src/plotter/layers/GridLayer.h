// Layer 1000: the latitude and longitude grid with its labels, spaced by the coordinate format
// (record 17) so that about one line falls in 120 pixels, drawn in the format's datum.
#pragma once

#include <cstdint>

#include "plotter/layers/LayerJob.h"

// The widest view (easting span) that gets a grid.
inline constexpr int32_t kWidestGridView = 4992581;

struct tGridSpacing {
    double latitude = 0.0;    // radians
    double longitude = 0.0;   // radians
    int32_t labelFormat = 0;  // the coordinate format the labels are written in (0, 1 or 2)
};

// The spacing of a view's grid in the coordinate format.
tGridSpacing GridSpacing(const tMapView& view, int32_t coordinateFormat);

void DrawGrid(tLayerJob& job);

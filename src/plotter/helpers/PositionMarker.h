// The present-position marker: two filled triangles pointing along the heading, drawn by the
// map page, the window base's map drawing and the navigation page.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "graphics/engine/DrawingContext.h"

struct tMapView;

// point is relative to corner (the map area's top-left); heading in whole degrees on screen
// (near-north headings draw as 0); the shape is scaled by scale / 3. The colour value (not a
// palette colour) fills and outlines, register 7 = 15 edges it; registers 5 and 7 are left at colours 6 and 1. With
// circle set and a flat view a circle of radius 10 surrounds the point. In a perspective view
// each corner goes through the perspective and nothing is drawn when one fails.
void DrawPositionMarker(tDrawingContext& context, tPoint16 corner, tPoint16 point,
                        int32_t heading, bool circle, const tMapView* view, int32_t scale,
                        int32_t colour);

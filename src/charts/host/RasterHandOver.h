// The chart engine's block-output callback on the host: writes a finished raster block into the
// map view's drawing surface, whose picture is stored rotated (screen column c is stored line c,
// screen row r lies at position L - 1 - r along it). The draw passes set the output surface.
#pragma once

#include "charts/engine/raster/ChartRaster.h"

class tDrawingSurface;

// The surface that hosted blocks go to; none: blocks are dropped.
void SetRasterOutputSurface(tDrawingSurface* surface);
// The callback for SetRasterBlockOutput: PutRasterBlockInto the output surface.
void PutRasterBlock(const tRasterBlock& block);
// Builds the surface's picture from the block in a zeroed buffer, copies it over the surface's
// pixels and marks the surface as no longer holding the engine's raster (kind 0). Pixels that
// land off the surface are cut; when the buffer cannot be allocated the block is skipped.
void PutRasterBlockInto(const tRasterBlock& block, tDrawingSurface* surface);

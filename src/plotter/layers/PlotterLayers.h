// The six layers the Plotter draws itself, by layer key, each on when the job's map object
// options (and for the grid the view's width) say so. The PlotterDrawing task calls it for
// every job it takes.
#pragma once

#include <cstdint>

#include "plotter/layers/LayerJob.h"

class tPlotter;

// Whether the layer of that key draws anything for the job.
bool PlotterLayerOn(const tLayerJob& job, int16_t layerKey);
// Draws the layer when it is on; the shown waypoints are taken from the plotter's list.
void DrawPlotterLayerOf(tLayerJob& job, int16_t layerKey, tPlotter& plotter);

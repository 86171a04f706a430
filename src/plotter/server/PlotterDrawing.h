// The PlotterDrawing task (priority 30): draws the Plotter's own layers one job at a time and
// answers each job with message 11, also a cancelled one.
#pragma once

#include <cstdint>

#include "plotter/server/PlotterJob.h"

class tPlotter;

void PlotterDrawingTask(int32_t argument);
// Takes and draws every queued job of the plotter; returns when none is left.
void DrawQueuedPlotterJobs(tPlotter& plotter);
// Draws one job's layer into its work surface, as the job's map object options say.
void DrawPlotterLayer(tPlotter& plotter, tPlotterJob& job);

// A waypoint as the map shows it: its symbol at the hot spot and its name below it (or at the
// point when symbols are off), each as the map object options say. The waypoint layers draw
// with it, and the map page draws route points it adds with it.
#pragma once

#include <cstdint>

#include "map/settings/MapSettingsRecords.h"
#include "map/view/MapView.h"
#include "plotter/layers/LayerJob.h"
#include "storage/userdata/Waypoint.h"

class tDrawingContext;

// Nothing when the waypoint is not visible in the view; offset moves the screen point before
// the perspective mapping.
void DrawWaypointMark(const tMapView& view, const tMapObjectOptions& options, int32_t language,
                      tLayerCanvas& canvas, tPoint16 offset, const tWaypoint& waypoint, bool halo);
void DrawWaypointMark(const tMapView& view, const tMapObjectOptions& options, int32_t language,
                      tDrawingContext& context, tPoint16 offset, const tWaypoint& waypoint,
                      bool halo);
// With the job's view, options, language and canvas, offset (0, 0) and no halo.
void DrawWaypoint(tLayerJob& job, const tWaypoint& waypoint);
// The stored waypoint of that number, unless it cannot be read or its kind is 2.
void DrawStoredWaypoint(tLayerJob& job, int32_t number);

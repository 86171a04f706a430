/*
 * Maps a layer key to its on/off rule and to its drawing routine. DrawPlotterLayerOf asks
 * PlotterLayerOn first, so a key unknown there draws nothing, and a new layer needs a case in both
 * switches.
 */
#include "plotter/layers/PlotterLayers.h"

#include "events/generator/EventGeneratorClient.h"
#include "map/plot/PlotLayerKeys.h"
#include "plotter/layers/GridLayer.h"
#include "plotter/layers/IconLayer.h"
#include "plotter/layers/RouteLayer.h"
#include "plotter/layers/ShownWaypointLayer.h"
#include "plotter/layers/TrailLayer.h"
#include "plotter/layers/WaypointLayer.h"

bool PlotterLayerOn(const tLayerJob& job, int16_t layerKey) {
    switch (layerKey) {
        case kGridLayerKey:
            // The width limit is inclusive and applies in addition to the user's option.
            return job.Option(kShowGrid) && job.view.mExtent.mX <= kWidestGridView;
        case kIconLayerKey:
            return job.Option(kShowIcons);
        case kWaypointLayerKey:
            return job.Option(kShowWaypoints);
        case kRouteLayerKey:
            return job.Option(kShowRoutes);
        case kShownWaypointLayerKey:
            // No option governs this layer; what it draws depends on the selection made from the
            // plotter's list.
            return true;
        case kTrailLayerKey:
            return job.Option(kShowTrails);
        default:
            return false;
    }
}

void DrawPlotterLayerOf(tLayerJob& job, int16_t layerKey, tPlotter& plotter) {
    if (!PlotterLayerOn(job, layerKey)) return;
    switch (layerKey) {
        case kGridLayerKey:
            DrawGrid(job);
            break;
        case kIconLayerKey:
            DrawIcons(job);
            break;
        case kWaypointLayerKey:
            DrawWaypoints(job);
            break;
        case kRouteLayerKey:
            DrawRouteLayer(job);
            break;
        case kShownWaypointLayerKey:
            DrawShownWaypoints(job, SelectShownWaypoints(plotter, job.view));
            break;
        case kTrailLayerKey: {
            // Starts at -1, so DrawTrails receives that value if the load leaves it unchanged.
            int16_t active = -1;
            tEventGeneratorClient().LoadActiveTrail(&active);
            DrawTrails(job, active);
            break;
        }
        default:
            break;
    }
}

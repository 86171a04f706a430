// The navigation page's plot request through the map page ports: the tracker's request with the
// picture's background colour, no companion picture and no perspective.
#include "events/startup/StartupSequenceHooks.h"
#include "map/view/CountedMapView.h"
#include "plotter/pages/MapPagePorts.h"

uint16_t tMapPagePorts::SubmitPlotOnBackground(int32_t mapIndex, tScreenSize size,
                                               const tSurfaceHandle& image, const tMapView& view,
                                               int32_t background, bool firstImage) {
    tRefPtr<tObject> counted = MakeRef<tCountedMapView>(view);
    tDrawParameters params;
    params.mValues[0] = mapIndex;
    params.mValues[1] = background;
    params.mValues[2] = firstImage ? 1 : 0;
    params.mValues[3] = 0;
    return StartupSequenceHooks().PlotTracker().SubmitPlot(mapIndex, size, image, tSurfaceHandle(),
                                                           counted, params);
}

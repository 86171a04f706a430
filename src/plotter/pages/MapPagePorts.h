// What the map page reaches outside itself while it redraws: EventGenerator's plot request
// tracker and query broker, the navigation state, the clock, the drawing surfaces, the chart
// scale and the Database's label list. The real ports talk to the running unit; tests
// register their own to script plot results.
#pragma once

#include <cstdint>
#include <vector>

#include "base/MercatorPoint.h"
#include "graphics/engine/GraphicsTypes.h"
#include "graphics/engine/SurfaceHandle.h"
#include "map/catalogue/PlacedLabel.h"
#include "map/view/MapView.h"

// The navigation values the map page copies on each update.
struct tMapNavigationSnapshot {
    tMercatorPoint position;
    bool fixValid = false;
    double course = 0.0;         // radians from true north
    double speedKnots = 0.0;
    bool navigating = false;
    double bearingTo = 0.0;      // radians, while navigating
    double distance = 0.0;       // nautical miles, while navigating
    bool destinationActive = false;
    tMercatorPoint destination;
    bool simulated = false;
    bool manOverboard = false;
    uint8_t blinkPhase = 1;
};

class tMapPagePorts {
public:
    virtual ~tMapPagePorts() = default;

    // The plot request tracker.
    virtual uint16_t SubmitPlot(int32_t mapIndex, tScreenSize size, const tSurfaceHandle& image,
                                const tSurfaceHandle& companion, const tMapView& view,
                                bool firstImage, bool perspective);
    // The same request with no companion and no perspective on another background colour (the
    // navigation page's small map; the map windows' requests above use colour 38).
    virtual uint16_t SubmitPlotOnBackground(int32_t mapIndex, tScreenSize size,
                                            const tSurfaceHandle& image, const tMapView& view,
                                            int32_t background, bool firstImage);
    virtual void CancelPlot(int32_t mapIndex, const tSurfaceHandle& surface);
    // Event 12: whether the draw is still known; event 13: whether its finished result is.
    virtual bool IsPlotPending(uint16_t number);
    virtual bool IsPlotDone(uint16_t number);
    virtual bool PlotterIdle();
    virtual void BeginFrame();
    virtual void EndFrame();
    // The query broker.
    virtual void CancelMapQueries(int32_t mapIndex);
    virtual void ClearMapResults(int32_t mapIndex);

    virtual uint32_t NowMs();
    virtual void ReadNavigation(tMapNavigationSnapshot* out);
    virtual bool CreateSurface(tScreenSize size, tSurfaceHandle* out);
    // The chart scale at the centre; the chart engine's stand-in answers none.
    virtual bool QueryChartAt(const tMercatorPoint& centre, double pixelSize, double threshold,
                              int32_t kind, double* newPixel);
    // Copies the Database's label list, emptying it when asked.
    virtual void TakeLabels(bool empty, std::vector<tPlacedLabel>* out);
    // Whether the Plotter reported the map index over-zoomed.
    virtual bool OverZoomed(int32_t mapIndex);
};

tMapPagePorts& MapPagePorts();
// Null restores the real ports; the object must outlive its registration.
void RegisterMapPagePorts(tMapPagePorts* ports);

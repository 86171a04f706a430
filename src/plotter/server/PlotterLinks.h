// What EventGenerator's plot tracker and query broker reach of the Plotter and of the map
// database, registered by the Plotter task when it starts (the trail recorder's calls keep
// their default). The tracker's draw parameters are, in order: the map index, the background
// colour, the first-drawing flag (nonzero) and an unused value; its view is a tCountedMapView.
#pragma once

#include "events/requests/MapPlotterLinks.h"

class tPlotterLinks : public tMapPlotterLinks {
public:
    void RequestDraw(uint16_t number, int32_t windowId, tScreenSize size, const tSurfaceHandle& a,
                     const tSurfaceHandle& b, const tRefPtr<tObject>& view,
                     const tDrawParameters& params, const tMailboxAddress& replyTo) override;
    void CancelDraw(int32_t windowId, const tSurfaceHandle& surface) override;
    void SetShownWaypoints(const int16_t* numbers, int16_t count) override;
    // Hands a counted copy of the items to the map database (tMapDatabaseClient).
    void SetMarkedItems(const tCountedHandle* items, int16_t count) override;
    void LoadMapObjectOptions(int32_t slot, uint8_t flags[9]) override;
    void ReadMapViewMode(int32_t window, int32_t* mode, int32_t* routeIndex) override;
    void ResetMapViewState(int32_t window, bool clearFlag) override;
    void SetMapViewMode(int32_t window, int32_t mode) override;
};

// Registers the one tPlotterLinks object.
void RegisterPlotterLinks();

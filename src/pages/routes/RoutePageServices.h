// What the route pages tell the navigation monitor and ask of the map data, reached through one
// registered object so that the pages run on fakes in tests. The default forwards the notices
// to the navigation monitor, posts route starts to the event generator and looks map places
// up through DataSearch.
#pragma once

#include <cstdint>

#include "base/MercatorPoint.h"
#include "base/String.h"
#include "kernel/CountedHandle.h"

class tRoutePageServices {
public:
    virtual ~tRoutePageServices() = default;

    // Starts following the route at the point start (posted; runs on the event generator).
    virtual void StartRouteNavigation(int16_t route, int16_t start, bool findNearest,
                                      bool holdLeg, bool last);
    virtual void OnRouteWaypointInserted(int16_t route, int16_t position);
    virtual void OnRouteWaypointRemoved(int16_t route, int16_t position);
    virtual void OnRouteReversed(int16_t route);
    virtual void OnRouteDeleted(int16_t route);
    virtual void OnAllRoutesDeleted();
    virtual void OnWaypointDeleted(int16_t waypoint);
    // The map item of that name near the position; nonzero and an empty handle when none is.
    virtual int32_t FindNamedItemNear(const tMercatorPoint& position, const tString& name,
                                      tCountedHandle* item);
};

tRoutePageServices& RoutePageServices();
// Null restores the default. The object must outlive its registration.
void RegisterRoutePageServices(tRoutePageServices* services);

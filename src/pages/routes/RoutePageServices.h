// What the route pages tell the navigation monitor and ask of the map data and the leg geometry,
// reached through one registered object so that the pages run on fakes in tests. The default
// forwards the notices to the navigation monitor, posts route starts to the event generator,
// looks map places up through DataSearch and measures legs on the great circle.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "base/text/String.h"
#include "kernel/memory/CountedHandle.h"

class tRoutePageServices {
public:
    virtual ~tRoutePageServices() = default;

    // Starts following the route at the point start (posted; runs on the event generator).
    virtual void StartRouteNavigation(int16_t route, int16_t start, bool findNearest, bool holdLeg,
                                      bool last);
    virtual void OnRouteWaypointInserted(int16_t route, int16_t position);
    virtual void OnRouteWaypointRemoved(int16_t route, int16_t position);
    virtual void OnRouteReversed(int16_t route);
    virtual void OnRouteDeleted(int16_t route);
    virtual void OnAllRoutesDeleted();
    virtual void OnWaypointDeleted(int16_t waypoint);
    // The map item of that name near the position; nonzero and an empty handle when none is.
    virtual int32_t FindNamedItemNear(const tMercatorPoint& position, const tString& name,
                                      tCountedHandle* item);
    // The great-circle length of a leg in nautical miles and, when asked for, its initial
    // true bearing in radians. Runs on the calculation worker with the Edit Route page
    // unlocked.
    virtual void MeasureLeg(const tPosition& start, const tPosition& end, double* distance,
                            double* bearing);
};

tRoutePageServices& RoutePageServices();
// Null restores the default. The object must outlive its registration.
void RegisterRoutePageServices(tRoutePageServices* services);

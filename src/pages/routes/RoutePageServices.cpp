/*
 * Forwards the route pages' calls to the event generator, to the map data search and to the leg
 * geometry, through whichever services object is registered. Notices and searches use a new client
 * for each call, and MeasureLeg works on a local leg, so the default object keeps no state between
 * calls.
 */
#include "pages/routes/RoutePageServices.h"

#include "base/geo/NavLeg.h"
#include "events/generator/EventGeneratorClientRest.h"
#include "search/client/DataSearchClient.h"

namespace {
tRoutePageServices gDefault;
tRoutePageServices* gServices = &gDefault;
}  // namespace

void tRoutePageServices::StartRouteNavigation(int16_t route, int16_t start, bool findNearest,
                                              bool holdLeg, bool last) {
    tEventGeneratorClientRest().StartRouteNavigationAsync(
        static_cast<uint16_t>(route), static_cast<uint16_t>(start), findNearest ? 1 : 0,
        holdLeg ? 1 : 0, last ? 1 : 0);
}

void tRoutePageServices::OnRouteWaypointInserted(int16_t route, int16_t position) {
    tEventGeneratorClientRest().OnRouteWaypointInserted(route, position);
}

void tRoutePageServices::OnRouteWaypointRemoved(int16_t route, int16_t position) {
    tEventGeneratorClientRest().OnRouteWaypointRemoved(route, position);
}

void tRoutePageServices::OnRouteReversed(int16_t route) {
    tEventGeneratorClientRest().OnRouteReversed(route);
}

void tRoutePageServices::OnRouteDeleted(int16_t route) {
    tEventGeneratorClientRest().OnRouteDeleted(route);
}

void tRoutePageServices::OnAllRoutesDeleted() { tEventGeneratorClientRest().OnAllRoutesDeleted(); }

void tRoutePageServices::OnWaypointDeleted(int16_t waypoint) {
    tEventGeneratorClientRest().OnWaypointDeleted(waypoint);
}

int32_t tRoutePageServices::FindNamedItemNear(const tMercatorPoint& position, const tString& name,
                                              tCountedHandle* item) {
    return tDataSearchClient().FindNamedItemNear(position, name, item);
}

void tRoutePageServices::MeasureLeg(const tPosition& start, const tPosition& end, double* distance,
                                    double* bearing) {
    tNavLeg leg;
    leg.SetLeg(start, end);
    // The current position is set to the leg's start, so that the distance and bearing computed
    // from it are those of the whole leg. It has to be updated before either is computed.
    leg.mPosition = start;
    leg.UpdatePosition();
    leg.ComputeDistance();
    *distance = leg.mDistance;
    // The bearing may be null, which saves its computation; the distance is always written.
    if (bearing) {
        leg.ComputeBearing();
        *bearing = leg.mBearing;
    }
}

tRoutePageServices& RoutePageServices() { return *gServices; }

// Null selects the default, so gServices is never null and RoutePageServices can dereference it
// unchecked.
void RegisterRoutePageServices(tRoutePageServices* services) {
    gServices = services ? services : &gDefault;
}

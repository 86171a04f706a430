/*
 * Answers the page's queries through whichever object gServices points at, passing each on to the
 * subsystem that owns the data; gDefault stands there from the start, so no registration is needed
 * first.
 */
#include "pages/waypoints/WaypointInfoServices.h"

#include "base/servers/TestsServer.h"
#include "host/HostClock.h"
#include "map/catalogue/MapDatabase.h"

namespace {
tWaypointInfoServices gDefault;
tWaypointInfoServices* gServices = &gDefault;
}  // namespace

int32_t tWaypointInfoServices::ItemKind(const tCountedHandle& item, int32_t* kind) {
    *kind = 0;
    const int32_t result = MapDatabase().GetItemKind(item, kind);
    // A failed read may already have written a kind, so it is cleared again.
    if (result != 0) *kind = 0;
    return result;
}

int32_t tWaypointInfoServices::ItemDetails(const tCountedHandle& item, tMapObjectInfo* info) {
    // Reading into a local record keeps a failed, half-filled read out of the caller's info.
    tMapObjectInfo read;
    const int32_t result = MapDatabase().GetItemDetails(item, &read);
    if (result == 0) *info = read;
    return result;
}

bool tWaypointInfoServices::LoadMapViewState(int32_t window, tMapViewState* state) {
    ::LoadMapViewState(nullptr, window, state);
    return true;
}

void tWaypointInfoServices::SaveMapViewState(int32_t window, const tMapViewState& state) {
    ::SaveMapViewState(nullptr, window, state, false);
}

bool tWaypointInfoServices::ExternalPower() {
    int32_t level = 0;
    uint8_t external = 0;
    TestsServer().GetSupplyLevel(&level, &external);
    return external != 0;
}

uint32_t tWaypointInfoServices::TickMs() { return HostMilliseconds(); }

tWaypointInfoServices& WaypointInfoServices() { return *gServices; }

void RegisterWaypointInfoServices(tWaypointInfoServices* services) {
    // Null falls back to gDefault, so gServices is never null.
    gServices = services ? services : &gDefault;
}

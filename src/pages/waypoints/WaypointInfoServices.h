// What the waypoint information page needs of the map data, the map page's view state, the
// power supply and the host clock, reached through one registered object so that the page runs
// on fakes in tests. The default reads map items through the map database, reads and writes
// record 29 of the map windows, and asks the Tests server and the host clock.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "kernel/memory/CountedHandle.h"
#include "map/catalogue/MapObjectInfo.h"
#include "plotter/view/MapViewState.h"

class tWaypointInfoServices {
public:
    virtual ~tWaypointInfoServices() = default;

    // The kind of a map item (1 detail, 8 highway exit, 9 point); 0 and a nonzero result when
    // the item cannot be read.
    virtual int32_t ItemKind(const tCountedHandle& item, int32_t* kind);
    // The item's details; a nonzero result leaves the record as given.
    virtual int32_t ItemDetails(const tCountedHandle& item, tMapObjectInfo* info);
    // Record 29 of a map window (saved without keeping the stored range); false when there
    // is none to change.
    virtual bool LoadMapViewState(int32_t window, tMapViewState* state);
    virtual void SaveMapViewState(int32_t window, const tMapViewState& state);
    // Set while the unit runs on external power.
    virtual bool ExternalPower();
    // The host's steady clock in milliseconds.
    virtual uint32_t TickMs();
};

tWaypointInfoServices& WaypointInfoServices();
// Null restores the default. The object must outlive its registration.
void RegisterWaypointInfoServices(tWaypointInfoServices* services);

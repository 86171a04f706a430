// What the menu actions need of EventGenerator: its flags (demo mode, map cursor, active map
// window), the navigation monitor (values, target, route and waypoint notices), the settings
// records it owns, event posting and the query broker's kept results. EventGenerator registers
// its implementation; the default answers as an idle unit with no fix and nothing found.
#pragma once

#include <cstdint>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/Object.h"
#include "kernel/memory/RefPtr.h"

// What the query broker keeps for the map window's slot, copied under its mutex.
struct tSelectedMapItem {
    uint8_t objectFlag = 0;  // an item is under the cursor
    tCountedHandle item;     // empty when none
    tString name;
    int32_t kind = 0;
    uint8_t storedWaypoint = 0;
    int16_t waypointNumber = 0;
    uint8_t trailFlag = 0;
    int16_t trailNumber = 0;
    // Highway exits (kind 8): the slot's exit list and exit details, kept whole.
    tRefPtr<tObject> exitList;
    tRefPtr<tObject> exitDetails;
};

// The navigation target (settings record 27) as the information pages read it.
struct tDestinationTarget {
    uint8_t route = 0;
    int16_t routeIndex = -1;
    int16_t routePosition = -1;
    int16_t targetKind = 0;
    int16_t waypointNumber = 0;
    uint8_t singleTarget = 0;
    uint8_t anchor = 0;
    tMercatorPoint destination;
    tString destinationName;
};

class tMenuActionLinks {
public:
    virtual ~tMenuActionLinks() = default;

    virtual bool DemoMode() { return false; }
    // The valid flag of the navigation values.
    virtual bool PositionValid() { return false; }
    virtual bool NavigationRunning() { return false; }
    virtual bool CursorFlag() { return false; }
    virtual int16_t ActiveMapWindow() { return 0; }

    virtual void CancelNavigation() {}
    virtual void GoToCursor() {}
    virtual void GoToWaypoint(int16_t /*waypoint*/) {}
    virtual void ReloadSettings() {}
    virtual void PostEvent(int32_t /*event*/) {}

    // Records 65, 83 and 33, through EventGenerator's client.
    virtual bool LoadRequireDgps() { return false; }
    virtual void SaveRequireDgps(bool /*on*/) {}
    virtual bool LoadShowWaasAlarm() { return false; }
    virtual void SaveShowWaasAlarm(bool /*on*/) {}
    virtual int16_t LoadActiveTrail() { return -1; }
    virtual void SaveActiveTrail(int16_t /*trail*/) {}

    // Navigation monitor notices of deleted user data.
    virtual void OnAllRoutesDeleted() {}
    virtual void OnAllWaypointsDeleted() {}
    virtual void OnRouteDeleted(int16_t /*route*/) {}
    virtual void OnWaypointDeleted(int16_t /*waypoint*/) {}
    // Follows the route from its start, finding the nearest leg.
    virtual void StartRouteNavigation(int16_t /*route*/) {}
    // The local date and time of the navigation monitor, seconds since 2000-01-01.
    virtual int32_t LocalTimeSeconds() { return 0; }
    // The navigation state; false when it cannot be read.
    virtual bool LoadDestination(tDestinationTarget* /*out*/) { return false; }

    // Asks the query broker for a route from the trail; event 23 announces the result.
    virtual void CreateRouteFromTrail(int16_t /*trail*/) {}
    // Copies the kept route-from-trail result's points; false while it is not ready.
    virtual bool TakeRouteFromTrail(std::vector<tMercatorPoint>* /*points*/) { return false; }
    // The query broker's kept results for a map window's slot.
    virtual tSelectedMapItem SelectedItem(int16_t /*mapWindow*/) { return {}; }
};

tMenuActionLinks& MenuActionLinks();
// Null restores the default. The object must outlive its registration.
void RegisterMenuActionLinks(tMenuActionLinks* links);

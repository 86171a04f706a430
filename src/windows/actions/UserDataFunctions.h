// Functions of the find and user-data pages that the window system calls: creating a waypoint
// record with the next default name, renaming a route's generated waypoints, and the symbol
// picker. Those pages register the implementation; the default creates nothing (result
// kUserDataUnavailable) and opens no picker.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "storage/userdata/Waypoint.h"

class tWindow;

enum tCreateWaypointResult : int32_t {
    kWaypointCreated = 0,
    kUserDataUnavailable = 1,
    kWaypointStoreFull = 2,
    kWaypointLimit = 3,
};

// The picker's answer: the window it was opened on and the chosen symbol.
using tSymbolChosenFn = void (*)(const tRefPtr<tWindow>& window, int32_t symbol);

class tUserDataFunctions {
public:
    virtual ~tUserDataFunctions() = default;

    // Fills a new waypoint (next default name, default symbol, current time) at the Mercator
    // position and stores it; a tCreateWaypointResult.
    virtual int32_t CreateWaypointRecord(const tMailboxAddress* /*owner*/, int32_t /*language*/,
                                         int32_t /*x*/, int32_t /*y*/, int32_t /*altitude*/,
                                         int16_t* index, tWaypoint* /*waypoint*/) {
        *index = -1;
        return kUserDataUnavailable;
    }
    // Names the route's generated waypoints by their order in the route.
    virtual void UpdateRouteWaypointNames(int16_t /*route*/, const tMailboxAddress* /*owner*/) {}
    // Opens the symbol picker as a child of parent, starting at symbol; false when none opened.
    virtual bool OpenSymbolPicker(const tRefPtr<tWindow>& /*parent*/, int32_t /*symbol*/,
                                  tSymbolChosenFn /*chosen*/) {
        return false;
    }
};

tUserDataFunctions& UserDataFunctions();
void RegisterUserDataFunctions(tUserDataFunctions* functions);

// What the waypoint-making pages share: the coordinate format and units loaded the way the
// waypoint information page loads them, the fix altitude as they store it, and the creation.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "gps/coords/CoordinateFormat.h"
#include "kernel/messages/MailboxAddress.h"
#include "storage/userdata/Waypoint.h"

// Settings records 17 and 4: the primary format with its grid row, the fourth units value and
// the language.
void LoadCreatePageFormat(const tMailboxAddress* owner, int32_t language, int32_t units[6],
                          tCoordinateFormat* format);

// A receiver altitude in feet with the fraction dropped; false when it is not finite or leaves
// the int32 range (receiver data is outside input).
bool WholeFeet(double feet, int32_t* out);

// A new waypoint at the point through the registered user-data functions (the pages' own
// CreateWaypointRecord); the store's result, the slot set on success.
int32_t CreateNewWaypoint(const tMailboxAddress* owner, int32_t language,
                          const tMercatorPoint& point, int32_t altitude, uint16_t* slot,
                          tWaypoint* waypoint);

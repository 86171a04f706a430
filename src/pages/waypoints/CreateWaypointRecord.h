// Turns a position into a new stored waypoint with the next default name.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"
#include "storage/userdata/Waypoint.h"

// Fills the record (position, next default name or "Error", the default symbol, the altitude,
// the navigation monitor's local time, kind 0; the comment stays as given) and stores it. The
// store's result unchanged: 0 stored (slot set), 2 out of storage space, 3 no free slot. Shows
// no messages and posts no events: both are the caller's.
int32_t CreateWaypointRecord(const tMailboxAddress* owner, int32_t language, int32_t northing,
                             int32_t easting, int32_t altitude, uint16_t* slot,
                             tWaypoint* waypoint);

// Numbers a route's own waypoints by their place in the route.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

// Names every kind-1 waypoint of the route "(n)", n its position from 1 (counted from the end
// on a reversed route), storing only names that change and telling the navigation monitor.
void UpdateRouteWaypointNames(int16_t route, const tMailboxAddress* owner);

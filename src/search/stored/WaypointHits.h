// Requests 2 and 4: the stored waypoint or route point, and the icon, under the map cursor.
#pragma once

#include <cstdint>

#include "search/server/DataSearchWork.h"

void FindWaypointAtPoint(uint16_t sequence, const tMailboxAddress& requester, uint16_t viewSlot,
                         const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                         uint16_t radius, tReplyTo replyTo);
void FindIconAtPoint(uint16_t sequence, const tMailboxAddress& requester, uint16_t viewSlot,
                     const tMercatorPoint& worldPoint, const tMapViewBytes& view, uint16_t radius,
                     tReplyTo replyTo);

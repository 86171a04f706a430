// The Destination item: the information page of what the unit navigates to, a stored
// waypoint when there is one, else a map item of the destination's name at its position, else
// a temporary waypoint made for the destination (ShowDestinationInfo, shared with the find
// results page).
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/messages/MailboxAddress.h"

class tMenuItemWindow;
class tWindow;

void Destination(tMenuItemWindow& row, int32_t direction);

// Stores a temporary waypoint at the position (named "Anchor" for the anchor) and opens its
// information page. When the store refuses it, shows the out-of-space or waypoint-limit
// message and opens nothing. Returns the store's result.
int32_t ShowDestinationInfo(const tMailboxAddress& owner, tWindow& parent,
                            const tMercatorPoint& position, bool anchor, const tString& name,
                            int32_t pageValue);

// What marking a position needs of the map page: resetting the view mode of the five map
// views (settings record 29) before Man Overboard or Home. The map page registers it; until
// then the reset does nothing.
#pragma once

#include "kernel/messages/MailboxAddress.h"

class tMarkingMapLink {
public:
    virtual ~tMarkingMapLink() = default;
    // Sets the view mode of map views 0..4 back to 0 (keep-range flag 0).
    virtual void ResetMapViewModes(const tMailboxAddress& /*owner*/) {}
};

tMarkingMapLink& MarkingMapLink();
void RegisterMarkingMapLink(tMarkingMapLink* link);

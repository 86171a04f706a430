// The client of ModeServer, used by GroupManager to refill the modes and groups of the pages
// popup. A stateless handle working on the one object without a lock.
#pragma once

#include <cstdint>

#include "base/text/String.h"

class tModeServerClient {
public:
    // Popup width 0 and no modes; the widest row and the tab sum keep their values until the
    // next add.
    void ClearModes();
    // Inserts the mode in order, or updates the one with the same key.
    void AddMode(int32_t modeKey, const tString& name, int16_t order);
    // Adds or updates a group of the mode with that key; nothing when there is no such mode.
    void AddGroup(int32_t modeKey, int32_t groupKey, const tString& name, int16_t order);
};

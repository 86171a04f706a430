// The user's choice of the leg data shown under a route's point list (settings record 45):
// chosen in the Display Route Data dialog, read by the Edit Route page at every label update.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

enum tRouteDataDisplay : int32_t {
    kRouteDataNone = 0,
    kRouteDataTotal = 1,  // total distance and bearing
    kRouteDataLeg = 2,    // leg distance and bearing
    kRouteDataEte = 3,    // travel time
    kRouteDataEta = 4,    // arrival time
    kRouteDataChoices = 5,
};

inline constexpr int32_t kRouteDataDisplayRecord = 45;

// The stored choice; kRouteDataTotal when the record cannot be read or holds no valid choice.
// The default is not written back.
int32_t ReadRouteDataDisplay(const tMailboxAddress* owner);
// Stores the choice (not committed to flash; the Edit Route page commits it when it closes).
void WriteRouteDataDisplay(const tMailboxAddress* owner, int32_t value);

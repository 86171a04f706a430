// A day prediction asked of a chart station (requests 69 and 72 on a chart station item): the
// chart handle and station, the day (seconds since 2000-01-01, local time), the number of curve
// samples wanted, the request number the reply carries and the reply address.
#pragma once

#include <cstdint>

#include "kernel/messages/Mailbox.h"

struct tChartStationRequest {
    int32_t mChartHandle = 0;
    int32_t mStation = 0;
    int32_t mDay = 0;
    int32_t mWanted = 0;
    uint16_t mRequestNumber = 0;
    tMailboxAddress mReplyTo = kNoMailbox;
};

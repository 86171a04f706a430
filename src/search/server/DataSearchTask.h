// DataSearch (server 5, task of priority 20): answers the slow questions of the unit software
// one request at a time, in arrival order, below every other task but Idle, so that a search
// never delays the pages, the map drawing or the GPS. Requests come from tDataSearchClient; the
// work operations post their replies themselves to each request's reply address.
#pragma once

#include <cstdint>

#include "kernel/messages/Mailbox.h"

// Takes count messages (-1: for ever) from the mailbox one at a time, hands each to its
// handler and releases it.
void ServeDataSearch(tMailbox& mailbox, int32_t count);

// The task entry: creates the mailbox, registers server 5 (priority 128, server info {3, 0})
// and serves it for ever.
void DataSearchTask(int32_t argument);

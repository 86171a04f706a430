// The Database task (priority 55, server 4): the only writer of the map catalogue. It serves
// the client's rescan, category change and chart requests, queues the Plotter's draw jobs for
// the map layers (17/9, 17/10), rebuilds on the storage manager's status notice and reacts to
// the servers it watches.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"

class tMapDatabase;

void DatabaseTask(int32_t argument);
// One message of the task's mailbox; others than those listed are dropped unread.
void DispatchDatabaseMessage(tMapDatabase& database, const tMessage& message);

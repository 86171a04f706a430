// The GroupManager task (priority 100): its mailbox, the server lookups of its start-up and
// the loop that hands each message to the one tGroupManager and runs idle steps between them.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"

class tGroupManager;
class tGroupManagerServices;

// The task table's entry; never returns. Uses the services set before, else the system's own.
void GroupManagerTask(int32_t argument);
// Services of the running unit given by the application; set before the task starts.
void SetGroupManagerServices(tGroupManagerServices* services);

// One message of the task: commands (family 11), keys (12), located servers (1), timers (25)
// and the storage notice (8). Unknown families and ids are ignored.
void HandleGroupManagerMessage(tGroupManager& manager, tMessage& message);

// The emulator window's redraw (its own thread, inside an interrupt entry): posts the redraw
// command to the task, which composes at its next idle step.
void GroupManagerRequestRedraw(int32_t level);

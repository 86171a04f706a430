// The task table: the 25 tasks and stackless servers of the unit in start order. A row with a
// stack size becomes a task with its own host thread; a row without one is a stackless server
// whose entry runs once inside the Initialization task.
#pragma once

#include <cstdint>
#include <span>

#include "kernel/servers/StacklessServerRecord.h"
#include "kernel/tasks/Task.h"

struct tTaskRow {
    uint8_t priority;
    tTaskEntry taskEntry;               // rows with a stack
    tStacklessServerEntry serverEntry;  // stackless rows
    int32_t stackSize;                  // 0 for a stackless server
    const char* name;
};

std::span<const tTaskRow> TaskTable();

// The ComponentServer task (priority 255): registers its own mailbox as server 1 and drains
// it. Clients reach the registry through RegisterServer and LookupServer in their own task.
#pragma once

#include <cstdint>

inline constexpr uint8_t kComponentServerPriority = 255;

// The task entry; never returns.
void ComponentServerTask(int32_t argument);
// The task's body: registers, then takes and releases messageCount messages (-1: for ever).
void RunComponentServer(int32_t messageCount);

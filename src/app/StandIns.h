// Stand-ins for the servers and tasks that are not built yet, so that the task table runs
// whole. Each row is replaced by the real entry as its subsystem lands.
#pragma once

#include <cstdint>

#include "kernel/StacklessServerRecord.h"

namespace standin {

// A stackless server whose subsystem is not built: registers nothing and returns.
void UnbuiltServerEntry(tStacklessServerRecord* record);
// A task whose subsystem is not built: waits for ever.
void UnbuiltTask(int32_t argument);

}  // namespace standin

// Stand-ins for the parts of subsystems that are not built yet, so that the task table runs
// whole and the window can power the unit off. Each is replaced by the real one as its
// subsystem lands: the Tests server (base), the event service.
#pragma once

#include <cstdint>

#include "kernel/StacklessServerRecord.h"

namespace standin {

// A stackless server whose subsystem is not built: registers nothing and returns.
void UnbuiltServerEntry(tStacklessServerRecord* record);
// A task whose subsystem is not built: waits for ever.
void UnbuiltTask(int32_t argument);

// GroupManager's power-off message (id 18).
inline constexpr int16_t kPowerOffMessageId = 18;
// The Tests server's power-off: sets the emulator's exit flag.
void TestsPowerOff();

}  // namespace standin

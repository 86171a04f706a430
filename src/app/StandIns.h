// Stand-ins for the parts of subsystems that are not built yet, so that the task table runs
// whole and the window can power the unit off. Each is replaced by the real one as its
// subsystem lands: GroupManager (windows), the Tests server (base), the event service.
#pragma once

#include <cstdint>

#include "kernel/StacklessServerRecord.h"

namespace standin {

// A stackless server whose subsystem is not built: registers nothing and returns.
void UnbuiltServerEntry(tStacklessServerRecord* record);
// A task whose subsystem is not built: waits for ever.
void UnbuiltTask(int32_t argument);

// GroupManager: registers server 11 and answers the power-off message (id 18) with
// TestsPowerOff.
void GroupManagerTask(int32_t argument);
inline constexpr int16_t kPowerOffMessageId = 18;
// Recorded only until GroupManager exists.
void SetGroupManagerStartupMode(int32_t mode);
int32_t GroupManagerStartupMode();
// Recorded only until the alarms exist.
void SetAlarmsEnabled(bool enabled);
bool AlarmsEnabled();
// The Tests server's power-off: sets the emulator's exit flag.
void TestsPowerOff();
// GroupManager's full redraw: shows the current LCD again (which also takes a requested
// screen copy).
void RequestRedraw(int32_t level);

}  // namespace standin

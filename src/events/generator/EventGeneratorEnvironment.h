// What EventGenerator's tick reads and does outside its own object: the supply monitor, the
// record store's fill state, the alarms, GroupManager's power-off, the millisecond clock, the
// idle task's flag and the product's sensor flag. The defaults reach the real servers; tests
// and the executable replace single entries.
#pragma once

#include <cstdint>

#include "base/text/String.h"

struct tSupplyState {
    int32_t level = 0;  // hundredths of a volt
    uint8_t externalPower = 0;
    uint8_t lowSupply = 0;
    uint8_t noBatteries = 0;
    uint8_t shutDownImminent = 0;
};

struct tEventGeneratorEnvironment {
    void (*readSupply)(tSupplyState* out);
    bool (*isStoreFull)();
    // Writes everything the record store holds unsaved (tDataStorageClient::SaveAll).
    void (*saveAll)();
    // Writes the record's unsaved sub-entry 0 to the flash log.
    void (*commitSettingsRecord)(int32_t id);
    void (*raiseAlarm)(int32_t alarmId, const tString& extra);
    void (*clearAlarm)(int32_t alarmId);
    // GroupManager command 18: close everything, save state and power off.
    void (*postPowerOff)();
    uint32_t (*milliseconds)();
    // Reads and clears the flag the idle task sets while it runs.
    bool (*takeIdleRan)();
    bool (*hasSensors)();
};

// The real servers; takeIdleRan reports an idle task that never ran until the executable
// connects its flag.
tEventGeneratorEnvironment DefaultEventGeneratorEnvironment();

#include "events/generator/EventGeneratorEnvironment.h"

#include <chrono>

#include "base/servers/TestsServer.h"
#include "events/alarms/Alarms.h"
#include "events/alarms/AlarmsClient.h"
#include "host/ProductModel.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

void _ReadSupply(tSupplyState* out) {
    const tTestsServer& tests = TestsServer();
    tests.GetSupplyLevel(&out->level, &out->externalPower);
    out->lowSupply = tests.LowSupply() ? 1 : 0;
    out->noBatteries = tests.StatusFlag(0);
    out->shutDownImminent = tests.StatusFlag(1);
}

bool _IsStoreFull() {
    bool full = false;
    if (tDataStorageClient().IsStoreFull(&full) != 0) return false;
    return full;
}

uint32_t _Milliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

tEventGeneratorEnvironment DefaultEventGeneratorEnvironment() {
    tEventGeneratorEnvironment environment;
    environment.readSupply = _ReadSupply;
    environment.isStoreFull = _IsStoreFull;
    environment.saveAll = [] { tDataStorageClient().SaveAll(); };
    environment.commitSettingsRecord = [](int32_t id) {
        tDataStorageClient().CommitSettingsRecord(id, 0);
    };
    environment.raiseAlarm = RaiseAlarm;
    environment.clearAlarm = [](int32_t alarmId) { tAlarmsClient().ClearAlarm(alarmId); };
    environment.postPowerOff = [] { tGroupManagerClient().PostPowerOff(); };
    environment.milliseconds = _Milliseconds;
    environment.takeIdleRan = [] { return false; };
    environment.hasSensors = ProductHasSensors;
    return environment;
}

// The client of the Alarms server (server 2); its operations work directly on the one tAlarms
// object in the caller's task.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/audio/ToneSequence.h"
#include "kernel/servers/ServerProxy.h"

class tAlarmsClient : public tServerProxy {
public:
    tAlarmsClient();

    void Raise(int32_t alarmId, int16_t priority, tRefPtr<tToneSequence> sequence, int32_t playMode,
               const tString& text, int16_t timeout);
    void ClearAlarm(int32_t alarmId);
    // GroupManager calls it once its first group is shown.
    void Reevaluate();
    // The EXIT key of the alarm window.
    void DismissFrontAlarm();
};

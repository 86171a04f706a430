#include "events/alarms/AlarmsClient.h"

#include "events/alarms/Alarms.h"
#include "kernel/servers/ServerIds.h"

tAlarmsClient::tAlarmsClient() : tServerProxy(kAlarmsId) {}

void tAlarmsClient::Raise(int32_t alarmId, int16_t priority, tRefPtr<tToneSequence> sequence,
                          int32_t playMode, const tString& text, int16_t timeout) {
    Alarms().Raise(alarmId, priority, std::move(sequence), playMode, text, timeout);
}

void tAlarmsClient::ClearAlarm(int32_t alarmId) { Alarms().Clear(alarmId); }

void tAlarmsClient::Reevaluate() { Alarms().Reevaluate(); }

void tAlarmsClient::DismissFrontAlarm() { Alarms().DismissFront(); }

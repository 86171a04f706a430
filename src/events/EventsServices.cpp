#include "events/EventsServices.h"

#include "events/AlarmWindow.h"
#include "events/Alarms.h"
#include "events/AudioClient.h"

void tEventsServices::SetAlarmsEnabled(bool enabled) { Alarms().SetEnabled(enabled); }

void tEventsServices::WaitAudioIdle() { tAudioClient().WaitIdle(); }

void RegisterEventsServices() {
    static tEventsServices services;
    RegisterEventServices(&services);
    RegisterAlarmWindow();
}

// This subsystem's side of the kernel's event services: enabling alarms, EventGenerator's tick
// and one-shot timers, and waiting for the Audio server to be idle. The start-up registers it
// before the factory test modes may disable alarms.
#pragma once

#include "kernel/servers/EventServices.h"

class tEventsServices : public tEventServices {
public:
    void SetAlarmsEnabled(bool enabled) override;
    void PostTick() override;
    void StartOneShotTimer(int32_t delay, int16_t timerId, const tMailboxAddress* owner) override;
    void WaitAudioIdle() override;
};

// Registers the one tEventsServices object with the kernel, and the alarm popup with the
// window system.
void RegisterEventsServices();

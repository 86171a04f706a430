#include "events/generator/EventsServices.h"

#include "events/alarms/AlarmWindow.h"
#include "events/alarms/Alarms.h"
#include "events/audio/AudioClient.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorMessages.h"
#include "kernel/messages/Mailbox.h"

void tEventsServices::SetAlarmsEnabled(bool enabled) { Alarms().SetEnabled(enabled); }

void tEventsServices::PostTick() { EventGenerator().PostTick(); }

void tEventsServices::StartOneShotTimer(int32_t delay, int16_t timerId,
                                        const tMailboxAddress* owner) {
    // Posted straight to the EventGenerator mailbox: no reply mailbox is needed for it.
    const tMailboxAddress generator = EventGenerator().MailboxAddress();
    tRefPtr<tMessage> message = MakeRef<tOneShotRequestMessage>(
        kStartOneShotMessage, delay, static_cast<uint16_t>(timerId), *owner);
    if (message) tMailbox::Post(&generator, &message, kPostTimeout);
}

void tEventsServices::WaitAudioIdle() { tAudioClient().WaitIdle(); }

void RegisterEventsServices() {
    static tEventsServices services;
    RegisterEventServices(&services);
    RegisterAlarmWindow();
}

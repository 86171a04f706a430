/*
 * Turns timer and event requests into messages for the EventGenerator task, while the altitude
 * calibration bypasses the mailbox and works on the global object directly. The posting methods
 * differ only in the message they build; all of them hand it to one helper that drops the post
 * result.
 */
#include "events/generator/EventGeneratorClient.h"

#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorMessages.h"
#include "kernel/servers/ServerIds.h"

// The reply address is ignored; the proxy is built from the server id alone.
tEventGeneratorClient::tEventGeneratorClient(const tMailboxAddress* /*replyAddress*/)
    : tServerProxy(kEventGeneratorId) {}

void tEventGeneratorClient::_Post(tRefPtr<tMessage> message) {
    // Nobody is told of a lost request: a full or unknown mailbox drops it.
    if (message) tMailbox::Post(&mServerMailbox, &message, kPostTimeout);
}

// The owner is dereferenced here without a check, so it must not be null.
void tEventGeneratorClient::StartPeriodicTimer(int32_t period, const tMailboxAddress* owner) {
    _Post(MakeRef<tPeriodicTimerMessage>(kStartPeriodicMessage, period, *owner));
}

void tEventGeneratorClient::StopPeriodicTimer(int32_t period, const tMailboxAddress* owner) {
    _Post(MakeRef<tPeriodicTimerMessage>(kStopPeriodicMessage, period, *owner));
}

void tEventGeneratorClient::StartOneShotTimer(int32_t delay, uint16_t timerId,
                                              const tMailboxAddress* owner) {
    _Post(MakeRef<tOneShotRequestMessage>(kStartOneShotMessage, delay, timerId, *owner));
}

void tEventGeneratorClient::CancelOneShotTimer(uint16_t timerId, const tMailboxAddress* owner) {
    // The delay of 0 only fills the message type shared with the start request.
    _Post(MakeRef<tOneShotRequestMessage>(kCancelOneShotMessage, 0, timerId, *owner));
}

void tEventGeneratorClient::PostEventAsync(int32_t event) {
    _Post(MakeRef<tPostEventMessage>(event));
}

void tEventGeneratorClient::CalibrateAltitude(int32_t knownAltitudeFeet) {
    EventGenerator().CalibrateAltitude(knownAltitudeFeet);
}

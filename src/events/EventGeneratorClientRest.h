// The EventGenerator client operations that belong to the parts built around its task: the
// route start poster (message 19), the settings reload of the options reset, the audio options
// copy and the power-off save. Use it where tEventGeneratorClient is used; it adds these.
#pragma once

#include <cstdint>

#include "events/AudioSettings.h"
#include "events/EventGeneratorClient.h"
#include "events/EventGeneratorMessages.h"

// Message 19: start following a route from a leg.
class tStartRouteMessage : public tMessage {
public:
    tStartRouteMessage(uint16_t route, uint16_t startLeg, uint8_t a, uint8_t b, uint8_t c)
        : tMessage(kEventGeneratorId, kStartRouteMessage),
          mRoute(route),
          mStartLeg(startLeg),
          mBytes{a, b, c} {}

    uint16_t mRoute;
    uint16_t mStartLeg;
    uint8_t mBytes[3];
};

class tEventGeneratorClientRest : public tEventGeneratorClient {
public:
    explicit tEventGeneratorClientRest(const tMailboxAddress* replyAddress = nullptr)
        : tEventGeneratorClient(replyAddress) {}

    // Posted; the request is lost when the mailbox is full or EventGenerator not registered.
    void StartRouteNavigationAsync(uint16_t route, uint16_t startLeg, uint8_t a, uint8_t b,
                                   uint8_t c);
    // The settings load of start-up, in the caller's task (the options reset).
    void ReloadSettings();
    // The audio settings copy that RaiseAlarm reads; called by tAudioClient::SetAudioSettings.
    void SetAudioOptions(const tAudioSettings& settings);
    // Saves the distance total (record 86) and flushes the trail recorder; before power-off.
    void SaveStateForPowerOff();
};

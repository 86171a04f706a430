#include "events/EventGeneratorClientRest.h"

#include "events/EventGenerator.h"
#include "events/StartupSequenceHooks.h"
#include "events/StartupSequenceNavigation.h"
#include "kernel/Mailbox.h"

void tEventGeneratorClientRest::StartRouteNavigationAsync(uint16_t route, uint16_t startLeg,
                                                          uint8_t a, uint8_t b, uint8_t c) {
    tRefPtr<tMessage> message = MakeRef<tStartRouteMessage>(route, startLeg, a, b, c);
    tMailbox::Post(&ServerMailbox(), &message, kPostTimeout);
}

void tEventGeneratorClientRest::ReloadSettings() {
    StartupSequenceHooks().Startup().LoadAndApplySettings();
}

void tEventGeneratorClientRest::SetAudioOptions(const tAudioSettings& settings) {
    EventGenerator().SetAudioOptions(settings);
}

void tEventGeneratorClientRest::SaveStateForPowerOff() {
    tMutexLock lock(EventGenerator().Mutex());
    tOdometer odometer;
    LoadOdometer(&odometer);
    odometer.distanceTotal = EventGenerator().DistanceTotal();
    SaveOdometer(odometer);
    StartupSequenceNavigation().FlushTrail();
}

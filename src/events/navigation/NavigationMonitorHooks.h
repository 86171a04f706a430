// Plugs the one navigation monitor into the event generator: its tick step, the GPS and
// Navigation messages, the demo-mode and NMEA output requests, and the appliers of the saved
// settings records. Registered once at start-up, before the event generator task runs.
#pragma once

#include <cstdint>

#include "events/generator/EventGeneratorHooks.h"

class tNavigationMonitor;

class tNavigationMonitorHooks : public tEventGeneratorHooks {
public:
    void NavigationMonitorStep() override;
    bool CurrentHeading(double* radians) override;
    bool LocalClock(int32_t* seconds1992) override;
    void GpsTime(const tMessage& message) override;
    void GpsSatellites(const tMessage& message) override;
    void GpsStatus(const tMessage& message) override;
    void NavigationUpdate(const tMessage& message) override;
    void StartRouteNavigation(const tMessage& message) override;
    void DemoModeMessage(bool on) override;
    void SendNmeaOutput(int32_t sentenceFlags) override;
    void ApplyGpsAlarmSettings(const tGpsAlarmSettings& settings) override;
    void ApplyActiveTrail(int16_t trail) override;
    void ApplyUpTimer(const tUpTimerSettings& settings) override;
    void ApplyDownTimer(const tDownTimerSettings& settings) override;
    void ApplyAlarmClock(const tAlarmClockSettings& settings) override;
    void ApplyTripCalculator(const tTripCalculatorSettings& settings) override;
    void ApplyTrailOptions(const tTrailOptions& options) override;
    void ApplyRequireDgps(bool on) override;
    void ApplyNavigationAlarmLatches(const tNavigationAlarmLatches& latches) override;
    void ApplyShowWaasAlarm(bool on) override;
};

// The one navigation monitor of the event generator.
tNavigationMonitor& NavigationMonitor();
// Registers the hooks object with the event generator (once) and the monitor's target with the
// query broker, and takes them out again.
void RegisterNavigationMonitorHooks();
void UnregisterNavigationMonitorHooks();

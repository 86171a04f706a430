// Where EventGenerator's task hands work to the parts built around it: the PC link, the
// navigation monitor with its trail recorder, trip computer and demo mode, the start-up
// sequence, the query broker, the plot request tracker, the sun/moon requester and the storage
// notices. Each part registers its own object; every registered object is called in the order
// of registration. Every hook does nothing until a part overrides it.
//
// Tick hooks run on the EventGenerator task with the object mutex held: they must not wait for
// the EventGenerator task. Message hooks run on that task without the mutex and receive the
// message still owned by the dispatcher. Settings hooks run in the task that saved the record.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"

struct tGpsAlarmSettings;
struct tUpTimerSettings;
struct tDownTimerSettings;
struct tAlarmClockSettings;
struct tTripCalculatorSettings;
struct tTrailOptions;
struct tNavigationAlarmLatches;
struct tSensorCalibration;

// What the NMEA pacing reads of the serial port settings (records 20 and 19).
struct tNmeaPortSettings {
    int32_t baudIndex = 0;
    uint8_t nmeaOutput = 0;
    uint8_t secondRateOn = 0;
    uint16_t secondBaudIndex = 0;
    int32_t sentenceFlags = -1;  // first field of the beacon settings
};

class tEventGeneratorHooks {
public:
    virtual ~tEventGeneratorHooks() = default;

    // --- Tick steps, in the order the tick runs them ---
    // PC-link work: status screen switch, user-data hand-over, download blocks and re-requests.
    virtual void PcLinkTick() {}
    // The navigation monitor's periodic step (trail recording, trip computer, unit timers,
    // demo-mode step, NMEA replay).
    virtual void NavigationMonitorStep() {}
    // The navigation monitor's current heading in radians, for the compass; false when there
    // is no monitor.
    virtual bool CurrentHeading(double* /*radians*/) { return false; }
    // The local time in seconds since 1992, for the barometer's hourly samples; false while
    // the unit clock is not valid or there is no monitor.
    virtual bool LocalClock(int32_t* /*seconds1992*/) { return false; }

    // --- Start-up ---
    // The task set its own address: the plot tracker and sun/moon requester learn it.
    virtual void OwnAddressSet(const tMailboxAddress& /*address*/) {}
    // ComponentServer reported a server located.
    virtual void ServerLocated(int32_t /*serverId*/, const tMailboxAddress& /*mailbox*/) {}

    // --- Messages of other servers ---
    virtual void DataSearchReply(const tMessage& /*message*/) {}         // query broker
    virtual void PlotterReply(const tMessage& /*message*/) {}            // plot request tracker
    virtual void SunMoonReply(const tMessage& /*message*/) {}            // sun/moon requester
    virtual void StorageDeviceNotice(const tMessage& /*message*/) {}     // storage message 19
    virtual void StorageNotice22(int16_t /*key*/, int16_t /*value*/) {}  // storage message 22
    virtual void StorageNotice29(const tMessage& /*message*/) {}         // storage message 29
    virtual void GpsTime(const tMessage& /*message*/) {}                 // GPS message 1
    virtual void GpsSatellites(const tMessage& /*message*/) {}           // GPS message 3
    virtual void GpsStatus(const tMessage& /*message*/) {}               // GPS message 4
    virtual void NavigationUpdate(const tMessage& /*message*/) {}        // Navigation message 0

    // --- Own messages served by later parts ---
    virtual void StartRouteNavigation(const tMessage& /*message*/) {}  // message 19
    virtual void DemoModeMessage(bool /*on*/) {}                       // message 47

    // --- NMEA output pacing ---
    // The serial port settings the pacing reads; false leaves the slowest divider.
    virtual bool ReadNmeaPortSettings(tNmeaPortSettings* /*out*/) { return false; }
    // Sends the NMEA sentences the flags choose.
    virtual void SendNmeaOutput(int32_t /*sentenceFlags*/) {}

    // --- Settings records applied after a save ---
    virtual void ApplyGpsAlarmSettings(const tGpsAlarmSettings& /*settings*/) {}       // 24
    virtual void ApplyActiveTrail(int16_t /*trail*/) {}                                // 33
    virtual void ApplyUpTimer(const tUpTimerSettings& /*settings*/) {}                 // 38
    virtual void ApplyDownTimer(const tDownTimerSettings& /*settings*/) {}             // 39
    virtual void ApplyAlarmClock(const tAlarmClockSettings& /*settings*/) {}           // 40
    virtual void ApplyTripCalculator(const tTripCalculatorSettings& /*settings*/) {}   // 41
    virtual void ApplyTrailOptions(const tTrailOptions& /*options*/) {}                // 43
    virtual void ApplyRequireDgps(bool /*on*/) {}                                      // 65
    virtual void ApplyNavigationAlarmLatches(const tNavigationAlarmLatches& /*l*/) {}  // 76
    virtual void ApplyShowWaasAlarm(bool /*on*/) {}                                    // 83
    // Record 99 with the flag byte written after it, for the barometer.
    virtual void ApplyBarometer(const tSensorCalibration& /*record*/, bool /*flag*/) {}
};

// Adds an object to the registered hooks (at most kMaxEventGeneratorHooks; false when full).
// The object must outlive its registration.
inline constexpr int32_t kMaxEventGeneratorHooks = 4;
bool RegisterEventGeneratorHooks(tEventGeneratorHooks* hooks);
void UnregisterEventGeneratorHooks(tEventGeneratorHooks* hooks);

// Calls fn on every registered object, in registration order.
template <class Fn>
void ForEachEventGeneratorHooks(Fn&& fn);

// The registered objects; slots past the last are null.
tEventGeneratorHooks* EventGeneratorHooksAt(int32_t index);

template <class Fn>
void ForEachEventGeneratorHooks(Fn&& fn) {
    for (int32_t i = 0; i < kMaxEventGeneratorHooks; ++i)
        if (tEventGeneratorHooks* hooks = EventGeneratorHooksAt(i)) fn(*hooks);
}

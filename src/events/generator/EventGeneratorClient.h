// The client of EventGenerator (server 25). Posters build a message, post it to the
// EventGenerator mailbox and return without waiting (a full or unknown mailbox loses the
// request). The settings pairs read and write the records EventGenerator owns in the caller's
// task; a load that finds its record absent or short writes the defaults back (not committed),
// a save writes the record (not committed) and applies it at once.
#pragma once

#include <cstdint>

#include "events/generator/EventGeneratorSettings.h"
#include "kernel/servers/ServerProxy.h"

class tEventGeneratorClient : public tServerProxy {
public:
    explicit tEventGeneratorClient(const tMailboxAddress* replyAddress = nullptr);

    // Timers (messages 4 to 7); the owner receives message 1 (periodic, payload the period)
    // or message 0 (one-shot, payload the timer id).
    void StartPeriodicTimer(int32_t period, const tMailboxAddress* owner);
    void StopPeriodicTimer(int32_t period, const tMailboxAddress* owner);
    void StartOneShotTimer(int32_t delay, uint16_t timerId, const tMailboxAddress* owner);
    void CancelOneShotTimer(uint16_t timerId, const tMailboxAddress* owner);
    // Message 45: the EventGenerator task broadcasts the event later, after what it has queued.
    void PostEventAsync(int32_t event);

    // Settings records. Each load returns the record's defaults when it is absent or short.
    void LoadStoredDouble(double* value);  // 13: a short record is not detected
    int32_t SaveStoredDouble(double value);
    void LoadGpsAlarmSettings(tGpsAlarmSettings* settings);  // 24
    int32_t SaveGpsAlarmSettings(const tGpsAlarmSettings& settings);
    // 25: an unusable position becomes the common default at 700 feet; the course reads as 0.
    void LoadLastPosition(tLastPosition* position);
    int32_t SaveLastPosition(const tLastPosition& position);
    void LoadActiveTrail(int16_t* trail);  // 33
    int32_t SaveActiveTrail(int16_t trail);
    void LoadUpTimer(tUpTimerSettings* settings);  // 38
    int32_t SaveUpTimer(const tUpTimerSettings& settings);
    void LoadDownTimer(tDownTimerSettings* settings);  // 39
    int32_t SaveDownTimer(const tDownTimerSettings& settings);
    void LoadAlarmClock(tAlarmClockSettings* settings);  // 40
    int32_t SaveAlarmClock(const tAlarmClockSettings& settings);
    void LoadTripCalculator(tTripCalculatorSettings* settings);  // 41
    int32_t SaveTripCalculator(const tTripCalculatorSettings& settings);
    void LoadTripData(tTripData* data);  // 42
    int32_t SaveTripData(const tTripData& data);
    void LoadTrailOptions(tTrailOptions* options);  // 43
    int32_t SaveTrailOptions(const tTrailOptions& options);
    void LoadRequireDgps(bool* on);  // 65
    int32_t SaveRequireDgps(bool on);
    void LoadNavigationAlarmLatches(tNavigationAlarmLatches* latches);  // 76
    int32_t SaveNavigationAlarmLatches(const tNavigationAlarmLatches& latches);
    void LoadShowWaasAlarm(bool* on);  // 83
    int32_t SaveShowWaasAlarm(bool on);
    // 85: the caller's value is the default. SetDemoMode writes the record and posts message
    // 47, whose handler commits it and enters or leaves demo mode.
    void LoadDemoMode(bool* on);
    void SetDemoMode(bool on);
    void LoadOdometer(tOdometer* odometer);  // 86
    int32_t SaveOdometer(const tOdometer& odometer);
    void LoadDefaultSymbol(int32_t* symbol);  // 89
    int32_t SaveDefaultSymbol(int32_t symbol);
    // 96: read into values only when present; nothing is written back.
    void LoadEightBytes(int8_t values[8]);
    int32_t SaveEightBytes(const int8_t values[8]);
    // 99: the save appends the flag byte for the barometer; a load does not read it.
    void LoadSensorCalibration(tSensorCalibration* record);
    int32_t SaveSensorCalibration(const tSensorCalibration& record, bool barometerFlag = false);
    void LoadMapPageOption(int32_t* value);  // 100
    int32_t SaveMapPageOption(int32_t value);

    // Direct calls on the EventGenerator object in the caller's task.
    void CalibrateAltitude(int32_t knownAltitudeFeet);

private:
    void _Post(tRefPtr<tMessage> message);
};

// EventGenerator (server 25, task priority 140): the unit's clock and messenger. Its task
// serves the 100 ms tick and its duties (timers, blink, storage and supply checks, shut-down
// warning, compass, load measure), the software timers of every task, and hands other
// servers' replies to the parts registered as hooks. PostEvent broadcasts numbered events to
// the subscribed windows in the caller's task. One global object; every operation that
// touches it takes the object mutex (a few small copies read by other subsystems take the
// kernel lock instead, so that any thread may read them).
#pragma once

#include <cstdint>

#include "events/audio/AudioSettings.h"
#include "events/generator/EventGeneratorEnvironment.h"
#include "events/generator/EventGeneratorSettings.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/SubscriberList.h"
#include "kernel/tasks/KernelMutex.h"

class tWindow;

class tEventGenerator {
public:
    static constexpr int16_t kMaxTimers = 50;
    static constexpr int16_t kMaxSubscribers = 45;
    static constexpr int32_t kMaxQueuedTicks = 100;
    static constexpr int32_t kTickMs = 100;
    static constexpr int32_t kShutDownDelayMs = 2000;
    static constexpr int32_t kLoadThreshold = 40;
    static constexpr int32_t kMaxLoad = 80;

    tEventGenerator();
    ~tEventGenerator();
    tEventGenerator(const tEventGenerator&) = delete;
    tEventGenerator& operator=(const tEventGenerator&) = delete;

    // --- The task ---
    // Under the mutex and the kernel lock; ticks are posted from then on.
    void SetMailboxAddress(const tMailboxAddress& address);
    tMailboxAddress MailboxAddress() const;
    // Looks up the servers EventGenerator waits for, with the own mailbox as reply address.
    void LookupServers();
    // Serves one taken message by family and id; unknown ones are only released.
    void Dispatch(const tMessage& message);
    // Host tick thread, inside its interrupt entry: posts message 2 unless the own address is
    // unset or 100 or more messages are already queued there.
    void PostTick();
    void OnTick();
    // Called by the navigation monitor on every GPS time message, on the EventGenerator task:
    // at the slowest rates only every 8th, 4th or 2nd fix sends the NMEA sentences.
    void PaceNmeaOutput();
    // Storage-manager notices: 22 (a medium removed: refresh the display, close the icon
    // notice, raise alarm 28) and 29 (three values kept for the storage pages, then event 27).
    void OnStorageNotice22(int16_t key, int16_t value);
    void OnStorageNotice29(int32_t first, int32_t second, int32_t third);
    // Status notice 14 (the card's files changed: a file deleted, renamed, written, a card
    // formatted): refresh the display, so that open file lists and details are rebuilt, and
    // broadcast event 26 to the pages that list card files.
    void OnStorageStatusNotice();
    int32_t StorageNotice29Value(int32_t index);  // 0..2

    // --- Timers ---
    void StartPeriodicTimer(int32_t period, const tMailboxAddress& owner);
    void StopPeriodicTimer(int32_t period, const tMailboxAddress& owner);
    void StartOneShotTimer(uint32_t delay, uint16_t timerId, const tMailboxAddress& owner);
    void CancelOneShotTimer(uint16_t timerId, const tMailboxAddress& owner);
    void RemoveAllTimers();
    int16_t TimerCount();
    // Called with the mutex held by OnTick.
    void ScanTimers();
    // A delayed, collapsing event 0: only the latest request's timer broadcasts.
    void RequestEventZero(int32_t delay);
    void CancelEventZero();
    void OnEventZeroTimer(uint16_t timerId);

    // --- Events to windows ---
    // Broadcasts in the caller's task; the mutex is held only while the list is copied.
    void PostEvent(int32_t event);
    // The list holds a counted reference per entry; a 46th entry is refused (false).
    bool AddEventSubscriber(tWindow* window);
    // Removes every entry of the window, so no event can reach it once it has been closed.
    void RemoveEventSubscriber(tWindow* window);
    int16_t SubscriberCount();

    // --- Sensors and settings applied ---
    void ApplySensorCalibration(const tSensorCalibration& record);
    tSensorCalibration SensorCalibration();
    // Calibrates the barometric altimeter to a known altitude, saves record 99 and commits it.
    void CalibrateAltitude(int32_t knownAltitudeFeet);
    // The barometer as the data fields and the altitude calibration read it: the present
    // pressure, the altitude from it (valid only on products with the sensors, after a
    // calibration, while there is a reading), and the hourly histories with their statistics.
    tBarometerState Barometer();
    // Empties both histories and their statistics, and saves and commits record 99 (the
    // altitude calibration's "Save Calibration").
    void ClearBarometerSamples();
    // The seconds the unit has run, counted by the tick and kept in record 86.
    uint32_t OperatingSeconds();
    void SetCompassRefreshInterval(int32_t milliseconds);
    void ApplyOdometer(const tOdometer& odometer);
    void ApplyDefaultSymbol(int32_t symbol);
    int32_t DefaultSymbol();
    double DistanceTotal();
    void SetDistanceTotal(double total);

    // --- Shared state read by other subsystems ---
    tKernelMutex& Mutex() { return mMutex; }
    uint8_t BlinkPhase();
    uint32_t TickCount();
    int32_t ElevenTickCounter();
    int32_t LoadMeasure();
    int32_t BatteryLevel(int32_t index);  // 0 or 1; 5 = no level
    void SetAudioOptions(const tAudioSettings& options);
    tAudioSettings AudioOptions() const;
    bool DemoMode() const;
    void SetDemoModeFlag(bool on);

    // Start-up flags: DataSearch located also enables the supply checks.
    void SetSettingsReady(bool ready);
    void SetDataSearchLocated(bool located);
    bool DataSearchLocated();

    // Replaces what the tick reaches outside the object (tests, the executable's idle flag).
    void SetEnvironment(const tEventGeneratorEnvironment& environment);
    const tEventGeneratorEnvironment& Environment() const { return mEnvironment; }

    // Fields other subsystems read and write under the mutex: the data fields' values and
    // sensor statistics, the map page's cursor, the key server's and GroupManager's flags.
    int16_t mFieldValues[2] = {0, 0};
    double mSensorStatistics[6] = {};
    int32_t mMapCursor[2] = {0, 0};  // Mercator northing, easting
    uint8_t mMapCursorFlag = 0;
    int16_t mActiveMapWindow = 0;
    uint8_t mKeyInputLocked = 0;
    uint8_t mKeyInputHeld = 0;
    uint8_t mPowerOffSuppressed = 0;
    uint8_t mKeyActivity = 0;  // set on every key press, cleared by the demo-mode step

private:
    struct tTimerEntry {
        int32_t key = 0;  // period as requested, or the one-shot timer id
        tMailboxAddress owner;
        uint32_t period = 0;  // 0 for a one-shot timer
        uint32_t dueTick = 0;
    };

    void _AddTimer(int32_t key, const tMailboxAddress& owner, uint32_t period, uint32_t dueTick);
    bool _RemoveTimer(int32_t key, const tMailboxAddress& owner);
    void _ToggleBlink();
    void _CheckStorageSpace();
    void _CheckSupply();
    void _CheckShutDown();
    void _StepCompass();
    bool _StepLoadMeasure();

    // Every second: the seconds of operation, and the barometer's hourly sample.
    void _StepSecond();
    void _SampleBarometer(int32_t now);
    void _BarometerStatistics();
    // Shared values of the data fields and the battery display.
    int32_t mBatteryLevels[2] = {5, 5};
    mutable tKernelMutex mMutex{"EventGenerator"};
    uint8_t mBlinkPhase = 1;
    tAudioSettings mAudioOptions;

    // Supply checks.
    int32_t mSupplyLevel = 0;
    uint8_t mLowSupplyShown = 0;
    uint8_t mNoBatteriesSeen = 0;
    uint8_t mExternalPowerPresent = 0;
    uint32_t mShutDownDeadline = 0;
    int32_t mSupplyCountdown = 0;
    int32_t mOdometerAccumulator = 0;

    tSensorCalibration mSensors;
    double mDistanceTotal = 0.0;
    uint32_t mOperatingSeconds = 0;
    int32_t mSecondCountdown = 0;
    int32_t mDefaultSymbol = kDefaultWaypointSymbol;
    int32_t mElevenTickCounter = 0;
    int32_t mElevenTickCountdown = 0;
    uint8_t mDemoMode = 0;
    int32_t mStorageCountdown = 100;
    uint8_t mStorageFull = 0;
    int32_t mStorageNotice29[3] = {0, 0, 0};

    tTimerEntry mTimers[kMaxTimers];
    int16_t mTimerCount = 0;
    tRefPtr<tWindow> mSubscribers[kMaxSubscribers];
    int16_t mSubscriberCount = 0;

    int32_t mBlinkCountdown = 0;
    uint32_t mTickCount = 0;
    tMailboxAddress mAddress = kNoMailbox;

    uint8_t mSettingsReady = 0;
    uint8_t mDataSearchLocated = 0;
    uint16_t mEventZeroSequence = 0;
    uint8_t mEventZeroPending = 0;
    int16_t mNmeaCounter = 0;
    int32_t mCompassCountdown = 0;
    int32_t mLoadMeasure = 10;
    int32_t mLoadCountdown = 0;
    uint8_t mLoadAboveThreshold = 0;

    tEventGeneratorEnvironment mEnvironment;
};

// The one global object.
tEventGenerator& EventGenerator();

// The task table row "EventGenerator": creates the mailbox, looks up its servers, registers
// server 25 and serves messages for ever.
void EventGeneratorTask(int32_t argument);
// Connects the window base's subscriptions to the one EventGenerator object.
void RegisterEventGeneratorWindowLink();
// Serves messages from the mailbox: count of them, or for ever when count is negative.
void ServeEventGenerator(tEventGenerator& generator, tMailbox& mailbox, int32_t count);

// The altitude in feet of a pressure (inches Hg) in the standard atmosphere whose sea level
// has the pressure (hPa) and temperature (kelvin) an altitude calibration found; the inverse
// of that calibration.
double StandardAtmosphereAltitude(double pressureInHg, double seaLevelPressureHpa,
                                  double seaLevelTemperatureK);

// The numeric helpers of the altitude calibration and the data fields. The mean of no values
// is 0 / 0; min and max start from the caller's values.
void ArrayMinMaxSum(const int32_t* values, int16_t count, double* min, double* max, double* mean);
// Seconds since 1992 (day 1 of month 1 is 86400); false for a month outside 0..12, where the
// table of days before each month has no entry.
bool SecondsSince1992(int16_t seconds, int16_t minutes, int16_t hours, int16_t day, int16_t month,
                      int16_t year, int32_t* result);

// GPS (server 9, stackless): the unit's position and time. It turns receiver input or its own
// simulator into one fix record, filters position jumps, keeps the unit clock and the course
// smoothing, and publishes four notices to their subscribers: the time once a second, every
// fix, the satellite table and the receiver status. It also commands the receiver.
//
// Most operations run in the caller's task on the one object under its mutex (tGpsClient
// reaches them); receiver input and the one-second tick arrive as messages and run in the task
// serving the stackless servers. AdvanceClock runs on the host tick thread inside the kernel
// and touches only the clock's seconds counter.
#pragma once

#include <cstdint>
#include <string>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "base/numeric/MovingAverage.h"
#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "events/navigation/NavigationLinks.h"
#include "gps/clock/UnitClock.h"
#include "gps/course/CourseSmoother.h"
#include "gps/nmea/NmeaEpoch.h"
#include "gps/nmea/NmeaWaypoints.h"
#include "gps/receiver/ReceiverMessage.h"
#include "gps/server/FixRates.h"
#include "gps/server/GpsFix.h"
#include "gps/server/GpsSettings.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/SubscriberList.h"
#include "kernel/servers/StacklessServerRecord.h"
#include "kernel/tasks/KernelMutex.h"

struct tSerialPortSettings;

class tGpsServer {
public:
    // Host milliseconds (since the emulator started); tests give their own.
    using tMilliseconds = uint32_t (*)();

    // The answers to the built-in-test request, with and without a receiver reporting.
    static constexpr const char* kBuiltInTestPresent =
        "$PRWIBIT,0000,0000,0000,0000,0000,0001,0,0,13,0,01.41";
    static constexpr const char* kBuiltInTestAbsent =
        "$PRWIBIT,0000,0000,0000,0000,0001,0001,0,0,13,0,01.41";
    // Received waypoints and distress calls change the user data: this event tells the pages.
    static constexpr int32_t kUserDataChangedEvent = 34;

    // The notice kinds, each with its own subscriber list (the notice's message id).
    enum tNotice : int16_t {
        kTimeNotice = 1,
        kFixNotice = 2,
        kSatelliteNotice = 3,
        kStatusNotice = 4
    };

    static constexpr int16_t kMaxSubscribers = 20;
    static constexpr uint32_t kFixTimeoutMs = 10000;
    static constexpr uint32_t kSimulatorHoldMs = 5000;
    // How long a received NMEA sentence stays in its slot: long update periods keep it longer.
    static constexpr uint32_t kLongSentenceLifeMs = 15000;
    static constexpr uint32_t kShortSentenceLifeMs = 6000;
    static constexpr uint32_t kBeaconValidMs = 2000;
    static constexpr int16_t kInitialCorrectionAge = 999;
    // One knot for one second on the sphere of radius 6356752.3142 m, in radians.
    static constexpr double kRadiansPerKnotSecond = 8.092881695164865e-8;
    // The square of 2235.2 m: a fix farther than this from the previous one is not valid.
    static constexpr double kJumpLimitSquared = 4996119.04;

    // The host clocks: HostMilliseconds and the PC's local time now.
    tGpsServer();
    tGpsServer(tMilliseconds now, const tHostLocalTime& start);
    tGpsServer(const tGpsServer&) = delete;
    tGpsServer& operator=(const tGpsServer&) = delete;

    // The stackless start after registration: keeps the own address, asks to hear of
    // DataStorage, clears the course smoothing, reads the pinning flag (record 21) and seeds
    // the random generator from the clock.
    void Start(const tMailboxAddress& own);
    // The handler of every message of the server's mailbox.
    void Dispatch(const tMessage& message);

    // ---- Host tick thread, inside the kernel; no GPS mutex ----------------------------------
    // Adds the milliseconds to the clock; a new whole second posts the server its tick.
    void AdvanceClock(int32_t milliseconds);
    // Host tick thread, kernel lock held: when the clock's next whole second is due.
    int32_t MillisecondsToNextSecond();

    // ---- Clock -------------------------------------------------------------------------------
    int32_t GetUtcOffset();
    int32_t GetLocalTimeSeconds();
    // The daylight-saving offset in force: 0 or 3600 seconds.
    int32_t GetDaylightOffset();
    int32_t GetLocalDate(tDateTime* out);  // 0
    int32_t UtcSeconds();
    void SetDateTime(const tDateTime& local);
    bool IsDateTimeSetByUser();
    void ReloadTimeZone();

    // ---- Subscribers: a full list ignores the request; removal takes the first match ------
    void Subscribe(tNotice notice, uint16_t key, const tMailboxAddress& mailbox);
    void Unsubscribe(tNotice notice, uint16_t key, const tMailboxAddress& mailbox);
    int16_t SubscriberCount(tNotice notice);

    // ---- Receiver state ----------------------------------------------------------------------
    bool IsReceiverPresent();
    // Read without the mutex.
    void GetReceiverVersion(tString* out) const { *out = mReceiverVersion; }
    // Stored only when it differs.
    void SetUseIndoors(bool on);
    bool GetUseIndoors();

    // ---- Settings applied (the client stores the records) --------------------------------
    // Record 23: a simulator switched on takes the record's position; a running one keeps its
    // own.
    void ApplySimulatorSettings(const tGpsSimulatorSettings& settings);
    // Demo mode and trail replay: switches the simulator on at the position when it is off,
    // then takes the position unless the simulator moves by itself; holds it for 5 s.
    void SetSimulatedPosition(const tPosition& position, bool keepValid, float course, float speed,
                              float altitude, int32_t threeD);
    void SetTrackSmoothing(bool on);
    bool TrackSmoothing();
    // Sets the flag and tells a binary receiver (message 1221).
    void SetPositionPinning(bool on);
    // The record 81 values in force: sent as the power sentence unless the burn-in test runs;
    // Use Indoors is cleared.
    void ApplyPowerSettings(const tGpsPowerSettings& settings);
    bool SimulatorOn();

    // ---- Receiver commands -------------------------------------------------------------------
    // "GPS Auto Search": the receiver's cold start.
    void ColdStartReceiver();
    // Gives the receiver a position (altitude in feet) and UTC time unless a valid fix is
    // held; either way the position counts as initialised.
    void InitReceiverPosition(const tPosition& position, double altitude, bool flag,
                              const tDateTime& utc);
    // The binary receiver's differential mode from the port settings (NMEA: nothing).
    void ConfigureDgps(const tSerialPortSettings& settings);
    void SendPowerSentence(const int32_t values[6]);

    // ---- Receiver input: what the binary protocol and NMEA input use, mutex held ----------
    // One receiver epoch: the receiver is present (fix time-out rearmed, start countdown
    // down by one); the fix replaces the current one (null: the current one loses valid);
    // present is set and, unless the simulator runs, the current fix is published.
    void OnReceiverEpoch(const tGpsFix* fix, double errorMetres);
    // Every fix goes out through here: the jump filter, the first valid fix's power sentence,
    // the position error average, then one notice per fix subscriber. A fix at exactly 0, 0
    // is not published. A receiver fix rejected as a jump goes out invalid at the last accepted
    // position (and stays there in the fix given); the first fix accepted after it is marked
    // jumped when it is a jump away from that position.
    void PublishFix(tGpsFix& fix, double errorMetres);
    void PublishSatellites();
    void PublishStatus();
    double SmoothCourse(double speed, double course, const tMercatorPoint& point, bool flag);
    // The fix's turn rate and climb rate from the previous fix's course and altitude.
    void UpdateRates(tGpsFix* fix);
    void DisciplineClock(const tDateTime& utc, bool valid, bool noStep);
    // The seconds of a receiver epoch's UTC time for its fix; tGpsFix::kNoTime when the time is
    // not one the clock would take.
    static int32_t EpochTime(const tDateTime& utc);
    tGpsFix& CurrentFix() { return mFix; }
    tGpsSatelliteData& Satellites() { return mSatellites; }
    uint32_t Now() const { return mNow(); }

    tKernelMutex& Mutex() { return mMutex; }

    // Read under the mutex (tests).
    bool PositionInitialised() const { return mPositionInitialised; }
    const tUnitClock& Clock() const { return mClock; }
    const tNmeaEpoch& Nmea() const { return mNmea; }
    const tCourseSmoother& Course() const { return mCourse; }
    tPosition SimulatorPosition() const { return mSimulator.mPosition; }

private:
    struct tSimulator {
        tPosition mPosition;
        double mAltitude = 0.0;
        uint8_t mThreeD = 0;
        double mCourse = 0.0;  // radians
        double mSpeed = 0.0;   // knots
        bool mOn = false;
        bool mAutoMove = false;
        uint32_t mHoldUntil = 0;  // host ms before which it does not move by itself
        uint8_t mValid = 0;
    };

    void _OnSecond(int32_t seconds);
    void _OnBeaconStatus(int16_t strength, int16_t snr, int16_t bitRate, float frequency);
    void _OnDataStorageLocated();
    // Where receiver input plugs in: one accepted binary frame, one NMEA line.
    void _OnBinaryMessage(const tReceiverMessage& message);
    void _ConfigureBinaryReceiver();
    void _OnPositionStatus(const tReceiverMessage& message);
    void _OnChannelSummary(const tReceiverMessage& message);
    void _OnVisibleSatellites(const tReceiverMessage& message);
    void _OnDifferentialStatus(const tReceiverMessage& message);
    // Without the mutex: it is taken where the server's state is read or changed.
    void _OnSentence(const tString& sentence, int16_t port);
    void _AnswerBuiltInTest();
    void _ForwardReceiverCommand(const tString& sentence);
    void _FactoryTestStep();
    // Waypoint and distress sentences under "NMEA Input"; false when the line goes on to be
    // stored.
    bool _TakeWaypointSentence(int32_t kind, const std::string& line);
    void _CreateReceivedWaypoint(const tWaypoint& waypoint, bool replaceEarlier);
    void _FinishNmeaEpoch(uint32_t now);
    void _SimulatorStep();
    void _CheckBurnIn();
    void _SendPowerOnOccasion();
    tSubscriberList& _List(tNotice notice);
    tGpsStatusValues _StatusValues() const;
    bool _NmeaReceiver() const;

    // One row of the binary message table: the id, its word count and its handler (none:
    // the message is ignored).
    static constexpr int32_t kAnyCount = -1;
    struct tBinaryRow {
        uint16_t mId;
        int32_t mCount;
        void (tGpsServer::*mHandler)(const tReceiverMessage&);
    };
    static constexpr int32_t kBinaryRows = 15;
    static const tBinaryRow kBinaryTable[kBinaryRows];

    tMilliseconds mNow;
    tKernelMutex mMutex{"GPS"};
    tMailboxAddress mAddress;  // written under the kernel lock (the tick thread reads it)

    tGpsPowerSettings mPower;
    uint8_t mBurnIn = 0;              // the last seen value of the Tests burn-in byte
    bool mPowerSentenceSent = false;  // at the first valid fix of the run

    tCourseSmoother mCourse;
    bool mPinning = false;
    bool mUseIndoors = false;

    tUnitClock mClock;

    tGpsFix mFix;                 // the receiver's current fix
    double mEpochError = 0.0;     // metres, of the last epoch
    tPosition mReceiverPosition;  // the last position given to the receiver
    double mReceiverAltitude = 0.0;
    tGpsSatelliteData mSatellites;

    uint32_t mBeaconValidUntil;
    uint8_t mBeaconSeen = 0;
    int16_t mBeaconStrength = 0;
    int16_t mBeaconSnr = 0;
    int16_t mBeaconBitRate = 0;
    float mBeaconFrequency = 0.0f;
    bool mCorrectionsInUse = false;
    bool mSolutionDifferential = false;
    int16_t mStationId = 0;
    int16_t mCorrectionAge = kInitialCorrectionAge;

    tSimulator mSimulator;

    bool mReceiverPresent = false;
    uint32_t mFixTimeout = 0;
    bool mBinaryConfigured = false;
    bool mPositionInitialised = false;
    int32_t mStartCountdown = 0;  // simulated positions are ignored while above 0
    tString mReceiverVersion;
    tNmeaEpoch mNmea;           // the NMEA input's sentence slots and epoch work area
    tNmeaWaypoints mWaypoints;  // the pending distress waypoint; touched in the server's task
    // Factory test mode: the version reports written so far.
    bool mTestReportWritten = false;
    bool mTestSecondReportWritten = false;

    tFixRates mRates;
    tMovingAverage mPositionError{15, 100.0f};  // feet
    tMercatorPoint mPreviousPoint;  // the jump reference: the position of the previous fix
    bool mHavePreviousPoint = false;
    tPosition mAcceptedPosition;  // of the last fix published valid
    bool mHaveAccepted = false;
    bool mJumpRejected = false;  // a valid fix was rejected as a jump since the last accepted

    tSubscriberList mTimeSubscribers{kMaxSubscribers};
    tSubscriberList mFixSubscribers{kMaxSubscribers};
    tSubscriberList mSatelliteSubscribers{kMaxSubscribers};
    tSubscriberList mStatusSubscribers{kMaxSubscribers};
};

// The one GPS server.
tGpsServer& GpsServer();

// The task table's entry of the GPS row: opens the stackless server, starts it and makes the
// host tick advance its clock.
void GpsEntry(tStacklessServerRecord* record);

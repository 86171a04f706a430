// The unit's navigation state inside the event generator: the latest clock, fix, satellite,
// receiver-status and navigation values for pages to read; the position, differential, arrival,
// off-course, destination-passed and anchor alarms; times to go and arrival times; the last
// position; and the feeds of the trail recorder, trip computer and unit timers. Owns the
// navigation target; its handlers run on the event generator task, pages read the published
// fields under Mutex().
#pragma once

#include <atomic>
#include <cstdint>

#include "base/geo/MagneticModel.h"
#include "base/time/DateTime.h"
#include "events/navigation/NavigationLinks.h"
#include "events/navigation/NavigationTarget.h"
#include "events/navigation/PeriodicStep.h"
#include "events/navigation/TrailRecorder.h"
#include "events/navigation/TripComputer.h"
#include "events/navigation/UnitTimers.h"
#include "kernel/tasks/KernelMutex.h"

class tNavigationMonitor {
public:
    using tGpsAlarms = tNavigationLinks::tGpsAlarms;
    using tAlarmLatches = tNavigationLinks::tAlarmLatches;
    using tLastPosition = tNavigationLinks::tLastPosition;

    // Alarm ids.
    enum : int32_t {
        kPositionLost = 10,
        kPositionAcquired = 11,
        kDgpsLost = 12,
        kDgpsAcquired = 13,
        kArrivalAlarm = 14,
        kOffCourseAlarm = 15,
        kPassedAlarm = 16,
        kAnchorAlarm = 17,
        kWaasLost = 29,
        kWaasAcquired = 30,
    };
    // Events broadcast.
    enum : int32_t {
        kNavigationEvent = 8,
        kSatelliteEvent = 9,
        kTimeEvent = 10,
        kStatusEvent = 11
    };

    static constexpr int32_t kMaxTimeToGo = 360000;  // seconds

    // Arrival time (local and UTC) and time to go; valid is clear when no arrival time is known.
    struct tTimes {
        tDateTime mArrivalLocal{0};
        tDateTime mArrivalUtc{0};
        tDateTime mTimeToGo{0};
        uint8_t mValid = 0;
    };

    tNavigationMonitor();
    tNavigationMonitor(const tNavigationMonitor&) = delete;
    tNavigationMonitor& operator=(const tNavigationMonitor&) = delete;

    // Message handlers of the GPS and Navigation broadcasts.
    void OnGpsTime(const tDateTime& utc, const tDateTime& local);
    void OnGpsSatellites(const tGpsSatelliteData& satellites);
    void OnGpsStatus(const tGpsStatusValues& status);
    void OnNavigationUpdate(const tNavigationValues& values, const tPosition& legStart,
                            const tPosition& legDestination);

    // Start-up: the target back from record 27; the last position into the values; the
    // monitor's settings records loaded, corrected, written back and applied (timers stopped).
    void ConnectNavigation();
    // Once GPS is located: the receiver starts from the last position, the magnetic model too.
    void ConnectGps();
    // Record 25 (or the given position) into the last position and the values.
    void RestoreLastPosition();
    void RestoreLastPosition(const tLastPosition& last);
    void LoadAllSettings();

    // Go-tos and edits of the stored user data.
    bool GoToWaypoint(int16_t number);
    bool GoToManOverboardWaypoint(int16_t number);
    void GoToCursor(const tPosition& position);
    void GoToPosition(const tPosition& position, const tString& name);
    void GoToAnchor();
    bool GoToMapItem(const tCountedHandle& item);
    bool StartRouteNavigation(int16_t route, int16_t start, bool findNearest, bool fromStart,
                              bool passingSuppressed);
    void CancelNavigation();
    void OnRouteWaypointInserted(int16_t route, int16_t position);
    void OnRouteWaypointRemoved(int16_t route, int16_t position);
    void OnRouteDeleted(int16_t route);
    void OnAllRoutesDeleted();
    void OnAllWaypointsDeleted();
    void OnWaypointDeleted(int16_t number);
    void OnRouteReversed(int16_t route);
    void OnWaypointChanged(int16_t number);
    void OnWaypointRenamed(int16_t number, const tString& name);
    void ResetTargetState();

    // Appliers of the saved records.
    void ApplyGpsAlarms(const tGpsAlarms& alarms);
    void ApplyAlarmLatches(const tAlarmLatches& latches);
    void ApplyRequireDgps(bool on);
    void ApplyShowWaasAlarm(bool on);
    void ApplyPowerSettings(int32_t mode, int32_t periodMs);

    // Periodic step on the event generator tick, and the NMEA output of the output pacing.
    void Step();
    void StartTrailReplay(int16_t trail);
    void SendNmeaOutput(int32_t flags);

    tKernelMutex& Mutex() { return mMutex; }
    tNavigationTarget& Target() { return mTarget; }
    tTrailRecorder& Trail() { return mTrail; }

    // Published fields, read under Mutex().
    tNavigationValues mValues;
    tDateTime mLocalTime;
    tDateTime mUtcTime;
    uint8_t mClockValid = 0;
    tGpsSatelliteData mSatellites;
    tGpsStatusValues mStatus;
    uint8_t mRunning = 0;
    tTimes mLegTimes;
    // Written under Mutex(); Navigation reads it without the mutex, which it may not take
    // while holding its own lock.
    std::atomic<double> mDistanceToRouteEnd{0.0};
    tTimes mRouteEndTimes;
    tGpsAlarms mAlarms;
    uint8_t mManOverboard = 0;
    tUnitTimers mTimers;
    tTripComputer mTrip;
    tMagneticModel mMagnetic;
    tLastPosition mLastPosition;
    tAlarmLatches mLatches;
    uint8_t mArrived = 0;
    uint8_t mPassed = 0;
    uint8_t mPassingSuppressed = 0;
    uint8_t mStopped = 0;
    uint8_t mRequireDgps = 0;
    uint8_t mShowWaas = 1;
    int32_t mPowerMode = 0;
    int32_t mPowerPeriod = 1000;
    int16_t mFixLostCountdown = 0;
    int16_t mSilenceCountdown = 10;
    int16_t mNoSignalCountdown = 120;
    uint8_t mNoSignalAsked = 0;
    uint8_t mReceiverSilent = 0;
    int32_t mDifferentialHold = 0;
    uint8_t mDateAsked = 0;
    uint32_t mLastUpdateTick = 0;
    tPeriodicStep mStep;

private:
    bool _Changed(const tNavigationValues& values) const;
    void _FixHandling(tNavigationValues& values, const tNavigationValues& previous);
    void _ComputeTimes(const tNavigationValues& values);
    void _NavigationAlarms(const tNavigationValues& values);
    void _BeginGoTo(bool clearLatches);
    void _ResetTargetStateLocked();
    void _Refresh();

    tKernelMutex mMutex{"NavigationMonitor"};
    tTrailRecorder mTrail;
    tNavigationValues mBroadcast;
    tNavigationTarget mTarget;
};

// Sets times from a clock reading and a time to go in seconds; a time to go that is not real
// (negative, or the unknown maximum) or an arrival beyond the calendar marks them invalid.
// The time to go itself is kept capped at kMaxTimeToGo.
void ComputeArrivalTimes(const tDateTime& local, const tDateTime& utc, int64_t timeToGo,
                         tNavigationMonitor::tTimes* times);

// What the navigation state of the event generator needs of the servers around it: the GPS,
// Navigation and serial services, the window system, the map database, recent finds, the map
// view state, the query broker and the event generator core. The default implementation
// reaches the event generator, its records, the alarms, the query broker, the PC link and
// GroupManager; it drops the requests to servers not yet built and answers them with the
// quiet value. Tests register a recording double.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "events/generator/EventGeneratorSettings.h"
#include "kernel/memory/CountedHandle.h"

// The values of a Navigation update (Navigation message 0), stored as received.
struct tNavigationValues {
    uint8_t mPresent = 0;  // the receiver has reported
    uint8_t mValid = 0;    // position fix
    uint8_t mThreeD = 0;
    uint8_t mDifferential = 0;
    uint8_t mSimulated = 0;
    uint8_t mSixthFlag = 0;         // binary receiver or simulator
    int32_t mDifferentialKind = 0;  // 0 none, 1 WAAS, 2 beacon DGPS
    tPosition mPosition;
    double mAltitude = 0.0;  // feet
    double mSpeed = 0.0;     // knots
    double mVerticalSpeed = 0.0;
    double mCourse = 0.0;  // radians
    double mPositionError = 0.0;
    uint8_t mNavigating = 0;
    double mDistance = 0.0;            // to the destination, nautical miles
    double mDistanceToRouteEnd = 0.0;  // copied from the navigation monitor
    double mBearingTo = 0.0;
    double mBearingFrom = 0.0;
    double mDesiredTrack = 0.0;
    double mCrossTrack = 0.0;  // nautical miles, signed
    double mAlongTrack = 0.0;
    double mVelocityMadeGood = 0.0;  // knots
    int32_t mTimeToGo = 0x7FFFFFFF;  // seconds; the maximum when not known
    double mRateOfTurn = 0.0;
    uint8_t mJumped = 0;  // the fix follows a rejected position jump: no travel led to it
    int32_t mFixTime = -1;  // UTC seconds since 2000 of the fix's receiver epoch; -1: none
};

// One receiver channel of the GPS satellite notice.
struct tGpsChannel {
    uint8_t mUsed = 0;  // in the solution
    uint8_t mTracked = 0;
    uint8_t mDifferential = 0;  // corrections available for its satellite
    int16_t mNumber = 0;        // satellite (PRN), 0 = idle
    int16_t mSignal = 0;        // C/No, or the SNR of NMEA input
};

// One satellite of the sky table.
struct tGpsSatellite {
    int16_t mNumber = 0;      // PRN, 0 = empty row
    double mAzimuth = 0.0;    // radians
    double mElevation = 0.0;  // radians
};

struct tGpsDilutions {
    float mGdop = 0.0f;
    float mPdop = 0.0f;
    float mHdop = 0.0f;
    float mVdop = 0.0f;
    float mTdop = 0.0f;
};

// GPS message 3: the channel table, the dilutions, the satellites in view and the sky table.
struct tGpsSatelliteData {
    static constexpr int32_t kCount = 12;
    static constexpr int16_t kCountedByChannels = -1;
    tGpsChannel mChannels[kCount];
    tGpsDilutions mDilution;
    int16_t mInView = 0;
    tGpsSatellite mSatellites[kCount];
    // The satellites in the solution as the receiver counts them, where its channels do not
    // tell which (an NMEA receiver that sends no GSA); kCountedByChannels: the tracked
    // channels are the count.
    int16_t mUsedCount = kCountedByChannels;
};

// GPS message 4: the DGPS beacon and correction state.
struct tGpsStatusValues {
    // The correction age and station id of a receiver that gives none.
    static constexpr int16_t kNoCorrectionAge = 999;
    static constexpr int16_t kNoStationId = -1;

    // 0 differential solution, 1 no beacon report for 2 s, 2 corrections in use, 3 the
    // solution is not differential.
    int32_t mBeaconState = 1;
    uint8_t mBeaconReportSeen = 0;
    int16_t mCorrectionAge = 999;  // seconds
    int16_t mStationId = 0;
    int16_t mBeaconStrength = 0;
    int16_t mBeaconSnr = 0;         // dB
    int16_t mBeaconBitRate = 0;     // index
    float mBeaconFrequency = 0.0f;  // kHz
};

// What the NMEA 0183 output sentences are built from: the navigation monitor's kept values.
struct tNmeaOutputInputs {
    tNavigationValues mValues;
    tDateTime mUtc;  // of the fix's receiver epoch, else of the last GPS time notice
    tGpsSatelliteData mSatellites;
    tGpsStatusValues mStatus;
    double mDeclination = 0.0;  // magnetic variation, radians, east positive
    bool mArrived = false;      // inside the arrival circle
    bool mPassed = false;       // perpendicular passed
    int16_t mOriginRoutePosition = -1;
    int16_t mRoutePosition = -1;  // -1: not on a route
    tPosition mLegDestination;
};

class tTripComputer;

class tNavigationLinks {
public:
    // The event generator's records that the navigation monitor applies and writes.
    using tGpsAlarms = tGpsAlarmSettings;
    using tAlarmLatches = tNavigationAlarmLatches;
    using tLastPosition = ::tLastPosition;

    virtual ~tNavigationLinks() = default;

    // Record writes: the last position and trip data (not committed), the alarm latches, and
    // the GPS alarms (committed).
    virtual void SaveLastPosition(const tLastPosition& position);
    virtual void SaveTripData(const tTripComputer& trip);
    virtual void SaveAlarmLatches(const tAlarmLatches& latches);
    virtual void SaveGpsAlarms(const tGpsAlarms& alarms);

    // Navigation server.
    virtual void SetLeg(const tPosition& /*from*/, const tPosition& /*to*/, bool /*immediate*/) {}
    virtual void StopNavigation() {}
    // Clears the valid, threeD and differential flags of the fix Navigation keeps.
    virtual void MarkFixLost() {}
    // While on, a leg set without the immediate flag waits until the current destination is
    // passed, and each fix steers the simulator's course to the destination.
    virtual void SetSimulatorSteering(bool /*on*/) {}

    // GPS server.
    virtual void SetSimulatedPosition(const tPosition& /*position*/, float /*course*/,
                                      float /*speed*/, float /*altitude*/) {}
    virtual void InitReceiverPosition(const tPosition& /*position*/, double /*altitude*/) {}
    virtual bool IsDateTimeSetByUser() { return true; }
    virtual bool GetUseIndoors() { return false; }
    // Starts the GPS simulator at the position, course (radians), speed (knots), altitude.
    virtual void StartSimulator(const tPosition& /*position*/, double /*course*/, double /*speed*/,
                                double /*altitude*/) {}

    // NMEA output (GPS and SerialServer): sends the sentences the flags choose (0x08 APB, 0x01
    // GLL, 0x02 RMB, 0x04 RMC, 0x10 GGA, 0x20 GSA, 0x40 GSV) on the external port.
    virtual void SendNmeaOutput(int32_t /*flags*/, const tNmeaOutputInputs& /*in*/) {}
    // Serial server: whether the external port takes a GPS.
    virtual bool ExternalPortIsGpsSource() { return false; }

    // Window system.
    virtual int32_t GetLanguage();
    virtual void OpenWindow(int32_t category, int32_t id);
    virtual void CloseWindow(int32_t category, int32_t id);
    virtual void SelectGroup(int32_t mode, int32_t group);
    virtual void CloseAllWindows();
    virtual void RefreshDisplay();
    // The 32-bit value of the interface-mode record; 1 hides the navigation times and alarms.
    virtual int32_t InterfaceVariant();
    virtual bool AlarmsEnabled();

    // Alarms; the defaults call the Alarms server.
    virtual void RaiseAlarm(int32_t alarmId);
    virtual void ClearAlarm(int32_t alarmId);

    // Map database: the item's name and position; false when it cannot be read.
    virtual bool GetMapItem(const tCountedHandle& /*item*/, tString* /*name*/,
                            tPosition* /*position*/) {
        return false;
    }
    // DataSearch: adds the place to the recent finds.
    virtual void AddRecentFind(const tPosition& /*position*/, const tString& /*name*/) {}
    // Map view of map window 0: centre and range (metres), its flag byte cleared.
    virtual void SetMapView(const tPosition& /*centre*/, double /*range*/) {}
    // Query broker: redraws the route and target highlights and broadcasts event 35.
    virtual void RefreshNavigationDisplays();
    // Options reset and audio settings of the demo.
    virtual void ResetAllOptions() {}
    // Key and alarm sounds on, style 0, at the volume.
    virtual void SetDemoAudio(int32_t volume);
    // Demo set-up beyond the navigation state: backlight, chart choice, map window settings,
    // the GPS alarms' arrival distance.
    virtual void PrepareDemoSettings() {}

    // Event generator core.
    virtual void PostEvent(int32_t event);
    virtual void AddDistanceTotal(double nm);
    virtual bool DemoModeOn();
    virtual bool KeyInputHeld();
    // A PC-link block stream runs: the periodic step pauses.
    virtual bool PcLinkBlockMode();
    // The output pacing, on every clock second: calls the monitor's NMEA output when due.
    virtual void PaceNmeaOutput();
    // Key pressed since last asked; clears the flag.
    virtual bool TakeKeyActivity();
    // Runs the demo set-up; called from the tick with the event generator's mutex held once,
    // which the default leaves around the run.
    virtual void RunDemoMode();
    // The millisecond clock (host steady clock by default).
    virtual uint32_t Milliseconds();
};

tNavigationLinks& NavigationLinks();
// Null restores the default. The object must outlive its registration.
void RegisterNavigationLinks(tNavigationLinks* links);

/*
 * Forwards event generator callbacks to one shared monitor and gives the query broker a reading of
 * that monitor's target. Messages arrive as a base type, are cast to their concrete type and
 * handed to the matching monitor method; saved settings go to the monitor, its trail recorder, its
 * timers or its trip computer. Where code here touches the monitor's published fields directly it
 * holds the monitor's mutex, while calls to the monitor's own methods are made without taking it
 * here. Registration hands out pointers to file-level objects, and unregistering withdraws them.
 */
#include "events/navigation/NavigationMonitorHooks.h"

#include "base/geo/MercatorPoint.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorSettings.h"
#include "events/navigation/DemoMode.h"
#include "events/navigation/NavigationLinksMessages.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/requests/QueryBrokerNavigation.h"

namespace {

// What the query broker's highlights read of the monitor's target.
class tMonitorBrokerNavigation : public tQueryBrokerNavigation {
public:
    void ReadTarget(tBrokerNavigationTarget* target) override {
        // Works from one local state, so the fields below all come from the same reading.
        const tNavigationState state = NavigationMonitor().Target().GetState();
        *target = {};
        target->active = state.mActive != 0;
        // The index counts only while a route is being navigated: an active target with mRoute
        // clear and mRouteIndex 3 still gives -1.
        target->route = state.mActive && state.mRoute ? state.mRouteIndex : int16_t{-1};
        // From here on the fields are filled even when the target is inactive, so readers must
        // check active first.
        target->targetKind = state.mTargetKind;
        const tMercatorPoint point(state.mDestination);
        target->x = point.mX;
        target->y = point.mY;
        target->name = state.mDestinationName;
    }
};

// These have static storage because the registries are given their addresses, which must stay
// valid until unregistering.
tNavigationMonitorHooks gHooks;
tMonitorBrokerNavigation gBrokerNavigation;
bool gRegistered = false;

}  // namespace

// The monitor is built on the first call, whichever caller that is, so it does not depend on the
// initialization order of other files' globals.
tNavigationMonitor& NavigationMonitor() {
    static tNavigationMonitor monitor;
    return monitor;
}

void RegisterNavigationMonitorHooks() {
    // A failed registration leaves the flag false, so a later call tries again; after a success,
    // repeated calls skip this step.
    if (!gRegistered) gRegistered = RegisterEventGeneratorHooks(&gHooks);
    RegisterQueryBrokerNavigation(&gBrokerNavigation);
}

void UnregisterNavigationMonitorHooks() {
    if (gRegistered) UnregisterEventGeneratorHooks(&gHooks);
    // Clearing the flag lets a later register call add the hooks again.
    gRegistered = false;
    RegisterQueryBrokerNavigation(nullptr);
}

void tNavigationMonitorHooks::NavigationMonitorStep() { NavigationMonitor().Step(); }

bool tNavigationMonitorHooks::CurrentHeading(double* radians) {
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock lock(monitor.Mutex());
    *radians = monitor.mValues.mCourse;
    return true;
}

// Returns false and leaves the output untouched while the clock is not valid; otherwise the
// conversion's own result decides.
bool tNavigationMonitorHooks::LocalClock(int32_t* seconds1992) {
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock lock(monitor.Mutex());
    if (!monitor.mClockValid) return false;
    // A reference into the shared field, not a copy, so the lock must last until the conversion
    // returns.
    const tDateTime& t = monitor.mLocalTime;
    return SecondsSince1992(t.mSecond, t.mMinute, t.mHour, t.mDay, t.mMonth, t.mYear, seconds1992);
}

void tNavigationMonitorHooks::GpsTime(const tMessage& message) {
    // The cast is unchecked, here and in the handlers below: the caller must route each message by
    // its real type.
    const auto& time = static_cast<const tGpsTimeMessage&>(message);
    NavigationMonitor().OnGpsTime(time.mUtc, time.mLocal);
}

void tNavigationMonitorHooks::GpsSatellites(const tMessage& message) {
    NavigationMonitor().OnGpsSatellites(static_cast<const tGpsSatelliteMessage&>(message).mData);
}

void tNavigationMonitorHooks::GpsStatus(const tMessage& message) {
    NavigationMonitor().OnGpsStatus(static_cast<const tGpsStatusMessage&>(message).mStatus);
}

void tNavigationMonitorHooks::NavigationUpdate(const tMessage& message) {
    const auto& update = static_cast<const tNavigationMessage&>(message);
    NavigationMonitor().OnNavigationUpdate(update.mValues, update.mLegStart,
                                           update.mLegDestination);
}

void tNavigationMonitorHooks::StartRouteNavigation(const tMessage& message) {
    const auto& start = static_cast<const tRouteNavigationMessage&>(message);
    // Route and start are narrowed to 16 bits, so they must fit in that range. The bool result is
    // dropped, so the sender learns nothing of a refused start from here.
    NavigationMonitor().StartRouteNavigation(
        static_cast<int16_t>(start.mRoute), static_cast<int16_t>(start.mStart),
        start.mFindNearest != 0, start.mFromStart != 0, start.mPassingSuppressed != 0);
}

void tNavigationMonitorHooks::DemoModeMessage(bool on) {
    // The demo flag belongs to the event generator. It is copied out, passed by pointer so the
    // handler can change it, then stored back.
    uint8_t flag = EventGenerator().DemoMode() ? 1 : 0;
    tDemoMode::OnDemoModeMessage(NavigationMonitor(), &flag, on ? 1 : 0);
    EventGenerator().SetDemoModeFlag(flag != 0);
}

void tNavigationMonitorHooks::SendNmeaOutput(int32_t sentenceFlags) {
    NavigationMonitor().SendNmeaOutput(sentenceFlags);
}

void tNavigationMonitorHooks::ApplyGpsAlarmSettings(const tGpsAlarmSettings& s) {
    NavigationMonitor().ApplyGpsAlarms(s);
}

void tNavigationMonitorHooks::ApplyActiveTrail(int16_t trail) {
    // The cast keeps the bit pattern, so -1 arrives as 65535.
    NavigationMonitor().Trail().SetActiveTrail(static_cast<uint16_t>(trail));
}

void tNavigationMonitorHooks::ApplyUpTimer(const tUpTimerSettings& s) {
    tNavigationMonitor& monitor = NavigationMonitor();
    // The timers are reached directly as a published field rather than through a monitor method,
    // so the lock is taken here.
    tMutexLock lock(monitor.Mutex());
    monitor.mTimers.ApplyUpTimer(s.running, s.alarmOn, s.alarmTime);
}

void tNavigationMonitorHooks::ApplyDownTimer(const tDownTimerSettings& s) {
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock lock(monitor.Mutex());
    monitor.mTimers.ApplyDownTimer(s.running, s.alarmOn, s.start);
}

void tNavigationMonitorHooks::ApplyAlarmClock(const tAlarmClockSettings& s) {
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock lock(monitor.Mutex());
    monitor.mTimers.ApplyAlarmClock(s.on, s.second, s.minute, s.hour);
}

void tNavigationMonitorHooks::ApplyTripCalculator(const tTripCalculatorSettings& s) {
    tNavigationMonitor& monitor = NavigationMonitor();
    // The trip computer is a published field too, and needs the same lock as the timers.
    tMutexLock lock(monitor.Mutex());
    monitor.mTrip.Apply(s.on, s.speedThreshold);
}

void tNavigationMonitorHooks::ApplyTrailOptions(const tTrailOptions& o) {
    tTrailRecorder::tOptions options;
    options.mRecording = o.recordingOn ? 1 : 0;
    options.mMode = o.recordingMode;
    options.mInterval = o.timeInterval;
    options.mDistance = o.distanceInterval;
    NavigationMonitor().Trail().SetOptions(options);
}

void tNavigationMonitorHooks::ApplyRequireDgps(bool on) {
    NavigationMonitor().ApplyRequireDgps(on);
}

void tNavigationMonitorHooks::ApplyNavigationAlarmLatches(const tNavigationAlarmLatches& l) {
    NavigationMonitor().ApplyAlarmLatches(l);
}

void tNavigationMonitorHooks::ApplyShowWaasAlarm(bool on) {
    NavigationMonitor().ApplyShowWaasAlarm(on);
}

#include "events/navigation/NavigationMonitor.h"

#include <cmath>
#include <cstdlib>

#include "base/text/Char16.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGeneratorClient.h"
#include "storage/store/DataStorageClient.h"

namespace {

// The target names of Go To Cursor and Anchor Here.
constexpr tTextArray kCursorText = TranslatedText("Cursor");
constexpr tTextArray kAnchorText = TranslatedText("Anchor");

// The "Use Indoors?" page and the Time Settings page.
constexpr int32_t kUseIndoorsPage = 2058;
constexpr int32_t kTimeSettingsPage = 2013;
constexpr int32_t kUnknownTimeToGo = 0x7FFFFFFF;
constexpr int32_t kLatestDateSeconds = 0x7FFFFFFF;


tString _Text(const tTextArray& texts) {
    int32_t language = NavigationLinks().GetLanguage();
    return tString(texts[language >= 0 && language < kLanguageCount ? language : 0]);
}

}  // namespace

void ComputeArrivalTimes(const tDateTime& local, const tDateTime& utc, int64_t timeToGo,
                         tNavigationMonitor::tTimes* times) {
    const bool real = timeToGo >= 0 && timeToGo != kUnknownTimeToGo;
    const int64_t capped = !real || timeToGo > tNavigationMonitor::kMaxTimeToGo
                               ? tNavigationMonitor::kMaxTimeToGo
                               : timeToGo;
    times->mTimeToGo = tDateTime(static_cast<int32_t>(capped));
    const int64_t arrivalLocal = int64_t{local.ToSeconds()} + timeToGo;
    const int64_t arrivalUtc = int64_t{utc.ToSeconds()} + timeToGo;
    if (!real || arrivalLocal > kLatestDateSeconds || arrivalUtc > kLatestDateSeconds) {
        times->mArrivalLocal = tDateTime(0);
        times->mArrivalUtc = tDateTime(0);
        times->mValid = 0;
        return;
    }
    times->mArrivalLocal = tDateTime(static_cast<int32_t>(arrivalLocal));
    times->mArrivalUtc = tDateTime(static_cast<int32_t>(arrivalUtc));
    times->mValid = 1;
}

tNavigationMonitor::tNavigationMonitor() {
    mLocalTime = tDateTime(0);
    mUtcTime = tDateTime(0);
}

bool tNavigationMonitor::_Changed(const tNavigationValues& v) const {
    const tNavigationValues& b = mBroadcast;
    if (v.mPresent != b.mPresent || v.mThreeD != b.mThreeD || v.mDifferential != b.mDifferential ||
        v.mPosition != b.mPosition || v.mAltitude != b.mAltitude || v.mSpeed != b.mSpeed ||
        v.mCourse != b.mCourse || v.mNavigating != b.mNavigating ||
        v.mDesiredTrack != b.mDesiredTrack)
        return true;
    return v.mNavigating && (v.mDistance != b.mDistance || v.mBearingTo != b.mBearingTo);
}

// Steps 6 to 8 of an update whose fix is valid or held.
void tNavigationMonitor::_FixHandling(tNavigationValues& v, const tNavigationValues& previous) {
    tNavigationLinks& links = NavigationLinks();
    const bool previousReal = previous.mValid && !previous.mSimulated;
    if (v.mSimulated) {
        if (previousReal) {
            links.RaiseAlarm(kPositionLost);
            mStep.mAlarmCountdown = links.DemoModeOn() ? 10 : tPeriodicStep::kSimulatorPeriod;
        }
        return;
    }
    if (!mDateAsked && v.mThreeD && mUtcTime.mYear > 2001) {
        mDateAsked = links.IsDateTimeSetByUser() ? 1 : 0;
        if (!mDateAsked) {
            mDateAsked = 1;
            links.OpenWindow(1, kTimeSettingsPage);
        }
    }
    if (previousReal) {
        if (!previous.mDifferential && v.mDifferential) {
            mDifferentialHold = 1;
            if (v.mDifferentialKind == 1) {
                if (mShowWaas) links.RaiseAlarm(kWaasAcquired);
            } else {
                links.RaiseAlarm(kDgpsAcquired);
            }
        } else if (!v.mDifferential && mDifferentialHold != 0) {
            if (mDifferentialHold++ == 10) {
                mDifferentialHold = 0;
                if (previous.mDifferentialKind == 1) {
                    if (mShowWaas) links.RaiseAlarm(kWaasLost);
                } else if (previous.mDifferentialKind == 2) {
                    links.RaiseAlarm(kDgpsLost);
                }
            } else {
                v.mDifferential = 1;
                v.mDifferentialKind = previous.mDifferentialKind;
            }
        }
        return;
    }
    mMagnetic.SetTime(mUtcTime.ToSeconds());
    if (v.mDifferential) {
        links.RaiseAlarm(v.mDifferentialKind == 1 ? kWaasAcquired : kDgpsAcquired);
    } else {
        links.RaiseAlarm(kPositionAcquired);
    }
}

void tNavigationMonitor::_ComputeTimes(const tNavigationValues& v) {
    ComputeArrivalTimes(mLocalTime, mUtcTime, v.mTimeToGo, &mLegTimes);
    const double toRouteEnd = mTarget.GetRemainingDistance() + v.mDistance;
    mDistanceToRouteEnd.store(toRouteEnd, std::memory_order_relaxed);
    int64_t toEnd = kUnknownTimeToGo;
    if (v.mVelocityMadeGood > 0.0) {
        const double seconds = std::round(toRouteEnd / v.mVelocityMadeGood * 3600.0);
        // Beyond the int32 range the time is not real either.
        if (seconds < double{kUnknownTimeToGo}) toEnd = static_cast<int64_t>(seconds);
    }
    ComputeArrivalTimes(mLocalTime, mUtcTime, toEnd, &mRouteEndTimes);
}

void tNavigationMonitor::_NavigationAlarms(const tNavigationValues& v) {
    tNavigationLinks& links = NavigationLinks();
    const bool demo = links.DemoModeOn();
    const double d = v.mDistance;
    const double x = std::fabs(v.mCrossTrack);
    if (mAlarms.anchorOn) {
        if (!mLatches.anchorRaised && d >= mAlarms.anchorRadius) {
            mLatches.anchorRaised = true;
            links.RaiseAlarm(kAnchorAlarm);
        } else if (mLatches.anchorRaised && d <= 0.9 * mAlarms.anchorRadius) {
            links.ClearAlarm(kAnchorAlarm);
            mLatches.anchorRaised = false;
        }
        return;
    }
    if (!mLatches.offCourseRaised && x >= mAlarms.offCourseLimit && mAlarms.offCourseOn) {
        mLatches.offCourseRaised = true;
        if (!demo) links.RaiseAlarm(kOffCourseAlarm);
    } else if (mLatches.offCourseRaised && x <= 0.9 * mAlarms.offCourseLimit) {
        links.ClearAlarm(kOffCourseAlarm);
        mLatches.offCourseRaised = false;
    }
    if (d <= mAlarms.arrivalDistance) {
        mArrived = 1;
        if (!mLatches.arrivalRaised && mAlarms.arrivalOn) {
            mLatches.arrivalRaised = true;
            mLatches.destinationPassedRaised = true;
            if (!demo) links.RaiseAlarm(kArrivalAlarm);
            const int16_t route = mTarget.GetRouteIndex();
            if (demo && route >= 0 && mTarget.GetRoutePosition() == 13) {
                tDataStorageClient store;
                uint8_t reversed = 0;
                store.GetRouteReversed(route, &reversed);
                store.SetRouteReversed(route, reversed ? 0 : 1);
                mTarget.OnRouteReversed(route);
            }
        }
        if (mTarget.Advance()) {
            mArrived = mPassed = mPassingSuppressed = 0;
            mLatches.arrivalRaised = mLatches.destinationPassedRaised = false;
        }
    } else if (v.mAlongTrack >= 0) {
        mPassingSuppressed = 0;
    } else if (!mPassingSuppressed) {
        mPassed = 1;
        if (!mLatches.destinationPassedRaised && mAlarms.destinationPassedOn) {
            mLatches.destinationPassedRaised = true;
            if (!demo) links.RaiseAlarm(kPassedAlarm);
        }
        if (mTarget.Advance()) {
            mArrived = mPassed = 0;
            mLatches.arrivalRaised = mLatches.destinationPassedRaised = false;
        }
    }
}

void tNavigationMonitor::OnNavigationUpdate(const tNavigationValues& values,
                                            const tPosition& legStart,
                                            const tPosition& legDestination) {
    tNavigationLinks& links = NavigationLinks();
    // Read before the monitor's mutex: window events hold the window manager's mutex while they
    // read the monitor, so the window manager's comes first.
    const int32_t variant = links.InterfaceVariant();
    tNavigationValues v = values;
    double moved = 0.0;
    bool changed = false;
    bool simulated = false;
    {
        tMutexLock lock(mMutex);
        if (v.mDifferentialKind == 0) v.mDifferential = 0;
        if (mRequireDgps) v.mValid = v.mDifferential && v.mValid && v.mThreeD;
        if (v.mPresent) {
            if (mReceiverSilent) links.CloseWindow(1, kUseIndoorsPage);
            mReceiverSilent = 0;
            mSilenceCountdown = 10;
        }
        changed = _Changed(v);
        if (changed) mBroadcast = v;
        if (!v.mSimulated) {
            mLastPosition.position = v.mPosition;
            mLastPosition.altitude = v.mAltitude;
            mLastPosition.course = v.mCourse;
            links.SaveLastPosition(mLastPosition);
        }
        const tNavigationValues previous = mValues;
        const bool previousReal = previous.mValid && !previous.mSimulated;
        const bool receiverValid = v.mValid != 0;
        bool joined = false;
        if (receiverValid || previousReal) {
            v.mValid = 1;  // a lost fix is held until the clock tick's countdown runs out
            if (receiverValid) {
                if (mPowerMode == 0) {
                    mFixLostCountdown = 5;
                } else if (mPowerMode == 2) {
                    mFixLostCountdown = static_cast<int16_t>(mPowerPeriod / 1000 * 3 + 4);
                } else {
                    mFixLostCountdown = 10;
                }
            }
            _FixHandling(v, previous);
            // A fix after a rejected jump is not reached by travel: it starts afresh.
            if (v.mSimulated == previous.mSimulated && previous.mValid && !v.mJumped) {
                moved = previous.mPosition.ApproxDistanceNm(v.mPosition);
                joined = true;
            }
            if (mTrip.Update(v.mSpeed, moved)) links.SaveTripData(mTrip);
        }
        mLastUpdateTick = links.Milliseconds();
        mValues = v;
        mTrail.OnPosition(joined, mValues);
        mMagnetic.SetPosition(v.mPosition);
        if (v.mNavigating && legStart == mTarget.GetLegStart() &&
            legDestination == mTarget.GetLegDestination()) {
            if (!mStopped) mRunning = 1;
            if (variant != 1) {
                _ComputeTimes(v);
                if (!mManOverboard && v.mValid) {
                    _NavigationAlarms(v);
                    links.SaveAlarmLatches(mLatches);
                }
            }
        }
        simulated = mValues.mSimulated != 0;
    }
    if (moved > 0.0 && !simulated) links.AddDistanceTotal(moved);
    if (changed) links.PostEvent(kNavigationEvent);
}

void tNavigationMonitor::OnGpsTime(const tDateTime& utc, const tDateTime& local) {
    tNavigationLinks& links = NavigationLinks();
    // Read before the monitor's mutex: the event generator's mutex comes first.
    const bool keyInputHeld = links.KeyInputHeld();
    {
        tMutexLock lock(mMutex);
        mUtcTime = utc;
        mLocalTime = local;
        if (keyInputHeld) return;
        if (mValues.mValid && mValues.mThreeD) mClockValid = 1;
        if (--mFixLostCountdown <= 0) {
            if (mValues.mValid && !mValues.mSimulated) links.RaiseAlarm(kPositionLost);
            links.MarkFixLost();
            mValues.mDifferential = 0;
            mValues.mValid = 0;
            mFixLostCountdown = 0;
            mTrail.OnPosition(false, mValues);
        }
        if (links.GetUseIndoors()) mSilenceCountdown = 10;
        if (mSilenceCountdown > 0 && --mSilenceCountdown == 0) {
            if (!links.ExternalPortIsGpsSource()) {
                mReceiverSilent = 1;
            } else {
                mSilenceCountdown = 10;
            }
        }
        if (mNoSignalCountdown > 0 && --mNoSignalCountdown == 0 && !mNoSignalAsked &&
            !links.ExternalPortIsGpsSource()) {
            mNoSignalAsked = 1;
            if (!links.GetUseIndoors() && links.AlarmsEnabled())
                links.OpenWindow(1, kUseIndoorsPage);
        }
        int32_t alarms[3];
        const int32_t count = mTimers.Tick(mLocalTime, alarms);
        for (int32_t i = 0; i < count; ++i) links.RaiseAlarm(alarms[i]);
        if (mTrip.Tick(mValues.mValid != 0, mValues.mSpeed)) links.SaveTripData(mTrip);
    }
    links.PaceNmeaOutput();
    links.PostEvent(kTimeEvent);
}

void tNavigationMonitor::OnGpsSatellites(const tGpsSatelliteData& satellites) {
    {
        tMutexLock lock(mMutex);
        mSatellites = satellites;
        for (const tGpsChannel& channel : satellites.mChannels)
            if (channel.mSignal > 0) mNoSignalCountdown = 120;
    }
    NavigationLinks().PostEvent(kSatelliteEvent);
}

void tNavigationMonitor::OnGpsStatus(const tGpsStatusValues& status) {
    {
        tMutexLock lock(mMutex);
        mStatus = status;
    }
    NavigationLinks().PostEvent(kStatusEvent);
}

void tNavigationMonitor::ConnectNavigation() {
    tMutexLock lock(mMutex);
    mTarget.Restore();
    mManOverboard = mTarget.IsManOverboard() ? 1 : 0;
    if (mTarget.IsActive() || mManOverboard) {
        mRunning = 1;
        mStopped = 0;
    }
}

void tNavigationMonitor::ConnectGps() {
    tMutexLock lock(mMutex);
    NavigationLinks().InitReceiverPosition(mLastPosition.position, mLastPosition.altitude);
    mMagnetic.SetTime(0);
    mMagnetic.SetPosition(mLastPosition.position);
}

void tNavigationMonitor::RestoreLastPosition() {
    ::tLastPosition stored;
    tEventGeneratorClient().LoadLastPosition(&stored);
    RestoreLastPosition(stored);
}

void tNavigationMonitor::RestoreLastPosition(const tLastPosition& last) {
    tMutexLock lock(mMutex);
    mLastPosition = last;
    mValues.mPosition = last.position;
    mValues.mAltitude = last.altitude;
    mValues.mCourse = last.course;
}

void tNavigationMonitor::_ResetTargetStateLocked() {
    mRunning = 0;
    mStopped = 1;
    mManOverboard = 0;
    if (mAlarms.anchorOn) {
        mAlarms.anchorOn = false;
        NavigationLinks().SaveGpsAlarms(mAlarms);
    }
}

void tNavigationMonitor::ResetTargetState() {
    tMutexLock lock(mMutex);
    _ResetTargetStateLocked();
}

// With the mutex held: the monitor's side of every go-to.
void tNavigationMonitor::_BeginGoTo(bool clearLatches) {
    _ResetTargetStateLocked();
    mArrived = mPassed = mPassingSuppressed = 0;
    const bool latch = !clearLatches;
    mLatches = tAlarmLatches{latch, latch, latch, latch};
    NavigationLinks().SaveAlarmLatches(mLatches);
    mStopped = 0;
}

void tNavigationMonitor::_Refresh() { NavigationLinks().RefreshNavigationDisplays(); }

bool tNavigationMonitor::GoToWaypoint(int16_t number) {
    tPosition present;
    {
        tMutexLock lock(mMutex);
        _BeginGoTo(true);
        present = mValues.mPosition;
    }
    const bool ok = mTarget.GoToWaypoint(number, present, false);
    _Refresh();
    return ok;
}

bool tNavigationMonitor::GoToManOverboardWaypoint(int16_t number) {
    tPosition present;
    {
        tMutexLock lock(mMutex);
        _BeginGoTo(false);
        mManOverboard = 1;
        present = mValues.mPosition;
    }
    const bool ok = mTarget.GoToWaypoint(number, present, true);
    _Refresh();
    return ok;
}

void tNavigationMonitor::GoToCursor(const tPosition& position) {
    tPosition present;
    {
        tMutexLock lock(mMutex);
        _BeginGoTo(true);
        present = mValues.mPosition;
    }
    mTarget.GoToPosition(position, present, _Text(kCursorText), tNavigationState::kCursorSymbol,
                         false);
    _Refresh();
}

void tNavigationMonitor::GoToPosition(const tPosition& position, const tString& name) {
    tPosition present;
    {
        tMutexLock lock(mMutex);
        _BeginGoTo(true);
        present = mValues.mPosition;
    }
    mTarget.GoToPosition(position, present, name, tNavigationState::kCursorSymbol, false);
    _Refresh();
}

void tNavigationMonitor::GoToAnchor() {
    tPosition present;
    {
        tMutexLock lock(mMutex);
        _BeginGoTo(false);
        mLatches.anchorRaised = false;
        NavigationLinks().SaveAlarmLatches(mLatches);
        present = mValues.mPosition;
    }
    mTarget.GoToPosition(present, present, _Text(kAnchorText), tNavigationState::kAnchorSymbol,
                         true);
    _Refresh();
}

bool tNavigationMonitor::GoToMapItem(const tCountedHandle& item) {
    tPosition present;
    tString name;
    tPosition at;
    bool found = false;
    {
        tMutexLock lock(mMutex);
        _BeginGoTo(true);
        present = mValues.mPosition;
        found = NavigationLinks().GetMapItem(item, &name, &at);
    }
    if (found) {
        name.ReplaceCell(tChar16::Make('\r'), tChar16::Make(' '));
        name.ReplaceCell(tChar16::Make('\n'), tChar16::Make(' '));
        mTarget.GoToMapItem(at, present, name);
    }
    _Refresh();
    return found;
}

bool tNavigationMonitor::StartRouteNavigation(int16_t route, int16_t start, bool findNearest,
                                              bool fromStart, bool passingSuppressed) {
    tPosition present;
    {
        tMutexLock lock(mMutex);
        _BeginGoTo(true);
        mPassingSuppressed = passingSuppressed ? 1 : 0;
        present = mValues.mPosition;
    }
    const bool ok = mTarget.StartRoute(route, start, findNearest, present, fromStart);
    _Refresh();
    return ok;
}

void tNavigationMonitor::CancelNavigation() {
    {
        tMutexLock lock(mMutex);
        mTarget.Stop();
        _ResetTargetStateLocked();
    }
    _Refresh();
}

void tNavigationMonitor::OnRouteWaypointInserted(int16_t route, int16_t position) {
    {
        tMutexLock lock(mMutex);
        mTarget.OnRouteWaypointInserted(route, position);
    }
    _Refresh();
}

void tNavigationMonitor::OnRouteWaypointRemoved(int16_t route, int16_t position) {
    {
        tMutexLock lock(mMutex);
        if (mTarget.OnRouteWaypointRemoved(route, position)) _ResetTargetStateLocked();
    }
    _Refresh();
}

void tNavigationMonitor::OnRouteDeleted(int16_t route) {
    {
        tMutexLock lock(mMutex);
        if (mTarget.OnRouteDeleted(route)) _ResetTargetStateLocked();
    }
    _Refresh();
}

void tNavigationMonitor::OnAllRoutesDeleted() {
    {
        tMutexLock lock(mMutex);
        if (mTarget.OnAllRoutesDeleted()) _ResetTargetStateLocked();
    }
    _Refresh();
}

void tNavigationMonitor::OnAllWaypointsDeleted() {
    {
        tMutexLock lock(mMutex);
        if (mTarget.OnAllWaypointsDeleted()) _ResetTargetStateLocked();
    }
    _Refresh();
}

void tNavigationMonitor::OnWaypointDeleted(int16_t number) {
    {
        tMutexLock lock(mMutex);
        if (mTarget.OnWaypointDeleted(number)) _ResetTargetStateLocked();
    }
    _Refresh();
}

void tNavigationMonitor::OnRouteReversed(int16_t route) {
    tMutexLock lock(mMutex);
    mTarget.OnRouteReversed(route);
}

void tNavigationMonitor::OnWaypointChanged(int16_t number) {
    tMutexLock lock(mMutex);
    mTarget.OnWaypointChanged(number);
}

void tNavigationMonitor::OnWaypointRenamed(int16_t number, const tString& name) {
    tMutexLock lock(mMutex);
    mTarget.OnWaypointRenamed(number, name);
}

void tNavigationMonitor::ApplyGpsAlarms(const tGpsAlarms& alarms) {
    tMutexLock lock(mMutex);
    if (mAlarms.anchorOn && !alarms.anchorOn) {
        mTarget.Stop();
        mAlarms.anchorOn = false;  // already off: nothing more to save
        _ResetTargetStateLocked();
        _Refresh();
    }
    mAlarms = alarms;
}

void tNavigationMonitor::ApplyAlarmLatches(const tAlarmLatches& latches) {
    tMutexLock lock(mMutex);
    mLatches = latches;
}

void tNavigationMonitor::ApplyRequireDgps(bool on) {
    tMutexLock lock(mMutex);
    mRequireDgps = on ? 1 : 0;
}

void tNavigationMonitor::ApplyShowWaasAlarm(bool on) {
    tMutexLock lock(mMutex);
    mShowWaas = on ? 1 : 0;
}

void tNavigationMonitor::ApplyPowerSettings(int32_t mode, int32_t periodMs) {
    tMutexLock lock(mMutex);
    mPowerMode = mode;
    mPowerPeriod = periodMs;
}

void tNavigationMonitor::Step() {
    tNavigationLinks& links = NavigationLinks();
    if (links.PcLinkBlockMode()) return;
    bool rerun = false;
    {
        tMutexLock lock(mMutex);
        mStep.ReplayTick();
        rerun = mStep.AlarmTick(mValues.mSimulated != 0, links.DemoModeOn());
    }
    // The demo runs without the monitor's mutex; the event generator leaves its own around it.
    if (rerun) links.RunDemoMode();
}

void tNavigationMonitor::StartTrailReplay(int16_t trail) {
    tMutexLock lock(mMutex);
    mStep.StartTrailReplay(trail);
}

void tNavigationMonitor::SendNmeaOutput(int32_t flags) {
    if (flags == 0) return;
    tMutexLock lock(mMutex);
    tNmeaOutputInputs in;
    in.mValues = mValues;
    // The time of the fix the sentences report: the round goes out at a later clock second
    // than the receiver's epoch. A fix without an epoch time (the simulator's) takes the clock's.
    in.mUtc = mValues.mFixTime >= 0 ? tDateTime(mValues.mFixTime) : mUtcTime;
    in.mSatellites = mSatellites;
    in.mStatus = mStatus;
    in.mDeclination = mMagnetic.Declination();
    in.mArrived = mArrived != 0;
    in.mPassed = mPassed != 0;
    in.mOriginRoutePosition = mTarget.GetOriginRoutePosition();
    in.mRoutePosition = mTarget.GetRoutePosition();
    in.mLegDestination = mTarget.GetLegDestination();
    NavigationLinks().SendNmeaOutput(flags, in);
}

void tNavigationMonitor::LoadAllSettings() {
    tEventGeneratorClient client;
    tGpsAlarmSettings alarms;
    client.LoadGpsAlarmSettings(&alarms);
    if (alarms.offCourseLimit < 0.001 || alarms.offCourseLimit > 20.0) alarms.offCourseLimit = 1.0;
    client.SaveGpsAlarmSettings(alarms);
    tTripCalculatorSettings calculator;
    client.LoadTripCalculator(&calculator);
    client.SaveTripCalculator(calculator);
    tTripData trip;
    client.LoadTripData(&trip);
    client.SaveTripData(trip);
    tNavigationAlarmLatches latches;
    client.LoadNavigationAlarmLatches(&latches);
    client.SaveNavigationAlarmLatches(latches);
    tTrailOptions trail;
    client.LoadTrailOptions(&trail);
    client.SaveTrailOptions(trail);
    tDownTimerSettings down;
    client.LoadDownTimer(&down);
    down.running = false;
    client.SaveDownTimer(down);
    tUpTimerSettings up;
    client.LoadUpTimer(&up);
    up.running = false;
    client.SaveUpTimer(up);
    tAlarmClockSettings clock;
    client.LoadAlarmClock(&clock);
    client.SaveAlarmClock(clock);
    bool requireDgps = false;
    client.LoadRequireDgps(&requireDgps);
    client.SaveRequireDgps(requireDgps);
    bool showWaas = false;
    client.LoadShowWaasAlarm(&showWaas);
    client.SaveShowWaasAlarm(showWaas);

    // Applied here too, so the monitor holds them whether or not its hooks are registered.
    tTrailRecorder::tOptions options;
    options.mRecording = trail.recordingOn ? 1 : 0;
    options.mMode = trail.recordingMode;
    options.mInterval = trail.timeInterval;
    options.mDistance = trail.distanceInterval;
    mTrail.SetOptions(options);
    tMutexLock lock(mMutex);
    mAlarms = alarms;
    mTrip.Apply(calculator.on, calculator.speedThreshold);
    mTrip.mMovingTime = trip.movingTime;
    mTrip.mDistanceTotal = trip.distanceTotal;
    mTrip.mTripDistance = trip.tripDistance;
    mTrip.mMaximumSpeed = trip.maximumSpeed;
    mTrip.mSamples = trip.speedSamples;
    mTrip.mAverageSpeed = trip.averageSpeed;
    mLatches = latches;
    mTimers.ApplyDownTimer(false, down.alarmOn, down.start);
    mTimers.ApplyUpTimer(false, up.alarmOn, up.alarmTime);
    mTimers.ApplyAlarmClock(clock.on, clock.second, clock.minute, clock.hour);
    mTimers.StopAll();
    mRequireDgps = requireDgps ? 1 : 0;
    mShowWaas = showWaas ? 1 : 0;
}

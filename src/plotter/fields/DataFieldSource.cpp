#include "plotter/fields/DataFieldSource.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "host/ProductModel.h"
#include "kernel/KernelMutex.h"
#include "windows/registry/WindowManager.h"
#include "windows/registry/WindowManagerProduct.h"

namespace {

tDataFieldSource gDefaultSource;
// Tests may register a source while the unit's tasks read it.
std::atomic<tDataFieldSource*> gSource{&gDefaultSource};

void _CopyTimes(const tNavigationMonitor::tTimes& times, tDateTime* local, tDateTime* utc,
                int32_t* timeToGo) {
    *local = times.mArrivalLocal;
    *utc = times.mArrivalUtc;
    *timeToGo = times.mValid ? times.mTimeToGo.ToSeconds() : tNavigationMonitor::kMaxTimeToGo;
}

}  // namespace

void tDataFieldSource::ReadNavigation(tDataFieldNavigation* out) {
    // EventGenerator's mutex comes before the monitor's, so the blink phase is read first.
    out->blinkPhase = EventGenerator().BlinkPhase();
    out->odometer = EventGenerator().DistanceTotal();
    tNavigationMonitor& monitor = NavigationMonitor();
    const tNavigationState state = monitor.Target().GetState();
    tMutexLock lock(monitor.Mutex());
    out->values = monitor.mValues;
    out->localTime = monitor.mLocalTime;
    out->utcTime = monitor.mUtcTime;
    out->timeValid = monitor.mClockValid;
    _CopyTimes(monitor.mLegTimes, &out->legArrivalLocal, &out->legArrivalUtc, &out->legTimeToGo);
    _CopyTimes(monitor.mRouteEndTimes, &out->routeArrivalLocal, &out->routeArrivalUtc,
               &out->routeTimeToGo);
    out->routeDistance = monitor.mDistanceToRouteEnd.load();
    out->tripValid = monitor.mTrip.mOn;
    out->tripSeconds = monitor.mTrip.mMovingTime;
    out->tripDistance = monitor.mTrip.mTripDistance;
    out->averageSpeed = monitor.mTrip.mAverageSpeed;
    out->maximumSpeed = monitor.mTrip.mMaximumSpeed;
    out->anchorAlarm = monitor.mAlarms.anchorOn;
    out->offCourseLimit = monitor.mAlarms.offCourseLimit;
    out->courseLineOff = state.mAnchor;
    out->targetName = state.mDestinationName;
    out->magnetic = monitor.mMagnetic;
    out->satellites = monitor.mSatellites;
}

void tDataFieldSource::ReadSensors(tDataFieldSensors* out) {
    out->blinkPhase = EventGenerator().BlinkPhase();
    const tSensorCalibration sensors = EventGenerator().SensorCalibration();
    out->compassCalibrated = sensors.calibrated;
    out->compassHeading = sensors.compassHeading;
    // The unit keeps no barometric altitude, so only the pressure history can hold samples.
    const int32_t pressureSamples = static_cast<int32_t>(std::size(sensors.pressureHistory));
    out->pressureCount = std::clamp(sensors.sampleCount, 0, pressureSamples);
    std::copy_n(sensors.pressureHistory, out->pressureCount, out->pressureSamples);
    std::copy_n(sensors.historyTimes, tDataFieldSensors::kHistorySize, out->sampleTimes);
    out->altitudeCount = 0;
    out->pressure = sensors.presentPressure > 0.0 ? sensors.presentPressure : 3000.0;
    out->baroAltitudeValid = 0;
    out->battery = HostBatteryVoltage() / 10;  // millivolts
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock lock(monitor.Mutex());
    out->course = monitor.mValues.mCourse;
    out->magnetic = monitor.mMagnetic;
}

int32_t tDataFieldSource::InterfaceVariant() { return TheWindowManager().InterfaceModes().variant; }

bool tDataFieldSource::HasSensors() { return ProductFlags().hasSensors; }

bool tDataFieldSource::HasVoltage() { return ProductHasVoltage() != 0; }

int32_t tDataFieldSource::ProductKind() { return ProductFlags().kind; }

double tDataFieldSource::PositionError() {
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock lock(monitor.Mutex());
    return monitor.mValues.mPositionError;
}

tDataFieldSource& DataFieldSource() { return *gSource.load(); }

void RegisterDataFieldSource(tDataFieldSource* source) {
    gSource.store(source ? source : &gDefaultSource);
}

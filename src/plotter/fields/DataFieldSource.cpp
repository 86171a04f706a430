#include "plotter/fields/DataFieldSource.h"

#include <algorithm>
#include <atomic>

#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "host/ProductModel.h"
#include "kernel/tasks/KernelMutex.h"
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
    out->operatingSeconds = EventGenerator().OperatingSeconds();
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
    // Products without the sensors read no pressure and no altitude.
    const tBarometerState barometer = EventGenerator().Barometer();
    out->pressure = barometer.pressure;
    out->baroAltitudeValid = barometer.altitudeValid ? 1 : 0;
    out->baroAltitude = barometer.altitude;
    out->pressureCount = barometer.pressureCount;
    std::copy_n(barometer.pressureSamples, barometer.pressureCount, out->pressureSamples);
    out->altitudeCount = barometer.altitudeCount;
    std::copy_n(barometer.altitudeSamples, barometer.altitudeCount, out->altitudeSamples);
    std::copy_n(barometer.sampleTimes, barometer.altitudeCount, out->sampleTimes);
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

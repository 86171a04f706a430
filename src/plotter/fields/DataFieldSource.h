// Where the data-field formatters read the system state: a copy of what the navigation
// monitor publishes, taken under its mutex, and a copy of EventGenerator's sensor values, taken
// under EventGenerator's mutex. The default source reads the running unit; tests register one
// of their own.
#pragma once

#include <cstdint>

#include "base/geo/MagneticModel.h"
#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "events/navigation/NavigationLinks.h"

// The navigation monitor's values, copied in one reading under its mutex.
struct tDataFieldNavigation {
    tNavigationValues values;
    uint8_t blinkPhase = 1;  // EventGenerator's, read just before the monitor's mutex
    tDateTime localTime;
    tDateTime utcTime;
    uint8_t timeValid = 0;
    // Leg and route end: arrival times and time to go (seconds, capped at 360000).
    tDateTime legArrivalLocal, legArrivalUtc;
    int32_t legTimeToGo = 360000;
    tDateTime routeArrivalLocal, routeArrivalUtc;
    int32_t routeTimeToGo = 360000;
    double routeDistance = 0.0;  // nautical miles
    uint8_t tripValid = 0;
    int32_t tripSeconds = 0;
    double tripDistance = 0.0;  // nautical miles
    double odometer = 0.0;      // nautical miles
    double averageSpeed = 0.0;  // knots
    double maximumSpeed = 0.0;  // knots
    uint32_t operatingSeconds = 0;
    uint8_t anchorAlarm = 0;
    double offCourseLimit = 0.2;  // nautical miles
    uint8_t courseLineOff = 0;    // the target has no course line
    tString targetName;
    tMagneticModel magnetic;
    tGpsSatelliteData satellites;  // the last satellite notice
};

// EventGenerator's sensor values, copied under its mutex.
struct tDataFieldSensors {
    uint8_t blinkPhase = 1;
    uint8_t compassCalibrated = 0;
    int32_t compassHeading = 0;  // whole degrees
    double course = 0.0;       // the fix's course, radians
    double pressure = 3000.0;  // inches Hg; 3000 means no reading
    uint8_t baroAltitudeValid = 0;
    double baroAltitude = 0.0;  // feet
    int32_t battery = 0;        // hundredths of a volt
    tMagneticModel magnetic;    // the navigation monitor's
    // The hourly histories, newest first: pressure in millibars, barometric altitude in feet,
    // and the samples' time stamps in seconds since 1992.
    static constexpr int32_t kHistorySize = 24;
    int32_t pressureCount = 0;
    double pressureSamples[kHistorySize] = {};
    int32_t altitudeCount = 0;
    int32_t altitudeSamples[kHistorySize] = {};
    uint32_t sampleTimes[kHistorySize] = {};
    int32_t weatherKind = -1;  // 0..4; other values: no weather known
};

class tDataFieldSource {
public:
    virtual ~tDataFieldSource() = default;
    virtual void ReadNavigation(tDataFieldNavigation* out);
    virtual void ReadSensors(tDataFieldSensors* out);
    // The window manager's interface variant and the product's flags.
    virtual int32_t InterfaceVariant();
    virtual bool HasSensors();
    virtual bool HasVoltage();
    virtual int32_t ProductKind();
    // The navigation monitor's fix copy, its position error in feet, and the blink phase.
    virtual double PositionError();
};

tDataFieldSource& DataFieldSource();
// Null restores the default. The object must outlive its registration.
void RegisterDataFieldSource(tDataFieldSource* source);

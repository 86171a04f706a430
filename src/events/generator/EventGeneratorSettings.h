// The settings records EventGenerator and its navigation monitor own, in memory, with their
// defaults and stored forms (sub-entry 0 of each id, little-endian stream values; distances in
// nautical miles, speeds in knots). The client's load and save pairs read and write them.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"

class tStream;

enum tEventGeneratorRecord : int32_t {
    kStoredDoubleRecord = 13,
    kGpsAlarmRecord = 24,
    kLastPositionRecord = 25,
    kActiveTrailRecord = 33,
    kUpTimerRecord = 38,
    kDownTimerRecord = 39,
    kAlarmClockRecord = 40,
    kTripCalculatorRecord = 41,
    kTripDataRecord = 42,
    kTrailOptionsRecord = 43,
    kRequireDgpsRecord = 65,
    kNavigationAlarmLatchRecord = 76,
    kShowWaasAlarmRecord = 83,
    kDemoModeRecord = 85,
    kOdometerRecord = 86,
    kDefaultSymbolRecord = 89,
    kEightBytesRecord = 96,
    kSensorCalibrationRecord = 99,
    kMapPageOptionRecord = 100,
};

// 0.2 and 0.1 statute miles in nautical miles; five statute miles per hour in knots.
inline constexpr double kTwoTenthsMileNm = 0.1737952483806646;
inline constexpr double kTenthMileNm = 0.0868976241903323;
inline constexpr double kFiveMphKnots = 4.344881209516615;

struct tGpsAlarmSettings {  // record 24
    bool anchorOn = false;
    double anchorRadius = kTwoTenthsMileNm;
    bool arrivalOn = true;
    double arrivalDistance = kTenthMileNm;
    bool offCourseOn = true;
    double offCourseLimit = kTwoTenthsMileNm;
    bool destinationPassedOn = true;
};

struct tLastPosition {  // record 25
    tPosition position;
    double altitude = 0.0;  // feet
    double course = 0.0;    // radians
};

// The position and altitude every model starts from, and what an unusable record becomes.
inline constexpr tPosition kCommonDefaultPosition{0.8984257408, -0.0000130899694};
inline constexpr double kCommonDefaultAltitude = 700.0;
// The defaults of record 25 for the product kind (0..4).
tLastPosition DefaultLastPosition(int32_t productKind);

struct tUpTimerSettings {  // record 38
    bool running = false;
    bool alarmOn = true;
    int32_t alarmTime = 60;  // seconds
};

struct tDownTimerSettings {  // record 39
    bool running = false;
    bool alarmOn = true;
    int32_t start = 60;  // seconds
};

struct tAlarmClockSettings {  // record 40
    bool on = false;
    int16_t second = 0;
    int16_t minute = 0;
    int16_t hour = 0;
};

struct tTripCalculatorSettings {  // record 41
    bool on = true;
    double speedThreshold = kFiveMphKnots;
};

struct tTripData {           // record 42
    int32_t movingTime = 0;  // seconds
    double distanceTotal = 0.0;
    double tripDistance = 0.0;
    double maximumSpeed = 0.0;
    int32_t speedSamples = 0;
    double averageSpeed = 0.0;
};

struct tTrailOptions {  // record 43
    bool recordingOn = true;
    int32_t recordingMode = 0;  // 0 automatic, 1 by time, 2 by distance
    int32_t timeInterval = 3;   // seconds
    double distanceInterval = kTenthMileNm;
};

struct tNavigationAlarmLatches {  // record 76
    bool anchorRaised = false;
    bool offCourseRaised = false;
    bool arrivalRaised = false;
    bool destinationPassedRaised = false;
};

struct tOdometer {  // record 86
    double distanceTotal = 0.0;
    uint32_t counter = 0;
};

inline constexpr int32_t kDefaultWaypointSymbol = 10000;  // record 89
inline constexpr int32_t kDefaultMapPageOption = 80;      // record 100

// The barometer's hourly histories.
inline constexpr double kNoPressureReading = 3000.0;  // inches Hg
inline constexpr int32_t kPressureSamples = 22;
inline constexpr int32_t kAltitudeSamples = 24;

// Record 99: the compass and barometric altimeter values. Only the stored order is fixed:
// bool; int32 x5; bool; int32; double x3; int16 x2; uint32; double x24; uint32 x24; int32 x24.
struct tSensorCalibration {
    uint8_t compassOn = 1;
    int32_t compassHeading = 0;    // whole degrees
    int32_t compassRefreshMs = 0;  // compass refresh interval
    int32_t knownAltitude = 0;     // feet, of the last altitude calibration
    int32_t compassOffset = 0;
    int32_t compassScale = 0;
    uint8_t calibrated = 0;
    int32_t sampleCount = 0;       // hourly barometer samples in the histories
    double presentPressure = 0.0;  // inHg; 0 (or 3000) when there is no reading
    double temperature = 0.0;      // degrees Celsius
    double pressureRange = 3000.0;
    int16_t compassX = 0;
    int16_t compassY = 0;
    uint32_t historyStart = 0;
    double seaLevelPressure = 0.0;     // hPa
    double seaLevelTemperature = 0.0;  // kelvin
    double pressureHistory[kPressureSamples] = {};   // millibars, newest first
    uint32_t historyTimes[kAltitudeSamples] = {};    // seconds since 1992
    int32_t altitudeHistory[kAltitudeSamples] = {};  // feet; 0 where the altitude was not valid
};

// The barometer read from the live copy of record 99. Pressure samples are millibars, altitude
// samples feet, time stamps seconds since 1992, all newest first; one hourly step takes one of
// each. Statistics: pressure minimum, maximum and average in inches Hg, then altitude minimum,
// maximum and average in feet (0 without samples).
struct tBarometerState {
    double pressure = kNoPressureReading;  // inches Hg
    bool altitudeValid = false;
    int32_t altitude = 0;  // feet
    int32_t pressureCount = 0;
    double pressureSamples[kPressureSamples] = {};
    int32_t altitudeCount = 0;
    int32_t altitudeSamples[kAltitudeSamples] = {};
    uint32_t sampleTimes[kAltitudeSamples] = {};
    double statistics[6] = {};
};

// Stream forms. A read leaves the fields it could not read as they were and reports, through
// the stream's end-of-data flag, that the record was short.
void WriteGpsAlarmSettings(tStream& stream, const tGpsAlarmSettings& value);
void ReadGpsAlarmSettings(tStream& stream, tGpsAlarmSettings* value);
void WriteLastPosition(tStream& stream, const tLastPosition& value);
void ReadLastPosition(tStream& stream, tLastPosition* value);
void WriteUpTimerSettings(tStream& stream, const tUpTimerSettings& value);
void ReadUpTimerSettings(tStream& stream, tUpTimerSettings* value);
void WriteDownTimerSettings(tStream& stream, const tDownTimerSettings& value);
void ReadDownTimerSettings(tStream& stream, tDownTimerSettings* value);
void WriteAlarmClockSettings(tStream& stream, const tAlarmClockSettings& value);
void ReadAlarmClockSettings(tStream& stream, tAlarmClockSettings* value);
void WriteTripCalculatorSettings(tStream& stream, const tTripCalculatorSettings& value);
void ReadTripCalculatorSettings(tStream& stream, tTripCalculatorSettings* value);
void WriteTripData(tStream& stream, const tTripData& value);
void ReadTripData(tStream& stream, tTripData* value);
void WriteTrailOptions(tStream& stream, const tTrailOptions& value);
void ReadTrailOptions(tStream& stream, tTrailOptions* value);
void WriteNavigationAlarmLatches(tStream& stream, const tNavigationAlarmLatches& value);
void ReadNavigationAlarmLatches(tStream& stream, tNavigationAlarmLatches* value);
void WriteOdometer(tStream& stream, const tOdometer& value);
void ReadOdometer(tStream& stream, tOdometer* value);
// Record 99 without the flag byte a save appends.
void WriteSensorCalibration(tStream& stream, const tSensorCalibration& value);
void ReadSensorCalibration(tStream& stream, tSensorCalibration* value);

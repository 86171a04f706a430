// The sensor image of tEventGenerator (settings record 99): the barometric altimeter's
// calibration, the altitude of the present pressure, the hourly histories, the seconds of
// operation, and the numeric helpers of the sensor displays.
#include <algorithm>
#include <cmath>

#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorHooks.h"

namespace {

constexpr double kKelvinOffset = 273.15;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kLapseRate = 0.0065;  // kelvin per metre
constexpr double kHectopascalsPerInHg = 33.8638815789;
constexpr double kBarometricExponent = -5.2558774;
constexpr uint32_t kSampleSpacing = 3600;  // seconds between the hourly samples
constexpr int32_t kFeetLimit = 1000000;    // beyond any altitude a barometer can read

// Whether the image holds a pressure reading: a PC has no barometer, so only record 99 gives
// one, and the record is outside input.
bool _Reading(double inHg) {
    return std::isfinite(inHg) && inHg > 0.0 && inHg != kNoPressureReading;
}

// Days of the year before each month, no leap day.
constexpr int32_t kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

void tEventGenerator::ApplySensorCalibration(const tSensorCalibration& record) {
    tMutexLock lock(mMutex);
    mSensors = record;
    _BarometerStatistics();
}

tSensorCalibration tEventGenerator::SensorCalibration() {
    tMutexLock lock(mMutex);
    return mSensors;
}

void tEventGenerator::SetCompassRefreshInterval(int32_t milliseconds) {
    tMutexLock lock(mMutex);
    mSensors.compassRefreshMs = milliseconds;
}

void tEventGenerator::CalibrateAltitude(int32_t knownAltitudeFeet) {
    tMutexLock lock(mMutex);
    const double temperature = mSensors.temperature + kKelvinOffset;
    const double seaLevelTemperature =
        temperature + knownAltitudeFeet * kMetresPerFoot * kLapseRate;
    mSensors.knownAltitude = knownAltitudeFeet;
    mSensors.seaLevelTemperature = seaLevelTemperature;
    mSensors.seaLevelPressure = mSensors.presentPressure * kHectopascalsPerInHg *
                                std::pow(temperature / seaLevelTemperature, kBarometricExponent);
    mSensors.calibrated = 1;
    tEventGeneratorClient().SaveSensorCalibration(mSensors);
    mEnvironment.commitSettingsRecord(kSensorCalibrationRecord);
}

double StandardAtmosphereAltitude(double pressureInHg, double seaLevelPressureHpa,
                                  double seaLevelTemperatureK) {
    const double ratio = pressureInHg * kHectopascalsPerInHg / seaLevelPressureHpa;
    const double metres =
        seaLevelTemperatureK / kLapseRate * (1.0 - std::pow(ratio, 1.0 / -kBarometricExponent));
    return metres / kMetresPerFoot;
}

tBarometerState tEventGenerator::Barometer() {
    tMutexLock lock(mMutex);
    tBarometerState out;
    if (!mEnvironment.hasSensors()) return out;
    const tSensorCalibration& s = mSensors;
    if (_Reading(s.presentPressure)) out.pressure = s.presentPressure;
    if (out.pressure != kNoPressureReading && std::isfinite(s.seaLevelPressure) &&
        s.seaLevelPressure > 0.0 && std::isfinite(s.seaLevelTemperature) &&
        s.seaLevelTemperature > 0.0) {
        const double feet =
            StandardAtmosphereAltitude(out.pressure, s.seaLevelPressure, s.seaLevelTemperature);
        if (std::isfinite(feet) && std::fabs(feet) < kFeetLimit) {
            out.altitudeValid = true;
            out.altitude = static_cast<int32_t>(std::lround(feet));
        }
    }
    out.pressureCount = std::clamp(s.sampleCount, 0, kPressureSamples);
    out.altitudeCount = std::clamp(s.sampleCount, 0, kAltitudeSamples);
    std::copy_n(s.pressureHistory, out.pressureCount, out.pressureSamples);
    std::copy_n(s.altitudeHistory, out.altitudeCount, out.altitudeSamples);
    std::copy_n(s.historyTimes, out.altitudeCount, out.sampleTimes);
    std::copy_n(mSensorStatistics, 6, out.statistics);
    return out;
}

void tEventGenerator::ClearBarometerSamples() {
    tMutexLock lock(mMutex);
    mSensors.sampleCount = 0;
    _BarometerStatistics();
    tEventGeneratorClient().SaveSensorCalibration(mSensors);
    mEnvironment.commitSettingsRecord(kSensorCalibrationRecord);
}

uint32_t tEventGenerator::OperatingSeconds() {
    tMutexLock lock(mMutex);
    return mOperatingSeconds;
}

void tEventGenerator::_StepSecond() {
    ++mOperatingSeconds;
    if (!mEnvironment.hasSensors() || !_Reading(mSensors.presentPressure)) return;
    int32_t now = 0;
    bool known = false;
    ForEachEventGeneratorHooks([&](tEventGeneratorHooks& hooks) {
        if (!known) known = hooks.LocalClock(&now);
    });
    if (!known) return;
    const tSensorCalibration& s = mSensors;
    const uint32_t newest = s.historyTimes[0];
    // A clock set back restarts the spacing from the new time.
    if (s.sampleCount > 0 && static_cast<uint32_t>(now) - newest < kSampleSpacing &&
        static_cast<uint32_t>(now) >= newest)
        return;
    _SampleBarometer(now);
}

void tEventGenerator::_SampleBarometer(int32_t now) {
    tSensorCalibration& s = mSensors;
    std::copy_backward(s.pressureHistory, s.pressureHistory + kPressureSamples - 1,
                       s.pressureHistory + kPressureSamples);
    std::copy_backward(s.altitudeHistory, s.altitudeHistory + kAltitudeSamples - 1,
                       s.altitudeHistory + kAltitudeSamples);
    std::copy_backward(s.historyTimes, s.historyTimes + kAltitudeSamples - 1,
                       s.historyTimes + kAltitudeSamples);
    const tBarometerState present = Barometer();
    s.pressureHistory[0] = present.pressure * kHectopascalsPerInHg;
    s.altitudeHistory[0] = present.altitudeValid ? present.altitude : 0;
    s.historyTimes[0] = static_cast<uint32_t>(now);
    s.sampleCount = std::clamp(s.sampleCount + 1, 1, kAltitudeSamples);
    _BarometerStatistics();
    // Kept across power cycles with the record; the next commit of the store writes it.
    tEventGeneratorClient().SaveSensorCalibration(s);
}

void tEventGenerator::_BarometerStatistics() {
    const int16_t pressures =
        static_cast<int16_t>(std::clamp(mSensors.sampleCount, 0, kPressureSamples));
    const int16_t altitudes =
        static_cast<int16_t>(std::clamp(mSensors.sampleCount, 0, kAltitudeSamples));
    double* statistics = mSensorStatistics;
    std::fill_n(statistics, 6, 0.0);
    if (pressures > 0) {
        statistics[0] = statistics[1] = mSensors.pressureHistory[0];
        double sum = 0.0;
        for (int16_t i = 0; i < pressures; ++i) {
            const double mb = mSensors.pressureHistory[i];
            sum += mb;
            statistics[0] = std::min(statistics[0], mb);
            statistics[1] = std::max(statistics[1], mb);
        }
        statistics[2] = sum / pressures;
        for (int32_t i = 0; i < 3; ++i) statistics[i] /= kHectopascalsPerInHg;
    }
    if (altitudes > 0) {
        statistics[3] = statistics[4] = mSensors.altitudeHistory[0];
        ArrayMinMaxSum(mSensors.altitudeHistory, altitudes, &statistics[3], &statistics[4],
                       &statistics[5]);
    }
}

void ArrayMinMaxSum(const int32_t* values, int16_t count, double* min, double* max, double* mean) {
    double sum = 0.0;
    for (int16_t i = 0; i < count; ++i) {
        const double value = values[i];
        sum += value;
        if (value > *max) *max = value;
        if (value < *min) *min = value;
    }
    *mean = sum / count;
}

bool SecondsSince1992(int16_t seconds, int16_t minutes, int16_t hours, int16_t day, int16_t month,
                      int16_t year, int32_t* result) {
    if (month < 0 || month > 12) return false;
    const int64_t years = year - 1992;
    const int64_t days = 365 * years + years / 4;
    const int64_t dayOfYear = month == 0 ? day : day + kDaysBeforeMonth[month - 1];
    // The count wraps like the 32-bit result it is.
    *result = static_cast<int32_t>(((dayOfYear * 24 + hours) * 60 + minutes) * 60 + seconds +
                                   days * 86400);
    return true;
}

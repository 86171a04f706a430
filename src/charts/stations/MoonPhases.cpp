/*
 * Finds the times of the Moon's quarters from a mean lunation corrected by sine and cosine terms,
 * and searches them around a given moment. PreviousPhase and NextPhase take seconds since 1970,
 * work in Julian days, estimate a starting lunation from the mean month and step through MoonPhase
 * in time order. SpringNeapFraction runs both searches on the same moment and turns the distances
 * into a ratio.
 */
#include "charts/stations/MoonPhases.h"

#include <cmath>

#include "charts/engine/ChartTableTrig.h"

namespace {

constexpr double kLunationBase = 2415020.75933;
constexpr double kSynodicMonth = 29.53058868;
constexpr double kMeanSynodic = 29.530589;
constexpr double kJulian1900 = 2415020.5;
constexpr double kJulian1970 = 2440587.5;
constexpr double kSecondsPerDay = 86400;
constexpr int32_t kMostLunations = 5;
constexpr double kDegrees = 0.017453292519943295;
constexpr tChartStatus kNoPhase = 0x1001d;

bool _Counts(int32_t type, bool principalOnly) {
    return !principalOnly || type == kMoonNew || type == kMoonFull;
}

double _DaysUp(double seconds) { return std::ceil(seconds / kSecondsPerDay); }

}  // namespace

double MoonPhase(double lunation, int32_t type) {
    FillSineTable();
    // The phase type adds quarters of a lunation, so lunation 10 with type 3 gives k = 10.75 and
    // one formula serves all four phases.
    const double k = lunation + type / 4.0;
    const double t = k / 1236.85;
    double jd = kLunationBase + kSynodicMonth * k + 0.0001178 * t * t -
                0.000000155 * t * t * t +
                0.00033 * TableSin((166.56 + 132.87 * t - 0.009173 * t * t) * kDegrees);
    const double m = 6.2696444 + 0.507984294 * k;
    const double mp = 5.3413366 + 6.73377553 * k;
    const double f = 0.3716634 + 6.818486628 * k;
    if (type == kMoonNew || type == kMoonFull) {
        jd += 0.1734 * TableSin(m) + 0.0021 * TableSin(2 * m) - 0.4068 * TableSin(mp) +
              0.0161 * TableSin(2 * mp) + 0.0104 * TableSin(2 * f) - 0.0051 * TableSin(m + mp) -
              0.0074 * TableSin(m - mp);
    } else {
        jd += 0.1717 * TableSin(m) + 0.0021 * TableSin(2 * m) - 0.628 * TableSin(mp) +
              0.0089 * TableSin(2 * mp) + 0.0079 * TableSin(2 * f) - 0.0119 * TableSin(m + mp) -
              0.0047 * TableSin(m - mp);
        // First and last quarter share this correction with opposite signs.
        const double quarter = 0.0028 - 0.0004 * TableCos(m) + 0.0003 * TableCos(mp);
        jd += type == kMoonFirstQuarter ? quarter : -quarter;
    }
    return jd;
}

double SecondsToJulian(double seconds) { return seconds / kSecondsPerDay + kJulian1970; }
double JulianToSeconds(double julian) { return (julian - kJulian1970) * kSecondsPerDay; }

tChartStatus PreviousPhase(double seconds, bool principalOnly, double* when, int32_t* type) {
    const double jd = SecondsToJulian(seconds);
    // Starts two lunations below the estimate, because the search must meet a phase at or before
    // jd ahead of the first one beyond it.
    const double first = std::floor((jd - kJulian1900) / kMeanSynodic) - 2;
    bool found = false;
    for (int32_t step = 0; step < kMostLunations; ++step) {
        for (int32_t t = 0; t < 4; ++t) {
            if (!_Counts(t, principalOnly)) continue;
            const double phase = MoonPhase(first + step, t);
            // Phases come in rising time, so the first one beyond jd proves that the one stored
            // last is the latest.
            if (phase > jd) return found ? kChartSuccess : kNoPhase;
            *when = JulianToSeconds(phase);
            *type = t;
            found = true;
        }
    }
    // Without a phase beyond jd the stored one is not proved the latest, so the answer is kNoPhase
    // even though when and type may have been written.
    return kNoPhase;
}

tChartStatus NextPhase(double seconds, bool principalOnly, double* when, int32_t* type) {
    const double jd = SecondsToJulian(seconds);
    const double first = std::floor((jd - kJulian1900) / kMeanSynodic);
    for (int32_t step = 0; step < kMostLunations; ++step) {
        for (int32_t t = 0; t < 4; ++t) {
            if (!_Counts(t, principalOnly)) continue;
            const double phase = MoonPhase(first - 1 + step, t);
            // A phase exactly at jd is passed over here because PreviousPhase claims it.
            if (phase <= jd) continue;
            *when = JulianToSeconds(phase);
            *type = t;
            return kChartSuccess;
        }
    }
    return kNoPhase;
}

tChartStatus SpringNeapFraction(double seconds, double* fraction, int32_t* nextType) {
    double previous = 0, next = 0;
    int32_t previousType = 0;
    tChartStatus status = PreviousPhase(seconds, false, &previous, &previousType);
    if (status == kChartSuccess) status = NextPhase(seconds, false, &next, nextType);
    if (status != kChartSuccess) return status;
    // Whole days are used: 2.3 days since the last phase and 4.6 to the next give a = 3, b = 5 and
    // a fraction of 0.625.
    const double a = _DaysUp(seconds - previous);
    const double b = _DaysUp(next - seconds);
    *fraction = a + b > 0 ? b / (a + b) : 0;
    return kChartSuccess;
}

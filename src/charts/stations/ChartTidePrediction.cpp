// The tide entry points: harmonic heights of standard stations and of subordinate stations
// (their reference's curve moved and scaled between its extremes), and the day's high and low
// waters.
#include <algorithm>
#include <cmath>
#include <memory>

#include "charts/stations/ChartPrediction.h"
#include "charts/stations/EngineTime.h"
#include "charts/stations/HarmonicConstants.h"
#include "charts/stations/PredictionSetUp.h"
#include "charts/stations/StationMemoryReaders.h"
#include "charts/stations/TableMethods.h"

namespace {

// Passed to StartPrediction for both standard and subordinate stations, so every entry point here
// looks in the same section.
constexpr int32_t kTideSection = 13;
constexpr int64_t kDay = 86400;
constexpr int64_t kEventLead = 900;
constexpr double kExtremeWindow = 54000;  // 15 hours either side
constexpr double kExtremeKeep = 162000;   // 45 hours
// Earliest reference time accepted. It equals kExtremeKeep, so the zero times of a fresh tTideWork
// already count as stale for any time that gets past this check.
constexpr double kEarliest = 162000;

// One call's working state: the loaded constants and the reference extremes last found.
struct tTideWork {
    tHarmonicSet mSet;
    tSubordinatePart mSubordinate;
    // Set once a search has run to its end; until then the four values below are placeholders.
    bool mHaveExtremes = false;
    double mLowTime = 0;
    double mLow = 0;
    double mHighTime = 0;
    double mHigh = 0;
};

// Indexes into mValues, laid out as two runs of time difference, ratio and offset. The order
// matters: ChartTideEvents points at kHighTime or kLowTime and reads three values in a row from
// there.
enum { kHighTime, kHighRatio, kHighOffset, kLowTime, kLowRatio, kLowOffset };

tChartStatus _Start(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                    bool checkTime, tPredictionStart& start) {
    return StartPrediction(db, station, kTideSection, kStationTideKind, date, time, checkTime,
                           &start);
}

tChartStatus _LoadConstants(tChartStationDb& db, tTideWork& work, const tPredictionStart& start) {
    return LoadHarmonicTide(db, start.mItemId, start.mOffset, start.mYear, work.mSet,
                            work.mSubordinate);
}

// Walks the reference extremes from 15 hours before a to 15 hours after it, keeping the lowest and
// highest with their times. The first one found seeds both, so a window with a single extreme
// gives low and high the same value.
tChartStatus _FindExtremes(tTideWork& work, double a) {
    double t = a - kExtremeWindow;
    bool any = false;
    while (true) {
        double time = 0;
        bool maximum = false;
        tChartStatus status = NextExtreme(work.mSet, 0, t, &time, &maximum);
        if (status != kChartSuccess) return status;
        if (time > a + kExtremeWindow) break;
        double value = 0;
        if ((status = HarmonicValue(work.mSet, 0, time, &value)) != kChartSuccess) return status;
        if (!any || value < work.mLow) work.mLow = value, work.mLowTime = time;
        if (!any || value > work.mHigh) work.mHigh = value, work.mHighTime = time;
        any = true;
        // Each found time starts the next search, so the loop ends only if NextExtreme moves past
        // t.
        t = time;
    }
    if (!any) return kStationSearchFailed;
    work.mHaveExtremes = true;
    return kChartSuccess;
}

// Maps a moment at the subordinate station onto the reference curve. The factor h is 0.5 at the
// reference high and -0.5 at its low, and time difference, ratio and offset are blended linearly
// by it, so each extreme gets exactly its own corrections and heights between them get a mix.
tChartStatus _SubordinateHeight(tTideWork& work, double utc, double* height) {
    const double* v = work.mSubordinate.mValues;
    // The blend uses the high and low corrections together, so one missing value rules out any
    // height.
    for (int32_t i = 0; i < 6; ++i)
        if (IsStationNoValue(v[i])) return kStationValueMissing;
    // First guess, with the mean of both time differences. With 1200 s for high water and 600 s
    // for low water, a is utc - 900.
    const double a = utc - (v[kHighTime] + v[kLowTime]) / 2;
    if (a <= kEarliest) return kStationTimeTooEarly;
    double s = 0;
    tChartStatus status = HarmonicAtTime(work.mSet, 0, a, 0, &s);
    if (status != kChartSuccess) return status;
    // Within 15 hours a stored extreme is reused, beyond 45 hours it is not; between the two, the
    // sign of s decides. A low 20 hours away is searched again if s is positive and kept
    // otherwise.
    const bool lowStale = std::fabs(a - work.mLowTime) > kExtremeKeep ||
                          (std::fabs(a - work.mLowTime) > kExtremeWindow && s > 0);
    const bool highStale = std::fabs(a - work.mHighTime) > kExtremeKeep ||
                           (std::fabs(a - work.mHighTime) > kExtremeWindow && s < 0);
    if (!work.mHaveExtremes || lowStale || highStale) {
        if ((status = _FindExtremes(work, a)) != kChartSuccess) return status;
    }
    double level = 0;
    double value = 0;
    if ((status = HarmonicMeanLevel(work.mSet, a, &level)) != kChartSuccess) return status;
    if ((status = HarmonicValue(work.mSet, 0, a, &value)) != kChartSuccess) return status;
    // Above the mean level the curve is measured against the high, otherwise against the low, so
    // both halves reach 0.5 in size even when they differ in range.
    const double extreme = value > level ? work.mHigh : work.mLow;
    const double span = std::fabs(extreme - level);
    // A flat curve has no span to divide by; h = 0 then applies the plain average of the
    // corrections.
    const double h = span > 0 ? (value - level) * 0.5 / span : 0;
    double moved = 0;
    // Completes the shift. In the example above, h = 0.5 takes off 300 s more, giving utc - 1200,
    // the full high water difference; h = -0.5 gives utc - 600.
    status = HarmonicValue(work.mSet, 0, a - (v[kHighTime] - v[kLowTime]) * h, &moved);
    if (status != kChartSuccess) return status;
    *height = moved * ((v[kHighRatio] - v[kLowRatio]) * h + (v[kHighRatio] + v[kLowRatio]) / 2) +
              (v[kHighOffset] - v[kLowOffset]) * h + (v[kHighOffset] + v[kLowOffset]) / 2;
    return kChartSuccess;
}

tChartStatus _Height(tTideWork& work, double utc, double* height) {
    if (work.mSubordinate.mPresent) return _SubordinateHeight(work, utc, height);
    return HarmonicValue(work.mSet, 0, utc, height);
}

// The kind follows the sign of the height, with zero counted as kTideSampleRising.
tEngineTideEvent _Sample(double height, int32_t time) {
    return {height >= 0 ? kTideSampleRising : kTideSampleFalling, time, height};
}

// A time difference that is absent counts as 0, so the no-value marker never enters the search
// margin.
double _Difference(const tSubordinatePart& part, int32_t at) {
    return part.mPresent && !IsStationNoValue(part.mValues[at]) ? part.mValues[at] : 0;
}

}  // namespace

tChartStatus ChartTideNow(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                          tEngineTideEvent* sample) {
    tPredictionStart start;
    tChartStatus status = _Start(db, station, date, time, true, start);
    if (status != kChartSuccess) return status;
    // Four-constituent stations use their own constants, so they branch off before any harmonic
    // set is loaded.
    if (IsFourConstituentTide(start.mFlags)) return FourTideSeries(db, start, time, 1, 1, sample);
    auto work = std::make_unique<tTideWork>();
    if ((status = _LoadConstants(db, *work, start)) != kChartSuccess) return status;
    double height = 0;
    const double utc = static_cast<double>(start.mDayStart + HhmmssToSeconds(time));
    if ((status = _Height(*work, utc, &height)) != kChartSuccess) return status;
    *sample = _Sample(height, time);
    return kChartSuccess;
}

// Fills up to max samples, the first at the given time. A failure part way returns its status and
// leaves the samples already written.
tChartStatus ChartTideSeries(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                             int32_t hours, int32_t step, tEngineTideEvent* samples, int32_t max) {
    // Checked first because step is the divisor of the count.
    if (step == 0) return kStationZeroStep;
    tPredictionStart start;
    tChartStatus status = _Start(db, station, date, time, true, start);
    if (status != kChartSuccess) return status;
    // Twenty base steps to the hour: 24 hours at step 10 give 48 samples, and the closing moment
    // is not among them. A negative count writes nothing.
    const int64_t count = std::min<int64_t>(int64_t{hours} * 20 / step, max);
    if (IsFourConstituentTide(start.mFlags))
        return FourTideSeries(db, start, time, static_cast<int32_t>(std::max<int64_t>(count, 0)),
                              step, samples);
    auto work = std::make_unique<tTideWork>();
    if ((status = _LoadConstants(db, *work, start)) != kChartSuccess) return status;
    const int32_t first = HhmmssToSeconds(time);
    for (int64_t i = 0; i < count; ++i) {
        const int64_t offset = i * step * kSeriesStepSeconds;
        double height = 0;
        status = _Height(*work, static_cast<double>(start.mDayStart + first + offset), &height);
        if (status != kChartSuccess) return status;
        // Times run on past midnight instead of wrapping: two hours after 23:00 is 250000.
        samples[i] = _Sample(height, SecondsToHhmmss(static_cast<int32_t>(first + offset)));
    }
    return kChartSuccess;
}

tChartStatus ChartTideEvents(tChartStationDb& db, int32_t station, int32_t date,
                             tEngineTideEvent events[kTideEventsPerDay]) {
    for (int32_t i = 0; i < kTideEventsPerDay; ++i) events[i] = tEngineTideEvent{};
    tPredictionStart start;
    tChartStatus status = _Start(db, station, date, 0, false, start);
    if (status != kChartSuccess) return status;
    if (IsFourConstituentTide(start.mFlags)) return FourTideEvents(db, start, events);
    auto work = std::make_unique<tTideWork>();
    if ((status = _LoadConstants(db, *work, start)) != kChartSuccess) return status;
    const tSubordinatePart& part = work->mSubordinate;
    // Search margin for corrections that move an event across midnight. With a high water
    // difference of 5400 s, a reference high at 22:45 the evening before belongs to this date at
    // 00:15, and the search starts at 22:15.
    const double lead =
        std::max(std::fabs(_Difference(part, kHighTime)), std::fabs(_Difference(part, kLowTime)));
    double t = static_cast<double>(start.mDayStart - kEventLead) - lead;
    // Past this no corrected event can fall on the date.
    const double last = static_cast<double>(start.mDayStart + kDay) + lead;
    int32_t n = 0;
    while (n < kTideEventsPerDay && t <= last) {
        double time = 0;
        bool maximum = false;
        if ((status = NextExtreme(work->mSet, 0, t, &time, &maximum)) != kChartSuccess)
            return status;
        t = time;
        double height = 0;
        if ((status = HarmonicValue(work->mSet, 0, time, &height)) != kChartSuccess) return status;
        uint8_t kind = maximum ? kTideHighWater : kTideLowWater;
        if (part.mPresent) {
            const int32_t base = maximum ? kHighTime : kLowTime;
            const double* v = part.mValues + base;
            // Only the corrections for this kind of extreme are needed. If one is missing, the
            // event is marked invalid and keeps the reference's time and height.
            if (IsStationNoValue(v[0]) || IsStationNoValue(v[1]) || IsStationNoValue(v[2])) {
                kind = kTideInvalid;
            } else {
                time += v[0];
                height = height * v[1] + v[2];
            }
        }
        const int64_t offset =
            RoundToMinute(static_cast<int64_t>(std::floor(time)) - start.mDayStart);
        // Events before the date are skipped without using a slot; t has already advanced, so the
        // loop goes on.
        if (offset < 0) continue;
        // An event on or after the next midnight is stored as invalid and does use a slot. Its
        // time is capped at two days, 480000.
        if (offset >= kDay) kind = kTideInvalid;
        events[n++] = {kind,
                       SecondsToHhmmss(static_cast<int32_t>(std::min<int64_t>(offset, kDay * 2))),
                       height};
    }
    return kChartSuccess;
}

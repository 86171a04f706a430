/*
 * Turns the chart engine's tide and current predictions into the events and samples drawn for a
 * day, and into answers for a single moment. Moments come in as local seconds from 2000-01-01, go
 * to the engine as DDMMYY and HHMMSS, and the engine's times are then set back on the reference's
 * day. Tide turns are found in the same series that gives the curve, while currents take their
 * events from a separate call. Both day functions refit the engine's evenly stepped series to the
 * columns given by DaySampleOffsets. No state is kept between calls.
 */
#include "charts/stations/ChartStationDay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "charts/stations/EngineTime.h"
#include "events/requests/DaySampleOffsets.h"

namespace {

// Also the size of the offset arrays in both day functions, so a larger cap on wanted samples must
// go through this constant.
constexpr int32_t kMaxWanted = 179;
// Tied to kDayHours: 500 steps of 180 seconds are 90000 seconds, which is 25 hours. Change one and
// the other must follow.
constexpr int32_t kEngineSteps = 500;
constexpr int32_t kDayHours = 25;
constexpr double kEngineStepSeconds = 180;  // one step of the engine's series
constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kTrendSeconds = 900;
// A turn counts when its height differs from the last kept one by more than this, which drops
// small ripples near slack water.
constexpr double kExtremeMargin = 0.015;
constexpr int32_t kNameCharacters = 31;
// Seconds from 1970-01-01 to 2000-01-01.
constexpr int64_t kEpoch2000 = 946684800;

double _Lerp(double a, double b, double w) { return a + (b - a) * w; }

// The reference's day with the event's hour and minute (seconds dropped).
int32_t _EventTime(int32_t hhmmss, int32_t reference) {
    // 134530 gives 13 hours and 45 minutes, so 49500 seconds after the day's start. An hour of 24
    // carries into the next day.
    const int32_t hours = hhmmss / 10000;
    const int32_t minutes = hhmmss / 100 % 100;
    return DayStartOf(reference) + hours * 3600 + minutes * 60;
}

tEngineTideEvent _AsExtreme(const tEngineTideEvent& sample, uint8_t kind) {
    return {kind, sample.mTime, sample.mHeight};
}

}  // namespace

// Picks the smallest divisor of 500, from 2 up, whose sample count does not exceed the wanted one.
// Step times count stays 500, so every choice spans the same 25 hours. Wanted 100 gives step 5 and
// 100 samples; wanted 179 gives step 4 and 125, as 250 would be too many. Divisor 500 gives one
// sample, so a wanted count of 1 or more finds a step.
bool EngineSampling(int32_t wanted, tEngineSampling* sampling) {
    *sampling = {};
    const int32_t h = std::min(wanted, kMaxWanted);
    if (h < 1) return false;
    for (int32_t e = 2; e <= kEngineSteps; ++e) {
        if (kEngineSteps % e != 0 || kEngineSteps / e > h) continue;
        *sampling = {h, e, kEngineSteps / e};
        return true;
    }
    return false;
}

int32_t DayStartOf(int32_t localSeconds) {
    int32_t rest = localSeconds % kSecondsPerDay;
    // The remainder of a negative number is negative in C++, so moments before 2000 need this to
    // round down: -1 gives 86399 and a day start of -86400.
    if (rest < 0) rest += kSecondsPerDay;
    return localSeconds - rest;
}

void EngineDateTimeOf(int32_t localSeconds, int32_t* date, int32_t* time) {
    // Summed in 64 bits because a late moment would overflow 32; the clamp then holds it within
    // what EngSecondsToDate takes.
    const int64_t since1970 = kEpoch2000 + localSeconds;
    tEngineDate d;
    EngSecondsToDate(static_cast<int32_t>(std::clamp<int64_t>(since1970, 0, INT32_MAX)), &d);
    *date = d.mDay * 10000 + (d.mMonth + 1) * 100 + d.mYear % 100;
    *time = d.mHour * 10000 + d.mMinute * 100 + d.mSecond;
}

tTideEvent ChartTideEventToHost(const tEngineTideEvent& event, int32_t reference) {
    if (event.mKind == kTideInvalid) return {};
    tTideEvent out;
    // Host kinds sit one above the engine's, which leaves 0 for an event without a kind: engine
    // high water 0 becomes 1.
    out.mKind = event.mKind <= 5 ? event.mKind + 1 : 0;
    out.mHeight = static_cast<float>(event.mHeight);
    out.mTime = _EventTime(event.mTime, reference);
    return out;
}

// The host reads the sense of the flow from the sign, so ebb states, and the slack before an ebb,
// have their speed negated. That is what makes a drawn curve cross zero between flood and ebb.
tCurrentEvent ChartCurrentEventToHost(const tEngineCurrentEvent& event, int32_t reference) {
    if (event.mState == kCurrentNone) return {};
    tCurrentEvent out;
    double speed = event.mSpeed;
    switch (event.mState) {
        case kCurrentMaxFlood: out.mKind = tCurrentEvent::kMaximumFlood; break;
        case kCurrentMaxEbb: out.mKind = tCurrentEvent::kMaximumEbb, speed = -speed; break;
        case kCurrentSlackBeforeFlood: out.mKind = tCurrentEvent::kSlackBeforeFlood; break;
        case kCurrentSlackBeforeEbb:
            out.mKind = tCurrentEvent::kSlackBeforeEbb, speed = -speed;
            break;
        case kCurrentFlooding: out.mKind = tCurrentEvent::kFlooding; break;
        case kCurrentEbbing: out.mKind = tCurrentEvent::kEbbing, speed = -speed; break;
        case kCurrentSearchSlack: out.mKind = tCurrentEvent::kSlack; break;
        default: out.mKind = tCurrentEvent::kEmpty; break;
    }
    out.mSpeed = static_cast<float>(speed);
    out.mDirection = static_cast<float>(event.mDirection);
    out.mTime = _EventTime(event.mTime, reference);
    return out;
}

// Counts the leading run of valid samples and stops at the first other kind, so later samples are
// ignored even if valid.
int32_t ValidTideSamples(const tEngineTideEvent* samples, int32_t count) {
    int32_t n = 0;
    while (n < count && samples[n].mKind >= 1 && samples[n].mKind <= 7) ++n;
    return n;
}

// Walks the heights once and records a turn when the direction changes, confirmed by the sample
// after it; the first and last samples therefore cannot be turns in the loop. At most four turns
// are kept, in time order, and unused entries stay kTideInvalid.
void TideExtremesFromSamples(const tEngineTideEvent* s, int32_t n,
                             tEngineTideEvent events[kTideEventsPerDay]) {
    for (int32_t i = 0; i < kTideEventsPerDay; ++i) events[i] = tEngineTideEvent{};
    if (n < 2) return;
    int32_t taken = 0;
    bool falling = s[1].mHeight < s[0].mHeight;
    for (int32_t i = 2; i < n && taken < 4; ++i) {
        const double here = s[i].mHeight;
        const double before = s[i - 1].mHeight;
        // The sample before a change of direction is the turn.
        const bool high = !falling && here < before;
        const bool low = falling && here > before;
        if (high || low) {
            // The first turn has nothing to compare with and is kept whatever its height. After a
            // high of 2.00, a low must be under 1.985 to be kept.
            const double last = taken > 0 ? events[taken - 1].mHeight : 0;
            const bool keep = taken == 0 || (high && before > last + kExtremeMargin) ||
                              (low && before < last - kExtremeMargin);
            if (keep) events[taken++] = _AsExtreme(s[i - 1], high ? kTideHighWater : kTideLowWater);
        }
        falling = here < before;
    }
    bool anyHigh = false;
    bool anyLow = false;
    for (int32_t i = 0; i < taken; ++i) {
        anyHigh = anyHigh || events[i].mKind == kTideHighWater;
        anyLow = anyLow || events[i].mKind == kTideLowWater;
    }
    const tEngineTideEvent& first = s[0];
    const tEngineTideEvent& last = s[n - 1];
    // With highs but no low, an end of the series stands in as the low. Heights 1.0, 2.0, 1.5, 0.5
    // give a high of 2.0, then the last sample, 0.5, as the low. If the first sample is the lower
    // end, it goes in front so that the events stay in time order.
    if (anyHigh && !anyLow) {
        if (!(last.mHeight > first.mHeight)) {
            events[1] = _AsExtreme(last, kTideLowWater);
        } else {
            events[1] = events[0];
            events[0] = _AsExtreme(first, kTideLowWater);
        }
    } else if (anyLow && !anyHigh) {
        // The mirror case: the higher end becomes the high, and equal ends pick the last sample.
        if (first.mHeight > last.mHeight) {
            events[1] = events[0];
            events[0] = _AsExtreme(first, kTideHighWater);
        } else {
            events[1] = _AsExtreme(last, kTideHighWater);
        }
    }
}

tString ChartStationName(const tChartStationDb& db, int32_t station) {
    char text[kNameCharacters + 1] = {};
    if (ChartFailed(StationName(db, station, text, sizeof text))) return tString();
    // Ends the text within the buffer however StationName filled it.
    text[kNameCharacters] = 0;
    tString name(text);
    name.CapitalizeWords();
    return name;
}

// The name is set before anything can fail; events and samples are written once the series has
// proved usable, so on failure their counts keep the caller's values.
tChartStatus ChartTideDay(tChartStationDb& db, int32_t station, int32_t day, int32_t wanted,
                          tTidePrediction* prediction) {
    prediction->mName = ChartStationName(db, station);
    tEngineSampling sampling;
    if (!EngineSampling(wanted, &sampling)) return kStationValueMissing;
    const int32_t start = DayStartOf(day);
    int32_t date = 0, time = 0;
    EngineDateTimeOf(start, &date, &time);
    auto samples = std::make_unique<tEngineTideEvent[]>(static_cast<size_t>(sampling.mCount));
    // A default sample has kind 6, which ValidTideSamples would count. Zeroing first makes entries
    // the engine did not fill end the run.
    for (int32_t i = 0; i < sampling.mCount; ++i) samples[i].mKind = 0;
    const tChartStatus status = ChartTideSeries(db, station, date, 0, kDayHours, sampling.mStep,
                                                samples.get(), sampling.mCount);
    if (status != kChartSuccess) return status;
    const int32_t n = ValidTideSamples(samples.get(), sampling.mCount);
    // Fewer than two valid samples give neither a curve nor its turns.
    if (n < 2) return kStationValueMissing;
    tEngineTideEvent events[kTideEventsPerDay];
    TideExtremesFromSamples(samples.get(), n, events);
    // The count is fixed at five; entries without a turn are empty host events, so readers must
    // check the kind.
    prediction->mEventCount = kTideEventsPerDay;
    for (int32_t i = 0; i < kTideEventsPerDay; ++i)
        prediction->mEvents[i] = ChartTideEventToHost(events[i], start);
    // The page draws sample j at its column of the day: at the day's own sample offset, the
    // height interpolated between the engine's samples around it (the valid ones only).
    const int32_t h = sampling.mWanted;
    int32_t offsets[kMaxWanted];
    DaySampleOffsets(h, offsets);
    const double engineStep = sampling.mStep * kEngineStepSeconds;
    for (int32_t j = 0; j < h; ++j) {
        // Offsets are in minutes. With step 4 a sample spans 720 seconds, so offset 100 is
        // position 8.33: a third of the way from sample 8 to 9. Past the last valid sample its
        // height is held.
        const double position = offsets[j] * 60.0 / engineStep;
        const int32_t i = std::min(static_cast<int32_t>(position), n - 1);
        const int32_t k = std::min(i + 1, n - 1);
        const double w = i < n - 1 ? position - i : 0.0;
        tTideEvent& out = prediction->mSamples[j];
        out.mKind = tTideEvent::kSample;
        out.mHeight = static_cast<float>(_Lerp(samples[i].mHeight, samples[k].mHeight, w));
        out.mTime = start + offsets[j] * 60;
    }
    prediction->mSampleCount = h;
    return kChartSuccess;
}

tChartStatus ChartCurrentDay(tChartStationDb& db, int32_t station, int32_t day, int32_t wanted,
                             tCurrentPrediction* prediction) {
    prediction->mName = ChartStationName(db, station);
    prediction->mEventCount = 0;
    prediction->mSampleCount = 0;
    tEngineSampling sampling;
    // Here the sampling supplies the check and cap of the wanted count; its step is not used, as
    // the series below is read at step 1.
    if (!EngineSampling(wanted, &sampling)) return kStationValueMissing;
    const int32_t start = DayStartOf(day);
    int32_t date = 0, time = 0;
    EngineDateTimeOf(start, &date, &time);
    tEngineCurrentEvent events[kCurrentEventsPerDay];
    tChartStatus status = ChartCurrentEvents(db, station, date, events);
    // A degenerate stream table still lists its flood-side events.
    if (status != kChartSuccess && status != kStationDegenerateStream) return status;
    int32_t count = 0;
    // Empty entries are skipped, so the host's events are packed from index 0.
    for (const tEngineCurrentEvent& event : events)
        if (event.mState != kCurrentNone && count < tCurrentPrediction::kMaxEvents)
            prediction->mEvents[count++] = ChartCurrentEventToHost(event, start);
    prediction->mEventCount = count;
    // The page draws sample j at its column of the day: the engine's sample at the day's own
    // sample offset. The engine's series is read every 3 minutes, as a tidal stream's sense
    // turns at a slack between two samples and the curve must cross its line there.
    auto records = std::make_unique<tEngineCurrentEvent[]>(kEngineSteps);
    status = ChartCurrentSeries(db, station, date, 0, kDayHours, 1, records.get(), kEngineSteps);
    // A failure from here on leaves the events filled in and the sample count at 0.
    if (status != kChartSuccess) return status;
    int32_t n = 0;
    while (n < kEngineSteps && records[n].mState != kCurrentNone) ++n;
    if (n < 2) return kStationValueMissing;
    const int32_t h = sampling.mWanted;
    int32_t offsets[kMaxWanted];
    DaySampleOffsets(h, offsets);
    for (int32_t j = 0; j < h; ++j) {
        // Takes the nearest record without interpolating: offset 100 is 6000 / 180 = 33.3, so
        // record 33. The time is then replaced by the column's own.
        const int32_t i = std::min(
            static_cast<int32_t>(std::lround(offsets[j] * 60.0 / kEngineStepSeconds)), n - 1);
        prediction->mSamples[j] = ChartCurrentEventToHost(records[i], start);
        prediction->mSamples[j].mTime = start + offsets[j] * 60;
    }
    prediction->mSampleCount = h;
    return kChartSuccess;
}

// The trend comes from a second prediction 15 minutes later; equal heights count as rising. The
// result is written only if both succeed.
bool ChartTideNowAt(tChartStationDb& db, int32_t station, int32_t t, tTideEvent* now) {
    int32_t date = 0, time = 0;
    EngineDateTimeOf(t, &date, &time);
    tEngineTideEvent here;
    if (ChartTideNow(db, station, date, time, &here) != kChartSuccess) return false;
    EngineDateTimeOf(t + kTrendSeconds, &date, &time);
    tEngineTideEvent later;
    if (ChartTideNow(db, station, date, time, &later) != kChartSuccess) return false;
    now->mKind = later.mHeight >= here.mHeight ? tTideEvent::kRising : tTideEvent::kFalling;
    now->mHeight = static_cast<float>(here.mHeight);
    now->mTime = t;
    return true;
}

// Compares heights, not kinds, over the events of t's date. A lone event is returned as both
// highest and lowest, and on a tie the earlier entry stays.
bool ChartTideExtremesAt(tChartStationDb& db, int32_t station, int32_t t, tTideEvent* highest,
                         tTideEvent* lowest) {
    int32_t date = 0, time = 0;
    EngineDateTimeOf(t, &date, &time);
    tEngineTideEvent events[kTideEventsPerDay];
    if (ChartTideEvents(db, station, date, events) != kChartSuccess) return false;
    const tEngineTideEvent* high = nullptr;
    const tEngineTideEvent* low = nullptr;
    for (const tEngineTideEvent& event : events) {
        if (event.mKind == kTideInvalid) continue;
        if (!high || event.mHeight > high->mHeight) high = &event;
        if (!low || event.mHeight < low->mHeight) low = &event;
    }
    if (!high || !low) return false;
    *highest = ChartTideEventToHost(*high, t);
    *lowest = ChartTideEventToHost(*low, t);
    return true;
}

bool ChartCurrentNowAt(tChartStationDb& db, int32_t station, int32_t t, tCurrentEvent* now) {
    int32_t date = 0, time = 0;
    EngineDateTimeOf(t, &date, &time);
    tEngineCurrentEvent here;
    if (ChartCurrentNow(db, station, date, time, &here) != kChartSuccess) return false;
    // Forcing this state passes the speed on with its sign unchanged and keeps the converter from
    // returning an empty event. The kind then says nothing about flood or ebb.
    here.mState = kCurrentMaxFlood;
    *now = ChartCurrentEventToHost(here, t);
    // Restores the exact moment, since the conversion drops seconds.
    now->mTime = t;
    return true;
}

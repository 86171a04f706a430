// The current entry points: one-component (direct) records, whose signed value is the speed
// along the flood or ebb direction, and two-component records, whose major and minor
// components give speed and direction; subordinate stations follow their reference through
// its time differences and speed ratios.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "charts/engine/ChartTableTrig.h"
#include "charts/stations/ChartPrediction.h"
#include "charts/stations/EngineTime.h"
#include "charts/stations/HarmonicConstants.h"
#include "charts/stations/PredictionSetUp.h"
#include "charts/stations/StationMemoryReaders.h"
#include "charts/stations/TableMethods.h"

namespace {

constexpr int32_t kStreamSection = 14;
constexpr int64_t kDay = 86400;
// A one-component day search starts this many seconds before the day, so that an event close to
// midnight is not missed.
constexpr double kEventLead = 900;
constexpr double kSubordinateLead = 28800;
constexpr double kStreamStep = 180;
constexpr double kStreamAfter = 450;
constexpr double kMeanStep = 360;
constexpr int32_t kMeanSamples = 120;
// Applied to the weaker of the two mean streams, which lets the maxima of the weaker side rise
// above the threshold too.
constexpr double kThresholdShare = 0.8;
constexpr double kSameStateWindow = 21600;
constexpr double kSpacingTolerance = 3600;
constexpr double kSpeedTolerance = 0.2;
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
constexpr uint32_t kTwoComponents = 0x08;

// Indexes into the subordinate part's mValues. The order matters: loops run from kSlackFlood to
// kMaxEbb for the time differences and to kEbbRatio for all values that must be present.
enum { kSlackFlood, kMaxFlood, kSlackEbb, kMaxEbb, kFloodRatio, kEbbRatio, kFloodDir, kEbbDir };

// The current at one moment. mSpeed is the magnitude and mSigned the same speed with the side as
// its sign; a direction of -1 means that none could be worked out.
struct tStreamSample {
    double mSigned = 0;  // + flooding, - ebbing
    double mSpeed = 0;
    double mDirection = 0;
    uint8_t mState = kCurrentFlooding;
};

// A slack or maximum found by a search. The default state, kCurrentNone, is how a search reports
// that nothing was found.
struct tStreamEvent {
    uint8_t mState = kCurrentNone;
    double mTime = 0;  // UTC seconds
    double mDirection = 0;
    double mSpeed = 0;  // signed: + flood, - ebb
};

// One call's working state.
struct tCurrentWork {
    tHarmonicSet mSet;
    tSubordinatePart mSubordinate;
    bool mTwo = false;
    double mThreshold = -1;  // of the stream-event search; < 0 not yet known
};

// The shortest signed turn from one direction to another, above -180 and up to 180. From 350 to 10
// the remainder is -340, which becomes 20; from 10 to 350 it is -20.
double _Circular(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Brings an angle into 0 up to 360. fmod keeps the sign of its argument, so -30 needs the added
// turn to become 330.
double _Wrap(double degrees) {
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}

// The reference or stand-alone current at a UTC time, without subordinate corrections. With one
// component the sign alone picks the side and its fixed direction, and exactly zero counts as
// flood.
tChartStatus _Sample(const tCurrentWork& work, double utc, tStreamSample* sample) {
    const tHarmonicSet& set = work.mSet;
    double major = 0;
    tChartStatus status = HarmonicValue(set, 0, utc, &major);
    if (status != kChartSuccess) return status;
    if (!work.mTwo) {
        sample->mSigned = major;
        sample->mSpeed = std::fabs(major);
        sample->mState = major >= 0 ? kCurrentFlooding : kCurrentEbbing;
        sample->mDirection = major >= 0 ? set.mFloodDirection : set.mEbbDirection;
        return kChartSuccess;
    }
    double minor = 0;
    if ((status = HarmonicValue(set, 1, utc, &minor)) != kChartSuccess) return status;
    double x = major;
    double y = minor;
    // These components lie along and across the flood axis. Turning them by the flood direction
    // makes the angle of (x, y) a direction of its own: major 2, minor 0 and flood 90 give x 0, y
    // 2 and so 90.
    if (set.mRotate) {
        const double e = set.mFloodDirection * kRadians;
        const double c = TableCos(e);
        const double s = TableSin(e);
        x = c * major - s * minor;
        y = c * minor + s * major;
    }
    const double speed = std::sqrt(x * x + y * y);
    // A zero speed has no angle, so the direction is set to 0 without asking for one.
    const double direction = speed > 0 ? _Wrap(TableAngle(y, x, speed) * kDegrees) : 0;
    // The nearer of the two main directions decides the side, with a tie going to flood. With
    // flood 40 and ebb 220, a direction of 100 is 60 from one and 120 from the other, so it
    // floods.
    const bool flooding = std::fabs(_Circular(direction, set.mFloodDirection)) <=
                          std::fabs(_Circular(direction, set.mEbbDirection));
    sample->mSpeed = speed;
    sample->mDirection = direction;
    sample->mState = flooding ? kCurrentFlooding : kCurrentEbbing;
    sample->mSigned = flooding ? speed : -speed;
    return kChartSuccess;
}

// The mean flood and ebb strengths over 12 hours from utc give the search threshold.
tChartStatus _MeanStreams(tCurrentWork& work, double utc) {
    // Speeds are averaged separately for flood and ebb. Means of 2.0 and 1.5 give a threshold of
    // 1.2; a side without samples has mean 0 and brings the threshold to 0.
    double sums[2] = {};
    int32_t counts[2] = {};
    for (int32_t i = 0; i < kMeanSamples; ++i) {
        tStreamSample sample;
        const tChartStatus status = _Sample(work, utc + i * kMeanStep, &sample);
        if (status != kChartSuccess) return status;
        const int32_t side = sample.mState == kCurrentFlooding ? 0 : 1;
        sums[side] += sample.mSpeed;
        ++counts[side];
    }
    const double flood = counts[0] ? sums[0] / counts[0] : 0;
    const double ebb = counts[1] ? sums[1] / counts[1] : 0;
    work.mThreshold = kThresholdShare * std::min(flood, ebb);
    return kChartSuccess;
}

// The next slack (state 7) or maximum of a two-component stream after c; state 8 when none
// within a day.
tChartStatus _NextStreamEvent(const tCurrentWork& work, double c, tStreamEvent* event) {
    // The speed threshold splits the curve: below it the search looks for a lowest speed, above it
    // for a highest. This is needed because a turning stream may swing round without its speed
    // reaching zero.
    const double threshold = work.mThreshold;
    const double limit = c + kDay;
    tStreamSample here;
    tStreamSample next;
    tChartStatus status = _Sample(work, c, &here);
    if (status == kChartSuccess) status = _Sample(work, c + kStreamStep, &next);
    if (status != kChartSuccess) return status;
    double t = c;
    const bool rising = next.mSpeed > here.mSpeed;
    // Here the turn on this side of the threshold is already past: the speed is climbing away from
    // a slack or falling from a maximum. Step on until the threshold is crossed, so that the next
    // turn found is the opposite kind.
    if ((rising && here.mSpeed < threshold) || (!rising && here.mSpeed > threshold)) {
        const bool below = here.mSpeed < threshold;
        while ((here.mSpeed < threshold) == below) {
            t += kStreamStep;
            // Resets the event to its default state and returns success, so the caller must test
            // for kCurrentNone and not only the status.
            if (t > limit) return *event = {}, kChartSuccess;
            if ((status = _Sample(work, t, &here)) != kChartSuccess) return status;
        }
    }
    const bool below = here.mSpeed < threshold;
    // Walks on while the speed keeps falling towards a slack or rising towards a maximum. Below
    // the threshold, speeds 0.3, 0.1, 0.05, 0.08 stop at 0.05. An equal speed also counts as the
    // turn.
    while (true) {
        if (t + kStreamStep > limit) return *event = {}, kChartSuccess;
        if ((status = _Sample(work, t + kStreamStep, &next)) != kChartSuccess) return status;
        const bool turns = below ? !(next.mSpeed < here.mSpeed) : !(next.mSpeed > here.mSpeed);
        if (turns) break;
        t += kStreamStep;
        here = next;
    }
    // The event is the last sample before the turn, so its time lies on the 180-second grid
    // counted from c, with no interpolation.
    event->mTime = t;
    event->mDirection = here.mDirection;
    event->mSpeed = here.mSigned;
    // A slack cannot yet be told as before flood or before ebb; _TwoComponentEvents names it from
    // its neighbours.
    event->mState = below ? kCurrentSearchSlack
                          : (here.mState == kCurrentFlooding ? kCurrentMaxFlood : kCurrentMaxEbb);
    return kChartSuccess;
}

bool _IsMaximum(uint8_t state) { return state == kCurrentMaxFlood || state == kCurrentMaxEbb; }

// Two-component events from utc; with a day start only those of that date.
tChartStatus _TwoComponentEvents(tCurrentWork& work, double utc, const int64_t* dayStart,
                                 int32_t most, std::vector<tStreamEvent>& events) {
    tChartStatus status = kChartSuccess;
    if (work.mThreshold < 0 && (status = _MeanStreams(work, utc)) != kChartSuccess) return status;
    double t = utc;
    while (static_cast<int32_t>(events.size()) < most) {
        tStreamEvent event;
        if ((status = _NextStreamEvent(work, t, &event)) != kChartSuccess) return status;
        if (event.mState == kCurrentNone) break;
        // Searching resumes a little past the event, so that the same turn is not found again.
        t = event.mTime + kStreamAfter;
        if (dayStart) {
            // The offset is rounded as ChartCurrentEvents rounds it for its output, so an event
            // belongs to the day by the time that is shown. Early events are passed over; the
            // first one past the day ends the search.
            const int64_t offset = RoundToMinute(static_cast<int64_t>(event.mTime) - *dayStart);
            if (offset < 0) continue;
            if (offset >= kDay) break;
        }
        // Two events of one state in a row within six hours are one event with a ripple. The
        // faster maximum or the slower slack stays: floods of 2.1 at 10:00 and 2.4 at 12:00 leave
        // the one at 12:00.
        if (!events.empty() && events.back().mState == event.mState &&
            event.mTime - events.back().mTime < kSameStateWindow) {
            const bool stronger = _IsMaximum(event.mState)
                                      ? std::fabs(event.mSpeed) > std::fabs(events.back().mSpeed)
                                      : std::fabs(event.mSpeed) < std::fabs(events.back().mSpeed);
            if (stronger) events.back() = event;
            continue;
        }
        events.push_back(event);
    }
    // A last maximum that repeats its state off the spacing of the earlier ones of that state,
    // at much the same speed, is taken for a double peak of the one before.
    std::vector<size_t> same;
    for (size_t i = 0; i < events.size(); ++i)
        if (_IsMaximum(events[i].mState)) same.push_back(i);
    if (!same.empty()) {
        const uint8_t state = events[same.back()].mState;
        std::vector<size_t> maxima;
        for (size_t i : same)
            if (events[i].mState == state) maxima.push_back(i);
        // Three maxima are the fewest that give an earlier spacing to compare with. Maxima at
        // hours 1, 13 and 20 have a mean of 12 and a last interval of 7, which is 5 hours off and
        // beyond the tolerance.
        if (maxima.size() >= 3) {
            const tStreamEvent& lastOne = events[maxima.back()];
            const tStreamEvent& before = events[maxima[maxima.size() - 2]];
            const double mean = (before.mTime - events[maxima.front()].mTime) /
                                static_cast<double>(maxima.size() - 2);
            const double interval = lastOne.mTime - before.mTime;
            const double speed = std::fabs(before.mSpeed);
            // The event keeps its place in the list but loses its state, so it no longer names the
            // slacks beside it.
            if (std::fabs(interval - mean) > kSpacingTolerance &&
                std::fabs(std::fabs(lastOne.mSpeed) - speed) < kSpeedTolerance * speed)
                events[maxima.back()].mState = kCurrentNone;
        }
    }
    // A slack leads into the maximum after it and away from the one before it. Once named it no
    // longer matches the search state, so between two maxima the earlier one decides. A slack with
    // no maximum beside it keeps the search state.
    for (size_t i = 0; i < events.size(); ++i) {
        const uint8_t state = events[i].mState;
        if (!_IsMaximum(state)) continue;
        const bool flood = state == kCurrentMaxFlood;
        if (i > 0 && events[i - 1].mState == kCurrentSearchSlack)
            events[i - 1].mState = flood ? kCurrentSlackBeforeFlood : kCurrentSlackBeforeEbb;
        if (i + 1 < events.size() && events[i + 1].mState == kCurrentSearchSlack)
            events[i + 1].mState = flood ? kCurrentSlackBeforeEbb : kCurrentSlackBeforeFlood;
    }
    return kChartSuccess;
}

// One-component events from utc: maxima of flood and ebb and the slacks between them.
tChartStatus _DirectEvents(const tCurrentWork& work, double utc, const int64_t* dayStart,
                           double lastTime, int32_t most, std::vector<tStreamEvent>& events) {
    const tHarmonicSet& set = work.mSet;
    // Zero current on the scale of the values HarmonicAtTime returns, so that the side of the
    // stream can be compared without converting each value.
    const double zero = HarmonicSOfValue(set, 0, 0);
    double t = utc;
    tChartStatus status = kChartSuccess;
    // Drops events before the day and those above the limit. The end of the day is not tested
    // here: the loop stops once t passes lastTime, so the last events may lie later.
    auto add = [&](const tStreamEvent& event) {
        if (dayStart && RoundToMinute(static_cast<int64_t>(event.mTime) - *dayStart) < 0) return;
        if (static_cast<int32_t>(events.size()) < most) events.push_back(event);
    };
    while (static_cast<int32_t>(events.size()) < most && t <= lastTime) {
        double extreme = 0;
        bool maximum = false;
        if ((status = NextExtreme(set, 0, t, &extreme, &maximum)) != kChartSuccess) return status;
        double here[1] = {};
        double there[1] = {};
        if ((status = HarmonicAtTime(set, 0, t, 0, here)) != kChartSuccess) return status;
        if ((status = HarmonicAtTime(set, 0, extreme, 0, there)) != kChartSuccess) return status;
        // Opposite sides at the two ends mean that the current passes through zero on the way, and
        // the side at the extreme tells whether flood or ebb follows.
        if ((here[0] > zero) != (there[0] > zero)) {
            double slack = 0;
            if ((status = NextCrossing(set, 0, t, zero, &slack)) != kChartSuccess) return status;
            if (slack <= extreme) {
                double value = 0;
                if ((status = HarmonicValue(set, 0, slack, &value)) != kChartSuccess) return status;
                add({there[0] > zero ? kCurrentSlackBeforeFlood : kCurrentSlackBeforeEbb, slack, 0,
                     value});
            }
        }
        // Only a high on the flood side or a low on the ebb side is a maximum: a low of +0.4 is
        // passed over, a low of -1.8 is a maximum ebb.
        double value = 0;
        if ((status = HarmonicValue(set, 0, extreme, &value)) != kChartSuccess) return status;
        // A turn that stays on one side (a weaker flood between two) is no maximum.
        if (maximum == (value >= 0))
            add({value >= 0 ? kCurrentMaxFlood : kCurrentMaxEbb, extreme,
                 value >= 0 ? set.mFloodDirection : set.mEbbDirection, value});
        t = extreme;
    }
    return kChartSuccess;
}

// lastTime limits only the one-component search. The two-component search ends at the count, at
// the end of the given day, or when a whole day brings no event.
tChartStatus _Events(tCurrentWork& work, double utc, const int64_t* dayStart, double lastTime,
                     int32_t most, std::vector<tStreamEvent>& events) {
    if (work.mTwo) return _TwoComponentEvents(work, utc, dayStart, most, events);
    return _DirectEvents(work, utc, dayStart, lastTime, most, events);
}

// Covers the time differences and ratios. Missing directions do not stop a prediction;
// _SubordinateCurrent tests those separately.
bool _AnyMissing(const tSubordinatePart& part) {
    for (int32_t i = kSlackFlood; i <= kEbbRatio; ++i)
        if (IsStationNoValue(part.mValues[i])) return true;
    return false;
}

// A subordinate station's current at utc from its reference's events around it.
tChartStatus _SubordinateCurrent(tCurrentWork& work, double utc, tStreamSample* sample) {
    const double* v = work.mSubordinate.mValues;
    if (_AnyMissing(work.mSubordinate)) return kStationValueMissing;
    std::vector<tStreamEvent> around;
    // Starts eight hours back and takes up to four events, to get the strengths of the surrounding
    // maxima and the first event after utc.
    tChartStatus status = _Events(work, utc - kSubordinateLead, nullptr, utc + kDay, 4, around);
    if (status != kChartSuccess) return status;
    double flood = 0;
    double ebb = 0;
    bool floodComing = true;
    bool comingFound = false;
    for (const tStreamEvent& event : around) {
        if (event.mState == kCurrentMaxFlood) flood = std::max(flood, std::fabs(event.mSpeed));
        if (event.mState == kCurrentMaxEbb) ebb = std::max(ebb, std::fabs(event.mSpeed));
        // The first event after utc decides which slack difference applies. If none is found,
        // flood is assumed to be coming.
        if (!comingFound && event.mTime > utc && event.mState != kCurrentNone) {
            floodComing =
                event.mState == kCurrentMaxFlood || event.mState == kCurrentSlackBeforeFlood;
            comingFound = true;
        }
    }
    const double tfl = v[kMaxFlood];
    const double teb = v[kMaxEbb];
    tStreamSample reference;
    // Differences are added to reference times to get station times, so they are subtracted here.
    // The mean of the two maximum differences serves as a first guess.
    if ((status = _Sample(work, utc - (tfl + teb) / 2, &reference)) != kChartSuccess) return status;
    const double strength = reference.mSigned >= 0 ? flood : ebb;
    // The share of full strength, from -1 at maximum ebb to 1 at maximum flood. The sample can
    // exceed the maxima found, hence the clamp; without a maximum on that side the share is 0.
    const double c = strength > 0 ? std::clamp(reference.mSigned / strength, -1.0, 1.0) : 0;
    const double a = std::fabs(c);
    const double slack = floodComing ? v[kSlackFlood] : v[kSlackEbb];
    // At c = 1 the shift is tfl, at c = -1 it is teb and at c = 0 it is the slack difference. With
    // tfl 1800, teb 600, slack 900 and c 0.5 it is 0.5 * 1500 + 0.5 * 900 = 1200 seconds.
    const double moved = utc - a * (c * (tfl - teb) / 2 + (tfl + teb) / 2) - (1 - a) * slack;
    if ((status = _Sample(work, moved, &reference)) != kChartSuccess) return status;
    // If the moved time lands on the other side of slack, the speed is reported as 0, while the
    // state still follows the first guess.
    const bool agrees = (reference.mSigned >= 0) == (c >= 0);
    const double ratio = c >= 0 ? v[kFloodRatio] : v[kEbbRatio];
    const double speed = agrees ? std::fabs(reference.mSigned) * a * ratio : 0;
    const double ownFlood = v[kFloodDir];
    const double ownEbb = v[kEbbDir];
    const double refFlood = work.mSet.mFloodDirection;
    const double refEbb = work.mSet.mEbbDirection;
    double direction = -1;
    // The direction keeps its relative place between flood and ebb. Reference 30 to 210 with a
    // direction of 120 is a share of 0.5; own directions 350 and 150 are 160 apart, so 350 + 80
    // wraps to 70.
    if (ownFlood >= 0 && ownEbb >= 0 && refFlood >= 0 && refEbb >= 0) {
        const double sector = _Circular(refFlood, refEbb);
        const double share = sector != 0 ? _Circular(refFlood, reference.mDirection) / sector : 0;
        direction = _Wrap(ownFlood + share * _Circular(ownFlood, ownEbb));
    }
    sample->mSpeed = speed;
    sample->mSigned = c >= 0 ? speed : -speed;
    sample->mState = c >= 0 ? kCurrentFlooding : kCurrentEbbing;
    sample->mDirection = direction;
    return kChartSuccess;
}

tChartStatus _Current(tCurrentWork& work, double utc, tStreamSample* sample) {
    if (work.mSubordinate.mPresent) return _SubordinateCurrent(work, utc, sample);
    return _Sample(work, utc, sample);
}

// Fixes the section and kind for currents, so the entry points differ only in date, time and
// whether the time is checked.
tChartStatus _Start(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                    bool checkTime, tPredictionStart& start) {
    return StartPrediction(db, station, kStreamSection, kStationStreamKind, date, time, checkTime,
                           &start);
}

// Settles whether the second component is used. It must be off when the set holds fewer than two,
// because _Sample would otherwise ask for component 1.
tChartStatus _LoadConstants(tChartStationDb& db, tCurrentWork& work,
                            const tPredictionStart& start) {
    const tChartStatus status = LoadHarmonicCurrent(db, start.mItemId, start.mOffset, start.mYear,
                                                    work.mSet, work.mSubordinate);
    work.mTwo = (start.mFlags & kTwoComponents) != 0;
    // A reference's record states its own layout.
    if (work.mSet.mComponents == 2) work.mTwo = work.mTwo || work.mSet.mRotate;
    if (work.mSet.mComponents < 2) work.mTwo = false;
    return status;
}

// The sign of the speed is left out of the record, since the state already tells flood from ebb.
// The time is stored as the caller passes it, in HHMMSS form.
tEngineCurrentEvent _Record(const tChartStationDb& db, const tStreamSample& sample, int32_t time) {
    return {sample.mState, time, ApplyDirectionOffset(db, sample.mDirection), sample.mSpeed};
}

}  // namespace

// Zero and negative directions pass unchanged, so the -1 for no direction stays recognisable. A
// direction of 350 with a correction of 15 becomes 5.
double ApplyDirectionOffset(const tChartStationDb& db, double direction) {
    if (!(direction > 0) || db.mDirectionCorrection == 0) return direction;
    return _Wrap(direction + db.mDirectionCorrection);
}

tChartStatus ChartCurrentNow(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                             tEngineCurrentEvent* event) {
    tPredictionStart start;
    tChartStatus status = _Start(db, station, date, time, true, start);
    if (status != kChartSuccess) return status;
    // Table stations leave here, before any harmonic constants are loaded; the other two entry
    // points branch in the same way.
    if (IsStreamTable(start.mFlags)) return StreamTableNow(db, start, time, event);
    auto work = std::make_unique<tCurrentWork>();
    if ((status = _LoadConstants(db, *work, start)) != kChartSuccess) return status;
    tStreamSample sample;
    status = _Current(*work, static_cast<double>(start.mDayStart + HhmmssToSeconds(time)), &sample);
    if (status != kChartSuccess) return status;
    *event = _Record(db, sample, time);
    return kChartSuccess;
}

tChartStatus ChartCurrentSeries(tChartStationDb& db, int32_t station, int32_t date, int32_t time,
                                int32_t hours, int32_t step, tEngineCurrentEvent* records,
                                int32_t max) {
    // Must come before the division by step below.
    if (step == 0) return kStationZeroStep;
    tPredictionStart start;
    tChartStatus status = _Start(db, station, date, time, true, start);
    if (status != kChartSuccess) return status;
    // A step of 1 gives 20 records an hour, so 24 hours at step 2 give 240, starting at the given
    // time and leaving out the end. The product is 64-bit so that large hours cannot overflow, and
    // max protects the caller's array.
    const int64_t count = std::min<int64_t>(int64_t{hours} * 20 / step, max);
    if (IsStreamTable(start.mFlags))
        return StreamTableSeries(db, start, time, static_cast<int32_t>(std::max<int64_t>(count, 0)),
                                 step, records);
    // One work serves the whole series: the constants are loaded once, and a stream threshold
    // found for one sample is reused by the next.
    auto work = std::make_unique<tCurrentWork>();
    if ((status = _LoadConstants(db, *work, start)) != kChartSuccess) return status;
    const int32_t first = HhmmssToSeconds(time);
    for (int64_t i = 0; i < count; ++i) {
        const int64_t offset = i * step * kSeriesStepSeconds;
        tStreamSample sample;
        status = _Current(*work, static_cast<double>(start.mDayStart + first + offset), &sample);
        if (status != kChartSuccess) return status;
        records[i] = _Record(db, sample, SecondsToHhmmss(static_cast<int32_t>(first + offset)));
    }
    return kChartSuccess;
}

tChartStatus ChartCurrentEvents(tChartStationDb& db, int32_t station, int32_t date,
                                tEngineCurrentEvent events[kCurrentEventsPerDay]) {
    // Cleared before anything can fail, so that slots left unfilled hold default events on each
    // way out.
    for (int32_t i = 0; i < kCurrentEventsPerDay; ++i) events[i] = tEngineCurrentEvent{};
    tPredictionStart start;
    tChartStatus status = _Start(db, station, date, 0, false, start);
    if (status != kChartSuccess) return status;
    if (IsStreamTable(start.mFlags)) return StreamTableEvents(db, start, events);
    auto work = std::make_unique<tCurrentWork>();
    if ((status = _LoadConstants(db, *work, start)) != kChartSuccess) return status;
    const tSubordinatePart& part = work->mSubordinate;
    if (part.mPresent && _AnyMissing(part)) return kStationValueMissing;
    // The largest time difference in either direction widens the search at both ends, so that a
    // reference event outside the day which moves into it is still found.
    double lead = 0;
    if (part.mPresent)
        for (int32_t i = kSlackFlood; i <= kMaxEbb; ++i)
            lead = std::max(lead, std::fabs(part.mValues[i]));
    const double dayStart = static_cast<double>(start.mDayStart);
    // A two-component search begins at the day itself, or eight hours earlier for a subordinate
    // station, whose reference events may move forward into the day.
    double from = work->mTwo ? dayStart : dayStart - kEventLead - lead;
    if (work->mTwo && part.mPresent) from -= kSubordinateLead;
    std::vector<tStreamEvent> found;
    // A subordinate station's events are its reference's, moved afterwards: search them all.
    const int64_t* only = part.mPresent ? nullptr : &start.mDayStart;
    // Twice the day's count is asked for, because events that end up before the day are dropped
    // below without using a slot.
    status = _Events(*work, from, only, dayStart + kDay + lead, kCurrentEventsPerDay * 2, found);
    if (status != kChartSuccess) return status;
    int32_t n = 0;
    // Each event is a copy, so the subordinate shifts and ratios leave the found list as it was.
    for (tStreamEvent event : found) {
        if (n >= kCurrentEventsPerDay) break;
        if (part.mPresent) {
            const double* v = part.mValues;
            switch (event.mState) {
                case kCurrentMaxFlood:
                    event.mTime += v[kMaxFlood], event.mSpeed *= v[kFloodRatio];
                    event.mDirection = v[kFloodDir];
                    break;
                case kCurrentMaxEbb:
                    event.mTime += v[kMaxEbb], event.mSpeed *= v[kEbbRatio];
                    event.mDirection = v[kEbbDir];
                    break;
                // Slacks are only moved in time; they keep the reference's speed and direction.
                case kCurrentSlackBeforeFlood:
                    event.mTime += v[kSlackFlood];
                    break;
                case kCurrentSlackBeforeEbb:
                    event.mTime += v[kSlackEbb];
                    break;
                default:
                    break;
            }
        }
        const int64_t offset =
            RoundToMinute(static_cast<int64_t>(std::floor(event.mTime)) - start.mDayStart);
        if (offset < 0) continue;
        // An event past the end of the day still takes a slot, with its time but with state none
        // and direction 0. Capping the offset at two days keeps it within 32 bits.
        tEngineCurrentEvent& out = events[n++];
        out.mState = offset >= kDay ? uint8_t{kCurrentNone} : event.mState;
        out.mTime = SecondsToHhmmss(static_cast<int32_t>(std::min<int64_t>(offset, kDay * 2)));
        out.mDirection =
            out.mState == kCurrentNone ? 0 : ApplyDirectionOffset(db, event.mDirection);
        out.mSpeed = std::fabs(event.mSpeed);
    }
    return kChartSuccess;
}

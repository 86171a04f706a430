/*
 * Turns a station model into per-minute current records, finds the slacks and maxima in them, cuts
 * them to a window and marks ebb by a negative speed. ComputeCurrentSeries makes the records, and
 * ScanCurrentSeries walks them with a state that names the event awaited next. SignCurrentSeries
 * uses such events to tell flood from ebb at a two-component station. Scanning must come before
 * signing, because the scan compares speeds as magnitudes.
 */
#include "tides/prediction/CurrentDaySeries.h"

#include "tides/prediction/CurrentModel.h"

namespace {

using K = tCurrentEvent;

// The two-component slack test: the stream has turned, or is weak.
constexpr double kTurnDegrees = 10.0;
// A speed at or below this passes as slack whatever its direction.
constexpr double kWeakSpeed = 0.5;

tCurrentEvent _As(const tCurrentEvent& record, int32_t kind) {
    tCurrentEvent event = record;
    event.mKind = kind;
    return event;
}

// A rising first pair leads to a maximum, a steady or falling one to a slack; the nearer axis
// picks the stream, a tie going to flood. With flood at 90, ebb at 270 and a first direction of
// 100, the angles are 10 and 170, so a falling speed gives slack before ebb.
int32_t _StartState(const tCurrentModel& model, const tCurrentEvent& first, double d) {
    const double toFlood = tCurrentModel::Angle(first.mDirection, model.FloodDirection());
    const double toEbb = tCurrentModel::Angle(first.mDirection, model.EbbDirection());
    if (d > 0.0) return toFlood <= toEbb ? K::kMaximumFlood : K::kMaximumEbb;
    return toFlood <= toEbb ? K::kSlackBeforeEbb : K::kSlackBeforeFlood;
}

}  // namespace

tCurrentEvent CurrentAlongAxisAt(const tCurrentModel& model, int32_t time) {
    return model.Classified(model.Value(model.MinuteOf(time)), time);
}

tCurrentEvent CurrentVectorAt(const tCurrentModel& model, int32_t time) {
    return model.Vector(model.MinuteOf(time), time);
}

tCurrentEvent CurrentComponentsAt(const tCurrentModel& model, int64_t minute) {
    return model.Vector(minute, model.SecondsOf(minute));
}

tCurrentSeries ComputeCurrentSeries(const tCurrentModel& model, int32_t start, int32_t end) {
    tCurrentSeries series;
    // Widened before subtracting so that the span cannot overflow. The division drops a part
    // minute: 150 seconds give 2 records.
    const int64_t n = (int64_t{end} - start) / 60;
    if (n <= 0) return series;
    series.mRecords = tRefArray<tCurrentEvent>::Make(static_cast<int32_t>(n));
    if (!series.mRecords) return series;
    const int64_t t0 = model.MinuteOf(start);
    for (int32_t m = 0; m < n; ++m) {
        // The stamp keeps the start's seconds, while the value belongs to the whole minute t0 + m.
        const int32_t time = start + 60 * m;
        series[m] = model.IsOneComponent() ? model.Classified(model.Value(t0 + m), time)
                                           : model.Vector(t0 + m, time);
    }
    return series;
}

void ScanCurrentSeries(const tCurrentModel& model, const tCurrentSeries& series,
                       tCurrentEventVector* events) {
    const int32_t n = series.Count();
    if (n < 2) return;
    const auto d = [&](int32_t i) { return double{series[i + 1].mSpeed} - series[i].mSpeed; };
    int32_t state = _StartState(model, series[0], d(0));
    const bool one = model.IsOneComponent();
    for (int32_t i = 0; i + 1 < n; ++i) {
        const tCurrentEvent& r = series[i];
        const tCurrentEvent& next = series[i + 1];
        if (one) {
            switch (state) {
                case K::kMaximumFlood:
                case K::kMaximumEbb:
                    // The first minute not followed by a higher speed is the maximum. Speeds 1.0,
                    // 1.2, 1.1 give differences 0.2 and -0.1, so the record with 1.2 is taken; a
                    // level pair ends the rise too.
                    if (d(i) <= 0.0) {
                        events->Append(_As(r, state));
                        state =
                            state == K::kMaximumFlood ? K::kSlackBeforeEbb : K::kSlackBeforeFlood;
                    }
                    break;
                case K::kSlackBeforeEbb:
                    // Speeds are magnitudes here, so a slack shows only as a change of kind. The
                    // last minute of the old stream is recorded.
                    if (r.mKind == K::kFlooding && next.mKind == K::kEbbing) {
                        events->Append(_As(r, K::kSlackBeforeEbb));
                        state = K::kMaximumEbb;
                    }
                    break;
                default:
                    if (r.mKind == K::kEbbing && next.mKind == K::kFlooding) {
                        events->Append(_As(r, K::kSlackBeforeFlood));
                        state = K::kMaximumFlood;
                    }
                    break;
            }
            continue;
        }
        switch (state) {
            case K::kMaximumFlood:
            case K::kMaximumEbb: {
                if (d(i) > 0.0) break;
                const int32_t count = events->Count();
                const tRefPtr<tCurrentEvent>* last = count > 0 ? &events->At(count - 1) : nullptr;
                // Two maxima of one kind follow each other when the slack test below has sent the
                // state back. The stored event is then changed in place, so the stream keeps a
                // single maximum.
                if (last && *last && (*last)->mKind == state) {
                    // The stream only slackened: the higher maximum is the one kept.
                    if (r.mSpeed > (*last)->mSpeed) {
                        (*last)->mSpeed = r.mSpeed;
                        (*last)->mDirection = r.mDirection;
                        (*last)->mTime = r.mTime;
                    }
                } else {
                    events->Append(_As(r, state));
                }
                state = state == K::kMaximumFlood ? K::kSlackBeforeEbb : K::kSlackBeforeFlood;
                break;
            }
            default: {
                // A slack is judged only where the speed starts to rise, so a level stretch is
                // passed over up to its last minute.
                if (d(i) <= 0.0) break;
                const bool beforeEbb = state == K::kSlackBeforeEbb;
                const int32_t count = events->Count();
                // The turn is measured from the last event's direction, or from the station's axis
                // while the list is empty.
                const double against =
                    count > 0 ? double{events->ValueAt(count - 1).mDirection}
                              : (beforeEbb ? model.FloodDirection() : model.EbbDirection());
                if (tCurrentModel::Angle(r.mDirection, against) >= kTurnDegrees ||
                    r.mSpeed <= kWeakSpeed) {
                    events->Append(_As(r, state));
                    state = beforeEbb ? K::kMaximumEbb : K::kMaximumFlood;
                } else {
                    // Neither turned nor weak, so the same stream goes on. After a maximum at 90
                    // degrees, a dip at 96 degrees with speed 0.8 has turned by only 6 and adds no
                    // slack.
                    state = beforeEbb ? K::kMaximumFlood : K::kMaximumEbb;
                }
                break;
            }
        }
    }
}

tCurrentSeries TrimCurrentSeries(const tCurrentSeries& series, int32_t start, int32_t end) {
    tCurrentSeries trimmed;
    // The skip stops at the first late enough record, so the series must be in time order. If none
    // qualifies, first equals the count and the result is empty.
    int32_t first = 0;
    while (first < series.Count() && series[first].mTime < start) ++first;
    int64_t keep = (int64_t{end} - start) / 60;
    if (keep > series.Count() - first) keep = series.Count() - first;
    if (keep <= 0) return trimmed;
    trimmed.mRecords = tRefArray<tCurrentEvent>::Make(static_cast<int32_t>(keep));
    if (!trimmed.mRecords) return trimmed;
    for (int32_t m = 0; m < keep; ++m) trimmed[m] = series[first + m];
    return trimmed;
}

// Speeds are negated in place, so a second call on the same series would turn the ebb speeds
// positive again.
void SignCurrentSeries(const tCurrentModel& model, const tCurrentEventVector& events,
                       tCurrentSeries* series) {
    const int32_t n = series->Count();
    if (model.IsOneComponent()) {
        for (int32_t m = 0; m < n; ++m) {
            tCurrentEvent& r = (*series)[m];
            if (r.mKind == K::kEbbing || r.mKind == K::kMaximumEbb) r.mSpeed = -r.mSpeed;
        }
        return;
    }
    if (events.Count() == 0) return;
    const auto flood = [](tCurrentEvent& r) { r.mKind = K::kFlooding; };
    const auto ebb = [](tCurrentEvent& r) {
        r.mKind = K::kEbbing;
        r.mSpeed = -r.mSpeed;
    };
    // This index only moves forward, so records and events must both be in time order. It stops at
    // the first event later than the record; a minute at an event's own time is therefore judged
    // by the event after it.
    int32_t next = 0;
    for (int32_t m = 0; m < n; ++m) {
        tCurrentEvent& r = (*series)[m];
        while (next < events.Count() && events.ValueAt(next).mTime <= r.mTime) ++next;
        if (next < events.Count()) {
            switch (events.ValueAt(next).mKind) {
                case K::kMaximumFlood:
                    flood(r);
                    break;
                case K::kMaximumEbb:
                    ebb(r);
                    break;
                // Ahead of a slack the old stream still runs, so the minutes before a slack before
                // flood are ebb.
                case K::kSlackBeforeFlood:
                    ebb(r);
                    break;
                case K::kSlackBeforeEbb:
                    flood(r);
                    break;
                default:
                    r.mKind = K::kEmpty;
                    break;
            }
        } else {
            // Past the last event a slack reads the other way round: after slack before flood the
            // stream floods. A maximum means the same stream on both sides.
            switch (events.ValueAt(events.Count() - 1).mKind) {
                case K::kMaximumFlood:
                    flood(r);
                    break;
                case K::kMaximumEbb:
                    ebb(r);
                    break;
                case K::kSlackBeforeFlood:
                    flood(r);
                    break;
                case K::kSlackBeforeEbb:
                    ebb(r);
                    break;
                default:
                    r.mKind = K::kEmpty;
                    break;
            }
        }
    }
}

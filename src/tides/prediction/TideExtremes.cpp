#include "tides/prediction/TideExtremes.h"

#include <algorithm>

#include "tides/prediction/TideCurve.h"

namespace {

constexpr int32_t kCoarseStep = 60;
constexpr int32_t kMediumStep = 15;

// The extreme at a minute of the curve; its time is the start of that minute, whatever
// seconds the searched time or window carried.
tTideEvent _Extreme(const tTideCurve& curve, bool high, double sum, int64_t minute) {
    const int64_t time = curve.SecondsOf(minute);
    tTideEvent event;
    event.mKind = high ? tTideEvent::kHighWater : tTideEvent::kLowWater;
    event.mHeight = static_cast<float>((curve.Datum() + sum) * tTideCurve::kFeetToMetres);
    event.mTime = static_cast<int32_t>(time);
    return event;
}

// Whether the curve has turned at minute p, looking for a high (it falls from p to the next
// minute) or a low (it rises); step is +1 looking forward in time and -1 looking backward.
bool _Turned(const tTideCurve& curve, bool high, int64_t p, int32_t step) {
    const double here = curve.Sum(p);
    const double next = curve.Sum(p + step);
    return high ? here > next : here < next;
}

// The stepped search from the time's minute S in one direction: hour probes up to two days
// away, then quarter-hour probes from the last unturned hour, then minutes from the quarter
// hour before the turn. The extreme's minute and sum go to minute and sum.
bool _Search(const tTideCurve& curve, int64_t S, int32_t step, bool high, int64_t* minute,
             double* sum) {
    int64_t P = 0;
    for (int32_t o = kCoarseStep;; o += kCoarseStep) {
        if (o > kTideSearchMinutes) return false;
        if (_Turned(curve, high, S + step * o, step)) {
            P = S + step * o;
            break;
        }
    }
    int64_t R = P;
    for (int32_t back = kCoarseStep; back >= 0; back -= kMediumStep) {
        if (_Turned(curve, high, P - step * back, step)) {
            R = P - step * back;
            break;
        }
    }
    int64_t t = R - step * kMediumStep;
    double previous = curve.Sum(t);
    for (;;) {
        t += step;
        const double v = curve.Sum(t);
        if (high ? previous >= v : previous <= v) {
            *minute = t - step;
            *sum = previous;
            return true;
        }
        previous = v;
    }
}

}  // namespace

void FindTideExtremes(const tTideCurve& curve, int32_t start, int32_t end,
                      tTideEventVector* events) {
    const int64_t movedStart = int64_t{start} - 60;
    const int64_t S = curve.MinuteOf(static_cast<int32_t>(movedStart));
    const int64_t E = curve.MinuteOf(static_cast<int32_t>(int64_t{end} + 60));
    if (S >= E) return;
    bool rising = curve.Sum(S) < curve.Sum(S + 1);
    // The slope at S + i has turned against the present direction.
    auto turned = [&](int64_t i) {
        const double a = curve.Sum(S + i);
        const double b = curve.Sum(S + i + 1);
        return rising ? a > b : a < b;
    };
    int64_t o = 0;
    // The minute after the last extreme found: the next search never starts before it. A curve
    // that turns again within a quarter of an hour (damaged constants) would otherwise step back
    // over the last extreme, find the turns before it again and never end.
    int64_t after = 0;
    for (;;) {
        // Coarse: hour steps.
        for (;; o += kCoarseStep) {
            if (S + o > E) return;
            if (turned(o + kCoarseStep)) break;
        }
        // Medium: quarter-hour steps after the last unturned hour.
        int64_t M = o;
        for (int64_t q = o + kMediumStep;; q += kMediumStep) {
            if (turned(q)) {
                M = q - kMediumStep;
                break;
            }
        }
        // Fine: minute steps to the turn; a turn at or past the end is not an event.
        int64_t k = std::max(M, after);
        double previous = curve.Sum(S + k);
        for (;;) {
            ++k;
            if (S + k - 1 >= E) return;
            const double v = curve.Sum(S + k);
            if (rising ? previous >= v : previous <= v) break;
            previous = v;
        }
        events->Append(_Extreme(curve, rising, previous, S + k - 1));
        rising = !rising;
        after = k;
        if (!(k + 1 + S < E)) return;
        o = k + 16 - kCoarseStep;
    }
}

bool FindNextTideExtreme(const tTideCurve& curve, int32_t time, tTideEvent* out) {
    const int64_t S = curve.MinuteOf(time);
    const bool high = curve.Sum(S) < curve.Sum(S + 1);
    int64_t minute = 0;
    double sum = 0.0;
    if (!_Search(curve, S, +1, high, &minute, &sum)) return false;
    *out = _Extreme(curve, high, sum, minute);
    return true;
}

bool FindPreviousTideExtreme(const tTideCurve& curve, int32_t time, tTideEvent* out) {
    const int64_t S = curve.MinuteOf(time);
    const bool high = curve.Sum(S) < curve.Sum(S - 1);
    int64_t minute = 0;
    double sum = 0.0;
    if (!_Search(curve, S, -1, high, &minute, &sum)) return false;
    *out = _Extreme(curve, high, sum, minute);
    return true;
}

void FindTideExtremesAround(const tTideCurve& curve, int32_t start, int32_t end,
                            tTideEventVector* events) {
    tTideEvent previous, next;
    if (!FindPreviousTideExtreme(curve, start, &previous)) return;
    tTideEventVector inside;
    FindTideExtremes(curve, start, end, &inside);
    if (!FindNextTideExtreme(curve, end, &next)) return;
    events->Append(previous);
    for (int32_t i = 0; i < inside.Count(); ++i) events->Append(inside.At(i));
    events->Append(next);
}

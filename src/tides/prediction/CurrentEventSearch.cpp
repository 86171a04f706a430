/*
 * Finds slacks and maxima by probing the model at spaced minutes, and classifies a single current
 * by the events around it. A start-state function reads the current near the first minute and
 * names the event to await; tSearch tests for it in coarse steps, and the refine functions narrow
 * it to a minute. Event then builds the record and moves the state on, so it is to be called once
 * for each event found, before the next Test. The two-component test can change the state as well,
 * so the order of the probes affects the result.
 */
#include "tides/prediction/CurrentEventSearch.h"

#include <cmath>

#include "tides/prediction/CurrentDaySeries.h"
#include "tides/prediction/CurrentModel.h"

namespace {

using K = tCurrentEvent;

constexpr double kTurnDegrees = 10.0;
constexpr double kWeakSpeed = 0.5;
// Together with kStillSpeed this marks minutes where the current hardly runs or changes; the
// forward start state steps over them.
constexpr double kStillChange = 0.005;
constexpr double kStillSpeed = 0.01;
// How far the angles to the two axes must differ, in degrees, before direction alone chooses the
// stream.
constexpr double kAxisMargin = 20.0;
// A stage that meets no event within two days gives up.
constexpr int64_t kLimit = 2 * 1440;

// One stepped search: the state names the event awaited next. The tests read the current at a
// minute u and at its neighbour (the next minute going forward, the one before going back).
class tSearch {
public:
    tSearch(const tCurrentModel& model, bool backward) : mModel(model), mBackward(backward) {}

    // Each search sets this from its start-state function before the first Test.
    int32_t state = K::kMaximumFlood;

    // Whether the awaited event lies at u (one-component) or at the test's event minute; the
    // two-component slack test may turn the state back to the maximum of the same stream.
    bool Test(int64_t u) { return mModel.IsOneComponent() ? _TestOne(u) : _TestTwo(u); }

    // The event of the held test at u (time given), and the state that follows.
    tCurrentEvent Event(int64_t u, int32_t time) {
        tCurrentEvent event;
        event.mTime = time;
        if (mModel.IsOneComponent()) {
            const double a = mModel.Value(u);
            switch (state) {
                case K::kMaximumFlood:
                    event = {K::kMaximumFlood, static_cast<float>(a),
                             static_cast<float>(mModel.FloodDirection()), time};
                    break;
                case K::kMaximumEbb:
                    // The axis value is negative on the ebb, so it is negated to give the event a
                    // magnitude.
                    event = {K::kMaximumEbb, static_cast<float>(-a),
                             static_cast<float>(mModel.EbbDirection()), time};
                    break;
                case K::kSlackBeforeFlood:
                    // A one-component slack is given speed zero and the direction of the coming
                    // stream, even where the value at the minute is slightly off zero.
                    event = {K::kSlackBeforeFlood, 0.0f,
                             static_cast<float>(mModel.FloodDirection()), time};
                    break;
                default:
                    event = {K::kSlackBeforeEbb, 0.0f, static_cast<float>(mModel.EbbDirection()),
                             time};
                    break;
            }
        } else {
            // Going back the event is the later minute of the pair tested.
            event = mModel.Vector(mBackward ? u + 1 : u, time);
            // A two-component maximum is named by the axis its direction lies nearer, not by the
            // state awaited. The result goes into the state first, so that the event awaited next
            // fits the stream really found. A tie gives ebb.
            if (state == K::kMaximumFlood || state == K::kMaximumEbb) {
                const bool ebb = tCurrentModel::Angle(event.mDirection, mModel.EbbDirection()) <=
                                 tCurrentModel::Angle(event.mDirection, mModel.FloodDirection());
                state = ebb ? K::kMaximumEbb : K::kMaximumFlood;
            }
            event.mKind = state;
        }
        state = _After(state);
        return event;
    }

private:
    // Forward the ring is maximum flood, slack before ebb, maximum ebb, slack before flood;
    // backward it is walked the other way.
    int32_t _After(int32_t kind) const {
        if (!mBackward) {
            switch (kind) {
                case K::kMaximumFlood:
                    return K::kSlackBeforeEbb;
                case K::kMaximumEbb:
                    return K::kSlackBeforeFlood;
                case K::kSlackBeforeFlood:
                    return K::kMaximumFlood;
                default:
                    return K::kMaximumEbb;
            }
        }
        switch (kind) {
            case K::kMaximumFlood:
                return K::kSlackBeforeFlood;
            case K::kMaximumEbb:
                return K::kSlackBeforeEbb;
            case K::kSlackBeforeFlood:
                return K::kMaximumEbb;
            default:
                return K::kMaximumFlood;
        }
    }

    // Works on the signed axis value, so the maximum ebb is a lowest point. The tests hold along
    // the stretch beyond an event, not just at it, which lets widely spaced probes notice it: with
    // maximum flood awaited, a pair 1.2 then 1.1 passes anywhere on the fall.
    bool _TestOne(int64_t u) const {
        const double a = mModel.Value(u);
        const double b = mModel.Value(mBackward ? u - 1 : u + 1);
        if (!mBackward) {
            switch (state) {
                case K::kMaximumFlood:
                    return a > b;
                case K::kMaximumEbb:
                    return a < b;
                case K::kSlackBeforeFlood:
                    return b > 0.0;
                default:
                    return b < 0.0;
            }
        }
        switch (state) {
            case K::kMaximumFlood:
                return a > b;
            case K::kMaximumEbb:
                return a < b;
            // Going back from the flood, this slack has been reached once the earlier minute is
            // ebbing.
            case K::kSlackBeforeFlood:
                return b < 0.0;
            default:
                return b > 0.0;
        }
    }

    // Both directions read the pair u and u + 1. Going back, u + 1 is the minute met first, and
    // Event reads its vector there too.
    bool _TestTwo(int64_t u) {
        const tCurrentEvent a = mModel.Vector(u, 0);
        const tCurrentEvent b = mModel.Vector(u + 1, 0);
        // Forward: the later speed less the earlier; back: the earlier less the later.
        const double d = mBackward ? double{a.mSpeed} - b.mSpeed : double{b.mSpeed} - a.mSpeed;
        if (state == K::kMaximumFlood || state == K::kMaximumEbb) return d <= 0.0;
        // Beyond a slack the speed must rise in the direction of the search; until it does, the
        // stream is still slackening.
        if (d <= 0.0) return false;
        const tCurrentEvent& at = mBackward ? b : a;
        const bool beforeEbb = state == K::kSlackBeforeEbb;
        // A slack before ebb must have turned from the flood (or be weak); one that has not is
        // only a slackening flood, and the search goes on for the flood's maximum.
        const int32_t against = beforeEbb ? mModel.FloodDirection() : mModel.EbbDirection();
        if (tCurrentModel::Angle(at.mDirection, against) >= kTurnDegrees || at.mSpeed <= kWeakSpeed)
            return true;
        state = beforeEbb ? K::kMaximumFlood : K::kMaximumEbb;
        return false;
    }

    const tCurrentModel& mModel;
    bool mBackward;
};

// The start state of a forward search from minute t0.
int32_t _ForwardState(const tCurrentModel& model, int64_t t0, bool asScan) {
    if (model.IsOneComponent()) {
        const double a = model.Value(t0), b = model.Value(t0 + 1);
        // Rising to a positive value, the flood maximum comes next; rising but not yet above zero,
        // the slack comes first. Values -0.4 then -0.3 give slack before flood.
        if (a <= b) return b > 0.0 ? K::kMaximumFlood : K::kSlackBeforeFlood;
        return b <= 0.0 ? K::kMaximumEbb : K::kSlackBeforeEbb;
    }
    int64_t k = t0;
    tCurrentEvent a = model.Vector(k, 0), b = model.Vector(k + 1, 0);
    double d = double{b.mSpeed} - a.mSpeed;
    const double toFlood0 = tCurrentModel::Angle(a.mDirection, model.FloodDirection());
    const double toEbb0 = tCurrentModel::Angle(a.mDirection, model.EbbDirection());
    // Here the first pair decides at once, by the same rule as the start of the per-minute scan,
    // without stepping over still water.
    if (asScan) {
        if (d > 0.0) return toFlood0 <= toEbb0 ? K::kMaximumFlood : K::kMaximumEbb;
        return toFlood0 <= toEbb0 ? K::kSlackBeforeEbb : K::kSlackBeforeFlood;
    }
    // Moves the pair on while the current is both nearly still and nearly unchanging, for two days
    // at most. Only the state profits from this: the caller still probes from its own t0.
    while (std::fabs(d) < kStillChange && std::fabs(a.mSpeed) < kStillSpeed && k < t0 + kLimit) {
        ++k;
        a = b;
        b = model.Vector(k + 1, 0);
        d = double{b.mSpeed} - a.mSpeed;
    }
    // The loop may have moved a, so the angles taken at t0 no longer serve.
    const double toEbb = tCurrentModel::Angle(a.mDirection, model.EbbDirection());
    const double toFlood = tCurrentModel::Angle(a.mDirection, model.FloodDirection());
    const bool flatAndWeak =
        -kStillSpeed < d && d < kStillSpeed && std::fabs(a.mSpeed) < kStillSpeed;
    if (std::fabs(toEbb - toFlood) >= kAxisMargin && !flatAndWeak) {
        if (d > 0.0) return toEbb >= toFlood ? K::kMaximumFlood : K::kMaximumEbb;
        return toEbb < toFlood ? K::kSlackBeforeFlood : K::kSlackBeforeEbb;
    }
    // Direction is undecided between the axes, or the current is flat and weak, so the turn from a
    // to b decides. With a 95 degrees from ebb and 85 from flood the margin is only 10; if b is 93
    // from ebb, a rising speed gives maximum ebb and a falling one slack before ebb.
    const bool turningToEbb = tCurrentModel::Angle(b.mDirection, model.EbbDirection()) < toEbb;
    if (turningToEbb) return d > 0.0 ? K::kMaximumEbb : K::kSlackBeforeEbb;
    return d > 0.0 ? K::kMaximumFlood : K::kSlackBeforeFlood;
}

// The start state of a backward search from minute t0: the event looked for behind it.
int32_t _BackwardState(const tCurrentModel& model, int64_t t0) {
    if (model.IsOneComponent()) {
        const double a = model.Value(t0), b = model.Value(t0 - 1);
        // Since b is the earlier minute, a <= b means the value rises going back. If it is not yet
        // above zero, the crossing behind is where flood gave way to ebb, hence slack before ebb.
        if (a <= b) return b > 0.0 ? K::kMaximumFlood : K::kSlackBeforeEbb;
        return b <= 0.0 ? K::kMaximumEbb : K::kSlackBeforeFlood;
    }
    const tCurrentEvent a = model.Vector(t0 + 1, 0), b = model.Vector(t0, 0);
    // The earlier speed less the later, so a positive d means the stream strengthens going back.
    const double d = double{b.mSpeed} - a.mSpeed;
    const double toEbb = tCurrentModel::Angle(a.mDirection, model.EbbDirection());
    const double toFlood = tCurrentModel::Angle(a.mDirection, model.FloodDirection());
    if (std::fabs(toEbb - toFlood) > kAxisMargin) {
        if (d > 0.0) return toFlood <= toEbb ? K::kMaximumFlood : K::kMaximumEbb;
        return toEbb < toFlood ? K::kSlackBeforeEbb : K::kSlackBeforeFlood;
    }
    const bool turningToEbb = tCurrentModel::Angle(b.mDirection, model.EbbDirection()) < toEbb;
    if (turningToEbb) return d > 0.0 ? K::kMaximumEbb : K::kSlackBeforeFlood;
    return d > 0.0 ? K::kMaximumFlood : K::kSlackBeforeEbb;
}

// The medium and fine stages forward after a coarse test held at offset m: the offset of the
// event, or false when the stages give up.
bool _RefineForward(tSearch& search, int64_t t0, int64_t m, int64_t* offset) {
    // Suppose the test first holds at offset 157. The coarse probe at 180 leaves m at 120; the
    // probes at 135 and 150 fail and 165 holds, so the fine stage runs from 150 and stops at 157.
    int64_t q = m + 15;
    while (!search.Test(t0 + q)) {
        q += 15;
        // The event can lie beyond the hour after m, because a slack test may switch the state to
        // a maximum midway.
        if (q - m > kLimit) return false;
    }
    int64_t o = q - 15;
    const int64_t first = o;
    while (!search.Test(t0 + o)) {
        ++o;
        if (o - first > kLimit) return false;
    }
    *offset = o;
    return true;
}

bool _RefineBackward(tSearch& search, int64_t t0, int64_t m, int64_t* offset) {
    // Mirrors the forward case. If the test first holds at -157 going back, the coarse probe at
    // -180 leaves m at -120; the quarter probes run from -105 to -165, which holds with q at -150,
    // and the fine stage steps down from there.
    int64_t q = m + 30;
    while (!search.Test(t0 + q - 15)) {
        q -= 15;
        if (m - q > kLimit) return false;
    }
    int64_t o = q;
    const int64_t first = o;
    while (!search.Test(t0 + o)) {
        --o;
        if (first - o > kLimit) return false;
    }
    *offset = o;
    return true;
}

}  // namespace

void FindCurrentEvents(const tCurrentModel& model, int32_t start, int32_t end,
                       tCurrentEventVector* events) {
    const int32_t movedStart = start - 60;
    const int64_t t0 = model.MinuteOf(movedStart);
    const int64_t t1 = model.MinuteOf(end + 60);
    tSearch search(model, false);
    search.state = _ForwardState(model, t0, false);
    int64_t from = 0;
    for (;;) {
        int64_t m = from;
        // Here m trails the probe by an hour, so that refinement starts on the near side of the
        // event.
        while (!search.Test(t0 + m + 60)) {
            m += 60;
            if (t0 + m > t1) return;
        }
        if (t0 + m > t1) return;
        int64_t o = 0;
        if (!_RefineForward(search, t0, m, &o)) return;
        // The same as t0 + o <= t1, so an event at minute t1 itself is still taken.
        if (t0 + o - 1 < t1) {
            const tCurrentEvent event =
                search.Event(t0 + o, static_cast<int32_t>(movedStart + 60 * o));
            events->Append(event);
        }
        // With 46 minutes or fewer left after the event the search ends. Going on implies that the
        // event was appended above, so Event has already moved the state, and the next round
        // starts one minute beyond.
        if (!(t0 + o + 46 < t1)) return;
        from = o + 1;
    }
}

bool FindNextCurrentEvent(const tCurrentModel& model, int32_t time, tCurrentEvent* event) {
    const int64_t t0 = model.MinuteOf(time);
    tSearch search(model, false);
    search.state = _ForwardState(model, t0, true);
    int64_t m = 0;
    while (!search.Test(t0 + m + 60)) {
        m += 60;
        // On giving up, the caller's event is left untouched.
        if (m > kLimit) return false;
    }
    int64_t o = 0;
    if (!_RefineForward(search, t0, m, &o)) return false;
    *event = search.Event(t0 + o, static_cast<int32_t>(time + 60 * o));
    return true;
}

bool FindPreviousCurrentEvent(const tCurrentModel& model, int32_t time, tCurrentEvent* event) {
    const int64_t t0 = model.MinuteOf(time);
    tSearch search(model, true);
    search.state = _BackwardState(model, t0);
    int64_t m = 120;
    while (!search.Test(t0 + m - 60)) {
        m -= 60;
        if (-m > kLimit) return false;
    }
    int64_t o = 0;
    if (!_RefineBackward(search, t0, m, &o)) return false;
    // A two-component event lies at the later minute of the pair tested.
    const int64_t at = model.IsOneComponent() ? o : o + 1;
    *event = search.Event(t0 + o, static_cast<int32_t>(time + 60 * at));
    return true;
}

void FindCurrentEventsAround(const tCurrentModel& model, int32_t start, int32_t end,
                             tCurrentEventVector* events) {
    tCurrentEvent event;
    // SignCurrentSeries walks the list from its front, so the previous event has to go in first
    // and the next one last.
    if (FindPreviousCurrentEvent(model, start, &event)) events->Append(event);
    FindCurrentEvents(model, start, end, events);
    if (FindNextCurrentEvent(model, end, &event)) events->Append(event);
}

tCurrentEvent ClassifiedCurrentVectorAt(const tCurrentModel& model, int32_t time) {
    tCurrentSeries one;
    one.mRecords = tRefArray<tCurrentEvent>::Make(1);
    // Without a record to sign, the plain vector of kind 0 is the answer.
    if (!one.mRecords) return CurrentVectorAt(model, time);
    one[0] = CurrentVectorAt(model, time);
    tCurrentEventVector around;
    FindCurrentEventsAround(model, time, time, &around);
    SignCurrentSeries(model, around, &one);
    return one[0];
}

// The sign of an ebb differs between the two paths: the one-component value carries a positive
// speed with the ebbing kind, the classified vector a negative speed.
tCurrentEvent CurrentAt(const tCurrentModel& model, int32_t time) {
    return model.IsOneComponent() ? CurrentAlongAxisAt(model, time)
                                  : ClassifiedCurrentVectorAt(model, time);
}

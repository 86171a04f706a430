/*
 * Predicts the events and curve samples of a current station's day, and its current at one moment.
 * A reference station is computed from the model as a per-minute series, while a subordinate one
 * gets the reference events shifted and scaled, with a half-sine drawn between neighbours.
 * Searching and selecting run in standard time; the daylight-saving offset is added to the events
 * only afterwards. Event vectors hold counted pointers, so a selected event and its source are one
 * object, and a time change shows in both.
 */
#include "tides/prediction/CurrentDay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "events/requests/DaySampleOffsets.h"
#include "kernel/memory/RefArray.h"
#include "tides/prediction/CurrentDaySeries.h"
#include "tides/prediction/CurrentEventSearch.h"
#include "tides/prediction/CurrentModel.h"
#include "tides/prediction/CurrentStationHeader.h"

namespace {

using K = tCurrentEvent;

constexpr int32_t kDaySeconds = 86400;

tCurrentEvent _Sample(float speed, int32_t time) { return {K::kSample, speed, 0.0f, time}; }

// Empty for a count of zero or less, or when allocation fails; callers then leave with their
// events delivered but no samples.
tRefArray<int32_t> _Offsets(int32_t n) {
    tRefArray<int32_t> offsets = n > 0 ? tRefArray<int32_t>::Make(n) : tRefArray<int32_t>();
    if (offsets) DaySampleOffsets(n, offsets.Get());
    return offsets;
}

int32_t _LargestDifference(const tCurrentStationHeader& header) {
    return std::max({std::abs(header.SlackFloodDifference()), std::abs(header.MaxFloodDifference()),
                     std::abs(header.SlackEbbDifference()), std::abs(header.MaxEbbDifference())});
}

}  // namespace

void PredictReferenceCurrentDay(const tCurrentModel& model, int32_t dayStart, int32_t dstOffset,
                                int32_t samples, tCurrentEventVector* events,
                                tCurrentEventVector* curveSamples) {
    // With dstOffset 3600 the window starts at 23:00 standard time on the previous date, which is
    // local midnight.
    const int32_t start = dayStart - dstOffset;
    const int32_t end = start + kDaySeconds;
    const tCurrentSeries series = ComputeCurrentSeries(model, start, end);
    tCurrentEventVector found;
    ScanCurrentSeries(model, series, &found);
    tCurrentSeries day = TrimCurrentSeries(series, start, end);
    // Has to come before the offset is added below: the selected events are the same objects as
    // those in found, which are still in standard time here.
    SignCurrentSeries(model, found, &day);
    SelectDayCurrentEvents(found, start, end, events);
    for (int32_t i = 0; i < events->Count(); ++i) events->At(i)->mTime += dstOffset;

    const tRefArray<int32_t> offsets = _Offsets(samples);
    if (!offsets) return;
    for (int32_t i = 0; i < samples; ++i) {
        const int32_t offset = offsets[i];
        const int32_t time = dayStart + offset * 60;
        // The trimmed series has one entry per minute from start, so a minute offset is also its
        // index. Offsets past its end are computed singly from the model.
        if (offset < day.Count()) {
            curveSamples->Append(_Sample(day[offset].mSpeed, time));
        } else {
            // The model takes standard time; the result is then stamped with the local time.
            tCurrentEvent value = CurrentAt(model, time - dstOffset);
            value.mTime = time;
            curveSamples->Append(value);
        }
    }
}

void CorrectSubordinateCurrentEvents(const tCurrentModel& model,
                                     const tCurrentStationHeader& header, int32_t start,
                                     int32_t end, tCurrentEventVector* corrected) {
    const int32_t m = _LargestDifference(header);
    tCurrentEventVector around;
    // Widening by the largest difference catches events that move into the window. With a
    // difference of +1800 s, a reference event 1200 s before start lands 600 s after it.
    FindCurrentEventsAround(model, start - m, end + m, &around);
    for (int32_t i = 0; i < around.Count(); ++i) {
        if (header.mReference) {
            corrected->Append(around.At(i));
            continue;
        }
        // Works on a copy, so the reference event keeps its own time and speed.
        const tCurrentEvent event = around.ValueAt(i);
        switch (event.mKind) {
            case K::kMaximumEbb:
                corrected->Append(tCurrentEvent{K::kMaximumEbb, event.mSpeed * header.mEbbRatio,
                                                static_cast<float>(header.mEbbDirection),
                                                event.mTime + header.MaxEbbDifference()});
                break;
            case K::kMaximumFlood:
                corrected->Append(tCurrentEvent{K::kMaximumFlood, event.mSpeed * header.mFloodRatio,
                                                static_cast<float>(header.mFloodDirection),
                                                event.mTime + header.MaxFloodDifference()});
                break;
            case K::kSlackBeforeFlood:
                corrected->Append(tCurrentEvent{K::kSlackBeforeFlood, 0.0f, 0.0f,
                                                event.mTime + header.SlackFloodDifference()});
                break;
            default:
                corrected->Append(tCurrentEvent{K::kSlackBeforeEbb, 0.0f, 0.0f,
                                                event.mTime + header.SlackEbbDifference()});
                break;
        }
    }
}

void SelectDayCurrentEvents(const tCurrentEventVector& events, int32_t start, int32_t end,
                            tCurrentEventVector* selected) {
    int32_t i = 0;
    while (i < events.Count() && events.ValueAt(i).mTime < start) ++i;
    // One event per minute of the window at most: 1440 for a day, 2880 for the 48 hours of a
    // subordinate station. The subtraction is done in 64 bits so that it cannot overflow.
    const int64_t look = (int64_t{end} - start) / 60;
    for (int64_t seen = 0; i < events.Count() && seen < look; ++i, ++seen) {
        const tRefPtr<tCurrentEvent>& event = events.At(i);
        // A late event is skipped rather than ending the loop, because differing time corrections
        // can leave events out of order and a later entry may still belong to the window.
        if (event && event->mTime < end) selected->Append(event);
    }
}

tCurrentEvent InterpolateCurrentAt(const tCurrentEventVector& events, int32_t time) {
    // Starting at 1 and stopping at the last index keeps both i - 1 and i valid, given at least
    // two events. A time outside the list uses the pair at that end.
    int32_t i = 1;
    while (i < events.Count() - 1 && events.ValueAt(i).mTime < time) ++i;
    const tCurrentEvent before = events.ValueAt(i - 1);
    const tCurrentEvent after = events.ValueAt(i);
    // Time differences can bring two events to one time: the curve then starts at the first.
    const double span = static_cast<double>(after.mTime) - before.mTime;
    const double x = span != 0.0 ? (static_cast<double>(time) - before.mTime) / span : 0.0;
    // The sine term rises from 0 to 1 as x does, flat at both ends. From slack to a flood of 2.0
    // over 21600 s, a time 7200 s in gives x = 1/3, a weight of 0.25 and a speed of 0.5.
    const double v =
        before.mSpeed + (double{after.mSpeed} - before.mSpeed) *
                            (1.0 + std::sin(x * std::numbers::pi - std::numbers::pi / 2.0)) / 2.0;
    tCurrentEvent present;
    // The earlier event decides the phase. A slack carries no direction of its own, so the
    // direction then comes from the maximum after it.
    switch (before.mKind) {
        case K::kMaximumEbb:
            present.mKind = K::kEbbing;
            present.mDirection = before.mDirection;
            break;
        case K::kMaximumFlood:
            present.mKind = K::kFlooding;
            present.mDirection = before.mDirection;
            break;
        case K::kSlackBeforeFlood:
            present.mKind = K::kFlooding;
            present.mDirection = after.mDirection;
            break;
        default:
            present.mKind = K::kEbbing;
            present.mDirection = after.mDirection;
            break;
    }
    // The sign follows the phase, not the interpolated value, so flooding is never negative and
    // ebbing never positive.
    const float magnitude = static_cast<float>(std::fabs(v));
    present.mSpeed = present.mKind == K::kFlooding ? magnitude : -magnitude;
    present.mTime = time;
    return present;
}

void PredictCurrentDay(const tCurrentModel& model, const tCurrentStationHeader& header,
                       int32_t dayStart, int32_t dstOffset, int32_t samples,
                       tCurrentEventVector* events, tCurrentEventVector* curveSamples) {
    if (header.mReference) {
        PredictReferenceCurrentDay(model, dayStart, dstOffset, samples, events, curveSamples);
        return;
    }
    const int32_t start = dayStart - dstOffset;
    const int32_t end = dayStart + 2 * kDaySeconds - dstOffset;
    tCurrentEventVector corrected;
    CorrectSubordinateCurrentEvents(model, header, start, end, &corrected);
    // Interpolation needs a pair of events, so nothing is appended to either output.
    if (corrected.Count() < 2) return;
    // Selection must precede the shift below, since start and end are in standard time.
    SelectDayCurrentEvents(corrected, start, end, events);
    // The selected events are among the corrected ones: both move to local time.
    for (int32_t i = 0; i < corrected.Count(); ++i) corrected.At(i)->mTime += dstOffset;

    const tRefArray<int32_t> offsets = _Offsets(samples);
    if (!offsets) return;
    for (int32_t i = 0; i < samples; ++i) {
        // Local time, matching the corrected events, which were shifted above.
        const int32_t time = dayStart + offsets[i] * 60;
        curveSamples->Append(_Sample(InterpolateCurrentAt(corrected, time).mSpeed, time));
    }
}

bool CurrentNowAt(const tCurrentModel& model, const tCurrentStationHeader& header, int32_t time,
                  tCurrentEvent* present) {
    if (header.mReference) {
        *present = CurrentAt(model, time);
        return true;
    }
    tCurrentEventVector corrected;
    // An empty window is enough here, since the search is widened by the largest difference on
    // both sides.
    CorrectSubordinateCurrentEvents(model, header, time, time, &corrected);
    const int32_t count = corrected.Count();
    if (count < 2 || time > corrected.ValueAt(count - 1).mTime) return false;
    *present = InterpolateCurrentAt(corrected, time);
    return true;
}

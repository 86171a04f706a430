/*
 * Predicts a station's tide day as a list of extremes and a set of curve samples. A reference
 * station takes both from its harmonic curve; a subordinate one has the extremes corrected by its
 * differences and ratios, and its samples interpolated between them. Searching is done in standard
 * time and results are given in local time, so the daylight-saving offset is subtracted from the
 * window first and added to the events last.
 */
#include "tides/prediction/TideDay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "events/requests/DaySampleOffsets.h"
#include "kernel/memory/RefArray.h"
#include "tides/prediction/TideCurve.h"
#include "tides/prediction/TideExtremes.h"
#include "tides/prediction/TideStationHeader.h"

namespace {

constexpr int32_t kDaySeconds = 86400;

// The day's standard-time window: local 00:00:00 to 23:59:59, less the offset.
int32_t _WindowStart(int32_t dayStart, int32_t dstOffset) { return dayStart - dstOffset; }
// The end is the day's last second, so start and end lie 86399 seconds apart.
int32_t _WindowEnd(int32_t dayStart, int32_t dstOffset) {
    return dayStart + kDaySeconds - 1 - dstOffset;
}

// Absolute values are compared, so differences of -5400 and 3600 seconds give 5400, enough margin
// for a shift either way.
int32_t _LargerDifference(const tTideStationHeader& header) {
    return std::max(std::abs(header.HighDifference()), std::abs(header.LowDifference()));
}

tTideEvent _Sample(float height, int32_t time) {
    tTideEvent sample;
    sample.mKind = tTideEvent::kSample;
    sample.mHeight = height;
    sample.mTime = time;
    return sample;
}

// The offsets of n samples, in a work array of the unit heap.
tRefArray<int32_t> _Offsets(int32_t n) {
    // A count of 0 or less gives a null array, as does a full heap; callers then return with the
    // events already stored and no samples.
    tRefArray<int32_t> offsets = n > 0 ? tRefArray<int32_t>::Make(n) : tRefArray<int32_t>();
    if (offsets) DaySampleOffsets(n, offsets.Get());
    return offsets;
}

}  // namespace

void PredictReferenceTideDay(const tTideCurve& curve, int32_t dayStart, int32_t dstOffset,
                             int32_t samples, tTideEventVector* events,
                             tTideEventVector* curveSamples) {
    const int32_t start = _WindowStart(dayStart, dstOffset);
    const int32_t end = _WindowEnd(dayStart, dstOffset);
    tTideEventVector found;
    FindTideExtremes(curve, start, end, &found);
    for (int32_t i = 0; i < found.Count(); ++i) {
        tTideEvent event = found.ValueAt(i);
        event.mTime += dstOffset;
        events->Append(event);
    }

    const tRefArray<int32_t> offsets = _Offsets(samples);
    if (!offsets) return;
    const tRefArray<double> series = tRefArray<double>::Make(samples);
    // The result is 0 when either work array cannot be had, and every sample then takes the slower
    // single-minute route below.
    const int32_t inSeries =
        series ? curve.ComputeTideSeries(start, end, offsets.Get(), samples, series.Get()) : 0;
    // Samples past the served count, such as one at minute 1439, are worked out singly. That route
    // takes standard time and already returns metres, while the series holds feet and is converted
    // here.
    for (int32_t i = 0; i < samples; ++i) {
        const int32_t offset = offsets[i];
        const int32_t time = dayStart + offset * 60;
        const float height = i < inSeries
                                 ? static_cast<float>(series[i] * tTideCurve::kFeetToMetres)
                                 : curve.TideHeightAt(time - dstOffset);
        curveSamples->Append(_Sample(height, time));
    }
}

void CorrectSubordinateExtremes(const tTideCurve& curve, const tTideStationHeader& header,
                                int32_t start, int32_t end, tTideEventVector* corrected) {
    // The search is widened because an extreme just outside the window can be moved into it by its
    // time difference.
    const int32_t e = _LargerDifference(header);
    tTideEventVector around;
    FindTideExtremesAround(curve, start - e, end + e, &around);
    for (int32_t i = 0; i < around.Count(); ++i) {
        // A reference station's events are passed on as the same shared objects, uncorrected.
        if (header.mReference) {
            corrected->Append(around.At(i));
            continue;
        }
        tTideEvent event = around.ValueAt(i);
        if (event.mKind == tTideEvent::kHighWater) {
            // The ratio is applied before the offset: a height of 2.0 with ratio 1.5 and offset
            // 0.25 gives 3.25.
            event.mHeight = event.mHeight * header.mHighRatio + header.mHighOffset;
            event.mTime += header.HighDifference();
        } else {
            event.mHeight = event.mHeight * header.mLowRatio + header.mLowOffset;
            event.mTime += header.LowDifference();
        }
        corrected->Append(event);
    }
}

// Keeps events from start up to but not including end, and skips null entries. The selected list
// shares its event objects with the source, so a later change to one shows in both.
void SelectDayExtremes(const tTideEventVector& events, int32_t start, int32_t end,
                       tTideEventVector* selected) {
    for (int32_t i = 0; i < events.Count(); ++i) {
        const tRefPtr<tTideEvent>& event = events.At(i);
        if (event && start <= event->mTime && event->mTime < end) selected->Append(event);
    }
}

// Needs at least two events, in time order. It joins the pair around the time with half a cosine
// wave, flat at both extremes; a time outside the list uses the first or last pair.
tTideEvent InterpolateTideAt(const tTideEventVector& events, int32_t time, tTideEvent* previous,
                             tTideEvent* next) {
    int32_t i = 1;
    while (i < events.Count() - 1 && events.ValueAt(i).mTime < time) ++i;
    const tTideEvent before = events.ValueAt(i - 1);
    const tTideEvent after = events.ValueAt(i);
    // Two events at one time (time differences can bring them together) start the curve.
    const double span = static_cast<double>(after.mTime) - before.mTime;
    const double x = span != 0.0 ? (static_cast<double>(time) - before.mTime) / span : 0.0;
    // From a high of 10 at second 0 to a low of 2 at 21600, second 7200 gives x = 1/3, rise 0.25
    // and height 8.
    const double rise = (1.0 + std::sin(x * std::numbers::pi - std::numbers::pi / 2.0)) / 2.0;
    tTideEvent present;
    present.mKind =
        before.mKind == tTideEvent::kHighWater ? tTideEvent::kFalling : tTideEvent::kRising;
    present.mHeight = static_cast<float>(before.mHeight + (after.mHeight - before.mHeight) * rise);
    present.mTime = time;
    if (previous) *previous = before;
    if (next) *next = after;
    return present;
}

void PredictTideDay(const tTideCurve& curve, const tTideStationHeader& header, int32_t dayStart,
                    int32_t dstOffset, int32_t samples, tTideEventVector* events,
                    tTideEventVector* curveSamples) {
    if (header.mReference) {
        PredictReferenceTideDay(curve, dayStart, dstOffset, samples, events, curveSamples);
        return;
    }
    const int32_t start = _WindowStart(dayStart, dstOffset);
    const int32_t end = _WindowEnd(dayStart, dstOffset);
    // The margin is added here and again inside the correction, so with e = 3600 the curve is
    // searched from 7200 seconds before the window to 7200 after it. The extra events give the
    // samples near midnight a neighbour on each side.
    const int32_t e = _LargerDifference(header);
    tTideEventVector corrected;
    CorrectSubordinateExtremes(curve, header, start - e, end + e, &corrected);
    // Interpolation needs a pair, so with fewer than two the day stays without events or samples.
    if (corrected.Count() < 2) return;
    // Selection has to come before the shift, since start and end are still in standard time.
    SelectDayExtremes(corrected, start, end, events);
    // The selected events are among the corrected ones: both move to local time.
    for (int32_t i = 0; i < corrected.Count(); ++i) corrected.At(i)->mTime += dstOffset;

    const tRefArray<int32_t> offsets = _Offsets(samples);
    if (!offsets) return;
    // The corrected events are in local time by now, as is each sample time, so no offset is
    // applied again.
    for (int32_t i = 0; i < samples; ++i) {
        const int32_t time = dayStart + offsets[i] * 60;
        curveSamples->Append(_Sample(InterpolateTideAt(corrected, time).mHeight, time));
    }
}

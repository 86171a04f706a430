/*
 * Turns a station's constants and a year's speeds into a day's reply message or into a present
 * height with its neighbouring extremes. Both paths build a tTideCurve on the stack and use it
 * only when it reports ready. The day path makes its reply first, then predicts, fills and posts;
 * a curve that is not ready still gives a posted reply, with zero counts. The present path answers
 * through its return value instead, and its outputs count only when that is true.
 */
#include "tides/prediction/TidePredictor.h"

#include <algorithm>

#include "events/requests/TideStation.h"
#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/TideConstants.h"
#include "tides/prediction/TideCurve.h"
#include "tides/prediction/TideDay.h"
#include "tides/prediction/TideExtremes.h"
#include "tides/prediction/TideStationHeader.h"

namespace {

// Local midnight of the day.
int32_t _DayStart(const tDateTime& day) {
    tDateTime start = day;
    start.mHour = 0;
    start.mMinute = 0;
    start.mSecond = 0;
    return start.ToSeconds();
}

// TideTrendAt: the height at the time, falling when the height a minute later is not above it.
tTideEvent TideTrendAt(const tTideCurve& curve, int32_t time) {
    tTideEvent present;
    present.mHeight = curve.TideHeightAt(time);
    present.mKind = curve.TideHeightAt(time + 60) <= present.mHeight ? tTideEvent::kFalling
                                                                     : tTideEvent::kRising;
    present.mTime = time;
    return present;
}

bool PredictTideNowReference(const tTideCurve& curve, int32_t time, tTideEvent* present,
                             tTideEvent* previous, tTideEvent* next) {
    *present = TideTrendAt(curve, time);
    // The present height is already written here, so it is set even when this returns false. A
    // failed backward search skips the forward one and leaves next untouched.
    return FindPreviousTideExtreme(curve, time, previous) && FindNextTideExtreme(curve, time, next);
}

bool _PredictTideNowSubordinate(const tTideCurve& curve, const tTideStationHeader& header,
                                int32_t time, tTideEvent* present, tTideEvent* previous,
                                tTideEvent* next) {
    tTideEventVector corrected;
    CorrectSubordinateExtremes(curve, header, time, time, &corrected);
    // The half-cosine needs an event at each end; with fewer than two, none of the outputs is
    // written.
    if (corrected.Count() < 2) return false;
    *present = InterpolateTideAt(corrected, time, previous, next);
    return true;
}

}  // namespace

tRefPtr<tTideStation> MakeTideStationReply(const tString& name, uint16_t number) {
    tRefPtr<tTideStation> reply = MakeRef<tTideStation>();
    if (!reply) return reply;
    reply->mNumber = number;
    tTidePrediction& prediction = reply->mPrediction;
    // FillTideStationReply overwrites only as many slots as it has samples: with 96 samples, the
    // other 84 of the 180 keep this kind.
    for (tTideEvent& sample : prediction.mSamples) sample.mKind = tTideEvent::kEmpty;
    prediction.mName = name;
    prediction.mName.CapitalizeWords();
    return reply;
}

void FillTideStationReply(tTideStation* reply, const tTideEventVector& events,
                          const tTideEventVector& samples) {
    tTidePrediction& prediction = reply->mPrediction;
    // The reply's arrays have a fixed size, so surplus events are dropped from the end: six events
    // give a count of 5, and the sixth is left out.
    prediction.mEventCount = std::min(events.Count(), tTidePrediction::kMaxEvents);
    for (int32_t i = 0; i < prediction.mEventCount; ++i) prediction.mEvents[i] = events.ValueAt(i);
    prediction.mSampleCount = std::min(samples.Count(), tTidePrediction::kMaxSamples);
    for (int32_t i = 0; i < prediction.mSampleCount; ++i) {
        const tTideEvent sample = samples.ValueAt(i);
        // Only the height and time are carried over; a rising or falling kind from the
        // interpolation gives way to kSample.
        prediction.mSamples[i] = {tTideEvent::kSample, sample.mHeight, sample.mTime};
    }
}

void PredictTideStation(const tConstituentSpeeds& speeds, const tTideStationHeader& header,
                        const tTideConstants& constants, const tString& name, const tDateTime& day,
                        int32_t dstOffset, int16_t samples, uint16_t number,
                        const tMailboxAddress& replyTo) {
    tRefPtr<tTideStation> reply = MakeTideStationReply(name, number);
    // Without a reply there is nothing to post, so the request ends here unanswered and no curve
    // is computed.
    if (!reply) return;
    tTideEventVector events, curveSamples;
    const tTideCurve curve(speeds, constants);
    if (curve.IsReady())
        PredictTideDay(curve, header, _DayStart(day), dstOffset, samples, &events, &curveSamples);
    FillTideStationReply(reply.Get(), events, curveSamples);
    PostTideStation(reply, replyTo);
}

bool PredictTideNow(const tConstituentSpeeds& speeds, const tTideStationHeader& header,
                    const tTideConstants& constants, const tDateTime& time, tTideEvent* present,
                    tTideEvent* high, tTideEvent* low) {
    const tTideCurve curve(speeds, constants);
    if (!curve.IsReady()) return false;
    const int32_t seconds = time.ToSeconds();
    tTideEvent previous, next;
    const bool found =
        header.mReference
            ? PredictTideNowReference(curve, seconds, present, &previous, &next)
            : _PredictTideNowSubordinate(curve, header, seconds, present, &previous, &next);
    if (!found) return false;
    // High and low waters alternate, so the kind of the earlier event settles both outputs: after
    // a high water the next event goes to low, after a low water it goes to high.
    if (previous.mKind == tTideEvent::kHighWater) {
        *high = previous;
        *low = next;
    } else if (previous.mKind == tTideEvent::kLowWater) {
        *low = previous;
        *high = next;
    } else {
        // An event of another kind, such as an empty one, cannot be sorted into high or low;
        // present has been written by now, but high and low have not.
        return false;
    }
    return true;
}

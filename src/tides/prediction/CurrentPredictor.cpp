/*
 * Turns one current station's speeds, header and constants into either a posted day reply or a
 * single present current. The day path makes the reply first, predicts into two local vectors,
 * copies them into the reply's fixed arrays and posts it; the present path builds a model of its
 * own and asks for one instant. A model that is not ready leaves the vectors empty, so the day
 * reply still goes out with both counts 0, while the present path returns false.
 */
#include "tides/prediction/CurrentPredictor.h"

#include <algorithm>

#include "events/requests/CurrentStation.h"
#include "tides/prediction/CurrentDay.h"
#include "tides/prediction/CurrentModel.h"

namespace {

// Only the time of day is cleared, on a copy: 14:35:20 becomes 00:00:00 of the same date.
int32_t _DayStart(const tDateTime& day) {
    tDateTime start = day;
    start.mHour = 0;
    start.mMinute = 0;
    start.mSecond = 0;
    return start.ToSeconds();
}

}  // namespace

tRefPtr<tCurrentStation> MakeCurrentStationReply(const tString& name, uint16_t number) {
    tRefPtr<tCurrentStation> reply = MakeRef<tCurrentStation>();
    if (!reply) return reply;
    reply->mNumber = number;
    tCurrentPrediction& prediction = reply->mPrediction;
    for (tCurrentEvent& sample : prediction.mSamples) sample.mKind = tCurrentEvent::kEmpty;
    prediction.mName = name;
    prediction.mName.CapitalizeWords();
    return reply;
}

void FillCurrentStationReply(tCurrentStation* reply, const tCurrentEventVector& events,
                             const tCurrentEventVector& samples) {
    tCurrentPrediction& prediction = reply->mPrediction;
    // The count is cut to the array's size before the copy, so with 14 events the last 3 are
    // dropped.
    prediction.mEventCount = std::min(events.Count(), tCurrentPrediction::kMaxEvents);
    for (int32_t i = 0; i < prediction.mEventCount; ++i) prediction.mEvents[i] = events.ValueAt(i);
    prediction.mSampleCount = std::min(samples.Count(), tCurrentPrediction::kMaxSamples);
    for (int32_t i = 0; i < prediction.mSampleCount; ++i) {
        const tCurrentEvent sample = samples.ValueAt(i);
        prediction.mSamples[i] = {tCurrentEvent::kSample, sample.mSpeed, 0.0f, sample.mTime};
    }
}

bool PredictCurrentStation(const tConstituentSpeeds& speeds, const tCurrentStationHeader& header,
                           const tCurrentConstants& constants, const tString& name,
                           const tDateTime& day, int32_t dstOffset, int16_t samples,
                           uint16_t number, const tMailboxAddress& replyTo) {
    tRefPtr<tCurrentStation> reply = MakeCurrentStationReply(name, number);
    // With no reply there is nothing to post, yet the result is still true, so it does not tell a
    // caller whether a reply went out.
    if (!reply) return true;
    tCurrentEventVector events, curveSamples;
    const tCurrentModel model(speeds, constants);
    if (model.IsReady())
        PredictCurrentDay(model, header, _DayStart(day), dstOffset, samples, &events,
                          &curveSamples);
    FillCurrentStationReply(reply.Get(), events, curveSamples);
    PostCurrentStation(reply, replyTo);
    return true;
}

bool PredictCurrentNow(const tConstituentSpeeds& speeds, const tCurrentStationHeader& header,
                       const tCurrentConstants& constants, const tDateTime& time,
                       tCurrentEvent* present) {
    const tCurrentModel model(speeds, constants);
    if (!model.IsReady()) return false;
    return CurrentNowAt(model, header, time.ToSeconds(), present);
}

#include <gtest/gtest.h>

#include <vector>

#include "events/requests/CurrentStation.h"
#include "events/requests/QueryBroker.h"
#include "events/requests/TideStation.h"

namespace {

std::vector<int32_t> gEvents;
void RecordEvent(int32_t event) { gEvents.push_back(event); }

// A reply whose every slot (beyond the counts too) holds a value of its own.
tRefPtr<tTideStation> _FilledTide(uint16_t number) {
    tRefPtr<tTideStation> reply = MakeRef<tTideStation>();
    reply->mNumber = number;
    tTidePrediction& p = reply->mPrediction;
    p.mName = tString("Port Town");
    p.mEventCount = 2;
    p.mSampleCount = 3;
    int32_t n = 1;
    for (tTideEvent& e : p.mEvents) e = {1, 0.5f * n, 100 * n++};
    for (tTideEvent& e : p.mSamples) e = {3, 0.25f * n, 60 * n++};
    for (tTideEvent& e : p.mReserved) e = {2, -1.0f * n, n++};
    return reply;
}

}  // namespace

TEST(StationReply, FreshRepliesHoldTheirConstructionState) {
    const tTideStation tide;
    EXPECT_EQ(tide.mId, 70);
    EXPECT_EQ(tide.mFamily, kDataSearchId);
    EXPECT_EQ(tide.mPrediction.mEventCount, 5);
    EXPECT_EQ(tide.mPrediction.mSampleCount, 0);
    EXPECT_TRUE(tide.mPrediction.mName.IsEmpty());
    for (const tTideEvent& e : tide.mPrediction.mEvents) EXPECT_EQ(e.mKind, 0);
    for (const tTideEvent& e : tide.mPrediction.mSamples) EXPECT_EQ(e.mKind, 0);
    for (const tTideEvent& e : tide.mPrediction.mReserved) EXPECT_EQ(e.mKind, 0);

    const tCurrentStation current;
    EXPECT_EQ(current.mId, 73);
    EXPECT_EQ(current.mFamily, kDataSearchId);
    EXPECT_EQ(current.mPrediction.mEventCount, 11);
    EXPECT_EQ(current.mPrediction.mSampleCount, 180);
    for (const tCurrentEvent& e : current.mPrediction.mEvents) EXPECT_EQ(e.mKind, 0);
    for (const tCurrentEvent& e : current.mPrediction.mSamples) EXPECT_EQ(e.mKind, 0);
    for (const tCurrentEvent& e : current.mPrediction.mReserved) EXPECT_EQ(e.mKind, 0);
}

TEST(StationReply, CopyCopiesEverySlotWhateverTheCounts) {
    const tRefPtr<tTideStation> source = _FilledTide(9);
    tTideStation copy;
    copy = *source;
    EXPECT_EQ(copy.mNumber, 9);
    EXPECT_EQ(copy.mId, 70);
    const tTidePrediction& a = source->mPrediction;
    const tTidePrediction& b = copy.mPrediction;
    EXPECT_TRUE(b.mName == a.mName);
    EXPECT_EQ(b.mEventCount, 2);
    EXPECT_EQ(b.mSampleCount, 3);
    for (int32_t i = 0; i < tTidePrediction::kMaxEvents; ++i) EXPECT_EQ(b.mEvents[i], a.mEvents[i]);
    for (int32_t i = 0; i < tTidePrediction::kMaxSamples; ++i)
        EXPECT_EQ(b.mSamples[i], a.mSamples[i]);
    for (int32_t i = 0; i < tTidePrediction::kReservedSlots; ++i)
        EXPECT_EQ(b.mReserved[i], a.mReserved[i]);

    tCurrentStation current;
    current.mNumber = 4;
    current.mPrediction.mEventCount = 1;
    current.mPrediction.mSamples[179] = {2, 1.5f, 0.0f, 77};
    current.mPrediction.mReserved[1] = {5, -2.0f, 180.0f, 78};
    tCurrentStation currentCopy;
    currentCopy = current;
    EXPECT_EQ(currentCopy.mNumber, 4);
    EXPECT_EQ(currentCopy.mPrediction.mEventCount, 1);
    EXPECT_EQ(currentCopy.mPrediction.mSamples[179], current.mPrediction.mSamples[179]);
    EXPECT_EQ(currentCopy.mPrediction.mReserved[1], current.mPrediction.mReserved[1]);
}

// The broker keeps the reply to its latest tide request whole: the page reads it back as a
// tTideStation. A reply to an older request changes nothing and raises no event.
TEST(StationReply, BrokerKeepsTheLatestTideReplyWhole) {
    gEvents.clear();
    tQueryBroker broker(RecordEvent);
    broker.RequestTideStation({});
    broker.RequestTideStation({});
    broker.OnReply(*_FilledTide(1));
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(broker.TideResult().ready, 0);

    const tRefPtr<tTideStation> latest = _FilledTide(2);
    broker.OnReply(*latest);
    EXPECT_EQ(gEvents, std::vector<int32_t>{37});
    tTideStation page;
    {
        tMutexLock lock(broker.Mutex());
        const auto* kept = dynamic_cast<const tTideStation*>(broker.TideResult().reply.Get());
        ASSERT_NE(kept, nullptr);
        page = *kept;
    }
    EXPECT_EQ(page.mNumber, 2);
    EXPECT_EQ(page.mPrediction.mSamples[179], latest->mPrediction.mSamples[179]);
    EXPECT_EQ(page.mPrediction.mReserved[1], latest->mPrediction.mReserved[1]);

    broker.OnReply(*_FilledTide(1));
    EXPECT_EQ(gEvents, std::vector<int32_t>{37});
    EXPECT_EQ(broker.TideResult().reply.Get(), latest.Get());
}

/*
 * Checks the two steps between predicted tide lists and the reply that carries them. A reply made
 * with a name and number is filled from an event list and a sample list, and the test reads back
 * its counts and both fixed arrays to the end. The other tests work on the list type alone: how
 * its capacity grows by appending and by writing at an index, and that lists hold counted pointers
 * to events, not copies.
 */
#include <gtest/gtest.h>

#include "events/requests/TideStation.h"
#include "tides/prediction/TideEventVector.h"
#include "tides/prediction/TidePredictor.h"

namespace {

// Height and time both follow from the index, so a lost, shifted or reordered entry shows up in
// the comparison.
void _Fill(tTideEventVector* list, int32_t count, int32_t kind) {
    for (int32_t i = 0; i < count; ++i) list->Append(tTideEvent{kind, 0.1f * i, 600 * i});
}

}  // namespace

TEST(TideReplyBuild, KeepsTheFirstFiveEventsAndAtMost180Samples) {
    struct tCase {
        int32_t events, samples;
        int32_t eventCount, sampleCount;
    };
    // The first row exceeds both limits, the second meets them exactly, the last passes empty
    // lists.
    const tCase kCases[] = {
        {6, 200, 5, 180},
        {5, 180, 5, 180},
        {2, 98, 2, 98},
        {0, 0, 0, 0},
    };
    for (const tCase& c : kCases) {
        tTideEventVector events, samples;
        _Fill(&events, c.events, tTideEvent::kHighWater);
        _Fill(&samples, c.samples, tTideEvent::kFalling);  // any kind becomes a sample
        const tRefPtr<tTideStation> reply = MakeTideStationReply(tString("NEW HAVEN harbor"), 42);
        ASSERT_TRUE(reply);
        FillTideStationReply(reply.Get(), events, samples);
        const tTidePrediction& p = reply->mPrediction;
        SCOPED_TRACE(testing::Message() << c.events << " events, " << c.samples << " samples");
        EXPECT_EQ(reply->mNumber, 42);
        EXPECT_TRUE(p.mName == tString("New Haven Harbor"));
        EXPECT_EQ(p.mEventCount, c.eventCount);
        EXPECT_EQ(p.mSampleCount, c.sampleCount);
        // Runs over the whole array, not just the count, so that slots past the count must still
        // equal a default event.
        for (int32_t i = 0; i < tTidePrediction::kMaxEvents; ++i) {
            const tTideEvent expected =
                i < c.eventCount ? tTideEvent{1, 0.1f * i, 600 * i} : tTideEvent{};
            EXPECT_EQ(p.mEvents[i], expected) << i;
        }
        for (int32_t i = 0; i < tTidePrediction::kMaxSamples; ++i) {
            const tTideEvent expected =
                i < c.sampleCount ? tTideEvent{3, 0.1f * i, 600 * i} : tTideEvent{};
            EXPECT_EQ(p.mSamples[i], expected) << i;
        }
    }
}

TEST(TideEventVector, GrowsByHalfPlusOneOnAppendAndByHalfPlusTwoOnWritingPastTheEnd) {
    tTideEventVector list;
    std::vector<int32_t> capacities;
    for (int32_t i = 0; i < 12; ++i) {
        list.Append(tTideEvent{1, 0.0f, i});
        capacities.push_back(list.Capacity());
    }
    // A full list of capacity c grows to c + c/2 + 1 in whole numbers: 4 gives 4 + 2 + 1 = 7, and
    // 7 gives 7 + 3 + 1 = 11.
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4, 7, 7, 7, 11, 11, 11, 11, 17}));

    tTideEventVector written;
    // Growth by writing starts from the index, not the old capacity: index 10 in an empty list
    // gives 10 + 5 + 2 = 17.
    ASSERT_TRUE(written.SetAt(10, MakeRef<tTideEvent>(tTideEvent{2, 1.0f, 5})));
    EXPECT_EQ(written.Count(), 11);
    EXPECT_EQ(written.Capacity(), 17);
    // Positions skipped by the write read back as default events.
    EXPECT_EQ(written.ValueAt(3), tTideEvent{});
    EXPECT_EQ(written.ValueAt(10).mTime, 5);
    ASSERT_TRUE(written.SetAt(4, MakeRef<tTideEvent>(tTideEvent{1, 0.0f, 4})));
    EXPECT_EQ(written.Count(), 11);
    EXPECT_EQ(written.Capacity(), 17);
    // Index 17 is the first one outside a capacity of 17, so this write has to grow the list
    // again.
    ASSERT_TRUE(written.SetAt(17, MakeRef<tTideEvent>(tTideEvent{1, 0.0f, 17})));
    EXPECT_EQ(written.Count(), 18);
    EXPECT_EQ(written.Capacity(), 17 + 8 + 2);
}

// Several lists may hold one event: growing copies the pointers, each copy a reference.
TEST(TideEventVector, ListsShareCountedEvents) {
    tTideEventVector first, second;
    const tRefPtr<tTideEvent> event = MakeRef<tTideEvent>(tTideEvent{1, 2.0f, 3});
    first.Append(event);
    second.Append(event);
    // Forces the first list through several reallocations before the shared event is changed.
    for (int32_t i = 0; i < 20; ++i) first.Append(tTideEvent{});
    event->mTime = 99;
    EXPECT_EQ(first.ValueAt(0).mTime, 99);
    EXPECT_EQ(second.ValueAt(0).mTime, 99);
}

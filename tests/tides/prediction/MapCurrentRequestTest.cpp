// A current station from the page's request to the broker's kept reply. Until DataSearch reads
// current stations, a fake one answers request 72 the way it will: it hands the station's raw
// records and the year row to the map-station current predictor, and the reply goes to the
// broker's address.
#include <gtest/gtest.h>

#include <vector>

#include "events/requests/CurrentStation.h"
#include "events/requests/QueryBroker.h"
#include "kernel/messages/Mailbox.h"
#include "support/NumberedHandle.h"
#include "tides/prediction/CurrentPredictor.h"
#include "tides/prediction/CurrentRig.h"
#include "tides/prediction/MapCurrentPredictor.h"

namespace rig = current_rig;

namespace {

// Follows a request round its whole loop. The broker hands the query to the registered search, the
// fake predicts and posts to the reply address, DeliverReplies passes the mail back to the broker,
// and the broker keeps the reply and raises an event through RecordEvent. The tests then compare
// the kept reply with a direct prediction from the same records. gEvents is shared by all tests
// and has to be cleared before each request whose events are checked.
constexpr int16_t kCurrentRequest = 72;

std::vector<int32_t> gEvents;
void RecordEvent(int32_t event) { gEvents.push_back(event); }

// Station 0 a reference station, station 1 a subordinate one of it; year rows of 2024 only.
class tFakeDataSearch : public tDataSearchLinks {
public:
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress& replyTo) override {
        if (requestId != kCurrentRequest) return;
        const int32_t station = HandleNumber(query.mItem);
        // Only two headers exist, so the number is checked before it is used as an index; other
        // stations get an empty reply rather than none.
        if (station < 0 || station > 1) {
            PostEmptyCurrentStation(static_cast<uint16_t>(number), replyTo);
            return;
        }
        const tDateTime day(query.mStartTime);
        const tYearFactorsRecord row = rig::NeutralRow();
        // A null row stands for a year without factors. Subordinate and reference stations share
        // the same constants and differ only in their header.
        PredictMapCurrentStation(
            headers[station], constants, day.mYear == 2024 ? &row : nullptr, tString("RACE POINT"),
            day, 3600, static_cast<int16_t>(query.mSpan), static_cast<uint16_t>(number), replyTo);
    }

    // The subordinate's differences are +30 minutes for slack before flood, +1 hour for maximum
    // flood, -1 hour for slack before ebb and +45 minutes for maximum ebb, all different so that a
    // mix-up would show.
    tCurrentHeaderRecord headers[2] = {rig::Header(true),
                                       rig::Header(false, {0, 30, 1, 0, -1, 0, 0, 45})};
    tCurrentConstantsRecord constants = rig::AlongAxis(0.2, 2.0, 1.0);
};

tSearchQuery _Query(int32_t station, int32_t day) {
    tSearchQuery query;
    query.mItem = MakeNumberedHandle(station);
    query.mStartTime = day;
    query.mSpan = 87;
    return query;
}

class MapCurrentRequestTest : public testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        RegisterDataSearchLinks(&mSearch);
        mBroker.SetReplyAddress(mReplies.Address());
    }
    // The registered pointer leads to a member of this fixture, so it must be withdrawn before the
    // fixture goes.
    void TearDown() override { RegisterDataSearchLinks(nullptr); }

    void DeliverReplies() {
        tRefPtr<tMessage> message;
        // Empties the mailbox. The cast is unchecked and relies on nothing but search replies
        // being sent to this address.
        while (mReplies.Get(&message) == kMailboxOk && message)
            mBroker.OnReply(*static_cast<tDataSearchReply*>(message.Get()));
    }
    void CopyKeptReply(tCurrentStation* page) {
        // The kept reply belongs to the broker and is read under its mutex; the copy can be
        // examined after the lock is released. A failed assertion leaves only this helper, with
        // the page unchanged.
        tMutexLock lock(mBroker.Mutex());
        const auto* kept =
            dynamic_cast<const tCurrentStation*>(mBroker.CurrentResult().reply.Get());
        ASSERT_NE(kept, nullptr);
        *page = *kept;
    }

    tFakeDataSearch mSearch;
    tMailbox mReplies;
    tQueryBroker mBroker{RecordEvent};
};

}  // namespace

TEST_F(MapCurrentRequestTest, StationDayArrivesAtTheBrokerAsPredicted) {
    const int32_t day = rig::Seconds(2024, 6, 15);
    for (int32_t station : {0, 1}) {
        SCOPED_TRACE(station);
        gEvents.clear();
        mBroker.RequestCurrentStation(_Query(station, day));
        DeliverReplies();
        EXPECT_EQ(gEvents, std::vector<int32_t>{38});
        tCurrentStation kept;
        CopyKeptReply(&kept);
        const rig::tStation direct(mSearch.constants, mSearch.headers[station]);
        tMailbox box;
        // The direct path starts from loaded records and skips the broker and the raw-record
        // predictor. Its name, X, is not compared; the request's name is checked separately and
        // arrives as Race Point from RACE POINT.
        PredictCurrentStation(direct.speeds, direct.header, direct.constants, tString("X"),
                              tDateTime(day), 3600, 87, 1, box.Address());
        tRefPtr<tMessage> message;
        box.Get(&message);
        const auto* reply = dynamic_cast<tCurrentStation*>(message.Get());
        ASSERT_NE(reply, nullptr);
        const tCurrentPrediction& a = kept.mPrediction;
        const tCurrentPrediction& b = reply->mPrediction;
        EXPECT_TRUE(a.mName == tString("Race Point"));
        ASSERT_EQ(a.mEventCount, b.mEventCount);
        ASSERT_GE(a.mEventCount, 6);
        // Both paths should do the same arithmetic on the same records, so events and samples are
        // compared exactly, without a tolerance.
        for (int32_t i = 0; i < a.mEventCount; ++i) EXPECT_EQ(a.mEvents[i], b.mEvents[i]);
        ASSERT_EQ(a.mSampleCount, 87);
        for (int32_t i = 0; i < 87; ++i) EXPECT_EQ(a.mSamples[i], b.mSamples[i]);
    }
}

TEST_F(MapCurrentRequestTest, MissingYearOrStationGivesNoData) {
    for (const auto& [station, day] :
         {std::pair{0, rig::Seconds(2026, 6, 15)}, std::pair{5, rig::Seconds(2024, 6, 15)}}) {
        gEvents.clear();
        mBroker.RequestCurrentStation(_Query(station, day));
        DeliverReplies();
        EXPECT_EQ(gEvents, std::vector<int32_t>{38});
        tCurrentStation kept;
        CopyKeptReply(&kept);
        // The two failures look different: a missing year gives counts of 0, while the empty reply
        // for an unknown station has counts of 180 and 11. A count above 0 is thus no proof of
        // data.
        EXPECT_EQ(kept.mPrediction.mSampleCount, station == 0 ? 0 : 180) << station;
        EXPECT_EQ(kept.mPrediction.mEventCount, station == 0 ? 0 : 11) << station;
    }
}

TEST_F(MapCurrentRequestTest, PresentCurrentOfTheRawRecords) {
    const tYearFactorsRecord row = rig::NeutralRow();
    tCurrentEvent present;
    EXPECT_TRUE(PredictMapCurrentNow(mSearch.headers[0], mSearch.constants, &row,
                                     tDateTime(rig::Seconds(2024, 6, 15, 9)), &present));
    EXPECT_TRUE(present.mKind == tCurrentEvent::kFlooding ||
                present.mKind == tCurrentEvent::kEbbing);
    // Without a year row there is no present current, and the result says so instead of posting an
    // empty reply.
    EXPECT_FALSE(PredictMapCurrentNow(mSearch.headers[0], mSearch.constants, nullptr,
                                      tDateTime(rig::Seconds(2024, 6, 15, 9)), &present));
}

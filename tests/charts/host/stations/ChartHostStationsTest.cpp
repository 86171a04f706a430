// The chart host's day predictions of chart stations, read through its own read slot 1: the
// tTideStation and tCurrentStation replies posted to the requester, and the replies of a
// station that cannot be predicted.
#include <gtest/gtest.h>

#include "../../stations/FourConstituentFixture.h"
#include "charts/engine/ChartReader.h"
#include "charts/host/ChartHost.h"
#include "events/requests/CurrentStation.h"
#include "events/requests/TideStation.h"
#include "kernel/messages/Mailbox.h"
#include "support/charts/ChartRig.h"

namespace {

// Each test loads a cartridge image into a chart rig, sends the host a request carrying a mailbox
// address, and takes the reply from that mailbox straight after the call. The request is then
// reused with another station, so one mailbox serves several predictions in turn. What ties a
// reply to its question is the request number, which comes back as mNumber.
constexpr int32_t kDay = 637545600;  // 15 March 2020, seconds since 2000

// The cast is unchecked, so tReply must be the type of the message next in the box. The result is
// empty when Get gives no message, which is why callers assert it before use.
template <class tReply>
tRefPtr<tReply> Take(tMailbox& box) {
    tRefPtr<tMessage> message;
    if (box.Get(&message) != kMailboxOk) return {};
    return tRefPtr<tReply>(static_cast<tReply*>(message.Get()));
}

TEST(ChartHostStations, DayRepliesOfACartridgesStations) {
    tChartRig rig;
    rig.LoadChart("TIDES.001", WriteStationCartridge(fourtest::FourDb()));
    tMailbox box;
    tChartStationRequest request{ChartHandle(1, 0), fourtest::kStandard, kDay, 179, 7,
                                 box.Address()};
    rig.Host().PredictChartTide(request);
    tRefPtr<tTideStation> tide = Take<tTideStation>(box);
    ASSERT_TRUE(tide);
    EXPECT_EQ(tide->mNumber, 7);
    EXPECT_EQ(tide->mPrediction.mName, tString("Standard Port"));
    EXPECT_EQ(tide->mPrediction.mSampleCount, 179);
    EXPECT_NE(tide->mPrediction.mEvents[0].mKind, tTideEvent::kEmpty);

    request.mStation = fourtest::kStream;
    // A new number keeps a leftover reply to request 7 from passing as the answer to this one.
    request.mRequestNumber = 8;
    rig.Host().PredictChartCurrent(request);
    tRefPtr<tCurrentStation> current = Take<tCurrentStation>(box);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->mNumber, 8);
    EXPECT_EQ(current->mPrediction.mSampleCount, 179);
    EXPECT_GT(current->mPrediction.mEventCount, 0);
    // The host must have closed its read slot again once the replies are out.
    EXPECT_FALSE(rig.Host().ReadSlot(1).IsOpen());
}

TEST(ChartHostStations, StationsThatCannotBePredictedGiveEmptyReplies) {
    tChartRig rig;
    rig.LoadChart("TIDES.001", WriteStationCartridge(fourtest::FourDb()));
    tMailbox box;
    // A station number past the database, a tide asked of a stream and a chart without stations.
    tChartStationRequest request{ChartHandle(1, 0), 99, kDay, 179, 3, box.Address()};
    rig.Host().PredictChartCurrent(request);
    tRefPtr<tCurrentStation> current = Take<tCurrentStation>(box);
    // A refused station still gets a reply, so the requester learns the outcome from zero counts.
    ASSERT_TRUE(current);
    EXPECT_EQ(current->mPrediction.mSampleCount, 0);
    EXPECT_EQ(current->mPrediction.mEventCount, 0);
    request.mStation = fourtest::kStream;
    rig.Host().PredictChartTide(request);
    tRefPtr<tTideStation> tide = Take<tTideStation>(box);
    ASSERT_TRUE(tide);
    EXPECT_EQ(tide->mPrediction.mSampleCount, 0);
    for (const tTideEvent& e : tide->mPrediction.mEvents) EXPECT_EQ(e.mKind, tTideEvent::kEmpty);
    rig.LoadChart("EMPTY.001", std::vector<uint8_t>(4096, 0));
    // kStandard is predicted in the first test, so the empty reply here comes from the chart and
    // not from the station number.
    request.mStation = fourtest::kStandard;
    rig.Host().PredictChartTide(request);
    tide = Take<tTideStation>(box);
    ASSERT_TRUE(tide);
    EXPECT_EQ(tide->mPrediction.mSampleCount, 0);
}

}  // namespace

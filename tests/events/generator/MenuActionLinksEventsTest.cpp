#include <gtest/gtest.h>

#include <vector>

#include "events/generator/EventGenerator.h"
#include "events/generator/MenuActionLinksEvents.h"
#include "events/startup/StartupSequenceHooks.h"
#include "support/NumberedHandle.h"

namespace {

// DataSearch's point block as the fake reader knows it.
class tFakePointBlock : public tObject {
public:
    std::vector<tMercatorPoint> points;
};

bool ReadFakeBlock(const tObject& block, std::vector<tMercatorPoint>* points) {
    *points = static_cast<const tFakePointBlock&>(block).points;
    return true;
}

tRefPtr<tDataSearchReply> Reply() { return MakeRef<tDataSearchReply>(int16_t{0}); }

class MenuActionLinksEventsTest : public testing::Test {
protected:
    void TearDown() override {
        tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
        for (int32_t kind = 0; kind < tQueryBroker::kMapKinds; ++kind)
            broker.MapResult(static_cast<tQueryBroker::tMapKind>(kind), 1) = {};
        broker.SingleResult(tQueryBroker::kRouteFromTrail) = {};
        SetRoutePointReader(nullptr);
        tMutexLock lock(EventGenerator().Mutex());
        EventGenerator().mActiveMapWindow = 0;
    }
    tMenuActionLinksEvents mLinks;
};

TEST_F(MenuActionLinksEventsTest, SelectedItemCopiesTheBrokersSlotOfTheMapWindow) {
    {
        tMutexLock lock(EventGenerator().Mutex());
        EventGenerator().mActiveMapWindow = 1;
    }
    ASSERT_EQ(mLinks.ActiveMapWindow(), 1);
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    tRefPtr<tDataSearchReply> info = Reply();
    info->mItem = MakeNumberedHandle(55);
    info->mKind = 10;
    info->mTexts[0] = tString("Harbour");
    broker.MapResult(tQueryBroker::kObjectInfo, 1) = {1, 1, 0, info};
    broker.MapResult(tQueryBroker::kTrails, 1) = {1, 1, 7, Reply()};

    const tSelectedMapItem item = mLinks.SelectedItem(mLinks.ActiveMapWindow());
    EXPECT_EQ(item.objectFlag, 1);
    EXPECT_EQ(HandleNumber(item.item), 55);
    EXPECT_TRUE(item.item == info->mItem);
    EXPECT_EQ(item.kind, 10);
    EXPECT_TRUE(item.name == tString("Harbour"));
    EXPECT_EQ(item.storedWaypoint, 0);
    EXPECT_EQ(item.trailFlag, 1);
    EXPECT_EQ(item.trailNumber, 7);
}

TEST_F(MenuActionLinksEventsTest, RouteFromTrailIsReadyOnlyWithAReadableBlock) {
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    std::vector<tMercatorPoint> points;
    EXPECT_FALSE(mLinks.TakeRouteFromTrail(&points));

    tRefPtr<tFakePointBlock> block = MakeRef<tFakePointBlock>();
    block->points = {tMercatorPoint(1, 2), tMercatorPoint(3, 4)};
    tRefPtr<tDataSearchReply> reply = Reply();
    reply->mResult = block;
    broker.SingleResult(tQueryBroker::kRouteFromTrail) = {1, 0, 2, reply};
    EXPECT_FALSE(mLinks.TakeRouteFromTrail(&points));  // nobody reads DataSearch's block yet

    SetRoutePointReader(ReadFakeBlock);
    ASSERT_TRUE(mLinks.TakeRouteFromTrail(&points));
    EXPECT_EQ(points, block->points);

    broker.SingleResult(tQueryBroker::kRouteFromTrail).ready = 0;
    EXPECT_FALSE(mLinks.TakeRouteFromTrail(&points));
}

}  // namespace

// Request 0 with the real pick on an empty map set and with a fake pick, and the named-item
// look-up over a fixture map.
#include <gtest/gtest.h>

#include "../indexes/IndexMaps.h"
#include "../stored/StoredQueryFixture.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/messages/Mailbox.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/search/MapItem.h"
#include "map/search/MapSearchHooks.h"
#include "search/objects/ObjectInfo.h"
#include "support/KernelHarness.h"

using namespace indextest;

namespace {

int16_t gPickedSlot = -1;

// Finds a point, is cancelled, and stops: what it found so far is the answer.
void CancelledPick(tMapDrawJob& job, const tMercatorPoint&, const tPoint16&, uint16_t, uint16_t,
                   tObjectInfoAnswer* answer) {
    gPickedSlot = job.mViewIndex;
    answer->mFound = 1;
    HandlePool().CreateHandle(tRefPtr<tObject>(MakeRef<tMapItem>(tMapItem::kPoint).Get()),
                              &answer->mItem);
    answer->mTexts[0] = tString("Well");
    answer->mKind = 1;
    answer->mValue = 0;
    MapQueryCancelled() = 1;
}

void OnKernel(const std::function<void()>& body) {
    tKernelHarness harness;
    harness.Start(100, "ObjectInfo", body);
    harness.Finish();
}

}  // namespace

TEST(ObjectInfo, APickOnAnEmptyMapFindsNothing) {
    tIndexMaps maps;
    maps.Place({}, 0);
    OnKernel([] {
        tMailbox replies;
        ObjectInfoAt(31, kNoMailbox, 0, tMercatorPoint(1000, 1000), storedtest::View(),
                     tPoint16{100, 100}, 8, 4, replies.Address());
        tRefPtr<tDataSearchReply> reply = storedtest::Take(replies);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->mId, 1);
        EXPECT_EQ(reply->mNumber, 31);
        EXPECT_EQ(reply->mFlag, 0);
        EXPECT_EQ(reply->mKind, 1000);
        EXPECT_EQ(reply->mValue, 1000);
        EXPECT_FALSE(reply->mItem.Object());
    });
}

TEST(ObjectInfo, ACancelledPickIsAnsweredWithWhatItFound) {
    SetObjectInfoPick(CancelledPick);
    MapQueryCancelled() = 1;  // a cancel before the request does not stop it
    OnKernel([] {
        tMailbox replies;
        ObjectInfoAt(32, kNoMailbox, 3, tMercatorPoint(1000, 1000), storedtest::View(),
                     tPoint16{100, 100}, 8, 4, replies.Address());
        tRefPtr<tDataSearchReply> reply = storedtest::Take(replies);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->mNumber, 32);
        EXPECT_EQ(reply->mFlag, 1);
        EXPECT_EQ(reply->mKind, 1);
        EXPECT_TRUE(reply->mItem.Object());
        EXPECT_EQ(gPickedSlot, 3);
        // A view slot beyond the five views picks nothing and is still answered.
        gPickedSlot = -1;
        ObjectInfoAt(33, kNoMailbox, 5, tMercatorPoint(1000, 1000), storedtest::View(),
                     tPoint16{100, 100}, 8, 4, replies.Address());
        reply = storedtest::Take(replies);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->mNumber, 33);
        EXPECT_EQ(reply->mFlag, 0);
        EXPECT_EQ(reply->mKind, 1000);
        EXPECT_EQ(gPickedSlot, -1);
    });
    SetObjectInfoPick(nullptr);
    MapQueryCancelled() = 0;
}

TEST(ObjectInfo, ANamedItemIsFoundOnlyWithinItsReach) {
    tIndexMaps maps;
    maps.Install({tIndexMapSpec{}});
    // The sample map's point "Springfield" lies at {1000, 2000} times its multiplier 4.
    tCountedHandle item;
    EXPECT_EQ(FindNamedItemNear(8000, 4000, tString("Springfield"), &item), 0);
    EXPECT_TRUE(item.Object());
    EXPECT_EQ(FindNamedItemNear(8000, 4000, tString("Shelbyville"), &item), 1);
    EXPECT_FALSE(item.Object());
    EXPECT_EQ(FindNamedItemNear(8000 + 600, 4000, tString("Springfield"), &item), 1);
    EXPECT_FALSE(item.Object());
}

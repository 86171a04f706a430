// Screen groups of the record store: creation on demand, item limits, the group order with the
// active screens and windows, SaveAll and restarts.
#include <gtest/gtest.h>

#include "UserDataRig.h"

using namespace logtest;
using namespace userdatatest;

namespace {

class GroupStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mRig.Restart(), tFlashLog::kCreated); }
    tGroupStore& G() { return mRig.Groups(); }

    int32_t AddItem(int32_t group, int32_t slot, int32_t id, uint16_t* item = nullptr) {
        uint16_t index = 0;
        int32_t result = G().AddGroupSlotItem(group, slot, {1, id}, 1, 2, 3, 4, 5, &index);
        if (item) *item = index;
        return result;
    }
    int32_t ItemId(int32_t group, int32_t slot, int16_t item) {
        tWindowKey key;
        int16_t l, t, w, h, o;
        G().ReadGroupSlotItem(group, slot, item, &key, &l, &t, &w, &h, &o);
        return key.mWindowId;
    }

    tScratch mScratch;
    tUserDataRig mRig{mScratch.Path()};
};

}  // namespace

TEST_F(GroupStoreTest, AnItemCreatesItsGroupAndSlotInOrder) {
    ASSERT_EQ(AddItem(7, 0, 1), 0);
    ASSERT_EQ(AddItem(2, 3, 1), 0);
    int32_t group = -1;
    EXPECT_EQ(G().GetGroupAtOrder(0, &group), 0);
    EXPECT_EQ(group, 2);
    uint16_t position = 9;
    EXPECT_EQ(G().GetGroupOrderPosition(7, &position), 0);
    EXPECT_EQ(position, 1);
    int32_t slot = -1;
    EXPECT_EQ(G().GetGroupSlotAt(2, 0, &slot), 0);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(mRig.Store().AccountedBytes(), 2 * (72 + 168 + 28));
    EXPECT_EQ(AddItem(15, 0, 1), 3);
    EXPECT_EQ(AddItem(0, 20, 1), 4);
    EXPECT_EQ(G().AddGroupSlot(-1, 0, tString("x"), 0), 3);
    EXPECT_EQ(G().AddGroupSlot(0, -1, tString("x"), 0), 4);
    EXPECT_EQ(G().SetGroup(15, tString("x"), 0, 1), 3);
}

TEST_F(GroupStoreTest, ThirtyItemsASlotAndRemovalMovesTheLastItem) {
    for (int32_t i = 0; i < 30; ++i) ASSERT_EQ(AddItem(0, 0, i), 0);
    uint16_t item = 9;
    EXPECT_EQ(AddItem(0, 0, 30, &item), 5);
    EXPECT_EQ(item, 0);
    G().RemoveGroupSlot(0, 0);
    ASSERT_EQ(AddItem(1, 1, 'A'), 0);
    ASSERT_EQ(AddItem(1, 1, 'B'), 0);
    ASSERT_EQ(AddItem(1, 1, 'C'), 0);
    G().RemoveGroupSlotItem(1, 1, 0);
    uint16_t count = 0;
    G().GetGroupSlotItemCount(1, 1, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ItemId(1, 1, 0), 'C');
    EXPECT_EQ(ItemId(1, 1, 1), 'B');
}

TEST_F(GroupStoreTest, SaveAllKeepsFifteenGroupsOfTwentyScreensWithTheirActiveChoices) {
    for (int32_t g = 0; g < 15; ++g) {
        ASSERT_EQ(G().SetGroup(g, tString("Mode"), static_cast<uint16_t>(g), 1), 0);
        for (int32_t s = 0; s < 20; ++s) {
            ASSERT_EQ(G().AddGroupSlot(g, s, tString("Screen"), 1), 0);
            ASSERT_EQ(AddItem(g, s, g * 100 + s), 0);
            ASSERT_EQ(AddItem(g, s, g * 100 + s + 1), 0);
            ASSERT_EQ(G().SetGroupSlotWindow(g, s, 1), 0);
        }
        ASSERT_EQ(G().SetGroupActiveWindow(g, 19), 0);
    }
    G().SetCurrentGroup(14);
    mRig.Store().SaveAll();
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    int32_t current = -1;
    EXPECT_EQ(G().GetCurrentGroup(&current), 0);
    EXPECT_EQ(current, 14);
    uint16_t count = 0;
    G().GetGroupOrderCount(&count);
    EXPECT_EQ(count, 15);
    for (int32_t g = 0; g < 15; ++g) {
        int32_t active = -1;
        EXPECT_EQ(G().GetGroupActiveWindow(g, &active), 0);
        EXPECT_EQ(active, 19);
        tString name;
        uint16_t value = 0;
        EXPECT_EQ(G().GetGroupName(g, &name, &value), 0);
        EXPECT_EQ(value, g);
        for (int32_t s = 0; s < 20; ++s) {
            uint16_t window = 0;
            EXPECT_EQ(G().GetGroupSlotWindow(g, s, &window), 0);
            EXPECT_EQ(window, 1);
            EXPECT_EQ(ItemId(g, s, 1), g * 100 + s + 1);
        }
    }
}

TEST_F(GroupStoreTest, LoadFixesReferencesThatPointNowhere) {
    ASSERT_EQ(AddItem(2, 4, 1), 0);
    ASSERT_EQ(AddItem(2, 4, 2), 0);
    ASSERT_EQ(G().SetGroupSlotWindow(2, 4, 5), 0);  // beyond the 2 items
    ASSERT_EQ(G().SetGroupActiveWindow(2, 4), 0);
    G().SetCurrentGroup(2);
    mRig.Store().SaveAll();
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    uint16_t window = 9;
    EXPECT_EQ(G().GetGroupSlotWindow(2, 4, &window), 2);
    EXPECT_EQ(window, 0);
    int32_t active = 0;
    EXPECT_EQ(G().GetGroupActiveWindow(2, &active), 0);
    EXPECT_EQ(active, 4);
}

TEST_F(GroupStoreTest, DeletingAllGroupsLeavesNoCurrentGroupAfterARestart) {
    ASSERT_EQ(AddItem(3, 0, 1), 0);
    G().SetCurrentGroup(3);
    mRig.Store().SaveAll();
    G().DeleteAllGroups();
    EXPECT_EQ(mRig.Store().AccountedBytes(), 0);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    int32_t current = 5;
    EXPECT_EQ(G().GetCurrentGroup(&current), 2);
    EXPECT_EQ(current, 0);
    uint16_t count = 9;
    G().GetGroupOrderCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(GroupStoreTest, HostileGroupRecordsAreIgnored) {
    std::vector<uint8_t> image = Erased();
    int32_t at = 0;
    auto put = [&](uint8_t kind, const tPayload& p) {
        auto r = Record(kind, p.bytes);
        Put(image, at, r);
        at += static_cast<int32_t>(r.size());
    };
    tPayload tooMany;  // 31 items
    tooMany.I16(0).I16(0).I32(0).I16(1).I16(31);
    for (int32_t i = 0; i < 31; ++i) tooMany.I8(1).I32(i).I16(0).I16(0).I16(0).I16(0).I16(0);
    put(6, tooMany);
    tPayload badSlot;
    badSlot.I16(0).I16(20).I32(0).I16(1).I16(0);
    put(6, badSlot);
    tPayload order;  // current group 40, a slot 25 and a slot -3
    order.I16(1).I16(40).I16(1).I16(2).I16(0).I16(25).I16(0).I16(-3).I16(0);
    put(8, order);
    tPayload badGroup;
    badGroup.I16(1).I16(-1).I16(99).I16(0).I16(0);
    put(8, badGroup);
    WriteFile(mScratch.Path(), image);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    int32_t current = 0;
    EXPECT_EQ(G().GetCurrentGroup(&current), 2);  // 40 ignored, then -1 taken
    uint16_t count = 9;
    G().CountGroupSlots(1, &count);
    EXPECT_EQ(count, 0);
    G().GetGroupSlotItemCount(0, 0, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(GroupStoreTest, RefusedGroupWriteLeavesMemoryAsTheLogHasIt) {
    ASSERT_EQ(G().SetGroup(3, tString("Kept"), 4, 1), 0);
    const int32_t accounted = mRig.Store().AccountedBytes();
    mRig.FillLog();
    const int32_t settings = mRig.Store().AccountedBytes() - accounted;
    EXPECT_EQ(G().SetGroup(3, tString("Lost name"), 9, 1), 2);
    EXPECT_EQ(G().SetGroup(6, tString("New"), 1, 1), 2);
    tString name;
    uint16_t value = 0;
    EXPECT_EQ(G().GetGroupName(3, &name, &value), 0);
    EXPECT_EQ(name, tString("Kept"));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(G().GetGroupName(6, &name, &value), 2);
    uint16_t count = 0;
    G().GetGroupOrderCount(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mRig.Store().AccountedBytes() - settings, accounted);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    EXPECT_EQ(G().GetGroupName(3, &name, &value), 0);
    EXPECT_EQ(name, tString("Kept"));
    EXPECT_EQ(value, 4);
}

// The label tree of a station: items under their chains of groups, the lists and texts, and
// cyclic or overflowing group chains.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "StationFixture.h"
#include "charts/stations/StationInfoTree.h"

namespace {

using stationtest::StationImage;

// Groups: 1 "Tides" (top), 2 "Heights" under 1, 3 "Other" (top).
// Items: 1 "Predictions" in 2, 2 "Datum" in 2, 3 "Source" in 3, 4 "Note" at the top.
tStationDbSpec LabelledDb() {
    tStationDbSpec spec;
    // The number beside each name is the parent group, counted from 1, with 0 for the top level.
    spec.groups = {{"Tides", 0}, {"Heights", 1}, {"Other", 0}};
    spec.items = {{"Predictions", 2}, {"Datum", 2}, {"Source", 3}, {"Note", 0}};
    tStationSpec s;
    s.name = "Harbour";
    s.labels = {2, 3, 4};
    // Item 1 reaches the station through its tide record and the others through the station's own
    // labels, so the tree has to join both sources.
    s.tide = tStationRecordSpec{0, {1}};  // item 1
    tStationSpec bare;
    bare.name = "Bare";
    spec.stations = {s, bare};
    return spec;
}

using InfoTree = StationImage;

TEST_F(InfoTree, ItemsHangUnderTheirGroups) {
    tChartStationDb db;
    ASSERT_EQ(Open(LabelledDb(), db), kChartSuccess);
    StationDbSetKind(db, kStationKindAny);
    std::array<tInfoTreeNode, 16> nodes;
    tInfoTree tree{0, -1, nodes};
    ASSERT_EQ(StationInfoTree(db, 1, tree), kChartSuccess);
    // Four items and three groups: group 2 is entered once although two items hang under it.
    EXPECT_EQ(tree.mCount, 4 + 3);
    tInfoNodeRef pairs[8];
    int32_t count = 0;
    ASSERT_EQ(InfoTreeTopNodes(tree, pairs, 8, &count), kChartSuccess);
    // Newest first: item 1's chain joined group 1 already there; Note, Other, Tides on top.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(pairs[0].mKind, kInfoNodeItem);
    EXPECT_EQ(pairs[0].mId, 4);
    EXPECT_EQ(pairs[1].mId, 3);
    EXPECT_EQ(pairs[2].mId, 1);
    ASSERT_EQ(InfoTreeChildren(tree, kInfoNodeGroup, 2, pairs, 8, &count), kChartSuccess);
    ASSERT_EQ(count, 2);
    // Item 1 comes from the tide record and is added after the station's own labels, so it is
    // listed before item 2.
    EXPECT_EQ(pairs[0].mId, 1);
    EXPECT_EQ(pairs[1].mId, 2);
    EXPECT_EQ(InfoTreeChildren(tree, kInfoNodeItem, 4, pairs, 8, &count), kStationEmptyTree);
    // Three top nodes do not fit in two places: the call fills what it can and count gives the
    // number written, not the number found.
    EXPECT_EQ(InfoTreeTopNodes(tree, pairs, 2, &count), kStationTruncated);
    EXPECT_EQ(count, 2);

    char text[16];
    // Texts need a string set to be selected first, although the tree itself is built without one.
    EXPECT_EQ(InfoNodeText(db, kInfoNodeItem, 1, text, sizeof text), kStationNoStrings);
    ASSERT_EQ(StationDbSelectStrings(db, 1), kChartSuccess);
    EXPECT_EQ(StationDbSelectStrings(db, 2), kStationNoStrings);
    // The failed selection of set 2 just above must leave set 1 in use.
    ASSERT_EQ(InfoNodeText(db, kInfoNodeItem, 1, text, sizeof text), kChartSuccess);
    EXPECT_STREQ(text, "Predictions");
    // A size of 4 leaves room for three characters and the closing zero.
    ASSERT_EQ(InfoNodeText(db, kInfoNodeGroup, 2, text, 4), kChartSuccess);
    EXPECT_STREQ(text, "Hei");
    EXPECT_EQ(InfoNodeText(db, kInfoNodeGroup, 4, text, sizeof text), kStationLabelRange);
    EXPECT_EQ(InfoNodeText(db, kInfoNodeItem, 0, text, sizeof text), kStationLabelRange);

    // This tree uses the same node array as the first one, so the lists of the first must not be
    // read from here on.
    tInfoTree empty{0, -1, nodes};
    EXPECT_EQ(StationInfoTree(db, 2, empty), kStationNoItems);
    EXPECT_EQ(InfoTreeTopNodes(empty, pairs, 8, &count), kStationEmptyTree);
    // The station has a tide record but no stream, so a filter of 6 must refuse it before any tree
    // is built.
    StationDbSetKind(db, 6);
    EXPECT_EQ(StationInfoTree(db, 1, tree), kStationKindMismatch);
}

TEST_F(InfoTree, ItemsThatDoNotFitAreCounted) {
    tChartStationDb db;
    ASSERT_EQ(Open(LabelledDb(), db), kChartSuccess);
    StationDbSetKind(db, kStationKindAny);
    // The full tree needs seven nodes, so four cannot hold it.
    std::array<tInfoTreeNode, 4> nodes;
    tInfoTree tree{0, -1, nodes};
    EXPECT_EQ(StationInfoTree(db, 1, tree), kStationTruncated);
    EXPECT_LE(tree.mCount, 4);
}

TEST_F(InfoTree, CyclicGroupsEndTheirWalk) {
    tStationDbSpec spec = LabelledDb();
    spec.groups = {{"A", 2}, {"B", 3}, {"C", 1}};  // 1 -> 2 -> 3 -> 1
    tChartStationDb db;
    ASSERT_EQ(Open(spec, db), kChartSuccess);
    StationDbSetKind(db, kStationKindAny);
    std::array<tInfoTreeNode, 64> nodes;
    tInfoTree tree{0, -1, nodes};
    const tChartStatus status = StationInfoTree(db, 1, tree);
    // Either result is accepted: the walk may stop at the repeated group or when the nodes run
    // out. What matters is that it returns and stays within the 64 places.
    EXPECT_TRUE(status == kChartSuccess || status == kStationTruncated);
    EXPECT_LE(tree.mCount, 64);
    tInfoNodeRef pairs[64];
    int32_t count = 0;
    // Reading the lists back must end too, since the links in the tree come from the cyclic
    // groups. The statuses are not checked, as such a tree need not have a top group.
    InfoTreeTopNodes(tree, pairs, 64, &count);
    InfoTreeChildren(tree, kInfoNodeGroup, 1, pairs, 64, &count);
}

}  // namespace

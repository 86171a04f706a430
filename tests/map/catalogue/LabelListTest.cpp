// The label list of a perspective view: its growth, element access and the attaching of
// labels to the symbol queued before them in tMapDatabase.
#include <gtest/gtest.h>

#include <vector>

#include "map/catalogue/LabelList.h"
#include "map/catalogue/MapDatabase.h"

namespace {

tPlacedLabel _Label(int16_t x, int32_t kind = 0) {
    tPlacedLabel label;
    label.x = x;
    label.kind = kind;
    return label;
}

}  // namespace

TEST(LabelList, AddingGrowsByHalfAgainPlusOne) {
    tLabelList list;
    EXPECT_EQ(list.Capacity(), 0);
    std::vector<int32_t> capacities;
    for (int16_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(list.Add(_Label(i)));
        capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4, 7, 7}));
    EXPECT_EQ(list.Count(), 6);
    for (int16_t i = 0; i < 6; ++i) EXPECT_EQ(list.At(i)->x, i);
}

TEST(LabelList, AtGrowsTheListToTheIndexAndRefusesANegativeOne) {
    tLabelList list;
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    tPlacedLabel* label = list.At(4);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Capacity(), 4 + 4 / 2 + 2);
    EXPECT_EQ(list.Last(), label);
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.Count(), 5);
}

TEST(LabelList, ALabelAttachedAfterTheListWasEmptiedIsDropped) {
    tMapDatabase& database = MapDatabase();
    database.ClearPlacedLabels();
    tPlacedLabel symbol = _Label(10, tPlacedLabel::kQueuedSymbol);
    symbol.symbol = 12;
    database.AddPlacedLabel(symbol, false);
    // The map page takes the list between the symbol and its label.
    tRefArray<tPlacedLabel> taken;
    ASSERT_EQ(database.PlacedLabels(&taken), 1);
    database.ClearPlacedLabels();
    tPlacedLabel text = _Label(10);
    text.text = tString("Buoy");
    database.AddPlacedLabel(text, true);
    tRefArray<tPlacedLabel> labels;
    EXPECT_EQ(database.PlacedLabels(&labels), 0);
    // The page's copy keeps what it took when the list fills again.
    database.AddPlacedLabel(_Label(99), false);
    EXPECT_EQ(taken[0].x, 10);
    EXPECT_EQ(taken[0].symbol, 12);
    EXPECT_TRUE(taken[0].text.IsEmpty());
    database.ClearPlacedLabels();
}

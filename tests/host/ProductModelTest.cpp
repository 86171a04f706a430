/*
 * Checks the product table, the lookup that picks a row by the beginning of a program name, and a
 * few fixed answers of the host. The first test walks the table by index and pins the total of
 * each column, so a row added or changed there needs new numbers here. The lookup returns a
 * pointer into the table, or null when no prefix fits, and NoProductRow supplies the values for
 * that case.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/ProductModel.h"

namespace {

TEST(ProductModel, TableHasTheColumnCountsOfTheFamily) {
    ASSERT_EQ(ProductRowCount(), 65);
    int kinds[5] = {};
    int hides = 0, voltage = 0, metric = 0, sensors = 0, interface = 0, extended = 0;
    for (int32_t i = 0; i < ProductRowCount(); ++i) {
        const tProductRow& row = ProductRow(i);
        // These checks must end the test on failure, because kind is the index into the five
        // counters just below.
        ASSERT_GE(row.kind, 0);
        ASSERT_LE(row.kind, 4);
        ++kinds[row.kind];
        if (row.hidesGpsMenuItems) {
            ++hides;
            EXPECT_TRUE(row.hidesGpsMenuItems == 1 || row.hidesGpsMenuItems == 2);
        }
        voltage += row.hasVoltage != 0;
        metric += row.metric != 0;
        sensors += row.hasSensors != 0;
        interface += row.interfaceMode != 0;
        // The aviation models fly faster than the speed display's usual 300.
        EXPECT_EQ(row.extendedScale != 0, row.kind == 2) << row.namePrefix;
        extended += row.extendedScale != 0;
        // No row is shadowed by an earlier one: each finds itself.
        EXPECT_EQ(FindProductRow(row.namePrefix), &row) << row.namePrefix;
    }
    // The five counts add up to the 65 rows: 39 + 16 + 2 + 3 + 5.
    EXPECT_EQ(kinds[0], 39);
    EXPECT_EQ(kinds[1], 16);
    EXPECT_EQ(kinds[2], 2);
    EXPECT_EQ(kinds[3], 3);
    EXPECT_EQ(kinds[4], 5);
    EXPECT_EQ(hides, 20);
    EXPECT_EQ(voltage, 54);
    EXPECT_EQ(metric, 5);
    EXPECT_EQ(sensors, 4);
    EXPECT_EQ(interface, 2);
    EXPECT_EQ(extended, 2);
}

TEST(ProductModel, PrefixMatchIgnoresCaseAndTheEarlierRowWins) {
    const tProductRow* trek60 = FindProductRow("WayfellTrek60");
    ASSERT_NE(trek60, nullptr);
    EXPECT_STREQ(trek60->namePrefix, "WayfellTrek60");
    // "WayfellTrek6" is a prefix of the name too, but comes later in the table.
    EXPECT_EQ(FindProductRow("wayfelltrek60Stretch"), trek60);
    EXPECT_EQ(FindProductRow("WAYFELLTREK60"), trek60);
    const tProductRow* marine = FindProductRow("WayfellMarine8 Stretch");
    ASSERT_NE(marine, nullptr);
    EXPECT_EQ(marine->kind, 4);
}

TEST(ProductModel, UnknownNameRunsAsKindZeroWithEveryFeature) {
    EXPECT_EQ(FindProductRow("Emulator"), nullptr);
    EXPECT_EQ(FindProductRow(""), nullptr);
    EXPECT_EQ(FindProductRow("Wayfell"), nullptr);  // shorter than every prefix it begins
    // extendedScale is 1 here although kind is 0, so the table's rule that it goes with kind 2
    // does not hold for this row.
    const tProductRow& none = NoProductRow();
    EXPECT_EQ(none.kind, 0);
    EXPECT_EQ(none.hidesGpsMenuItems, 0);
    EXPECT_EQ(none.hasVoltage, 1);
    EXPECT_EQ(none.metric, 0);
    EXPECT_EQ(none.hasSensors, 1);
    EXPECT_EQ(none.interfaceMode, 0);
    EXPECT_EQ(none.extendedScale, 1);
}

TEST(ProductModel, FixedHostAnswers) {
    EXPECT_FALSE(HostFeatureStub());
    EXPECT_EQ(HostBatteryVoltage(), 5000);
    // One more than ProductRowCount, so an index valid for one count may be out of range for the
    // other.
    EXPECT_EQ(FirmwareLayoutRowCount(), 66);
    int32_t platform = -1;
    // The start values show what the call writes: platform changes from -1 to 0, while major keeps
    // the caller's 7.
    tHostVersion version = {7, 8, 9};
    GetWindowsVersion(&platform, &version);
    EXPECT_EQ(platform, 0);
    EXPECT_EQ(version.major, 7);
}

}  // namespace

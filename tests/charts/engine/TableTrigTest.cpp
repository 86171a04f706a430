#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "charts/engine/ChartEngineMemory.h"
#include "charts/engine/ChartTableTrig.h"

namespace {

class TableTrig : public ::testing::Test {
protected:
    TableTrig() : mTable(kChartSineEntries) {
        SetChartSineTable(mTable.data());
        FillSineTable();
    }
    ~TableTrig() override { SetChartSineTable(nullptr); }

    std::vector<double> mTable;
};

TEST_F(TableTrig, SineAndCosineFollowTheStandardLibrary) {
    for (double x = -20; x <= 20; x += 0.0137) {
        EXPECT_NEAR(TableSin(x), std::sin(x), 2e-4) << x;
        EXPECT_NEAR(TableCos(x), std::cos(x), 2e-4) << x;
    }
}

TEST_F(TableTrig, ArcSineGivesAnAngleOfThatSine) {
    for (double x = -1; x <= 1; x += 0.00071) {
        const double angle = TableAsin(x);
        // Near +-1 the table's steps in sine shrink below the bisection's tolerance.
        const double tolerance = std::fabs(x) > 0.9998 ? 2e-4 : 6e-5;
        EXPECT_NEAR(std::sin(angle), x, tolerance) << x;
    }
}

TEST_F(TableTrig, EdgeCases) {
    EXPECT_EQ(TableSin(0), 0);
    EXPECT_EQ(TableSin(-0.5), -TableSin(0.5));
    EXPECT_EQ(TableAsin(0.002), 0.002);
    EXPECT_EQ(TableAsin(-0.002), -0.002);
    EXPECT_NEAR(TableAsin(1), 1.5708, 1e-4);
    EXPECT_NEAR(TableAngle(1, 1, std::sqrt(2.0)), 0.7854, 1e-4);
    EXPECT_NEAR(TableAngle(1, -1, std::sqrt(2.0)), 3.1415926536 - 0.7854, 1e-4);
    EXPECT_NEAR(TableAngle(-1, -1, std::sqrt(2.0)), -3.1415926536 + 0.7854, 1e-4);
}

// Phases from station data can be anything: the index stays inside the table.
TEST_F(TableTrig, HugeAndNonFiniteAnglesStayInTheTable) {
    for (double x : {1e12, -3e15, 1e300, double{NAN}, double{INFINITY}}) {
        const double s = TableSin(x);
        EXPECT_LE(std::fabs(s), 1.0) << x;
    }
    EXPECT_EQ(TableSin(NAN), 0);
    EXPECT_LE(std::fabs(TableAsin(NAN)), 1.5708);
}

TEST(TableTrigWithoutTable, GivesZero) {
    SetChartSineTable(nullptr);
    EXPECT_EQ(TableSin(1), 0);
    EXPECT_EQ(TableAsin(0.5), 0);
}

}  // namespace

/*
 * Holds the table-based sine, cosine, arcsine and angle functions to the standard library within a
 * tolerance, to a plain restatement of the lookup rule exactly, and to fixed edge cases. The
 * functions share one table that is set from outside; the fixture sets it, fills it and takes it
 * away again. The last test does without the fixture, to cover the state in which no table is set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "charts/engine/ChartEngineMemory.h"
#include "charts/engine/ChartTableTrig.h"

namespace {

class TableTrig : public ::testing::Test {
protected:
    TableTrig() : mTable(kChartSineEntries) {
        // The table has to be set before it is filled, since FillSineTable is not told where to
        // write.
        SetChartSineTable(mTable.data());
        FillSineTable();
    }
    // The destructor body runs before mTable is freed, so the functions are not left with a
    // pointer to freed memory.
    ~TableTrig() override { SetChartSineTable(nullptr); }

    std::vector<double> mTable;
};

TEST_F(TableTrig, SineAndCosineFollowTheStandardLibrary) {
    for (double x = -20; x <= 20; x += 0.0137) {
        EXPECT_NEAR(TableSin(x), std::sin(x), 2e-4) << x;
        EXPECT_NEAR(TableCos(x), std::cos(x), 2e-4) << x;
    }
}

// The lookup by its rule: the quadrant count floor(|x| / (pi/2)), the rest folded into the
// quadrant, the entry floor((r + half a step) / step) held inside the table.
double RuleSin(const std::vector<double>& table, double x) {
    if (!std::isfinite(x)) return 0;
    constexpr double kQuarter = 1.5707963268;
    const double a = std::fabs(x);
    const double n = std::floor(a * 0.636619772365513);
    const bool odd = std::fmod(n, 2.0) != 0;
    const bool secondHalf = std::fmod(std::floor(n / 2), 2.0) != 0;
    // An odd quadrant is read backwards from its end. For x = 2, n is 1 and r = 3.1415926536 - 2 =
    // 1.1415926536, which gives entry 11416.
    const double r = odd ? (n + 1) * kQuarter - a : a - n * kQuarter;
    // For huge angles the subtraction loses its digits and r can fall outside the quadrant; a
    // negative index would make the cast below undefined.
    const double index = std::clamp(std::floor((r + 0.00005) * 10000), 0.0,
                                    static_cast<double>(kChartSineEntries - 1));
    const double value = table[static_cast<size_t>(index)];
    // The two signs can cancel: for x = -4, n is 2, so the second half and the negative angle
    // together give a positive value.
    return secondHalf != (x < 0) ? -value : value;
}

TEST_F(TableTrig, SineTakesTheEntryOfTheRuleExactly) {
    std::mt19937_64 random(11);
    std::vector<double> angles = {0.0, -0.0, 1.5707963268, -1.5707963268, 3.1415926536,
                                  0.00005, 0.000049999, 1.57075, 1e9, -7e14, 9.1e15, 1e300};
    for (int32_t k = 0; k < 4000; ++k) {
        // A quadrant boundary and the steps of the table on both sides of it.
        const double boundary = (k - 2000) * 1.5707963268;
        // Half a step to either side is where the rounding moves on to the next entry.
        for (double d : {-1e-9, 0.0, 1e-9, 0.00005, -0.00005})
            angles.push_back(boundary + d);
    }
    std::uniform_real_distribution<double> exponent(-6, 17);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    for (int32_t k = 0; k < 100000; ++k)
        angles.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    for (double x : angles) {
        ASSERT_EQ(TableSin(x), RuleSin(mTable, x)) << x;
        // The shift has to use the same rounded constant as the lookup, because the comparison is
        // exact.
        ASSERT_EQ(TableCos(x), RuleSin(mTable, x + 1.5707963268)) << x;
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
    // Small inputs come back unchanged; the true arcsine of 0.002 is only about 1.3e-9 larger.
    EXPECT_EQ(TableAsin(0.002), 0.002);
    EXPECT_EQ(TableAsin(-0.002), -0.002);
    EXPECT_NEAR(TableAsin(1), 1.5708, 1e-4);
    EXPECT_NEAR(TableAngle(1, 1, std::sqrt(2.0)), 0.7854, 1e-4);
    // The arguments run as for atan2, with the hypotenuse added: 1 and -1 lie in the second
    // quadrant, at three quarters of pi.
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

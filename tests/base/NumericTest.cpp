/*
 * Runs the rounding, averaging, integer trigonometry, caching and random helpers on small tables
 * of literal results, and sweeps whole angle ranges against the standard library. Extreme inputs
 * such as INT32_MIN, NaN and infinity stand beside the ordinary ones, because the helpers must
 * saturate or reduce them without overflow. The cache and request counters outlive a single test,
 * so those tests measure from a starting value they read first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "base/containers/MemoCache.h"
#include "base/containers/RequestCounter.h"
#include "base/numeric/MovingAverage.h"
#include "base/numeric/NumericHelpers.h"
#include "base/numeric/Random.h"

// The float variants share the table because the cast keeps every row on the same side of its
// rounding or saturation limit.
TEST(Numeric, RoundingIsHalfAwayFromZeroAndSaturates) {
    struct tCase {
        double value;
        int32_t result;
    };
    const tCase cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {-0.4, 0},
        {0.49, 0},
        {1e12, INT32_MAX},
        {-1e12, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
    };
    for (const tCase& c : cases) {
        EXPECT_EQ(RoundDoubleToInt(c.value), c.result) << c.value;
        EXPECT_EQ(RoundDoubleToInt2(c.value), c.result) << c.value;
        EXPECT_EQ(RoundFloatToInt(static_cast<float>(c.value)), c.result) << c.value;
        EXPECT_EQ(RoundFloatToInt2(static_cast<float>(c.value)), c.result) << c.value;
    }
}

// The first value fills the whole window, so the average is 7 at once. After that each value
// replaces one slot: with ten slots, (9 * 7 + 17) / 10 = 8.
TEST(Numeric, MovingAverageStartsFullAndSlides) {
    tMovingAverage average;
    average.Add(7);
    EXPECT_EQ(average.Average(), 7);
    average.Add(17);
    EXPECT_EQ(average.Average(), 8);
    for (int i = 0; i < 9; ++i) average.Add(17);
    EXPECT_EQ(average.Average(), 17);

    // With a scale of 10, ResetTo(2.5) puts 25 in all four slots. Adding -12 leaves 63, and
    // integer division by 4 gives 15.
    tMovingAverage scaled(4, 10.0f);
    scaled.ResetTo(2.5f);
    EXPECT_FLOAT_EQ(scaled.AverageScaled(), 2.5f);
    scaled.AddScaled(-1.29f);  // adds -12
    EXPECT_EQ(scaled.Average(), (25 * 3 - 12) / 4);
    scaled.ResetTo(-3.0f);
    EXPECT_EQ(scaled.Average(), -30);

    // Three slots of INT32_MAX add up to 6442450941, so a 32-bit sum would overflow. A window of
    // size 0 must still return the last value rather than divide by zero.
    tMovingAverage large(3, 1.0f);
    large.Add(INT32_MAX);
    large.Add(INT32_MAX);
    EXPECT_EQ(large.Average(), INT32_MAX);
    tMovingAverage none(0, 1.0f);
    none.Add(5);
    EXPECT_EQ(none.Average(), 5);
}

// Results are scaled so that 65536 is 1.0. INT32_MIN % 360 is -128, so that row expects the cosine
// of 232 degrees.
TEST(Numeric, IntegerCosineAndSine) {
    struct tCase {
        int32_t degrees, cosine;
    };
    const tCase cases[] = {
        {0, 65536},     {90, 0},       {180, -65536}, {-90, 0},
        {450, 0},       {300, 32768},  {60, 32768},   {270, 0},
        {-180, -65536}, {120, -32768}, {225, -46341}, {INT32_MIN, IntCosDeg(INT32_MIN % 360 + 360)},
    };
    for (const tCase& c : cases) EXPECT_EQ(IntCosDeg(c.degrees), c.cosine) << c.degrees;
    EXPECT_EQ(IntSinDeg(90), 65536);
    EXPECT_EQ(IntSinDeg(-90), -65536);
    EXPECT_EQ(IntSinDeg(30), 32768);
    // Taking the sine as the cosine of degrees - 90 would overflow here unless the angle is
    // reduced first.
    EXPECT_EQ(IntSinDeg(INT32_MIN), IntSinDeg(INT32_MIN % 360));
    for (int32_t d = -720; d <= 720; ++d)
        ASSERT_NEAR(IntCosDeg(d), 65536 * std::cos(d * M_PI / 180), 0.5) << d;
}

// Angles are in eighths of a degree, so 45 degrees is 360 and the range is -1440 exclusive to 1440
// inclusive. INT32_MIN has no positive counterpart in 32 bits, which makes taking its absolute
// value an edge case.
TEST(Numeric, IntegerArcTangent) {
    struct tCase {
        int32_t y, x, angle;
    };
    const tCase cases[] = {
        {1, 1, 360},
        {0, -5, 1440},
        {-1, -1, -1080},
        {5, 0, 720},
        {-5, 0, -720},
        {0, 0, 0},
        {0, 7, 0},
        {1, -1, 1080},
        {-1, 1, -360},
        {INT32_MIN, INT32_MIN, -1080},
        {INT32_MAX, 1, 720},
        {1, INT32_MIN, 1440},
        {0x300000, 0x300000, 360},
    };
    for (const tCase& c : cases) EXPECT_EQ(IntAtan2(c.y, c.x), c.angle) << c.y << "," << c.x;
    EXPECT_EQ(IntAtan2Deg(-1, 1), -45);
    EXPECT_EQ(IntAtan2Deg(1, 1), 45);
    for (int32_t a = -179; a <= 180; ++a) {
        double r = a * M_PI / 180;
        int32_t y = static_cast<int32_t>(std::lround(100000 * std::sin(r)));
        int32_t x = static_cast<int32_t>(std::lround(100000 * std::cos(r)));
        ASSERT_NEAR(IntAtan2(y, x), a * 8, 1) << a;
    }
}

// The result is the nearest integer, not the floor: the root of 3 is 1.73 and gives 2. The largest
// input rounds up to 65536, which needs 17 bits.
TEST(Numeric, IntegerSquareRootRounds) {
    EXPECT_EQ(IntSqrt(0), 0);
    EXPECT_EQ(IntSqrt(2), 1);
    EXPECT_EQ(IntSqrt(3), 2);
    EXPECT_EQ(IntSqrt(16), 4);
    EXPECT_EQ(IntSqrt(0xFFFFFFFFu), 65536);
}

TEST(Numeric, MemoFunctionsShareTheirSlots) {
    const double x = 0.123456789;
    int64_t start = MemoCacheComputations();
    EXPECT_EQ(MathSin(x), std::sin(x));
    EXPECT_EQ(MathSin(x), std::sin(x));
    // The repeated sine is a hit. The cosine and the sine after it both miss, which makes three
    // computations in all.
    EXPECT_EQ(MemoCacheComputations(), start + 1);
    EXPECT_EQ(MathCos(x), std::cos(x));
    EXPECT_EQ(MathSin(x), std::sin(x));  // the cosine took the slot
    EXPECT_EQ(MemoCacheComputations(), start + 3);
    EXPECT_EQ(MathTan(x), std::tan(x));
    EXPECT_EQ(MathAsin(x), std::asin(x));
    EXPECT_EQ(MathAcos(x), std::acos(x));
    EXPECT_EQ(MathAtan(x), std::atan(x));
    EXPECT_EQ(MathSqrt(x), std::sqrt(x));
    EXPECT_TRUE(std::isnan(MathSqrt(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Numeric, RandomGeneratorFollowsTheBsdTable) {
    // From the type-3 table: front word 3 plus rear word 0, shifted arithmetically.
    tRandom random;
    EXPECT_EQ(random.Next(), -68566595);
    EXPECT_EQ(random.Next(), 143302914);
    EXPECT_EQ(random.Next(), 1027100827);
    EXPECT_EQ(random.Next(), -194273346);
    // Four values are drawn above and 35 are dropped here.
    for (int i = 4; i < 39; ++i) random.Next();
    EXPECT_EQ(random.Next(), 306246424);  // the 40th, after both indexes wrapped

    tRandom a, b;
    a.Seed(12345);
    b.Seed(12345);
    std::set<int32_t> seen;
    for (int i = 0; i < 100; ++i) {
        int32_t value = a.Next();
        EXPECT_EQ(value, b.Next());
        seen.insert(value);
    }
    // Nearly all of the 100 values must differ, which catches a generator that sticks or falls
    // into a short cycle.
    EXPECT_GT(seen.size(), 95u);
    tRandom c;
    c.Seed(12346);
    // Seeding again after 100 draws must restart the sequence, so this compares the first values
    // of two neighbouring seeds.
    a.Seed(12345);
    EXPECT_NE(a.Next(), c.Next());
}

TEST(Numeric, RequestNumbersCountUp) {
    int32_t first = NextRequestNumber();
    EXPECT_EQ(NextRequestNumber(), first + 1);
    EXPECT_EQ(NextRequestNumber(), first + 2);
}

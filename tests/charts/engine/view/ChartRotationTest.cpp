/*
 * Checks how a rotation is set up and applied with integer arithmetic. Setting the angle splits it
 * into a quadrant and a rest of at most 45 degrees and derives sines scaled by 1024; the functions
 * for points, lists and paths then turn coordinates with that record. Centre and offsets sit in
 * the same record, and the order of the setters matters: an angle of zero clears the offsets but
 * keeps the centre.
 */
#include <gtest/gtest.h>

#include <vector>

#include "charts/engine/view/ChartRotation.h"

namespace {

// The quadrant stands for a turn of 0, 90, 180 or -90 degrees and reduced is what remains, from
// -45 up to but not including 45: 134 = 90 + 44 is quadrant 2, 135 = 180 - 45 is quadrant 3.
struct tAngleCase {
    double degrees;
    double reduced;  // degrees
    int32_t quadrant;
};

TEST(ChartRotation, AnglesAreReducedWithTheirQuadrants) {
    const tAngleCase cases[] = {
        {0, 0, 1},        {44, 44, 1},     {-45, -45, 1},   {45, -45, 2},   {134, 44, 2},
        {135, -45, 3},    {180, 0, 3},     {-180, 0, 3},    {-135, -45, 4}, {-46, 44, 4},
        {-136, 44, 3},    {200, 20, 3},    {360, 0, 1},     {405, -45, 2},   {-540, 0, 3},
        {721, 1, 1},
    };
    for (const tAngleCase& c : cases) {
        tChartRotation r;
        ChartEngineRotationSetAngle(r, c.degrees);
        EXPECT_EQ(r.mQuadrant, c.quadrant) << c.degrees;
        EXPECT_NEAR(r.mReduced * 180 / 3.14159265358979, c.reduced, 1e-9) << c.degrees;
        EXPECT_GT(r.mAngle, -3.1416);
        EXPECT_LE(r.mAngle, 3.1416);
    }
}

TEST(ChartRotation, IntegerSinesAndTheZeroAngle) {
    tChartRotation r;
    ChartEngineRotationSetCentre(r, 100, 50);
    r.mOffsetX = 7;
    r.mOffsetY = -3;
    ChartEngineRotationSetAngle(r, 90);
    EXPECT_EQ(r.mSin, 1024);
    EXPECT_EQ(r.mCos, 0);
    EXPECT_EQ(r.mSinReduced, 0);
    EXPECT_EQ(r.mOffsetX, 7);
    ChartEngineRotationSetAngle(r, 30);
    EXPECT_EQ(r.mSin, 511);  // 0.49999 x 1024, truncated
    // The tangent of 15 degrees is 0.26795; times -1024 that is -274.4, truncated to -274.
    EXPECT_EQ(r.mMinusTanHalf, -274);
    ChartEngineRotationSetAngle(r, 0);
    EXPECT_EQ(r.mOffsetX, 0);
    EXPECT_EQ(r.mOffsetY, 0);
    EXPECT_EQ(r.mCentreX, 100);
}

TEST(ChartRotation, PointsTurnAboutTheCentreRoundedAwayFromZero) {
    tChartRotation r;
    ChartEngineRotationSetCentre(r, 10, 20);
    ChartEngineRotationSetAngle(r, 90);
    // Relative to the centre the point is (5, 0), which 90 degrees turn into (0, 5), hence (10,
    // 25). With false it stays put, and the offset is added after the turn: 10 + 100 = 110.
    const tRotatedPoint p = RotatePoint(r, {15, 20}, true);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 25);
    EXPECT_EQ(RotatePoint(r, {15, 20}, false).x, 15);
    r.mOffsetX = 100;
    EXPECT_EQ(RotatePoint(r, {15, 20}, true).x, 110);
    // Halves round away from zero: 1 x sin 30 (511) = 0.499 -> 0; 3 x 511 / 1024 = 1.497 -> 1.
    tChartRotation s;
    ChartEngineRotationSetAngle(s, 30);
    EXPECT_EQ(RotatePoint(s, {0, -3}, true).x, 1);
    EXPECT_EQ(RotatePoint(s, {0, 3}, true).x, -1);
    EXPECT_EQ(RotatePoint(s, {-1, 0}, true).x, -1);  // -886 / 1024 -> -1
}

TEST(ChartRotation, RotatePointsKeepsSmallAngles) {
    tChartRotation r;
    ChartEngineRotationSetAngle(r, 0.9);  // 0 in whole degrees
    std::vector<int32_t> points = {100, 0, 0, 100};
    RotatePoints(r, points.data(), 2, true);
    EXPECT_EQ(points, (std::vector<int32_t>{100, 0, 0, 100}));
    ChartEngineRotationSetAngle(r, 180);
    RotatePoints(r, points.data(), 2, true);
    EXPECT_EQ(points, (std::vector<int32_t>{-100, 0, 0, -100}));
}

TEST(ChartRotation, PathStepsBecomeTurnedDifferences) {
    tChartRotation r;
    ChartEngineRotationSetAngle(r, 90);
    // Move to (10, 0), step (5, 0), step (0, 0) cannot occur, step (1, 1); move (0, 3).
    std::vector<int32_t> path = {9, 0, 0, 0, 10, 0, 5, 0, 1, 1};
    tChartPathTurn turn;
    // The new steps are differences of turned positions: (10, 0), (15, 0), (16, 1) become (0, 10),
    // (0, 15), (-1, 16), which gives the steps (0, 5) and (-1, 1). A pair (0, 0) announces a move,
    // which takes five words.
    ChartEngineRotatePath(path.data(), r, turn);
    EXPECT_EQ(path[0], 9);
    EXPECT_EQ(std::vector<int32_t>(path.begin() + 1, path.begin() + 10),
              (std::vector<int32_t>{0, 0, 0, 0, 10, 0, 5, -1, 1}));
    tChartRotation small;
    ChartEngineRotationSetAngle(small, 0);
    std::vector<int32_t> same = {7, 0, 0, 0, 3, 4, 1, 1};
    tChartPathTurn none;
    ChartEngineRotatePath(same.data(), small, none);
    EXPECT_EQ(same, (std::vector<int32_t>{7, 0, 0, 0, 3, 4, 1, 1}));
}

// A line list goes on in its next buffer in the middle of a line, with steps from where the
// buffer before ended: turned with the turn carried over, the two buffers give the steps of the
// whole path turned at once.
TEST(ChartRotation, APathTurnsOnAcrossItsBuffers) {
    tChartRotation r;
    ChartEngineRotationSetAngle(r, 45);
    ChartEngineRotationSetCentre(r, 300, 200);
    std::vector<int32_t> whole = {11, 0, 0, 0, 400, 250, 7, 0, 7, 3, 0, -6};
    std::vector<int32_t> first = {7, 0, 0, 0, 400, 250, 7, 0};
    // Holds steps without a move, so the position must come from split. At 45 degrees a step of 7
    // is 4.95 units along each axis, and rounding it without the carried position could give other
    // steps than the whole path.
    std::vector<int32_t> second = {4, 7, 3, 0, -6};
    tChartPathTurn once, split;
    ChartEngineRotatePath(whole.data(), r, once);
    ChartEngineRotatePath(first.data(), r, split);
    ChartEngineRotatePath(second.data(), r, split);
    std::vector<int32_t> joined(first.begin() + 1, first.begin() + 1 + first[0]);
    joined.insert(joined.end(), second.begin() + 1, second.begin() + 1 + second[0]);
    EXPECT_EQ(joined, std::vector<int32_t>(whole.begin() + 1, whole.begin() + 1 + whole[0]));
}

}  // namespace

#include <gtest/gtest.h>

#include "kernel/memory/Heap.h"
#include "storage/userdata/Icon.h"
#include "storage/userdata/TrailPoints.h"

namespace {

tTrailPoints _Trail(int16_t n) {
    tTrailPoints trail;
    trail.SetCount(n);
    for (int16_t i = 0; i < n; ++i) {
        trail.Points()[i] = tMercatorPoint(i * 10, -i);
        trail.SetPointFlag(i, i % 3 != 0);
    }
    return trail;
}

}  // namespace

TEST(TrailPoints, SetCountAcceptsOneToTheLimitOnly) {
    tTrailPoints trail = _Trail(5);
    for (int16_t bad : {int16_t{0}, int16_t{-1}, int16_t{10000}}) {
        trail.SetCount(bad);
        EXPECT_EQ(trail.Count(), 5) << bad;
        EXPECT_EQ(trail.Points()[4], tMercatorPoint(40, -4));
    }
    trail.SetCount(9999);
    EXPECT_EQ(trail.Count(), 9999);
    trail.Points()[9998] = tMercatorPoint(1, 2);
    trail.SetPointFlag(9998, true);
    EXPECT_TRUE(trail.GetPointFlag(9998));
    EXPECT_EQ(MemArrayCount(trail.Points()), 9999);
}

TEST(TrailPoints, FlagsAreBitsLowestFirst) {
    tTrailPoints trail;
    trail.SetCount(70);
    for (int16_t i = 0; i < 70; ++i) trail.SetPointFlag(i, false);
    trail.SetPointFlag(0, true);
    trail.SetPointFlag(33, true);
    trail.SetPointFlag(69, true);
    for (int16_t i = 0; i < 70; ++i) EXPECT_EQ(trail.GetPointFlag(i), i == 0 || i == 33 || i == 69);
    trail.SetPointFlag(33, false);
    EXPECT_FALSE(trail.GetPointFlag(33));
    EXPECT_TRUE(trail.GetPointFlag(69));
}

TEST(TrailPoints, CopiesShareTheArraysUntilResized) {
    tTrailPoints a = _Trail(4);
    const int32_t before = MemBytesInUse();
    tTrailPoints b = a;
    EXPECT_EQ(MemBytesInUse(), before);  // no copy of the points
    EXPECT_EQ(b.Points(), a.Points());
    b.Points()[0] = tMercatorPoint(99, 99);
    EXPECT_EQ(a.Points()[0], tMercatorPoint(99, 99));
    EXPECT_EQ(a, b);

    b.SetCount(4);  // new arrays for b; a keeps the old ones
    EXPECT_NE(b.Points(), a.Points());
    EXPECT_EQ(a.Points()[0], tMercatorPoint(99, 99));

    tTrailPoints c;
    c = a;
    c = c;
    EXPECT_EQ(c.Points(), a.Points());
}

TEST(TrailPoints, ArraysAreFreedWithTheLastCopy) {
    const int32_t before = MemBytesInUse();
    {
        tTrailPoints a = _Trail(100);
        tTrailPoints b = a;
        tTrailPoints c;
        c = b;
        EXPECT_GT(MemBytesInUse(), before);
    }
    EXPECT_EQ(MemBytesInUse(), before);
    {
        tTrailPoints a = _Trail(10);
        a.Resize(0);
        EXPECT_EQ(a.Points(), nullptr);
    }
    EXPECT_EQ(MemBytesInUse(), before);
}

TEST(TrailPoints, EqualityComparesCountPointsAndFlags) {
    tTrailPoints a = _Trail(40);
    tTrailPoints b = _Trail(40);
    EXPECT_EQ(a, b);
    b.SetPointFlag(35, !b.GetPointFlag(35));
    EXPECT_FALSE(a == b);
    b = _Trail(40);
    b.Points()[39].mX += 1;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == _Trail(39));
}

TEST(TrailPoints, CopyPointsMovesPointsWithTheirFlags) {
    tTrailPoints source = _Trail(10);
    tTrailPoints target;
    target.SetCount(5);
    for (int16_t i = 0; i < 5; ++i) {
        target.Points()[i] = tMercatorPoint();
        target.SetPointFlag(i, false);
    }
    target.CopyPoints(1, source, 6, 3);
    EXPECT_EQ(target.Points()[0], tMercatorPoint());
    for (int16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(target.Points()[1 + i], source.Points()[6 + i]);
        EXPECT_EQ(target.GetPointFlag(1 + i), source.GetPointFlag(6 + i));
    }
    EXPECT_EQ(target.Points()[4], tMercatorPoint());

    // Out of range on either side: nothing is copied.
    target.CopyPoints(3, source, 0, 3);
    target.CopyPoints(0, source, 8, 3);
    target.CopyPoints(-1, source, 0, 1);
    EXPECT_EQ(target.Points()[4], tMercatorPoint());

    // Overlapping ranges of one list.
    tTrailPoints self = _Trail(10);
    const tTrailPoints original = _Trail(10);
    self.CopyPoints(2, self, 0, 6);
    for (int16_t i = 0; i < 6; ++i) {
        EXPECT_EQ(self.Points()[2 + i], original.Points()[i]);
        EXPECT_EQ(self.GetPointFlag(2 + i), original.GetPointFlag(i));
    }
}

TEST(Icon, EqualWhenPositionAndSymbolAreEqual) {
    const tIcon a{{100, 200}, 7};
    EXPECT_EQ(a, (tIcon{{100, 200}, 7}));
    EXPECT_FALSE(a == (tIcon{{100, 200}, 8}));
    EXPECT_FALSE(a == (tIcon{{100, 201}, 7}));
}

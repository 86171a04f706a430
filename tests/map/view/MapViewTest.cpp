#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <random>

#include "base/geo/Position.h"
#include "map/view/MapView.h"

namespace {

constexpr int32_t kTurn = tMercatorPoint::kTurn;

// A north-up view of span (northing, easting) from origin on a screen of w x h pixels, rotated
// about its middle.
tMapView _View(tMercatorPoint origin, int32_t spanY, int32_t spanX, int16_t w = 180,
               int16_t h = 240, int16_t rotation = 0) {
    tMercatorPoint far(origin.mY + spanY, origin.mX + spanX);
    far.WrapX();
    tMercatorPoint centre(origin.mY + spanY / 2, origin.mX + spanX / 2);
    centre.WrapX();
    return tMapView(origin, far, tPoint16{w, h}, rotation, centre, 1.0f, false, tPoint16{});
}

tMapView _PerspectiveView(int16_t w, int16_t h) {
    return tMapView(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{w, h}, 0,
                    tMercatorPoint(12000, 9000), 1.0f, true, tPoint16{w, h});
}

bool _OffScreen(const tMapView& view, tPoint16 p) {
    return p.mX < 0 || p.mX >= view.mScreenSize.mX || p.mY < 0 || p.mY >= view.mScreenSize.mY;
}

testing::AssertionResult _Is(tPoint16 actual, int16_t x, int16_t y) {
    if (actual.mX == x && actual.mY == y) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.mX << ", " << actual.mY << ") instead of (" << x << ", " << y << ")";
}

}  // namespace

TEST(MapView, EdgeCases) {
    const tMercatorPoint origin(5000000, 1000000);
    const tMapView view = _View(origin, 24000, 18000);
    const tMapView rotated = _View(origin, 24000, 18000, 180, 240, 30);
    struct Case {
        const char* rule;
        std::function<testing::AssertionResult()> check;
    };
    const Case cases[] = {
        {"rotation 0 leaves offsets and boxes unchanged",
         [&] {
             tMercatorPoint p(-1234, 98765);
             view.Rotate(&p);
             view.Unrotate(&p);
             tMapBox box{-5, -6, 70, 80};
             view.RotateBox(&box, false);
             view.RotateBox(&box, true);
             return testing::AssertionResult(p == tMercatorPoint(-1234, 98765) &&
                                             box == tMapBox{-5, -6, 70, 80});
         }},
        {"origin lands on the bottom-left pixel",
         [&] { return _Is(view.WorldToScreen(origin), 0, 239); }},
        {"far corner lands on the top-right pixel",
         [&] { return _Is(view.WorldToScreen(view.mFarCorner), 179, 0); }},
        {"a view across the date line has a positive easting span",
         [&] {
             const tMapView across(tMercatorPoint(0, 19900000), tMercatorPoint(24000, -19900000),
                                   tPoint16{180, 240}, 0, tMercatorPoint(12000, 19970000), 1.0f,
                                   false, tPoint16{});
             return testing::AssertionResult(across.mExtent.mX == kTurn - 39800000 &&
                                             across.mScaleX > 0);
         }},
        {"a segment across the date line is drawn as the short piece",
         [&] {
             const tMapView across = _View(tMercatorPoint(0, 19900000), 100000, 100000);
             tPoint16 a, b;
             if (!across.SegmentToScreen(tMercatorPoint(50000, 19960000),
                                         tMercatorPoint(50000, -19960000), &a, &b))
                 return testing::AssertionFailure() << "not visible";
             // 60000 and 80650 units east of the origin, 179 pixels per 100000 units.
             return testing::AssertionResult(std::abs(a.mX - 107) <= 1 &&
                                             std::abs(b.mX - 144) <= 1 && a.mY == b.mY)
                    << a.mX << " " << b.mX;
         }},
        {"a short segment on the far side of the world is not drawn across the view",
         [&] {
             // It crosses easting -18970325, where offsets from the origin wrap.
             tPoint16 a, b;
             return testing::AssertionResult(!view.SegmentToScreen(
                 tMercatorPoint(5010000, -18900000), tMercatorPoint(5010000, -19050000), &a, &b));
         }},
        {"a segment on the left edge is rejected",
         [&] {
             tPoint32 a{0, 10}, b{0, 50};
             return testing::AssertionResult(!ClipSegment(&a, &b, tPoint32{100, 100}));
         }},
        {"a segment across the left edge is cut at it",
         [&] {
             tPoint32 a{-10, 5}, b{10, 5};
             const bool visible = ClipSegment(&a, &b, tPoint32{100, 100});
             return testing::AssertionResult(visible && a == tPoint32{0, 5} &&
                                             b == tPoint32{10, 5});
         }},
        {"a point within half a view outside the screen is visible",
         [&] {
             tPoint16 p;
             const bool visible =
                 view.WorldToScreenIfVisible(tMercatorPoint(5012000, 1000000 + 25000), &p);
             return testing::AssertionResult(visible && p.mX > 179);
         }},
        {"a point beyond half a view outside the screen is not",
         [&] {
             tPoint16 p{7, 7};
             const bool visible =
                 view.WorldToScreenIfVisible(tMercatorPoint(5012000, 1000000 + 28000), &p);
             return testing::AssertionResult(!visible && p == tPoint16{7, 7});
         }},
        {"the rotated view keeps its centre in place",
         [&] {
             const tMercatorPoint centre(5012000, 1009000);
             const tPoint16 expected = view.WorldToScreen(centre);
             return _Is(rotated.WorldToScreen(centre), expected.mX, expected.mY);
         }},
        {"flat row H - 70 becomes the bottom perspective row",
         [&] {
             const tMapView perspective = _PerspectiveView(180, 240);
             tPoint16 p{90, 240 - 70};
             const bool visible = perspective.PerspectivePoint(&p);
             return testing::AssertionResult(visible && p == tPoint16{90, 239});
         }},
        {"row -1 of the perspective picture has no flat point",
         [&] {
             const tMapView perspective = _PerspectiveView(180, 240);
             tPoint16 p{40, -1};
             const bool visible = perspective.UnperspectivePoint(&p);
             return testing::AssertionResult(!visible && p == tPoint16{-1000, -1000});
         }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.check()) << c.rule;
}

TEST(MapView, ScreenToWorldInvertsWorldToScreenWithinOnePixel) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int32_t> any(-1000, 1000);
    for (int round = 0; round < 200; ++round) {
        tMercatorPoint origin(any(random) * 5000, any(random) * 20000);
        origin.WrapX();
        const int32_t spanY = 1000 + std::abs(any(random)) * 500;  // up to 501 km
        const int32_t spanX = 1000 + std::abs(any(random)) * 500;
        const int16_t w = static_cast<int16_t>(60 + std::abs(any(random)) % 200);
        const int16_t h = static_cast<int16_t>(60 + std::abs(any(random)) % 200);
        const int16_t rotation = static_cast<int16_t>(any(random) % 180);
        const tMapView view = _View(origin, spanY, spanX, w, h, rotation);
        const double pixelY = 1.0 / view.mScaleY;
        const double pixelX = 1.0 / view.mScaleX;
        const double tolerance = std::max(pixelX, pixelY) + 3.0;
        for (int i = 0; i < 20; ++i) {
            tMercatorPoint point(origin.mY + std::abs(any(random)) * spanY / 1000,
                                 origin.mX + std::abs(any(random)) * spanX / 1000);
            point.WrapX();
            const tPoint16 screen = view.WorldToScreen(point);
            const tMercatorPoint back = view.ScreenToWorld(screen.mX, screen.mY);
            EXPECT_LE(std::abs(back.mY - point.mY), tolerance) << round << " " << i;
            EXPECT_LE(std::llabs(tMercatorPoint::WrapDeltaX(int64_t{back.mX} - point.mX)),
                      tolerance)
                << round << " " << i;
        }
    }
}

TEST(MapView, UnrotateInvertsRotateWithinTwoAndAHalfUnits) {
    std::mt19937 random(32);
    std::uniform_int_distribution<int32_t> offset(-200000, 200000);
    std::uniform_int_distribution<int32_t> degrees(-359, 359);
    for (int i = 0; i < 5000; ++i) {
        const tMercatorPoint origin(offset(random), offset(random));
        const tMercatorPoint centre(origin.mY + offset(random) / 4, origin.mX + offset(random) / 4);
        const tMapView view(origin, tMercatorPoint(origin.mY + 80000, origin.mX + 60000),
                            tPoint16{180, 240}, static_cast<int16_t>(degrees(random)), centre, 1.0f,
                            false, tPoint16{});
        const tMercatorPoint start(offset(random), offset(random));
        tMercatorPoint p = start;
        view.Rotate(&p);
        view.Unrotate(&p);
        EXPECT_LE(std::abs(p.mY - start.mY), 2.5) << view.mRotation;
        EXPECT_LE(std::abs(p.mX - start.mX), 2.5) << view.mRotation;
    }
}

// The perspective picture magnifies near its bottom (one flat row covers up to H/D perspective
// rows) and shrinks towards the horizon. A perspective point taken to the flat picture lands in
// the flat row whose perspective rows hold it: mapped back, that row and the one above it
// bracket the start, and across, the point comes back within one flat pixel's width.
TEST(MapView, UnperspectivePointFindsTheFlatPixelHoldingThePoint) {
    std::mt19937 random(33);
    for (int round = 0; round < 40; ++round) {
        const int16_t w = static_cast<int16_t>(60 + random() % 200);
        const int16_t h = static_cast<int16_t>(72 + random() % 240);
        const tMapView view = _PerspectiveView(w, h);
        const double d = std::round(0.28 * h);
        for (int i = 0; i < 200; ++i) {
            const tPoint16 start{static_cast<int16_t>(random() % w),
                                 static_cast<int16_t>(random() % h)};
            tPoint16 flat = start;
            ASSERT_TRUE(view.UnperspectivePoint(&flat));
            tPoint16 back = flat;
            if (!view.PerspectivePoint(&back)) {
                EXPECT_GE(h - flat.mY - 70, 250) << "a flat point of the picture maps back";
                continue;
            }
            tPoint16 above{flat.mX, static_cast<int16_t>(flat.mY - 1)};
            EXPECT_GE(back.mY, start.mY) << w << "x" << h << " at " << start.mX << "," << start.mY;
            if (view.PerspectivePoint(&above)) {
                EXPECT_LE(above.mY, start.mY)
                    << w << "x" << h << " at " << start.mX << "," << start.mY;
            }
            // Across, the point keeps its place relative to the middle, scaled from its row's
            // width to the width of the row it came back in (rows are y + 1 times W / D wide),
            // within one flat column, (y + 1) / D perspective columns.
            const double half = w / 2;
            const double expected = half + (start.mX - half) * (back.mY + 1) / (start.mY + 1);
            const double column = (back.mY + 1) / d;
            EXPECT_LE(std::abs(back.mX - expected), column + 1)
                << w << "x" << h << " at " << start.mX << "," << start.mY;
        }
    }
}

TEST(MapView, ClippedEndsLieOnTheSegmentWithinTheBox) {
    std::mt19937 random(34);
    for (int i = 0; i < 20000; ++i) {
        const tPoint32 max{static_cast<int32_t>(10 + random() % 400),
                           static_cast<int32_t>(10 + random() % 400)};
        auto coordinate = [&](int32_t m) {
            return static_cast<int32_t>(random() % (5 * m)) - 2 * m;
        };
        const tPoint32 a0{coordinate(max.mX), coordinate(max.mY)};
        const tPoint32 b0{coordinate(max.mX), coordinate(max.mY)};
        tPoint32 a = a0, b = b0;
        const bool visible = ClipSegment(&a, &b, max);

        auto inside = [&](tPoint32 p) {
            return p.mX > 0 && p.mX < max.mX && p.mY > 0 && p.mY < max.mY;
        };
        if (inside(a0) && inside(b0)) {
            EXPECT_TRUE(visible);
            EXPECT_TRUE(a == a0 && b == b0) << "a segment wholly inside comes back unchanged";
        }
        // Each cut truncates, so the kept ends may lie up to 2 units off the segment; one that
        // passes 3 units inside every edge is always kept.
        const double midX = (a0.mX + b0.mX) / 2.0;
        const double midY = (a0.mY + b0.mY) / 2.0;
        if (midX >= 3 && midX <= max.mX - 3 && midY >= 3 && midY <= max.mY - 3) {
            EXPECT_TRUE(visible) << "a segment through the inside is kept";
        }
        if (!visible) continue;
        for (const tPoint32& p : {a, b}) {
            EXPECT_TRUE(p.mX >= 0 && p.mX <= max.mX && p.mY >= 0 && p.mY <= max.mY)
                << p.mX << "," << p.mY << " against " << max.mX << "," << max.mY;
            const double dx = b0.mX - a0.mX;
            const double dy = b0.mY - a0.mY;
            const double length = std::hypot(dx, dy);
            if (length > 0) {
                const double off = std::fabs(dx * (p.mY - a0.mY) - dy * (p.mX - a0.mX)) / length;
                EXPECT_LE(off, 2.0) << "clipped end off the segment";
            }
        }
    }
}

TEST(MapView, BoundsHoldEveryOffsetThatLandsOnTheScreen) {
    const tMapView view = _View(tMercatorPoint(1000000, -3000000), 24000, 18000, 180, 240, 40);
    for (int16_t y = 0; y < 240; y += 7) {
        for (int16_t x = 0; x < 180; x += 7) {
            tMercatorPoint offset = view.ScreenToWorld(x, y);
            view.ToViewOffset(&offset);
            EXPECT_GE(offset.mY, view.mBounds.mMinY - 100);
            EXPECT_LE(offset.mY, view.mBounds.mMaxY + 100);
            EXPECT_GE(offset.mX, view.mBounds.mMinX - 100);
            EXPECT_LE(offset.mX, view.mBounds.mMaxX + 100);
        }
    }
    // A rotated view's bounds are larger than its unrotated rectangle.
    EXPECT_LT(view.mBounds.mMinX, 0);
    EXPECT_GT(view.mBounds.mMaxY, 24000);
}

TEST(MapView, BoxTestsRetryOneWorldWidthOver) {
    // A view just east of the date line; boxes given with eastings west of it.
    const tMapView view = _View(tMercatorPoint(0, -19960000), 24000, 18000);
    struct Case {
        tMapBox box;
        bool inBounds, containsCentre;
    };
    const Case cases[] = {
        // Lies on the view, in plain eastings.
        {{1000, -19955000, 2000, -19950000}, true, false},
        // Reaches across the date line from the west, its east end given one world over.
        {{1000, 19960000, 2000, -19955000 + kTurn}, true, false},
        // Holds the view's middle, given west of the date line.
        {{0, 19970000, 24000, 20000000}, true, true},
        // North of the view.
        {{30000, -19955000, 40000, -19950000}, false, false},
        // On the other side of the world.
        {{1000, 0, 2000, 10000}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.BoxInBounds(c.box), c.inBounds) << c.box.mMinX;
        // Wrapping each corner on its own comes to the same for these boxes.
        EXPECT_EQ(view.SegmentInBounds(c.box), c.inBounds) << c.box.mMinX;
        EXPECT_EQ(view.BoxContainsCentre(c.box), c.containsCentre) << c.box.mMinX;
    }
}

TEST(MapView, SegmentVectorIsTheScreenStepBetweenTheEnds) {
    const tMapView view = _View(tMercatorPoint(0, 0), 24000, 18000, 180, 240, 25);
    const tMercatorPoint a(3000, 4000), b(15000, 11000);
    int32_t dx, dy, startX, startY;
    view.SegmentVector(a, b, &dx, &dy, &startX, &startY);
    const tPoint16 sa = view.WorldToScreen(a);
    const tPoint16 sb = view.WorldToScreen(b);
    EXPECT_EQ(startX, sa.mX);
    EXPECT_EQ(startY, sa.mY);
    EXPECT_LE(std::abs(startX + dx - sb.mX), 1);
    EXPECT_LE(std::abs(startY + dy - sb.mY), 1);
}

TEST(MapView, WrappedSegmentsGiveTheSecondCopyOneWorldOver) {
    // A view across the date line: a segment given in plain eastings east of it shows only as
    // the copy one world width west (its offsets are negative without wrapping).
    const tMapView view = _View(tMercatorPoint(0, 19900000), 100000, 100000);
    bool visible1, visible2;
    tPoint16 a1, b1, a2, b2;
    view.SegmentToScreenWrapped(tMercatorPoint(20000, -19960000), tMercatorPoint(80000, -19950000),
                                &visible1, &a1, &b1, &visible2, &a2, &b2);
    EXPECT_FALSE(visible1);
    ASSERT_TRUE(visible2);
    tPoint16 sa, sb;
    ASSERT_TRUE(view.SegmentToScreen(tMercatorPoint(20000, -19960000),
                                     tMercatorPoint(80000, -19950000), &sa, &sb));
    EXPECT_TRUE(a2 == sa && b2 == sb);

    // A segment wholly in the view has no second copy.
    view.SegmentToScreenWrapped(tMercatorPoint(20000, 19910000), tMercatorPoint(80000, 19950000),
                                &visible1, &a1, &b1, &visible2, &a2, &b2);
    EXPECT_TRUE(visible1);
    EXPECT_FALSE(visible2);
}

TEST(MapView, CentredSegmentsClipToTheScreenGrownByHalfAView) {
    const tMapView view = _View(tMercatorPoint(0, 0), 24000, 18000, 180, 240);
    tPoint32 a{-1000, 0}, b{1000, 0};
    ASSERT_TRUE(view.ClipCentredSegment(&a, &b));
    EXPECT_EQ(a, (tPoint32{-90, 0}));
    EXPECT_EQ(b, (tPoint32{90 + 179, 0}));
    tPoint32 c{-1000, -5}, d{1000, 300};
    ASSERT_TRUE(view.ClipScreenSegment(&c, &d));
    EXPECT_TRUE(c.mX >= 0 && d.mX <= 179 && c.mY >= 0 && d.mY <= 239);
}

TEST(MapView, ScreenDistanceIsMeasuredInThePerspectivePicture) {
    const tMapView view = _View(tMercatorPoint(0, 0), 24000, 18000);
    int32_t distance = -1;
    const tMercatorPoint point = view.ScreenToWorld(90, 120);
    ASSERT_TRUE(view.ScreenDistanceSquared(point, tPoint16{3, 0}, tPoint16{90, 116}, &distance));
    EXPECT_EQ(distance, 3 * 3 + 4 * 4);
    EXPECT_FALSE(
        view.ScreenDistanceSquared(tMercatorPoint(90000, 9000), tPoint16{}, tPoint16{}, &distance));
    const tMapView perspective = _PerspectiveView(180, 240);
    // Flat row 170 is the bottom perspective row; far above the horizon nothing is visible.
    ASSERT_TRUE(perspective.ScreenDistanceSquared(perspective.ScreenToWorld(90, 170), tPoint16{},
                                                  tPoint16{90, 230}, &distance));
    EXPECT_EQ(distance, 81);
    EXPECT_FALSE(perspective.ScreenDistanceSquared(perspective.ScreenToWorld(90, -100), tPoint16{},
                                                   tPoint16{}, &distance));
}

// Mended: the squared distance between two far-apart screen points saturates instead of
// overflowing 32 bits, so a far point is never taken for a near one.
TEST(MapView, ScreenDistanceOfFarApartPointsSaturates) {
    const tMapView view = _View(tMercatorPoint(0, 0), 24000, 18000);
    int32_t distance = 0;
    ASSERT_TRUE(view.ScreenDistanceSquared(view.ScreenToWorld(0, 0), tPoint16{30000, 30000},
                                           tPoint16{-30000, -30000}, &distance));
    EXPECT_EQ(distance, INT32_MAX);
}

// Mended: screen points saturate instead of wrapping at 16 bits, so a destination on another
// continent seen at the finest range stays off the screen.
TEST(MapView, FarPointsStayOffTheScreen) {
    const tMercatorPoint origin(4000000, 1000000);
    const tMapView view = _View(origin, 40, 30);
    // A distance at which a 16-bit wrap of x would land in the middle of the screen.
    const int32_t distance = static_cast<int32_t>((65536.0 * 900 + 90) / view.mScaleX);
    ASSERT_GT(distance, 9000000);
    const tPoint16 east = view.WorldToScreen(tMercatorPoint(origin.mY + 20, origin.mX + distance));
    EXPECT_EQ(east.mX, INT16_MAX);
    EXPECT_EQ(east.mY, view.WorldToScreen(tMercatorPoint(origin.mY + 20, origin.mX)).mY);
    const tPoint16 west = view.WorldToScreen(tMercatorPoint(origin.mY + 20, origin.mX - distance));
    EXPECT_EQ(west.mX, INT16_MIN);
    for (const tMercatorPoint& far :
         {tMercatorPoint(origin.mY + distance, origin.mX),
          tMercatorPoint(origin.mY - distance, origin.mX),
          tMercatorPoint(tMercatorPoint::kNorthPoleY, origin.mX + distance)}) {
        EXPECT_TRUE(_OffScreen(view, view.WorldToScreen(far))) << far.mY << " " << far.mX;
    }
    const tMapView rotated = _View(origin, 40, 30, 180, 240, 33);
    EXPECT_TRUE(_OffScreen(rotated,
                           rotated.WorldToScreen(tMercatorPoint(origin.mY, origin.mX + distance))));

    // The line from the middle of the screen towards it leaves by the right edge.
    tPoint16 a, b;
    ASSERT_TRUE(view.SegmentToScreen(tMercatorPoint(origin.mY + 20, origin.mX + 10),
                                     tMercatorPoint(origin.mY + 20, origin.mX + distance), &a, &b));
    EXPECT_EQ(a.mX, 60);
    EXPECT_EQ(b.mX, 179);
    EXPECT_EQ(b.mY, a.mY);
}

// Mended: below 72 rows, D = round(0.28 H) is under 20, so u + D can be 0: such a point lies at
// or beyond the horizon and is not visible, instead of dividing by zero.
TEST(MapView, LowPerspectivePicturesNeverDivideByZero) {
    for (int16_t h : {int16_t{1}, int16_t{2}, int16_t{40}, int16_t{71}}) {
        const tMapView view = _PerspectiveView(60, h);
        const int32_t d = static_cast<int32_t>(std::lround(0.28 * h));
        for (int16_t y = -40; y < h + 40; ++y) {
            tPoint16 p{30, y};
            int32_t angle = 30;
            const bool visible = view.PerspectiveTransform(&p, &angle);
            const int32_t u = h - y - 70;
            if (u + d <= 0) {
                EXPECT_FALSE(visible) << h << " " << y;
                EXPECT_EQ(p, (tPoint16{30, y}));
            }
            tPoint16 q{30, y};
            view.UnperspectivePoint(&q);
        }
    }
    const tMapView view = _PerspectiveView(60, 40);
    tPoint16 p{30, -11};  // u = -19: u + D = -8
    EXPECT_FALSE(view.PerspectivePoint(&p));
    p = {30, -19};  // u = -11: u + D = 0
    EXPECT_FALSE(view.PerspectivePoint(&p));
    p = {30, -30};  // u = 0: the bottom row
    ASSERT_TRUE(view.PerspectivePoint(&p));
    EXPECT_EQ(p, (tPoint16{30, 39}));
}

TEST(MapView, CheckedPerspectivePointRefusesFarPoints) {
    const tMapView view = _PerspectiveView(180, 240);
    tPoint32 far{2000, 100};
    EXPECT_FALSE(view.PerspectivePointChecked(&far));
    EXPECT_EQ(far, (tPoint32{2000, 100}));
    tPoint32 near{90, 170};
    ASSERT_TRUE(view.PerspectivePointChecked(&near));
    EXPECT_EQ(near, (tPoint32{90, 239}));
}

TEST(MapView, GroundPerPixelFollowsTheLatitudeAndPixelFactor) {
    const tMapView equator = _View(tMercatorPoint(-12000, 0), 24000, 18000);
    EXPECT_NEAR(equator.mGroundPerPixel, 18000.0 / 180, 0.01);
    const tMercatorPoint sixty(tPosition(std::numbers::pi / 3, 0));
    const tMapView north = _View(sixty, 24000, 18000);
    EXPECT_NEAR(north.mGroundPerPixel, 0.5 * 18000.0 / 180, 0.2);
    const tMapView halved(equator.mOrigin, equator.mFarCorner, tPoint16{180, 240}, 0,
                          tMercatorPoint(), 2.0f, false, tPoint16{});
    EXPECT_NEAR(halved.mGroundPerPixel, equator.mGroundPerPixel / 2, 0.01);
    EXPECT_EQ(equator.mUnitsPerPixel, 18000 / 179);
}

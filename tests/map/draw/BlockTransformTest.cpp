/*
 * Checks the fixed-point transform that takes block coordinates to screen pixels. Each test builds
 * a view, has the job derive a block transform from an extent and a resolution, and then inspects
 * the coefficients or sends offsets through them. The view must be set before the transform is
 * derived, since the coefficients depend on its scale and rotation. Results are compared with a
 * floating-point reference for random views, and with exact integer formulas where rounding
 * matters; the remaining tests cover the range of the shift and the inputs that are refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "map/catalogue/MapDrawJob.h"
#include "map/file/MapIndexEntry.h"

namespace {

// The screen point of a view offset in double precision: rotation about the view's rotation
// centre, then the view's scales, y downwards from the top of the view's northing span.
void _Reference(const tMapView& v, int64_t northing, int64_t easting, double* x, double* y) {
    // Converting to double before the subtraction keeps offsets near two thousand million from
    // overflowing.
    const double e = static_cast<double>(easting) - v.mRotationCentre.mX;
    const double n = static_cast<double>(northing) - v.mRotationCentre.mY;
    const double c = v.mRotationCos;
    const double s = v.mRotationSin;
    *x = v.mScaleX * (v.mRotationCentre.mX + e * c - n * s);
    *y = v.mScaleY * (static_cast<double>(v.mExtent.mY) - v.mRotationCentre.mY - (n * c + e * s));
}

// Builds a view whose rotation centre is the middle of its area. Points take the northing first
// and the easting second, so the Y span leads here too, while the screen size is given as width
// then height.
tMapView _View(int32_t spanY, int32_t spanX, int16_t w, int16_t h, int16_t rotation) {
    const tMercatorPoint origin(1000000, 2000000);
    const tMercatorPoint far(origin.mY + spanY, origin.mX + spanX);
    const tMercatorPoint centre(origin.mY + spanY / 2, origin.mX + spanX / 2);
    return tMapView(origin, far, tPoint16{w, h}, rotation, centre, 1.0f, false, tPoint16{});
}

}  // namespace

TEST(BlockTransform, MatchesADoublePrecisionReferenceWithinAndBeyondTheOverflowLimits) {
    // A fixed seed repeats the same sequence of trials, so a failing trial number can be looked up
    // again.
    std::mt19937 random(7);
    int beyond = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int32_t spanY = std::uniform_int_distribution<int32_t>(500, 4000000)(random);
        // The 3 to 4 ratio matches the 180 by 240 screen, which keeps the two scales nearly equal.
        const int32_t spanX = spanY * 3 / 4;
        const int16_t rotation = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 359)(random));
        tMapDrawJob job;
        job.mView = _View(spanY, spanX, 180, 240, rotation);
        const uint16_t resolution =
            static_cast<uint16_t>(std::uniform_int_distribution<int>(1, 4000)(random));
        const int32_t extent = std::uniform_int_distribution<int32_t>(1000, 20000000)(random);
        ASSERT_TRUE(job.SetBlockTransform(extent, resolution));
        const tBlockTransform& t = job.mTransform;
        ASSERT_GE(t.mShift, 4);
        ASSERT_LE(t.mShift, 16);
        ASSERT_EQ(t.mOne, 1 << t.mShift);
        // The length in pixels of one resolution step, with a margin: a rotated step can add up to
        // |cos| + |sin|, at most about 1.415, on one axis, and 1.5 covers that. It widens the
        // tolerance for points beyond the limits.
        const double step = resolution * std::max(job.mView.mScaleX, job.mView.mScaleY) * 1.5;
        for (int i = 0; i < 20; ++i) {
            // Offsets on and around the screen, and far away from it.
            const int64_t reach = i < 10 ? spanY : 60 * int64_t{spanY};
            // The farthest reach is 60 * 4000000 = 240000000, well inside the clamp, so the casts
            // to 32 bits lose nothing.
            const int32_t n = static_cast<int32_t>(std::clamp<int64_t>(
                std::uniform_int_distribution<int64_t>(-reach, reach)(random), -2000000000, 2000000000));
            const int32_t e = static_cast<int32_t>(std::clamp<int64_t>(
                std::uniform_int_distribution<int64_t>(-reach, reach)(random), -2000000000, 2000000000));
            tPoint32 p;
            job.TransformOffset(n, e, &p);
            double x = 0.0;
            double y = 0.0;
            _Reference(job.mView, n, e, &x, &y);
            // Both axes have to be under their limits, measured from the rotation centre. Widening
            // to 64 bits first keeps the difference itself from overflowing.
            const bool within = std::llabs(int64_t{e} - job.mView.mRotationCentre.mX) < t.mLimitE &&
                                std::llabs(int64_t{n} - job.mView.mRotationCentre.mY) < t.mLimitN;
            beyond += !within;
            // The coefficients are truncated after adding one half (so off by up to 1.5 when
            // negative), in 1/one of a pixel per resolution step.
            const double slack = (within ? 1.0 : 1.0 + step) +
                                 1.5 * (std::fabs(e - job.mView.mRotationCentre.mX) +
                                        std::fabs(n - job.mView.mRotationCentre.mY)) /
                                     resolution / t.mOne;
            // The transform gives pixels times mOne, so dividing by mOne brings the result back to
            // the unit of the reference.
            EXPECT_NEAR(static_cast<double>(p.mX) / t.mOne, x, slack)
                << "trial " << trial << " n " << n << " e " << e << " rot " << rotation << " r "
                << resolution << " k " << int{t.mShift} << " b " << t.mB << " c " << t.mC
                << " scale " << job.mView.mScaleX << " cos " << job.mView.mRotationCos
                << " sin " << job.mView.mRotationSin << " within " << within;
            EXPECT_NEAR(static_cast<double>(p.mY) / t.mOne, y, slack)
                << "trial " << trial << " n " << n << " e " << e;
        }
    }
    EXPECT_GT(beyond, 0);  // the split products were exercised
}

// Within the overflow limits each product is divided by the resolution with truncation, whether
// the resolution is a power of two (taken by shifts) or not; negative products round towards
// zero too.
TEST(BlockTransform, QuotientsByTheResolutionTruncateTowardsZero) {
    // Powers of two need their own check because a plain right shift rounds down: -5 / 2 is -2,
    // but -5 shifted right by one is -3. The rotation of 33 degrees keeps both sine and cosine
    // away from zero, so each coefficient takes part.
    for (const uint16_t resolution : {1, 2, 3, 64, 1000, 1024, 32768}) {
        tMapDrawJob job;
        job.mView = _View(240000, 180000, 180, 240, 33);
        ASSERT_TRUE(job.SetBlockTransform(2400000, resolution));
        const tBlockTransform& t = job.mTransform;
        for (const int32_t dn : {-7777, -1, 0, 1, 5, 9999}) {
            for (const int32_t de : {-4321, -3, 0, 2, 7, 8191}) {
                const int32_t n = job.mView.mRotationCentre.mY + dn;
                const int32_t e = job.mView.mRotationCentre.mX + de;
                // The exact formulas below hold for direct products, so the offsets must stay
                // under the limits.
                ASSERT_LT(std::llabs(de), t.mLimitE);
                ASSERT_LT(std::llabs(dn), t.mLimitN);
                tPoint32 p;
                job.TransformOffset(n, e, &p);
                const int64_t r = resolution;
                // Each product is divided on its own before the sum. Dividing the sum once would
                // differ: 5 / 2 + 5 / 2 is 4, while 10 / 2 is 5.
                EXPECT_EQ(p.mX, t.mC0 + t.mB * de / r - t.mC * dn / r)
                    << resolution << " " << dn << " " << de;
                EXPECT_EQ(p.mY, t.mC1 - t.mD * dn / r - t.mA * de / r)
                    << resolution << " " << dn << " " << de;
            }
        }
    }
}

// The spans are one less than the pixel counts because 240 rows have 239 steps between them. The
// quotient is about 8, which would allow a shift of 3, yet the shift does not go below 4.
TEST(BlockTransform, ACoarseViewUsesTheSmallestShift) {
    tMapDrawJob job;
    // One pixel per world unit: 0x7FFFFFFF / 65535 / 1 / 4096 is below 16.
    job.mView = _View(239, 179, 180, 240, 0);
    ASSERT_TRUE(job.SetBlockTransform(4096, 65535));
    EXPECT_EQ(job.mTransform.mShift, 4);
    EXPECT_EQ(job.mTransform.mOne, 16);
    // A fine block in a wide view takes all 16 bits.
    job.mView = _View(4000000, 3000000, 180, 240, 0);
    ASSERT_TRUE(job.SetBlockTransform(100, 1));
    EXPECT_EQ(job.mTransform.mShift, 16);
}

TEST(BlockTransform, RefusesAResolutionOrExtentItWouldDivideBy) {
    tMapDrawJob job;
    job.mView = _View(10000, 7500, 180, 240, 0);
    ASSERT_TRUE(job.SetBlockTransform(5000, 10));
    // A copy from a successful call, so the loop can show that a refused call leaves the earlier
    // transform in place.
    const tBlockTransform before = job.mTransform;
    const struct {
        int32_t extent;
        uint16_t resolution;
    } cases[] = {{5000, 0}, {0, 10}, {-5, 10}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_FALSE(job.SetBlockTransform(c.extent, c.resolution)) << c.extent << " " << c.resolution;
        EXPECT_EQ(job.mTransform.mResolution, before.mResolution);
        EXPECT_EQ(job.mTransform.mB, before.mB);
    }
    tMapIndexEntry entry;
    entry.mFirstCorner = tMercatorPoint(100, 100);
    entry.mSecondCorner = tMercatorPoint(100, 900);  // no northing extent
    entry.mResolution = 4;
    EXPECT_FALSE(job.SetBlockTransformForEntry(entry));
    // With both spans at 900 - 100 = 800 the same entry is accepted, and its own resolution is
    // passed on.
    entry.mSecondCorner = tMercatorPoint(900, 900);
    EXPECT_TRUE(job.SetBlockTransformForEntry(entry));
    EXPECT_EQ(job.mTransform.mExtent, 800);
    EXPECT_EQ(job.mTransform.mResolution, 4);
}

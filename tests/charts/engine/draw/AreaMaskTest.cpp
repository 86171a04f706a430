/*
 * Tests the area mask, a bitmap with one bit per pixel through which areas are painted into a
 * raster. A pass starts with MaskBeginArea, which sets the mode and dirty rectangle from an
 * optional box. MaskAddEdges then queues a ring, MaskScanConvert turns the queued edges into bits
 * and empties the queue, and MaskFillRaster paints the set bits. MaskClearDirty wipes the bits
 * before the next area. The tests read the mask's words directly as well as the painted raster, so
 * a fault can be placed in one step or the other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "charts/engine/draw/AreaMask.h"
#include "charts/engine/raster/RasterReader.h"

namespace {

using tRing = std::vector<std::pair<int32_t, int32_t>>;

constexpr uint32_t kGuard = 0xA5A5A5A5u;
constexpr int32_t kGuardWords = 16;

// A mask over words with guard words on both sides, and a raster of the same size.
class Mask : public ::testing::Test {
protected:
    // At the default 64 x 48 a row takes 2 words, so the mask has 96 words and mWords 128 with
    // both guards. The mask's own words start out as guard values too, so the tests that expect
    // unset pixels hold only if set-up clears them. mWords must not be resized afterwards, because
    // the mask works in its storage.
    explicit Mask(int32_t width = 64, int32_t height = 48)
        : mMask(std::make_unique<tAreaMask>()), mRaster(width, height) {
        const int32_t words = (width + 31) / 32 * height;
        mWords.assign(static_cast<size_t>(words + 2 * kGuardWords), kGuard);
        EXPECT_EQ(MaskInit(*mMask, width, height, mWords.data() + kGuardWords), kChartSuccess);
    }

    static std::vector<int32_t> Points(const tRing& ring) {
        std::vector<int32_t> points;
        for (const auto& [x, y] : ring) {
            points.push_back(x);
            points.push_back(y);
        }
        return points;
    }

    tChartStatus Add(const tRing& ring) {
        const std::vector<int32_t> points = Points(ring);
        // The count passed is in points, not in integers: a closed square gives 5, though the
        // array holds 10 values.
        return MaskAddEdges(*mMask, points.data(), static_cast<int32_t>(ring.size()));
    }

    // Rows are stored from the highest y down, so y equal to yMax is the first row. Within a row,
    // x 40 is bit 8 of word 1, counted from the lowest bit. There is no range check: x and y must
    // lie inside the mask.
    bool Set(int32_t x, int32_t y) const {
        const uint32_t* row = mMask->bits + static_cast<size_t>(mMask->yMax - y) * mMask->wordsPerRow;
        return (row[x / 32] >> (x % 32)) & 1;
    }

    bool GuardsIntact() const {
        for (int32_t i = 0; i < kGuardWords; ++i) {
            if (mWords[static_cast<size_t>(i)] != kGuard) return false;
            // Walks inward from the last word, so one loop covers both guard zones.
            if (mWords[mWords.size() - 1 - static_cast<size_t>(i)] != kGuard) return false;
        }
        return true;
    }

    std::vector<uint32_t> mWords;
    std::unique_ptr<tAreaMask> mMask;
    tTestRaster mRaster;
};

// Repeats the first point at the end, as the rings here are passed closed.
tRing Square(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

TEST_F(Mask, ASquareRingFillsUpToItsFarEdgesExclusive) {
    const int32_t box[4] = {10, 10, 20, 20};
    MaskBeginArea(*mMask, box, true);
    EXPECT_EQ(mMask->mode, kMaskInside);
    ASSERT_EQ(Add(Square(10, 10, 20, 20)), kChartSuccess);
    EXPECT_EQ(MaskScanConvert(*mMask), kChartSuccess);
    int32_t set = 0;
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            // The far edges at 20 are left out, which gives 10 x 10 pixels and lets neighbouring
            // areas share an edge without overlap.
            const bool inside = x >= 10 && x <= 19 && y >= 10 && y <= 19;
            EXPECT_EQ(Set(x, y), inside) << x << "," << y;
            set += Set(x, y);
        }
    }
    EXPECT_EQ(set, 100);
    EXPECT_EQ(MaskFillRaster(*mMask, mRaster.ctx, 5), kChartSuccess);
    EXPECT_EQ(mRaster.CountInk(), 100);
    EXPECT_EQ(mRaster.At(10, 10), 5);
    EXPECT_EQ(mRaster.At(19, 19), 5);
    EXPECT_EQ(mRaster.At(20, 19), 0);
    EXPECT_EQ(MaskClearDirty(*mMask), kChartSuccess);
    // The first clear leaves the dirty rectangle empty, so a second one has nothing to do and says
    // so.
    EXPECT_EQ(MaskClearDirty(*mMask), kMaskNothing);
    for (int32_t x = 10; x < 20; ++x) EXPECT_FALSE(Set(x, 15));
}

TEST_F(Mask, ARingInsideARingLeavesAHole) {
    MaskBeginArea(*mMask, nullptr, true);
    EXPECT_EQ(mMask->mode, kMaskNoBox);
    ASSERT_EQ(Add(Square(4, 4, 40, 40)), kChartSuccess);
    MaskScanConvert(*mMask);
    ASSERT_EQ(Add(Square(14, 14, 24, 24)), kChartSuccess);
    // The second ring is scanned on its own and still cuts a hole: its spans flip bits that the
    // first ring set, rather than setting them again.
    MaskScanConvert(*mMask);
    EXPECT_TRUE(Set(4, 4));
    EXPECT_TRUE(Set(13, 20));
    EXPECT_FALSE(Set(14, 14));
    EXPECT_FALSE(Set(23, 23));
    EXPECT_TRUE(Set(24, 23));
    // The dirty rectangle grew to the spans.
    EXPECT_EQ(mMask->dirty.x0, 4);
    EXPECT_EQ(mMask->dirty.x1, 39);
    EXPECT_EQ(mMask->dirty.y0, 4);
    EXPECT_EQ(mMask->dirty.y1, 39);
    MaskFillRaster(*mMask, mRaster.ctx, 3);
    EXPECT_EQ(mRaster.CountInk(), 36 * 36 - 100);
}

TEST_F(Mask, ABoxWhollyOutsideAddsNothingAndPaintsNothing) {
    // Lies wholly left of the mask. Adding edges still reports success in the empty mode, but
    // nothing is queued, so callers need no special case.
    const int32_t box[4] = {-50, 10, -10, 20};
    MaskBeginArea(*mMask, box, true);
    EXPECT_EQ(mMask->mode, kMaskEmpty);
    EXPECT_EQ(Add(Square(-50, 10, -10, 20)), kChartSuccess);
    EXPECT_EQ(mMask->edgeCount, 0);
    EXPECT_EQ(MaskScanConvert(*mMask), kMaskNothing);
    EXPECT_EQ(MaskFillRaster(*mMask, mRaster.ctx, 5), kMaskNothing);
    EXPECT_EQ(mRaster.CountInk(), 0);
}

TEST_F(Mask, ModesFollowTheBoxOutcodes) {
    // Box limits are inclusive: 63 and 47 are the last pixels inside, while 64 or 48 is already
    // outside. An overlapping box is clipped, so {-5, 10, 20, 60} gives the dirty rectangle {0,
    // 10, 20, 47}.
    struct {
        int32_t box[4];
        int32_t mode;
        tMaskRect dirty;
    } const cases[] = {
        {{0, 0, 63, 47}, kMaskInside, {0, 0, 63, 47}},
        {{-5, 10, 20, 60}, kMaskOverlap, {0, 10, 20, 47}},
        {{64, 0, 90, 10}, kMaskEmpty, {-1, -1, -1, -1}},
        {{0, 48, 10, 60}, kMaskEmpty, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        MaskBeginArea(*mMask, c.box, true);
        EXPECT_EQ(mMask->mode, c.mode);
        EXPECT_EQ(std::make_tuple(mMask->dirty.x0, mMask->dirty.y0, mMask->dirty.x1, mMask->dirty.y1),
                  std::make_tuple(c.dirty.x0, c.dirty.y0, c.dirty.x1, c.dirty.y1));
    }
}

// Geometry leaving its box writes neither past the mask's words nor outside the box.
TEST_F(Mask, GeometryOutsideItsBoxStaysInTheMaskAndTheBox) {
    const int32_t box[4] = {10, 10, 20, 20};
    for (const bool withBox : {true, false}) {
        MaskBeginArea(*mMask, withBox ? box : nullptr, true);
        ASSERT_EQ(Add(Square(-1000, -500, 5000, 4000)), kChartSuccess);
        MaskScanConvert(*mMask);
        EXPECT_TRUE(GuardsIntact());
        int32_t set = 0;
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < 64; ++x) set += Set(x, y);
        }
        // The box includes its far limits, so 10 to 20 is 11 pixels each way, unlike a ring from
        // 10 to 20, which fills 10. Without a box the ring covers the whole mask.
        EXPECT_EQ(set, withBox ? 11 * 11 : 64 * 48);
        MaskClearDirty(*mMask);
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < 64; ++x) ASSERT_FALSE(Set(x, y));
        }
    }
}

// Points some 2^28 pixels away keep their slopes: x times 1024 needs 64 bits.
TEST_F(Mask, FarPointsKeepTheirSlopes) {
    MaskBeginArea(*mMask, nullptr, true);
    const int32_t far = 1 << 28;
    ASSERT_EQ(Add({{0, 0}, {far, far}, {0, far}, {0, 0}}), kChartSuccess);
    MaskScanConvert(*mMask);
    // The triangle's lower edge is the diagonal x = y: row 20 is set from x 0 to 20.
    EXPECT_TRUE(Set(0, 20));
    EXPECT_TRUE(Set(19, 20));
    // Pixel 20 lies on the diagonal itself and is left unchecked; 19 and 21 pin the slope from
    // both sides.
    EXPECT_FALSE(Set(21, 20));
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(Mask, TheEdgeLimitCountsOneRing) {
    MaskBeginArea(*mMask, nullptr, true);
    tRing ring;
    // 10000 points make 9999 edges in a single call, which is refused.
    for (int32_t i = 0; i < 10000; ++i) ring.emplace_back(i % 2 ? 30 : 10, i);
    EXPECT_EQ(Add(ring), kMaskTooManyEdges);
    // 9000 edges over three rings, scanned one by one, fit.
    MaskBeginArea(*mMask, nullptr, true);
    for (int32_t r = 0; r < 3; ++r) {
        tRing part;
        for (int32_t i = 0; i < 2999; ++i) part.emplace_back(i % 2 ? 30 + r : 10, i);
        part.emplace_back(10, 0);
        ASSERT_EQ(Add(part), kChartSuccess) << r;
        EXPECT_EQ(MaskScanConvert(*mMask), kChartSuccess);
        // Scanning empties the edge list, which is why the next 2999 edges fit again.
        EXPECT_EQ(mMask->edgeCount, 0);
    }
}

// The pattern must be anchored to the raster and not to the shape, or the two halves would not
// meet. The split at x 27 falls inside a 32-bit word, so both fills touch the same word in each
// row.
TEST_F(Mask, PatternedFillsOfNeighboursShowNoSeam) {
    tTestRaster joined(64, 48);
    auto fill = [&](tTestRaster& raster, const tRing& ring) {
        MaskBeginArea(*mMask, nullptr, true);
        Add(ring);
        MaskScanConvert(*mMask);
        RasterSetPattern(raster.ctx, 1);
        RasterSetPatternOn(raster.ctx, 1);
        MaskFillRaster(*mMask, raster.ctx, 9);
    };
    RegisterBuiltInRasterData();
    fill(mRaster, Square(0, 0, 27, 48));
    fill(mRaster, Square(27, 0, 64, 48));
    fill(joined, Square(0, 0, 64, 48));
    EXPECT_EQ(mRaster.Picture(), joined.Picture());
    // Some ink but not full ink proves that the pattern has both dots and gaps; a solid or blank
    // fill would make the comparison above meaningless.
    EXPECT_GT(joined.CountInk(), 0);
    EXPECT_LT(joined.CountInk(), 64 * 48);
}

TEST(MaskInit, ASizePastTheBufferIsRefused) {
    auto mask = std::make_unique<tAreaMask>();
    std::vector<uint32_t> words(8);
    // This size would need 65536 words and the vector has 8. MaskInit is not told the buffer's
    // length, so it has to refuse by the size alone, before writing a word.
    EXPECT_EQ(MaskInit(*mask, 2048, 1024, words.data()), kMaskNothing);
    EXPECT_EQ(mask->bits, nullptr);
    MaskBeginArea(*mask, nullptr, true);
    // After a refusal, even an area without a box is empty, so later calls have no bits to touch.
    EXPECT_EQ(mask->mode, kMaskEmpty);
}

}  // namespace

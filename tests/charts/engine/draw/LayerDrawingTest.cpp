/*
 * Tests the drawing of whole chart layers, from encoded cell bytes to pixel colours. Each test
 * describes layers of areas and lines, which Draw encodes into a cell, makes available through a
 * byte source and passes to DrawIndexedChartLayers with the fixture's context and options. Areas
 * go through the shared area mask, and the results are read back from the raster as colour
 * numbers. Context and options keep their settings between draws within a test, while the raster
 * is cleared before each one. The last test compares hashes of whole pictures, so it notices
 * changes that the single-pixel checks miss.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/charts/IndexedCellWriter.h"
#include "charts/engine/draw/AreaMask.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/draw/LayerDrawing.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/raster/RasterReader.h"
#include "charts/engine/view/ChartRotation.h"
#include "support/charts/ChartBytesSource.h"

namespace {

constexpr int32_t kSide = 256;
constexpr uint8_t kBackground = 1;

constexpr int32_t kRESTRN = 120;
constexpr int32_t kVALDCO = 138;
constexpr int32_t kCatroa = 158;

tFixtureRing Square(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Areas and lines share one object type: the flag after the class is true for an area and false
// for a line. An area may have several rings, the later ones here being holes or separate parts.
tFixtureObject Area(uint8_t cls, std::vector<tFixtureRing> rings,
                    std::vector<tFixtureAttribute> attributes = {}) {
    return {cls, true, std::move(rings), std::move(attributes), {}};
}

// A line is stored as an object with a single ring, which is left open.
tFixtureObject Line(uint8_t cls, tFixtureRing points, std::vector<tFixtureAttribute> attributes = {}) {
    return {cls, false, {std::move(points)}, std::move(attributes), {}};
}

// Draws fixture cells into a 256 x 256 raster filled with colour 1 through the layer sweeps.
class LayerDrawing : public ::testing::Test {
protected:
    // The mask needs 256 / 32 = 8 words a row, 2048 in all. The options hold plain pointers to the
    // raster and the mask, and the mask works in mMaskWords, so these members must stay in place
    // as long as drawing goes on.
    LayerDrawing()
        : mContext(std::make_unique<tChartEngineContext>()), mMask(std::make_unique<tAreaMask>()),
          mRaster(kSide, kSide), mMaskWords(kSide / 32 * kSide) {
        RegisterBuiltInRasterData();
        tChartViewRecord& view = mContext->mIndexedView.mView;
        view.mCell.mNumber = 0;
        view.mCell.mCellValue = kFixtureCellAt;
        mContext->mIndexedView.mResolution = {0, 0, 0, 0, kSide, kSide};
        ShowAllObjectKinds(*mContext);
        MaskInit(*mMask, kSide, kSide, mMaskWords.data());
        mOptions.raster = &mRaster.ctx;
        mOptions.areaMask = mMask.get();
        ChartEngineRotationReset(mOptions.view);
    }

    void Clear() {
        // A draw may leave another raster operation or colour set, so both are put back before the
        // fill; otherwise the background could be combined with the previous picture.
        RasterSetRop(mRaster.ctx, kRasterOpCopy);
        RasterSetColor(mRaster.ctx, kBackground);
        EngFillRect(mRaster.ctx, 0, 0, kSide, kSide);
    }

    tChartStatus Draw(const std::vector<tFixtureLayer>& layers) {
        Clear();
        // The source is not passed to the draw call, so it has to stay a named local that lives
        // until drawing returns.
        tChartBytesSource source(WriteFixtureCell(layers));
        return DrawIndexedChartLayers(*mContext, mOptions);
    }

    int32_t Count(uint8_t colour) const {
        int32_t n = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) n += mRaster.At(x, y) == colour;
        }
        return n;
    }

    std::unique_ptr<tChartEngineContext> mContext;
    std::unique_ptr<tAreaMask> mMask;
    tTestRaster mRaster;
    std::vector<uint32_t> mMaskWords;
    tChartDrawOptions mOptions;
};

// A group counts as drawn when at least one background pixel changed. Skipped groups still return
// success, so the status alone would not tell the cases apart.
TEST_F(LayerDrawing, SkippedGroupsAreNeverDrawn) {
    struct {
        uint8_t kind;
        bool drawn;
    } const cases[] = {{54, false}, {77, false}, {53, false}, {78, false}, {29, true}, {21, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.kind});
        tFixtureLayer layer{c.kind, 0, 0, 0, {}};
        // Kinds whose low two bits are 1 are given a line and the others an area: 29 & 3 is 1, 54
        // & 3 is 2. The object thus suits its group, and an empty picture means that the group was
        // skipped.
        if ((c.kind & 3) == 1) {
            layer.objects.push_back(Line(25, {{10, 50}, {200, 50}}));  // a cable: drawn in 0
        } else {
            layer.objects.push_back(Area(1, {Square(10, 10, 100, 100)}));
        }
        EXPECT_EQ(Draw({layer}), kChartSuccess);
        EXPECT_EQ(Count(kBackground) < kSide * kSide, c.drawn);
    }
    // A kind switched off in the visibility mask is passed over too.
    SetObjectKindVisible(*mContext, 29, false);
    EXPECT_EQ(Draw({{29, 0, 0, 0, {Line(25, {{10, 50}, {200, 50}})}}}), kChartSuccess);
    EXPECT_EQ(Count(kBackground), kSide * kSide);
}

TEST_F(LayerDrawing, LinesTakeTheirClassStyles) {
    // The lines lie at least 10 pixels apart, so no style can reach the sampled pixels of another.
    const std::vector<tFixtureLayer> layers = {
        {29, 0, 0, 0,
         {Line(208, {{10, 50}, {200, 50}}),                                    // road: white
          Line(42, {{10, 80}, {200, 80}}),                                     // no VALDCO
          Line(42, {{10, 90}, {200, 90}}, {{kVALDCO, AttributeScalar('M', 100)}}),
          Line(103, {{10, 110}, {200, 110}}),
          Line(208, {{10, 140}, {200, 140}}, {{kCatroa, AttributeScalar('E', 1)}})}},
    };
    ASSERT_EQ(Draw(layers), kChartSuccess);
    EXPECT_EQ(mRaster.At(100, 50), 15);
    // Both neighbours keep the background, so a road without catroa is exactly one pixel wide.
    EXPECT_EQ(mRaster.At(100, 51), kBackground);
    EXPECT_EQ(mRaster.At(100, 49), kBackground);
    // A contour without a depth value is left out, while the same class with VALDCO is drawn in
    // colour 8.
    EXPECT_EQ(mRaster.At(100, 80), kBackground);
    EXPECT_EQ(mRaster.At(100, 90), 8);
    EXPECT_EQ(mRaster.At(100, 110), 7);
    // catroa 1: a white band of 4 under a line of colour 7.
    EXPECT_EQ(mRaster.At(100, 140), 7);
    // One pixel off the centre shows the white band, which must be drawn before the narrower line,
    // or it would cover it.
    EXPECT_EQ(mRaster.At(100, 141), 15);
}

TEST_F(LayerDrawing, AreasFillThroughTheMaskWithHoles) {
    const std::vector<tFixtureLayer> layers = {
        {38, 1, 0, 0, {Area(41, {Square(20, 20, 120, 120), Square(50, 50, 80, 80)})}},
    };
    ASSERT_EQ(Draw(layers), kChartSuccess);
    EXPECT_EQ(mRaster.At(30, 30), 2);   // drying: colour 2
    EXPECT_EQ(mRaster.At(60, 60), kBackground);  // the hole
    EXPECT_EQ(mRaster.At(119, 119), 2);
    EXPECT_EQ(mRaster.At(120, 120), kBackground);
    // The hole is a second ring of the same object. The exact count, 10000 - 900 = 9100, also
    // shows that the far edges are exclusive for the outer ring and the hole alike.
    EXPECT_EQ(Count(2), 100 * 100 - 30 * 30);
}

TEST_F(LayerDrawing, RestrictionsGivePatternedFillsInColour7) {
    const std::vector<tFixtureLayer> layers = {
        {118, 0, 0, 0,
         {Area(120, {Square(20, 20, 200, 200)}, {{kRESTRN, AttributeCounted({1, 7})}})}},
    };
    ASSERT_EQ(Draw(layers), kChartSuccess);
    const int32_t sevens = Count(7);
    EXPECT_GT(sevens, 0);
    // More than none but fewer than all 32400 pixels in colour 7 means a pattern and not a solid
    // fill.
    EXPECT_LT(sevens, 180 * 180);
    // The dashed outline in colour 0.
    int32_t outline = 0;
    // Runs along the edge at y 20, 181 pixels with both ends. A dashed line must give some of them
    // but not all.
    for (int32_t x = 20; x <= 200; ++x) outline += mRaster.At(x, 20) == 0;
    EXPECT_GT(outline, 0);
    EXPECT_LT(outline, 181);
}

// The outline of a dredged area (class 46) has to wait until the later layers are done, or the
// white fill here would hide it. The area's own fill is not delayed, so its middle ends up white.
TEST_F(LayerDrawing, DredgedAreaOutlinesAreDrawnOverLaterLayers) {
    const std::vector<tFixtureLayer> layers = {
        {38, 1, 0, 0, {Area(46, {Square(40, 40, 140, 140)})}},
        {22, 0, 0, 0, {Area(1, {Square(10, 10, 200, 200)})}},  // a white fill over it
    };
    ASSERT_EQ(Draw(layers), kChartSuccess);
    // The note that a dredged area was met must not outlive the draw, since the next cell may have
    // none.
    EXPECT_FALSE(DredgedAreaMet());
    EXPECT_EQ(mRaster.At(90, 90), 15);
    int32_t dashes = 0;
    for (int32_t x = 40; x <= 140; ++x) dashes += mRaster.At(x, 40) == 0;
    EXPECT_GT(dashes, 20);
    EXPECT_LT(dashes, 101);
    // Without the dredged class the white fill covers everything.
    const std::vector<tFixtureLayer> plain = {
        {38, 1, 0, 0, {Area(41, {Square(40, 40, 140, 140)})}},
        {22, 0, 0, 0, {Area(1, {Square(10, 10, 200, 200)})}},
    };
    ASSERT_EQ(Draw(plain), kChartSuccess);
    // The same layout with class 41 gives no outline at all, so the dashes above come from the
    // dredged class alone.
    EXPECT_EQ(Count(0), 0);
}

// A zigzag ring of the given number of edges in the band from y0 to y0 + 40.
tFixtureRing Zigzag(int32_t edges, int32_t y0) {
    tFixtureRing ring;
    for (int32_t i = 0; i < edges; ++i) ring.emplace_back(10 + i, i % 2 ? y0 + 40 : y0);
    ring.emplace_back(10, y0);
    return ring;
}

// The limit holds for each ring. The first area has one ring of 10000 edges and is dropped without
// failing the draw; the third has 9000 edges in all, but 3000 a ring, and is drawn whole.
TEST_F(LayerDrawing, AnAreaPastTheEdgeLimitIsLeftOutAndTheNextIsDrawn) {
    const std::vector<tFixtureLayer> layers = {
        {22, 0, 0, 0,
         {Area(1, {Zigzag(10000, 10)}), Area(1, {Square(20, 200, 60, 240)}),
          Area(1, {Zigzag(3000, 60), Zigzag(3000, 110), Zigzag(3000, 160)})}},
    };
    ASSERT_EQ(Draw(layers), kChartSuccess);
    int32_t band[4] = {};
    for (int32_t b = 0; b < 4; ++b) {
        // Bands start at y 10, 60, 110 and 160, matching the zigzags, and are 40 rows high. The
        // square starts at y 200, below the last band, so it adds to none of the counts.
        for (int32_t y = 10 + 50 * b; y < 50 + 50 * b; ++y) {
            for (int32_t x = 10; x < kSide; ++x) band[b] += mRaster.At(x, y) == 15;
        }
    }
    EXPECT_EQ(band[0], 0);
    EXPECT_GT(band[1], 1000);
    EXPECT_GT(band[2], 1000);
    EXPECT_GT(band[3], 1000);
    // The square follows the refused area, so this shows that no leftover edges or error spoil the
    // next object.
    EXPECT_EQ(mRaster.At(30, 210), 15);
}

TEST_F(LayerDrawing, FastLineModeLeavesOutSwitchedOffColours) {
    const std::vector<tFixtureLayer> layers = {
        {29, 0, 0, 0,
         {Line(25, {{10, 50}, {200, 50}}),
          Line(42, {{10, 90}, {200, 90}}, {{kVALDCO, AttributeScalar('M', 100)}})}},
    };
    // The coastline and contour switches count only in fast mode: with fast 0 both lines are drawn
    // though both switches are off. In fast mode the coastline switch governs the cable in colour
    // 0, and the contour switch the line in colour 8.
    struct {
        uint8_t fast, coastline, contours;
        bool cable, contour;
    } const cases[] = {
        {0, kSwitchOff, kSwitchOff, true, true},
        {1, kSwitchOn, kSwitchOn, true, true},
        {1, kSwitchOff, kSwitchOn, false, true},
        {1, kSwitchOn, kSwitchOff, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.fast} << int{c.coastline} << int{c.contours});
        // All three options are set in every case, since they would otherwise carry over from the
        // case before.
        mOptions.fastLines = c.fast;
        mOptions.coastline = c.coastline;
        mOptions.depthContours = c.contours;
        ASSERT_EQ(Draw(layers), kChartSuccess);
        EXPECT_EQ(mRaster.At(100, 50) == 0, c.cable);
        EXPECT_EQ(mRaster.At(100, 90) == 8, c.contour);
    }
}

TEST_F(LayerDrawing, HalfADegreeLeavesPointsAndOneDegreeTurnsThem) {
    const std::vector<tFixtureLayer> layers = {{29, 0, 0, 0, {Line(25, {{10, 128}, {246, 128}})}}};
    ASSERT_EQ(Draw(layers), kChartSuccess);
    const std::string straight = mRaster.Picture();
    ChartEngineRotationSetCentre(mOptions.view, 128, 128);
    ChartEngineRotationSetAngle(mOptions.view, 0.5);
    ASSERT_EQ(Draw(layers), kChartSuccess);
    // Half a degree must give the same picture pixel for pixel, so such a small angle counts as no
    // rotation.
    EXPECT_EQ(mRaster.Picture(), straight);
    ChartEngineRotationSetAngle(mOptions.view, 1);
    ASSERT_EQ(Draw(layers), kChartSuccess);
    EXPECT_NE(mRaster.Picture(), straight);
    // The centre of rotation lies on the line, so this pixel stays set at any angle.
    EXPECT_EQ(mRaster.At(128, 128), 0);
    EXPECT_EQ(mRaster.At(240, 130), 0);  // 112 pixels out, turned up by about 2
}

// When the second longitude is smaller than the first, the extent runs across 180 degrees: 175 to
// -165 is taken as 175 to 195, its middle 185 becoming -175. A middle of exactly 180 is given as
// -180.
TEST(ChartExtentCentre, AcrossTheDateLine) {
    struct {
        double lon1, lon2, centre;
    } const cases[] = {{10, 20, 15}, {170, -170, -180}, {175, -165, -175}, {-20, -10, -15}};
    for (const auto& c : cases) {
        double lat = 0, lon = 0;
        ChartExtentCentre(10, c.lon1, 20, c.lon2, &lat, &lon);
        EXPECT_DOUBLE_EQ(lat, 15);
        EXPECT_DOUBLE_EQ(lon, c.centre) << c.lon1 << " " << c.lon2;
    }
}

}  // namespace

namespace {

// The fixture cell of the golden pictures: depth areas with a hole and contours, a dredged
// area, restricted and anchorage areas, cables, a pipeline and roads of every catroa.
std::vector<tFixtureLayer> GoldenCell() {
    const int32_t kCATACH = 7;
    std::vector<tFixtureObject> roads;
    for (uint32_t catroa = 0; catroa <= 5; ++catroa) {
        // Six parallel roads start at y 20, 28 and so on to 60, each falling 20 pixels to the
        // right. The first carries no catroa attribute, which covers the default style.
        const int32_t y = 20 + 8 * static_cast<int32_t>(catroa);
        std::vector<tFixtureAttribute> attributes;
        if (catroa > 0) attributes.push_back({kCatroa, AttributeScalar('E', catroa)});
        roads.push_back(Line(208, {{140, y}, {240, y + 20}}, attributes));
    }
    // The order of layers is part of the picture, as later ones may paint over earlier ones. The
    // two numbers before the objects select the depth colour: 0 and 0 give colour 2, 50 and 100
    // give 14, 200 and 300 give no fill.
    return {
        {38, 1, 0, 0, {Area(41, {Square(10, 10, 130, 130), Square(40, 40, 70, 70)})}},
        {38, 1, 50, 100, {Area(41, {Square(130, 10, 250, 130)})}},
        {38, 1, 200, 300, {Area(41, {Square(10, 130, 250, 250)})}},
        {38, 1, 0, 0, {Area(46, {Square(90, 90, 170, 170)})}},
        {14, 0, 0, 0,
         {Area(4, {Square(20, 150, 100, 230)},
               {{kRESTRN, AttributeCounted({1})}, {kCATACH, AttributeCounted({4})}})}},
        {118, 0, 0, 0,
         {Area(120, {Square(150, 150, 230, 230)}, {{kRESTRN, AttributeCounted({1, 7})}})}},
        {29, 0, 0, 0,
         {Line(42, {{10, 135}, {250, 135}}, {{kVALDCO, AttributeScalar('M', 100)}}),
          Line(26, {{10, 60}, {250, 200}}), Line(25, {{10, 200}, {250, 60}}),
          Line(103, {{128, 10}, {128, 250}})}},
        {33, 0, 0, 0, roads},
    };
}

// FNV-1a over the colours, row by row, relying on unsigned wraparound. Each step can be reversed
// for a given colour, so a change in a single pixel always changes the result.
uint32_t Hash(const tTestRaster& raster) {
    uint32_t hash = 2166136261u;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) hash = (hash ^ raster.At(x, y)) * 16777619u;
    return hash;
}

TEST_F(LayerDrawing, GoldenPicturesAtTwoScalesAndOneRotation) {
    // Any intended change to the drawing or to GoldenCell needs new hashes here, after a look at
    // the pictures.
    struct {
        int32_t shift;
        double degrees;
        uint32_t hash;
    } const cases[] = {{0, 0, 3678286100u}, {1, 0, 514095696u}, {0, 30, 1705255316u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << " angle " << c.degrees);
        mContext->mIndexedView.mResolution.mShift = c.shift;
        ChartEngineRotationReset(mOptions.view);
        ChartEngineRotationSetCentre(mOptions.view, 128, 128);
        ChartEngineRotationSetAngle(mOptions.view, c.degrees);
        ASSERT_EQ(Draw(GoldenCell()), kChartSuccess);
        EXPECT_EQ(Hash(mRaster), c.hash);
        // The hash only says that something differs; these samples tell which feature is affected.
        // They hold for the unscaled, unrotated picture alone.
        if (c.shift == 0 && c.degrees == 0) {
            EXPECT_EQ(mRaster.At(20, 20), 2);            // drying
            EXPECT_EQ(mRaster.At(50, 50), kBackground);  // the hole
            EXPECT_EQ(mRaster.At(200, 100), 14);         // shallow
            EXPECT_EQ(mRaster.At(200, 240), kBackground);  // deep water: no fill
            EXPECT_EQ(mRaster.At(10, 135), 8);           // the contour
            EXPECT_EQ(mRaster.At(128, 20), 7);           // the pipeline
        }
        if (c.shift == 1) {
            // With shift 1 the coordinates are halved: the drying area from 10 to 130 becomes 5 to
            // 65 and its hole 20 to 35, so (10, 10) is inside the fill.
            EXPECT_EQ(mRaster.At(10, 10), 2);  // the drying area at half size
        }
    }
}

}  // namespace

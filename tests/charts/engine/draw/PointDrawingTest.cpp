#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "charts/engine/draw/AreaMask.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/draw/LayerDrawing.h"
#include "charts/engine/draw/PointDrawing.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/objects/ChartObjectWalk.h"
#include "charts/engine/raster/ChartFont.h"
#include "charts/engine/raster/RasterReader.h"
#include "charts/engine/view/ChartRotation.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/PointCellWriter.h"
#include "support/charts/SymbolMisses.h"

namespace {

constexpr int32_t kSide = 256;
constexpr uint8_t kBackground = 1;

// Class codes.
constexpr uint8_t kBCNCAR = 5;
constexpr uint8_t kBOYLAT = 14;
constexpr uint8_t kFOGSIG = 56;
constexpr uint8_t kLIGHTS = 71;
constexpr uint8_t kLNDMRK = 76;
constexpr uint8_t kSOUNDG = 136;
constexpr uint8_t kTOPMAR = 143;
constexpr uint8_t kWRECKS = 159;
constexpr uint8_t kAnnota = 201;

tFixtureAttribute Enum(int32_t code, uint32_t v) { return {code, AttributeScalar('E', v)}; }
tFixtureAttribute List(int32_t code, std::vector<uint8_t> v) { return {code, AttributeCounted(v)}; }
tFixtureAttribute Degrees(int32_t code, double v) {
    return {code, AttributeScalar('J', static_cast<uint32_t>(std::lround(v * 100)))};
}

// A block font: every printable character a 3 x 5 box, as the host's fonts are registered.
class tBlockFont {
public:
    tBlockFont() {
        const int32_t count = 127 - 32;
        bytes.resize(static_cast<size_t>(4 * count));
        for (int32_t g = 0; g < count; ++g) {
            const uint32_t offset = static_cast<uint32_t>(bytes.size());
            for (int32_t k = 0; k < 4; ++k)
                bytes[4 * g + k] = static_cast<uint8_t>(offset >> (8 * k));
            bytes.push_back(4);
            for (int32_t row = 0; row < 5; ++row) {
                const uint8_t cells[4] = {0xFF, 0x0F, 0, 0};
                bytes.insert(bytes.end(), cells, cells + 4);
            }
        }
        font.glyphs = bytes.data();
        font.width = 4;
        font.height = 5;
        font.glyphSize = 21;
        font.bytesPerRow = 4;
        font.firstCode = 32;
        font.lastCode = 126;
        font.textOffset = 1;
        RegisterFont(&font, 1);
        RegisterFont(&font, 3);
    }
    ~tBlockFont() {
        RegisterFont(nullptr, 1);
        RegisterFont(nullptr, 3);
    }
    std::vector<uint8_t> bytes;
    tChartFont font;
};

struct tFigure {
    int32_t x, y;
    bool underline;
    int32_t whole, tenth;
};
std::vector<tFigure> gFigures;
void CollectFigure(int32_t x, int32_t y, bool underline, int32_t whole, int32_t tenth) {
    gFigures.push_back({x, y, underline, whole, tenth});
}

uint64_t Hash(const tTestRaster& r) {
    uint64_t h = 1469598103934665603ull;
    for (const uint32_t w : r.words) {
        h ^= w;
        h *= 1099511628211ull;
    }
    return h;
}

// Draws point cells into a 256 x 256 raster filled with colour 1 through the layer sweeps.
class PointDrawing : public ::testing::Test {
protected:
    PointDrawing()
        : mContext(std::make_unique<tChartEngineContext>()),
          mMask(std::make_unique<tAreaMask>()),
          mRaster(kSide, kSide),
          mMaskWords(kSide / 32 * kSide) {
        RegisterBuiltInRasterData();
        tChartViewRecord& view = mContext->mIndexedView.mView;
        view.mCell.mNumber = 0;
        view.mCell.mCellValue = kFixtureCellAt;
        view.mViewScale = 1;
        mContext->mIndexedView.mResolution = {0, 0, 0, 0, kSide, kSide};
        ShowAllObjectKinds(*mContext);
        MaskInit(*mMask, kSide, kSide, mMaskWords.data());
        mOptions.raster = &mRaster.ctx;
        mOptions.areaMask = mMask.get();
        ChartEngineRotationReset(mOptions.view);
        gFigures.clear();
        SetSoundingOutput(&CollectFigure);
    }
    ~PointDrawing() override { SetSoundingOutput(nullptr); }

    tChartStatus Draw(const std::vector<tFixturePointLayer>& layers) {
        RasterSetRop(mRaster.ctx, kRasterOpCopy);
        RasterSetColor(mRaster.ctx, kBackground);
        EngFillRect(mRaster.ctx, 0, 0, kSide, kSide);
        gFigures.clear();
        tChartBytesSource source(WritePointCell(layers));
        return DrawIndexedChartLayers(*mContext, mOptions);
    }

    int32_t Count(uint8_t colour) const {
        int32_t n = 0;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) n += mRaster.At(x, y) == colour;
        return n;
    }

    // The symbol's pixels that differ from the raster when drawn with its hot spot on (x, y).
    int32_t SymbolMisses(uint8_t set, uint8_t image, int32_t x, int32_t y) const {
        return BuiltInSymbolMisses(set, image, x, y, true,
                                   [this](int32_t px, int32_t py) { return mRaster.At(px, py); });
    }

    // Colour-8 pixels at a distance from (x, y) within a bearing range (screen degrees,
    // counterclockwise from east).
    int32_t RingPixels(int32_t x, int32_t y, double radius, double from, double to) const {
        int32_t n = 0;
        for (int32_t py = 0; py < kSide; ++py) {
            for (int32_t px = 0; px < kSide; ++px) {
                if (mRaster.At(px, py) != 8) continue;
                const double d = std::hypot(px - x, py - y);
                double a = std::atan2(py - y, px - x) * 180 / M_PI;
                if (a < 0) a += 360;
                if (std::fabs(d - radius) <= 1.5 && a >= from && a <= to) ++n;
            }
        }
        return n;
    }

    std::unique_ptr<tChartEngineContext> mContext;
    std::unique_ptr<tAreaMask> mMask;
    tTestRaster mRaster;
    std::vector<uint32_t> mMaskWords;
    tChartDrawOptions mOptions;
};

std::vector<tFixturePointLayer> SoundingLayers() {
    std::vector<tFixturePointLayer> layers;
    for (uint8_t unit = 0; unit < 3; ++unit) {
        tFixturePointLayer layer{140, unit, 0, {}};
        for (int32_t i = 0; i < 50; ++i) {
            tFixturePoint p;
            p.cls = kSOUNDG;
            p.x = 5 + i * 5;
            p.y = 200 + unit * 20;
            p.depth = i == 0 ? -1.5 : i * 1.7;
            layer.points.push_back(p);
        }
        layers.push_back(layer);
    }
    return layers;
}

// A red can buoy carrying two sectored lights (40 to 50 and 0 to 90 degrees) at (100, 100); a
// cardinal beacon with its topmark at (200, 90); a wreck, a chimney and an annotation.
std::vector<tFixturePointLayer> ChartLayers() {
    std::vector<tFixturePointLayer> layers;
    tFixturePointLayer aids{88, 0, 0, {}};
    aids.points.push_back(
        {kBOYLAT, 100, 100, {List(kAttrCOLOUR, {3}), Enum(kAttrBOYSHP, 2)}, true});
    aids.points.push_back(
        {kLIGHTS,
         100,
         100,
         {List(kAttrCOLOUR, {3}), Degrees(kAttrSECTR1, 40), Degrees(kAttrSECTR2, 50)},
         true});
    aids.points.push_back(
        {kLIGHTS,
         100,
         100,
         {List(kAttrCOLOUR, {4}), Degrees(kAttrSECTR1, 0), Degrees(kAttrSECTR2, 90)},
         false});
    aids.points.push_back({kBCNCAR,
                           200,
                           90,
                           {List(kAttrCOLOUR, {2, 6}), Enum(kAttrBCNSHP, 1), Enum(kAttrCATCAM, 1)},
                           true});
    aids.points.push_back(
        {kTOPMAR, 200, 90, {List(kAttrCOLOUR, {2}), Enum(kAttrTOPSHP, 13)}, false});
    layers.push_back(aids);
    layers.push_back({176, 0, 0, {{kWRECKS, 60, 150, {Enum(kAttrCATWRK, 2)}}}});
    layers.push_back({64, 0, 0, {{kLNDMRK, 120, 150, {List(kAttrCATLMK, {3})}}}});
    tLevelEntrySpec entry{false, 4, 1u << 9, 5, -3};  // centred, large font, offset (5, -3)
    std::vector<tLevelEntrySpec> levels = {entry};
    for (int32_t i = 1; i < 16; ++i) levels.push_back({true});
    layers.push_back(
        {16,
         0,
         0,
         {{kAnnota,
           200,
           150,
           {{kAttrOBJNAM, AttributeScalar('T', 3)}, {kAttrDspcnt, AttributeLevels(levels)}}}}});
    return layers;
}

TEST_F(PointDrawing, NavigationAidsSwitchKeepsSoundings) {
    auto layers = ChartLayers();
    const auto soundings = SoundingLayers();
    layers.insert(layers.end(), soundings.begin(), soundings.end());
    ASSERT_EQ(Draw(layers), kChartSuccess);
    const int32_t drawn = Count(kBackground);
    EXPECT_LT(drawn, kSide * kSide - 500);
    EXPECT_EQ(gFigures.size(), 150u);
    mOptions.navAids = kSwitchOff;
    ASSERT_EQ(Draw(layers), kChartSuccess);
    EXPECT_EQ(gFigures.size(), 150u);
    // Only the annotation (its own switch) is left: no buoy, light, sector, wreck or landmark.
    EXPECT_EQ(Count(8), 0);
    for (int32_t y = 0; y < 140; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            ASSERT_EQ(mRaster.At(x, y), kBackground) << x << "," << y;
    EXPECT_EQ(mRaster.At(60, 150), kBackground);
    EXPECT_EQ(mRaster.At(120, 150), kBackground);
    // And soundings go with their own switch.
    mOptions.navAids = kSwitchOn;
    mOptions.spotSoundings = kSwitchOff;
    ASSERT_EQ(Draw(layers), kChartSuccess);
    EXPECT_TRUE(gFigures.empty());
}

TEST_F(PointDrawing, SoundingsOfEveryStoredUnitInTheShownUnit) {
    ASSERT_EQ(Draw(SoundingLayers()), kChartSuccess);
    ASSERT_EQ(gFigures.size(), 150u);
    // Metres shown in metres: -1.5 dries, 1.7, then 3.4.
    EXPECT_EQ(std::make_tuple(gFigures[0].x, gFigures[0].y, gFigures[0].underline,
                              gFigures[0].whole, gFigures[0].tenth),
              std::make_tuple(5, 200, true, 1, 5));
    EXPECT_EQ(std::make_tuple(gFigures[1].whole, gFigures[1].tenth), std::make_tuple(1, 7));
    EXPECT_EQ(std::make_tuple(gFigures[20].whole, gFigures[20].tenth), std::make_tuple(34, -1));
    // Feet shown in metres: 1.7 ft is 0.518 m.
    EXPECT_EQ(std::make_tuple(gFigures[51].whole, gFigures[51].tenth), std::make_tuple(0, 5));
    EXPECT_EQ(gFigures[51].y, 220);
    // Fathoms shown in metres: 1.7 fm is 3.108 m.
    EXPECT_EQ(std::make_tuple(gFigures[101].whole, gFigures[101].tenth), std::make_tuple(3, 1));
    // Shown in feet: 1.7 m is 5.577 ft; 1.7 ft stays.
    mOptions.soundingUnit = 2;
    ASSERT_EQ(Draw(SoundingLayers()), kChartSuccess);
    EXPECT_EQ(std::make_tuple(gFigures[1].whole, gFigures[1].tenth), std::make_tuple(5, 5));
    EXPECT_EQ(std::make_tuple(gFigures[51].whole, gFigures[51].tenth), std::make_tuple(1, 7));
}

TEST_F(PointDrawing, LightsOfAGroupGetTheirSectors) {
    ASSERT_EQ(Draw(ChartLayers()), kChartSuccess);
    // Bearing b is at screen angle 270 - b: 40 to 50 degrees is 220 to 230, 0 to 90 is 180 to
    // 270. The narrow sector lies inside the wide one: it goes out to 90, the wide one at 60.
    EXPECT_GT(RingPixels(100, 100, 90, 219, 231), 0);
    EXPECT_EQ(RingPixels(100, 100, 90, 235, 265), 0);
    EXPECT_GT(RingPixels(100, 100, 60, 185, 265), 0);
    // Dashed legs run from 5 pixels out along each limit: bearing 0 straight down, bearing 90
    // to the left.
    int32_t down = 0, left = 0;
    for (int32_t d = 0; d < 95; ++d) {
        down += mRaster.At(100, d) == 8;
        left += mRaster.At(d, 100) == 8;
    }
    EXPECT_GT(down, 10);
    EXPECT_GT(left, 10);
    EXPECT_EQ(mRaster.At(100, 97), kBackground);  // the first 5 pixels stay clear
}

TEST_F(PointDrawing, AnAllRoundLightGetsACircleOf30) {
    // Without SECTR1, or with both limits equal; a light with no sector limit at all is not
    // sectored and gets none.
    const std::vector<std::pair<std::vector<tFixtureAttribute>, bool>> cases = {
        {{List(kAttrCOLOUR, {4}), Degrees(kAttrSECTR2, 120)}, true},
        {{List(kAttrCOLOUR, {4}), Degrees(kAttrSECTR1, 75), Degrees(kAttrSECTR2, 75)}, true},
        {{List(kAttrCOLOUR, {4})}, false},
    };
    for (const auto& [attributes, circle] : cases) {
        ASSERT_EQ(Draw({{88, 0, 0, {{kLIGHTS, 128, 128, attributes}}}}), kChartSuccess);
        EXPECT_EQ(RingPixels(128, 128, 30, 0, 360) > 20, circle);
        EXPECT_EQ(Count(8), RingPixels(128, 128, 30, 0, 360));
    }
    // Without the sector switch (navigation aids off) no circle.
    mOptions.navAids = kSwitchOff;
    ASSERT_EQ(Draw({{88, 0, 0, {{kLIGHTS, 128, 128, cases[0].first}}}}), kChartSuccess);
    EXPECT_EQ(Count(8), 0);
}

TEST_F(PointDrawing, SymbolsSitOnTheirHotSpotsAtBothScales) {
    tBlockFont font;
    // Large scale.
    ASSERT_EQ(Draw(ChartLayers()), kChartSuccess);
    EXPECT_EQ(SymbolMisses(25, 7, 60, 150), 0);   // dangerous wreck, large
    EXPECT_EQ(SymbolMisses(22, 5, 120, 150), 0);  // chimney
    EXPECT_EQ(SymbolMisses(20, 52, 200, 90), 0);  // the topmark over the beacon
    EXPECT_EQ(SymbolMisses(24, 2, 100, 100), 0);  // the last light: green, on an aid
    const uint64_t large = Hash(mRaster);
    // Small scale.
    mContext->mIndexedView.mView.mViewScale = 4;
    ASSERT_EQ(Draw(ChartLayers()), kChartSuccess);
    EXPECT_EQ(SymbolMisses(23, 6, 60, 150), 0);
    EXPECT_EQ(SymbolMisses(22, 5, 120, 150), 0);
    EXPECT_EQ(SymbolMisses(27, 52, 200, 90), 0);
    EXPECT_EQ(SymbolMisses(24, 2, 100, 100), 0);
    const uint64_t small = Hash(mRaster);
    EXPECT_NE(large, small);
    // The whole pictures, as reviewed.
    EXPECT_EQ(large, 2074723322755550745u);
    EXPECT_EQ(small, 14789671577379531073u);
}

TEST_F(PointDrawing, AnnotationTextByItsLevelEntry) {
    tBlockFont font;
    auto layers = ChartLayers();
    const std::vector<tFixturePointLayer> annotation(layers.end() - 1, layers.end());
    ASSERT_EQ(Draw(annotation), kChartSuccess);
    const int32_t withText = kSide * kSide - Count(kBackground);
    EXPECT_GT(withText, 0);
    // Entry 15 is read at level 0; the text is centred (code 4) on (205, 147).
    int32_t left = kSide, right = -1, low = kSide, high = -1;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            if (mRaster.At(x, y) == kBackground) continue;
            left = std::min(left, x), right = std::max(right, x);
            low = std::min(low, y), high = std::max(high, y);
        }
    }
    EXPECT_NEAR((left + right + 1) / 2.0, 205, 3);
    EXPECT_LE(low, 147);
    EXPECT_GE(high, 143);
    // Without the text switch, nothing; at a level that has no entry, nothing.
    mOptions.text = kSwitchOff;
    ASSERT_EQ(Draw(annotation), kChartSuccess);
    EXPECT_EQ(Count(kBackground), kSide * kSide);
    mOptions.text = kSwitchOn;
    mContext->mIndexedView.mResolution.mLevel = 16;
    ASSERT_EQ(Draw(annotation), kChartSuccess);
    EXPECT_EQ(Count(kBackground), kSide * kSide);
}

// Walks the one layer of a cell through PointPresentation, returning each object's symbol.
std::vector<tPointSymbol> Present(tChartEngineContext& context,
                                  const std::vector<tFixturePointLayer>& layers) {
    tChartBytesSource source(WritePointCell(layers));
    ResetPointDrawing();
    tLayerObject layer;
    std::vector<tPointSymbol> symbols;
    if (NextLayerObject(context, &layer, true) != kChartSuccess) return symbols;
    tChartObjectWalk walk;
    ChartObjectWalkStart(walk, layer);
    tChartObjectRecord object;
    while (NextChartObject(context.mIndexedView, walk, &object, kObjectClipToView) ==
           kChartSuccess) {
        tPointResult result;
        EXPECT_EQ(PointPresentation(context, object, layer, &result), kChartSuccess);
        symbols.push_back(result.symbol);
    }
    return symbols;
}

TEST_F(PointDrawing, AThirtyFirstAidOfAGroupIsNotListed) {
    for (const int32_t fogs : {29, 30}) {
        SCOPED_TRACE(fogs);
        tFixturePointLayer layer{88, 0, 0, {}};
        for (int32_t i = 0; i < fogs; ++i) layer.points.push_back({kFOGSIG, 100, 100, {}, true});
        layer.points.push_back(
            {kBOYLAT, 100, 100, {List(kAttrCOLOUR, {3}), Enum(kAttrBOYSHP, 2)}, true});
        layer.points.push_back({kLIGHTS, 100, 100, {List(kAttrCOLOUR, {3})}, false});
        const auto symbols = Present(*mContext, {layer});
        ASSERT_EQ(symbols.size(), static_cast<size_t>(fogs + 2));
        for (int32_t i = 0; i < fogs; ++i) EXPECT_EQ(symbols[i].image, 78);
        EXPECT_EQ(symbols[fogs].image, 15);  // the buoy is drawn either way
        // The light is on an aid only while the buoy made the list.
        EXPECT_EQ(symbols[fogs + 1].set, 24);
        EXPECT_EQ(symbols[fogs + 1].image, fogs == 29 ? 1 : 3);
    }
    // The lists start afresh with the next group.
    tFixturePointLayer layer{88, 0, 0, {}};
    layer.points.push_back({kBOYLAT, 100, 100, {List(kAttrCOLOUR, {3})}, false});
    layer.points.push_back({kLIGHTS, 120, 100, {List(kAttrCOLOUR, {3})}, false});
    const auto symbols = Present(*mContext, {layer});
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[1].image, 3);
}

TEST_F(PointDrawing, SeabedTextWithoutSymbol) {
    tBlockFont font;
    ASSERT_EQ(Draw({{84, 0, 0, {{126, 100, 100, {List(kAttrNATSUR, {4})}}}}}), kChartSuccess);
    // "S" in font slot 1 at the point, XOR 15 over the ground 1: colour 14, one glyph wide.
    EXPECT_GT(Count(14), 0);
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            if (mRaster.At(x, y) != kBackground) {
                EXPECT_TRUE(x >= 100 && x < 104) << x << "," << y;
            }
        }
    }
}

}  // namespace

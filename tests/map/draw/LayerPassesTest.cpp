// The layer passes and the line and area renderers on writer-made maps of known geometry: a
// recorder on the job sees the segments, fill batches, contours and label marks; the pixels of
// the surface confirm that they were drawn.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/GraphicsFixture.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/draw/FeatureSteps.h"
#include "map/draw/LineMarks.h"
#include "map/draw/MapDrawTrace.h"
#include "map/draw/StyleBandChoice.h"
#include "map/search/MapSearchHooks.h"
#include "map/style/StyleBand.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int16_t kView = 2;
constexpr double kHuge = 1000000.0;

struct tRecorder : tMapDrawTrace {
    struct tLine {
        int32_t x1, y1, x2, y2, style, width, colour;
    };
    struct tMarkAt {
        int32_t x, y, angle, symbol, definition;
    };
    std::vector<tLine> lines;
    std::vector<std::string> events;  // "batch c p", "end", "contour", "line c"
    std::vector<std::vector<tPoint32>> contours;
    std::vector<tMarkAt> marks;

    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style, int32_t width,
              int32_t colour) override {
        lines.push_back({x1, y1, x2, y2, style, width, colour});
        events.push_back("line " + std::to_string(colour));
    }
    void BeginBatch(int32_t colour, int32_t pattern) override {
        events.push_back("batch " + std::to_string(colour) + " " + std::to_string(pattern));
    }
    void EndBatch() override { events.push_back("end"); }
    void StartContour() override {
        contours.emplace_back();
        events.push_back("contour");
    }
    void Vertex(int32_t x, int32_t y) override {
        if (!contours.empty()) contours.back().push_back({x, y});
    }
    void Mark(int32_t x, int32_t y, int32_t angle, int32_t symbol, int32_t definition) override {
        marks.push_back({x, y, angle, symbol, definition});
    }
};

// ---- Map pieces -------------------------------------------------------------------------

tLineStyleSpec _LineStyle(uint8_t colour, uint8_t pass = 255) {
    tLineStyleSpec style;
    style.mFeatureTag = 0x0020;  // compact geometry
    style.mTag = 0x0010 | 0x0020;
    tLineBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.lowerLimit = 0.0;
    band.pass = pass;
    band.record.mTag = 0x002 | 0x010;
    band.record.width = 1;
    band.record.color = colour;
    style.bands.push_back(band);
    style.geometry.mFeatureTag = 0x0001;
    style.geometry.mTag = 0x10;
    style.geometry.valueWord = 1;
    return style;
}

tAreaStyleSpec _AreaStyle(uint8_t colour, uint32_t pattern, uint16_t borderWidth) {
    tAreaStyleSpec style;
    style.mFeatureTag = 0x01 | 0x04;
    style.mTag = 0x02 | 0x04;  // bands (bit 1: the border condition), geometry
    tAreaBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x01 | 0x02 | 0x04;
    band.record.color = colour;
    band.record.pattern = pattern;
    band.record.border.mTag = 0x002 | 0x010;
    band.record.border.width = borderWidth;
    band.record.border.color = 1;
    style.bands.push_back(band);
    style.geometry.mFeatureTag = 0x0001;
    style.geometry.mTag = 0x10;
    style.geometry.valueWord = 1;
    return style;
}

tDefinitionSpec _Definition(uint16_t type, uint16_t layer, uint8_t passes = 1) {
    tDefinitionSpec d;
    d.type = type;
    d.name = "Kind" + std::to_string(layer);
    d.upperLimit = kHuge;
    d.lowerLimit = 0.0;
    d.layer = layer;
    d.lowestLayer = layer;
    d.passCount = passes;
    d.flags = 0x02;  // searchable
    return d;
}

// A line feature record: start point (easting, northing) and compact deltas.
std::vector<uint8_t> _Line(const tLineStyleSpec& style, tSpecPoint start,
                           std::vector<std::pair<int16_t, int16_t>> deltas) {
    tLineStyleSpec record = style;
    record.pointCount = static_cast<uint32_t>(deltas.size() + 1);
    record.geometry.point = start;
    record.deltas = std::move(deltas);
    tMapBytes out;
    WriteFeatureRecord(out, record, style.mFeatureTag);
    return out.mBytes;
}

// An area feature record of rings (each: start point, then deltas).
std::vector<uint8_t> _Area(const tAreaStyleSpec& style, const std::string& name,
                           const std::vector<std::vector<tSpecPoint>>& rings) {
    tAreaStyleSpec record = style;
    record.label = name;
    record.format = style.geometry.mFeatureTag | kWriterLoaded;
    for (const auto& points : rings) {
        tGeometrySpec ring;
        ring.points = points;
        record.rings.push_back(ring);
    }
    tMapBytes out;
    WriteFeatureRecord(out, record, style.mFeatureTag);
    return out.mBytes;
}

// A square ring with its south-west corner at (e, n) and side a, closed.
std::vector<tSpecPoint> _Square(int32_t e, int32_t n, int32_t a) {
    return {{e, n}, {a, 0}, {0, a}, {-a, 0}, {0, -a}};
}

tMapIndexEntrySpec _Region(std::vector<tEntrySpec> entries,
                           std::vector<std::pair<uint16_t, uint8_t>> layers) {
    tMapIndexEntrySpec region;
    region.flags = 1;
    region.level = 1;
    region.firstCorner = {0, 0};
    region.secondCorner = {18000, 24000};
    region.resolution = 1;
    region.name = "Region";
    region.layerTables = {tLayerTableSpec{kHuge, kHuge, 0.0, 0.0, std::move(layers)}};
    region.grid.origin = {0, 0};
    region.grid.cellSize = {18000, 24000};
    region.grid.columns = 1;
    region.grid.rows = 1;
    region.grid.cells = {std::move(entries)};
    return region;
}

tMapFileSpec _Map(const std::vector<tDefinitionSpec>& definitions) {
    tMapFileSpec spec = SampleMapSpec(6);
    spec.notices.clear();
    spec.definitions.clear();
    for (const tDefinitionSpec& d : definitions) spec.definitions.push_back(DefinitionResource(d, 6));
    spec.regions.clear();
    spec.categories.clear();
    return spec;
}

tEntrySpec _E(uint32_t definition, std::vector<uint8_t> data) {
    tEntrySpec e;
    e.definition = definition;
    e.data = std::move(data);
    return e;
}

// ---- The fixture ----------------------------------------------------------------------------

class LayerPassesTest : public tGraphicsTest {
protected:
    void TearDown() override {
        {
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            MapDatabase().SetRegions(kView, 0, tRefArray<tMapRegion>());
            MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
            MapDatabase().ScanLayers();
            MapDatabase().SetCategoryOutputsForTests(tRefArray<tRefArray<uint8_t>>());
            MapDatabase().SetDataChoice(kView, tMapDataChoice{});
        }
        mJob = nullptr;
        mSurface = tSurfaceHandle();
        mRig.ClearMaps();
        tGraphicsTest::TearDown();
    }

    // Opens the maps as the catalogue, every definition shown.
    void Load(const std::vector<tMapFileSpec>& specs, tMapDataChoice choice = {}) {
        {
            // Definitions are shared by name with the maps opened before: start afresh.
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        }
        mRig.ClearMaps();
        auto maps = tRefArray<tRefPtr<tQV7Library>>::Make(static_cast<int32_t>(specs.size()));
        auto outputs = tRefArray<tRefArray<uint8_t>>::Make(static_cast<int32_t>(specs.size()));
        for (size_t m = 0; m < specs.size(); ++m) {
            tRefPtr<tQV7Library> map = mRig.Open(WriteMapFile(specs[m]));
            ASSERT_TRUE(map && map->IsUsable());
            map->SetMapIndex(static_cast<int16_t>(m));
            maps[static_cast<int32_t>(m)] = map;
            auto bytes = tRefArray<uint8_t>::Make(map->DefinitionCount());
            for (int16_t d = 0; d < map->DefinitionCount(); ++d) bytes[d] = 3;
            outputs[static_cast<int32_t>(m)] = bytes;
        }
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().ReplaceMaps(static_cast<int16_t>(specs.size()), maps);
        MapDatabase().ScanLayers();
        MapDatabase().SetCategoryOutputsForTests(outputs);
        MapDatabase().SetDataChoice(kView, choice);
        tQV7Library::ForgetCachedDefinitions();
    }

    // A job on the 180 × 240 test view (24 km north, 18 km east), with the recorder.
    tMapDrawJob& Job(int16_t rotation = 0, int32_t northSpan = 24000) {
        mSurface = Make({180, 240});
        tDrawingSurface* s = mSurface.Get();
        s->FillStored(0, 0, s->Image().Width() - 1, s->Image().Height() - 1, 0);
        mJob = MakeRef<tMapDrawJob>();
        mJob->mViewIndex = kView;
        mJob->mView = tMapView(tMercatorPoint(0, 0), tMercatorPoint(northSpan, northSpan * 3 / 4),
                               tPoint16{180, 240}, rotation,
                               tMercatorPoint(northSpan / 2, northSpan * 3 / 8), 1.0f, false,
                               tPoint16{});
        mJob->mContext.AttachSurface(mSurface);
        mJob->mTrace = &mRecorder;
        return *mJob;
    }

    void Layer(int16_t layer) {
        mJob->mLayer = layer;
        mJob->DrawLayer();
    }

    int Pixel(int x, int y) { return Get(mSurface.Get(), x, y); }

    tMapFileRig mRig;
    tRefPtr<tMapDrawJob> mJob;
    tSurfaceHandle mSurface;
    tRecorder mRecorder;
};

}  // namespace

// ---- Helpers ----------------------------------------------------------------------------------

TEST(LineMarks, CounterAndSpacingGiveTheMarks) {
    const struct {
        int32_t counter;
        int32_t marks;
        int32_t left;
    } cases[] = {
        {90, 0, 90}, {91, 1, 1}, {200, 1, 20}, {181, 1, 1}, {300, 2, -60}, {500, 3, -40},
    };
    for (const auto& c : cases) {
        int32_t counter = c.counter;
        EXPECT_EQ(CountLineMarks(&counter, 90), c.marks) << c.counter;
        EXPECT_EQ(counter, c.left) << c.counter;
    }
}

TEST(LineMarks, AnglesFoldLevelAndUpright) {
    const struct {
        double degrees;
        int32_t angle;
    } cases[] = {{3, 0}, {-4, 0}, {30, 30}, {88, 90}, {-88, -90}, {100, -80}, {180, 0}, {-135, 45}};
    for (const auto& c : cases) {
        const double r = c.degrees * M_PI / 180.0;
        // Screen y grows downwards.
        const int64_t dx = std::llround(std::cos(r) * 10000);
        const int64_t dy = -std::llround(std::sin(r) * 10000);
        EXPECT_EQ(LineMarkAngle(dx, dy), c.angle) << c.degrees;
    }
}

TEST(StyleBandChoice, ALaterBandOfALowerPassTakesTheScalesBelow) {
    auto bands = tRefArray<tLineBand>::Make(2);
    bands[0].mUpperLimit = 100.0f;
    bands[0].mLowerLimit = 10.0f;
    bands[0].mPass = 1;
    bands[1].mUpperLimit = 1000.0f;  // the running limit, not this, bounds it
    bands[1].mLowerLimit = 0.0f;
    bands[1].mPass = 0;
    EXPECT_EQ(SelectStyleBand(bands, 50.0f, 1), &bands[0]);
    EXPECT_EQ(SelectStyleBand(bands, 50.0f, 0), nullptr);
    EXPECT_EQ(SelectStyleBand(bands, 5.0f, 0), &bands[1]);
    EXPECT_EQ(SelectStyleBand(bands, 5.0f, 255), &bands[1]);
    EXPECT_EQ(SelectStyleBand(bands, 500.0f, 255), nullptr);
}

// ---- Lines ------------------------------------------------------------------------------------

TEST_F(LayerPassesTest, ALineIsDrawnAsItsSegmentsInItsStyle) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    tMapFileSpec spec = _Map({d});
    spec.regions = {_Region({_E(0, _Line(road, {3000, 6000}, {{9000, 0}, {0, 12000}}))},
                            {{200, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(200);
    ASSERT_EQ(mRecorder.lines.size(), 2u);
    // 100 m per pixel: (3000, 6000) is pixel (30, 239 - 60).
    const tRecorder::tLine& first = mRecorder.lines[0];
    EXPECT_NEAR(first.x1, 30, 1);
    EXPECT_NEAR(first.y1, 179, 1);
    EXPECT_NEAR(first.x2, 120, 1);
    EXPECT_NEAR(first.y2, 179, 1);
    EXPECT_EQ(first.style, 0);
    EXPECT_EQ(first.colour, 12);
    const tRecorder::tLine& second = mRecorder.lines[1];
    EXPECT_NEAR(second.x2, 120, 1);
    EXPECT_NEAR(second.y2, 59, 1);
    const int land = Pixel(75, 120);
    EXPECT_NE(Pixel(75, first.y1), land);
    EXPECT_NE(Pixel(second.x1, 120), land);
}

TEST_F(LayerPassesTest, SubPixelStepsMergeAndZeroDeltasBreakTheLine) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    tMapFileSpec spec = _Map({d});
    spec.regions = {_Region(
        {// Shorter than a pixel: one segment from the first to the last point.
         _E(0, _Line(road, {1000, 1000}, {{20, 0}, {20, 10}, {20, 0}})),
         // A, B, B, C, D: A-B and C-D, the step B-C skipped.
         _E(0, _Line(road, {2000, 10000}, {{3000, 0}, {0, 0}, {0, 3000}, {3000, 0}}))},
        {{200, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(200);
    ASSERT_EQ(mRecorder.lines.size(), 3u);
    const tRecorder::tLine& tiny = mRecorder.lines[0];
    EXPECT_NEAR(tiny.x1, 10, 1);
    EXPECT_NEAR(tiny.x2, tiny.x1, 1);
    const tRecorder::tLine& ab = mRecorder.lines[1];
    const tRecorder::tLine& cd = mRecorder.lines[2];
    EXPECT_NEAR(ab.x1, 20, 1);
    EXPECT_NEAR(ab.x2, 50, 1);
    EXPECT_EQ(ab.y1, ab.y2);
    EXPECT_NEAR(cd.x1, 50, 1);
    EXPECT_NEAR(cd.x2, 80, 1);
    EXPECT_EQ(cd.y1, ab.y1 - 30);
}

// A record whose walk cannot leave the range takes plain sums; one whose point count could take
// it out saturates at every point. Trailing zero deltas draw nothing, so the same segments
// with 7000 of them behind must come out of the saturating walk as they came out of the
// plain one, for a line inside the view and for one clipped at its edge.
TEST_F(LayerPassesTest, LongAndShortWalksOfALineDrawTheSameSegments) {
    using tDeltas = std::vector<std::pair<int16_t, int16_t>>;
    const struct {
        const char* name;
        tSpecPoint start;
        tDeltas deltas;
    } cases[] = {
        {"inside", {5, 8}, {{5, 3}, {4, -6}}},
        {"across the east edge", {10, 5}, {{20, 4}, {-3, 9}}},
    };
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    for (const auto& c : cases) {
        tDeltas longer = c.deltas;
        longer.resize(c.deltas.size() + 7000, {0, 0});
        tMapFileSpec spec = _Map({d});
        spec.regions = {_Region(
            {_E(0, _Line(road, c.start, c.deltas)), _E(0, _Line(road, c.start, longer))},
            {{200, 1}})};
        Load({spec});
        // 0.1 m a pixel: an int16 delta could move the pen 3 km of pixels.
        Job(0, 24).ResetView();
        mRecorder = tRecorder();
        Layer(200);
        ASSERT_EQ(mRecorder.lines.size(), 2 * c.deltas.size()) << c.name;
        for (size_t i = 0; i < c.deltas.size(); ++i) {
            const tRecorder::tLine& shortWalk = mRecorder.lines[i];
            const tRecorder::tLine& longWalk = mRecorder.lines[c.deltas.size() + i];
            EXPECT_EQ(std::tie(shortWalk.x1, shortWalk.y1, shortWalk.x2, shortWalk.y2),
                      std::tie(longWalk.x1, longWalk.y1, longWalk.x2, longWalk.y2))
                << c.name << " segment " << i;
        }
        // The two walks took the two ways.
        const tBlockTransform& t = mJob->mTransform;
        ASSERT_GT(t.mResolution, 0) << c.name;
        const tFeatureSteps steps(t, mJob->mView, false, 0, 0, 0);
        const int64_t limit = int64_t{1} << (31 + t.mShift);
        const int64_t step = steps.CompactStepLimit();
        EXPECT_TRUE(tFeatureSteps::WalkFits(0, 0, std::ssize(c.deltas), step, limit)) << c.name;
        EXPECT_FALSE(tFeatureSteps::WalkFits(0, 0, std::ssize(longer), step, limit)) << c.name;
    }
}

// ---- Layers and passes --------------------------------------------------------------------------

TEST_F(LayerPassesTest, LayerJobsResumeWhereTheLayerBeforeStopped) {
    const tLineStyleSpec a = _LineStyle(11);
    const tLineStyleSpec b = _LineStyle(12);
    const tLineStyleSpec c = _LineStyle(13);
    tDefinitionSpec d100 = _Definition(2, 100);
    d100.line = a;
    tDefinitionSpec d200 = _Definition(2, 200);
    d200.line = b;
    tDefinitionSpec d300 = _Definition(2, 300);
    d300.line = c;
    tMapFileSpec spec = _Map({d100, d200, d300});
    spec.regions = {_Region({_E(0, _Line(a, {1000, 1000}, {{5000, 0}})),
                             _E(1, _Line(b, {1000, 2000}, {{5000, 0}})),
                             _E(1, _Line(b, {1000, 3000}, {{5000, 0}})),
                             _E(2, _Line(c, {1000, 4000}, {{5000, 0}}))},
                            {{100, 1}, {200, 1}, {300, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    tRefArray<tMapRegion> regions;
    ASSERT_EQ(MapDatabase().Regions(kView, &regions), 1);
    const tBlockNode& node = regions[0].nodes[0];
    const std::vector<std::pair<int16_t, std::vector<int32_t>>> steps = {
        {100, {11}}, {200, {12, 12}}, {300, {13}}, {300, {13}}};
    int32_t firstOf300 = -1;
    for (const auto& [layer, colours] : steps) {
        mRecorder.lines.clear();
        Layer(layer);
        std::vector<int32_t> drawn;
        for (const auto& line : mRecorder.lines) drawn.push_back(line.colour);
        EXPECT_EQ(drawn, colours) << "layer " << layer;
        if (layer == 200) firstOf300 = node.resumePosition;
        if (layer == 300) {
            EXPECT_EQ(node.currentLevel, 300);
            EXPECT_EQ(node.startPosition, firstOf300);
        }
    }
}

// The job keeps a line definition's set-up in its definition cache, whose slots definitions 128
// apart share: entries of such definitions in turn each draw in their own style.
TEST_F(LayerPassesTest, DefinitionsSharingACacheSlotDrawInTheirOwnStyles) {
    const tLineStyleSpec thin = _LineStyle(11);
    tLineStyleSpec wide = _LineStyle(13);
    wide.bands[0].record.width = 3;
    std::vector<tDefinitionSpec> definitions;
    for (int i = 0; i < 130; ++i) {
        tDefinitionSpec d = _Definition(2, 200);
        d.line = i == 129 ? wide : thin;
        definitions.push_back(d);
    }
    tMapFileSpec spec = _Map(definitions);
    spec.regions = {_Region({_E(1, _Line(thin, {1000, 1000}, {{5000, 0}})),
                             _E(129, _Line(wide, {1000, 2000}, {{5000, 0}})),
                             _E(1, _Line(thin, {1000, 3000}, {{5000, 0}})),
                             _E(129, _Line(wide, {1000, 4000}, {{5000, 0}}))},
                            {{200, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(200);
    std::vector<std::pair<int32_t, int32_t>> drawn;  // colour, width
    for (const auto& line : mRecorder.lines) drawn.push_back({line.colour, line.width});
    const std::vector<std::pair<int32_t, int32_t>> expected = {{11, 1}, {13, 3}, {11, 1}, {13, 3}};
    EXPECT_EQ(drawn, expected);
}

// Line entries of one definition that follow each other are drawn together, at most sixteen at a
// time: a long run, broken by an area entry and by a line entry of another definition, still
// draws every line once and everything in the entries' order.
TEST_F(LayerPassesTest, RunsOfLineEntriesDrawInTheEntriesOrder) {
    const tLineStyleSpec thin = _LineStyle(11);
    const tLineStyleSpec other = _LineStyle(13);
    const tAreaStyleSpec pond = _AreaStyle(5, 0xFFFFFFFF, 0);
    tDefinitionSpec a = _Definition(2, 200);
    a.line = thin;
    tDefinitionSpec b = _Definition(2, 200);
    b.line = other;
    tDefinitionSpec c = _Definition(3, 200);
    c.area = pond;
    std::vector<tEntrySpec> entries;
    std::vector<std::string> expected;
    const auto line = [&](uint32_t definition, int32_t northing) {
        const bool first = definition == 0;
        entries.push_back(
            _E(definition, _Line(first ? thin : other, {1000, northing}, {{5000, 0}})));
        expected.push_back(first ? "line 11" : "line 13");
    };
    for (int i = 0; i < 20; ++i) line(0, 1000 + 200 * i);
    entries.push_back(_E(2, _Area(pond, "P", {_Square(9000, 9000, 2000)})));
    expected.push_back("batch 5 -1");
    expected.push_back("contour");
    for (int i = 0; i < 3; ++i) line(0, 6000 + 200 * i);
    line(1, 7000);
    line(0, 8000);
    tMapFileSpec spec = _Map({a, b, c});
    spec.regions = {_Region(entries, {{200, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(200);
    std::vector<std::string> drawn;
    for (const std::string& event : mRecorder.events)
        if (event != "end") drawn.push_back(event);
    EXPECT_EQ(drawn, expected);
    // Each line once, from south to north as the entries go.
    ASSERT_EQ(mRecorder.lines.size(), 25u);
    for (size_t i = 1; i < mRecorder.lines.size(); ++i)
        EXPECT_LT(mRecorder.lines[i].y1, mRecorder.lines[i - 1].y1) << i;
}

// A block whose entries all belong to an earlier layer is walked from its start again by a later
// layer's job: its areas are not filled again, over the later layer's lines.
TEST_F(LayerPassesTest, EntriesOfAnEarlierLayerAreNotDrawnAgainByALaterOne) {
    const tAreaStyleSpec sea = _AreaStyle(3, 0xFFFFFFFF, 0);
    const tLineStyleSpec shore = _LineStyle(12);
    tDefinitionSpec d100 = _Definition(3, 100);
    d100.area = sea;
    tDefinitionSpec d200 = _Definition(2, 200);
    d200.line = shore;
    tMapFileSpec spec = _Map({d100, d200});
    spec.regions = {_Region({_E(0, _Area(sea, "Sea", {_Square(1000, 1000, 8000)}))}, {{100, 1}}),
                    _Region({_E(1, _Line(shore, {1000, 5000}, {{5000, 0}}))}, {{200, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(100);
    EXPECT_EQ(mRecorder.events, (std::vector<std::string>{"batch 3 -1", "contour", "end"}));
    mRecorder = tRecorder();
    Layer(200);
    EXPECT_EQ(mRecorder.events, (std::vector<std::string>{"line 12"}));
}

TEST_F(LayerPassesTest, ADefinitionDrawsInAsManyPassesAsItsPassCount) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200, 2);
    d.line = road;
    tMapFileSpec spec = _Map({d});
    spec.regions = {_Region({_E(0, _Line(road, {1000, 1000}, {{5000, 0}}))}, {{200, 3}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    for (int16_t pass : {0, 1, 2}) {
        mRecorder.lines.clear();
        mJob->mLayer = 200;
        mJob->mPassCounter = pass;
        mJob->RunLayerPass();
        EXPECT_EQ(mRecorder.lines.size(), pass < 2 ? 1u : 0u) << "pass " << pass;
    }
    mRecorder.lines.clear();
    Layer(200);
    EXPECT_EQ(mRecorder.lines.size(), 2u);
}

TEST_F(LayerPassesTest, ALayerNoMapDeclaresDrawsNothing) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    tMapFileSpec spec = _Map({d});
    spec.regions = {_Region({_E(0, _Line(road, {1000, 1000}, {{5000, 0}}))}, {{200, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(250);
    EXPECT_TRUE(mRecorder.lines.empty());
}

// ---- Areas --------------------------------------------------------------------------------------

TEST_F(LayerPassesTest, AreasOfOneColourShareABatchAndBordersComeInTheSweep) {
    const tAreaStyleSpec three = _AreaStyle(3, 0xFFFFFFFF, 1);
    const tAreaStyleSpec four = _AreaStyle(4, 0xFFFFFFFF, 0);
    tDefinitionSpec d3 = _Definition(3, 100);
    d3.area = three;
    tDefinitionSpec d4 = _Definition(3, 100);
    d4.area = four;
    tMapFileSpec spec = _Map({d3, d4});
    spec.regions = {_Region({_E(0, _Area(three, "A", {_Square(1000, 1000, 3000)})),
                             _E(0, _Area(three, "B", {_Square(4000, 1000, 3000)})),
                             _E(1, _Area(four, "C", {_Square(1000, 5000, 3000)})),
                             _E(0, _Area(three, "D", {_Square(1000, 9000, 3000)}))},
                            {{100, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(100);
    std::vector<std::string> batches;
    size_t lastEnd = 0;
    size_t firstLine = mRecorder.events.size();
    for (size_t i = 0; i < mRecorder.events.size(); ++i) {
        const std::string& e = mRecorder.events[i];
        if (e.rfind("batch", 0) == 0) batches.push_back(e);
        if (e == "end") lastEnd = i;
        if (e.rfind("line", 0) == 0 && firstLine == mRecorder.events.size()) firstLine = i;
    }
    EXPECT_EQ(batches, (std::vector<std::string>{"batch 3 -1", "batch 4 -1", "batch 3 -1"}));
    // The three colour-3 areas' borders (the colour-4 style has none), after the last fill.
    EXPECT_EQ(mRecorder.lines.size(), 12u);
    EXPECT_LT(lastEnd, firstLine);
    // Filled inside, the border on the edge, land around.
    const int land = Pixel(170, 10);
    EXPECT_NE(Pixel(25, 239 - 25), land);
    EXPECT_NE(Pixel(10, 239 - 25), land);
}

// A ring stored without its closing point (outside input) is filled as it stands: the fill adds
// no closing vertex of its own, and the layer draws to its end.
TEST_F(LayerPassesTest, AnOpenRingIsFilledAsItStands) {
    const tAreaStyleSpec style = _AreaStyle(3, 0xFFFFFFFF, 1);
    tDefinitionSpec d = _Definition(3, 100);
    d.area = style;
    tMapFileSpec spec = _Map({d});
    spec.regions = {
        _Region({_E(0, _Area(style, "Open", {{{1000, 1000}, {3000, 0}, {0, 3000}, {-3000, 0}}})),
                 _E(0, _Area(style, "Closed", {_Square(8000, 8000, 3000)}))},
                {{100, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(100);
    ASSERT_EQ(mRecorder.contours.size(), 2u);
    const std::vector<tPoint32>& open = mRecorder.contours[0];
    ASSERT_EQ(open.size(), 4u);
    EXPECT_FALSE(open.back() == open.front());
    EXPECT_EQ(mRecorder.contours[1].size(), 5u);
    EXPECT_TRUE(mRecorder.contours[1].back() == mRecorder.contours[1].front());
    EXPECT_EQ(mRecorder.events.back(), "line 1");  // the borders after the fill
}

TEST_F(LayerPassesTest, LandGraySwapsColoursSevenAndFifteenOnly) {
    const std::vector<std::pair<uint8_t, int32_t>> cases = {{7, 15}, {15, 7}, {22, 22}, {3, 3}};
    for (const auto& [colour, drawn] : cases) {
        const tAreaStyleSpec style = _AreaStyle(colour, 0xFFFFFFFF, 0);
        tDefinitionSpec d = _Definition(3, 100);
        d.area = style;
        tMapFileSpec spec = _Map({d});
        spec.regions = {
            _Region({_E(0, _Area(style, "A", {_Square(1000, 1000, 3000)}))}, {{100, 1}})};
        tMapDataChoice choice;
        choice.landGray = true;
        Load({spec}, choice);
        mRecorder = tRecorder();
        Job().ResetView();
        mRecorder = tRecorder();
        Layer(100);
        ASSERT_FALSE(mRecorder.events.empty());
        EXPECT_EQ(mRecorder.events[0], "batch " + std::to_string(drawn) + " -1") << int{colour};
        mJob = nullptr;
    }
}

TEST_F(LayerPassesTest, AnUnfilledAreaWaitsForTheSweepWhileABatchIsOpen) {
    const tAreaStyleSpec filled = _AreaStyle(3, 0xFFFFFFFF, 0);
    const tAreaStyleSpec outline = _AreaStyle(255, 0xFFFFFFFF, 1);
    tDefinitionSpec df = _Definition(3, 100);
    df.area = filled;
    tDefinitionSpec dout = _Definition(3, 100);
    dout.area = outline;
    tMapFileSpec spec = _Map({df, dout});
    spec.regions = {_Region({_E(0, _Area(filled, "A", {_Square(1000, 1000, 3000)})),
                             _E(1, _Area(outline, "B", {_Square(8000, 8000, 3000)}))},
                            {{100, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(100);
    EXPECT_EQ(mRecorder.events.front(), "batch 3 -1");
    // Only one batch; the outline's four sides come after it ends.
    const std::vector<std::string> tail(mRecorder.events.end() - 5, mRecorder.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"end", "line 1", "line 1", "line 1", "line 1"}));
}

// ---- Picks ----------------------------------------------------------------------------------------

TEST_F(LayerPassesTest, AreaPickCountsCrossingsAndTheHigherLayerWins) {
    const tAreaStyleSpec style = _AreaStyle(3, 0xFFFFFFFF, 0);
    tDefinitionSpec low = _Definition(3, 100);
    low.area = style;
    tDefinitionSpec high = _Definition(3, 200);
    high.area = style;
    tMapFileSpec spec = _Map({low, high});
    spec.regions = {_Region(
        {_E(0, _Area(style, "Lake", {_Square(1000, 1000, 8000), _Square(3000, 3000, 2000)})),
         _E(0, _Area(style, "Park", {_Square(10000, 10000, 6000)})),
         _E(1, _Area(style, "Pond", {_Square(12000, 12000, 2000)}))},
        {{100, 1}, {200, 1}})};
    Load({spec});
    const struct {
        int16_t x, y;
        const char* name;
    } cases[] = {
        {20, 239 - 20, "Lake"},   // inside the outer ring
        {40, 239 - 40, ""},       // inside the hole
        {110, 239 - 110, "Park"}, // the low area alone
        {130, 239 - 130, "Pond"}, // both: the layer-200 area
        {170, 10, ""},
    };
    for (const auto& c : cases) {
        tMapDrawJob& job = Job();
        job.ResetView();
        job.mSearchMode = 1;
        job.mPickPoint = tPoint16{c.x, c.y};
        job.mPassCounter = 255;
        job.RunLayerPass();
        EXPECT_EQ(job.mResult ? 1 : 0, c.name[0] ? 1 : 0) << c.x << "," << c.y;
        if (job.mResult && c.name[0]) {
            EXPECT_EQ(job.mResult->mKind, tMapItem::kArea);
            EXPECT_TRUE(job.mResult->mName == tString(c.name)) << c.name;
        }
        mJob = nullptr;
    }
}

TEST_F(LayerPassesTest, ALinePickDoesNotReplaceAPointResult) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    tMapFileSpec spec = _Map({d});
    spec.regions = {_Region({_E(0, _Line(road, {1000, 10000}, {{8000, 0}}))}, {{200, 1}})};
    Load({spec});
    for (const bool pointFirst : {false, true}) {
        tMapDrawJob& job = Job();
        job.ResetView();
        job.mSearchMode = 1;
        job.mPickPoint = tPoint16{50, 239 - 100};
        job.mPassCounter = 255;
        if (pointFirst) job.mResult = MakeRef<tMapItem>(tMapItem::kPoint);
        job.RunLayerPass();
        ASSERT_TRUE(job.mResult);
        EXPECT_EQ(job.mResult->mKind, pointFirst ? tMapItem::kPoint : tMapItem::kLine);
        mJob = nullptr;
    }
}

// ---- Label marks --------------------------------------------------------------------------------

namespace {

// A line definition (index 0) whose label comes from point definition 1 (symbol number
// attached to each line record).
std::vector<tDefinitionSpec> _MarkedLineDefinitions(tLineStyleSpec* style) {
    *style = _LineStyle(12);
    style->mFeatureTag |= 0x0800;
    style->mTag |= 0x0800;
    style->pointDefinitions = {1};
    tDefinitionSpec line = _Definition(2, 200);
    line.line = *style;
    tPointStyleSpec label;
    label.mFeatureTag = 0x0002;  // an attached item carries a symbol number
    label.mTag = 0x0004;
    tPointBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04;
    band.upperLimit = kHuge;
    band.pass = 255;
    label.bands.push_back(band);
    tDefinitionSpec point = _Definition(1, 300);
    point.point = label;
    return {line, point};
}

std::vector<uint8_t> _MarkedLine(const tLineStyleSpec& style, tSpecPoint start,
                                 std::vector<std::pair<int16_t, int16_t>> deltas,
                                 uint32_t symbol) {
    tMapBytes out;
    out.Bytes(_Line(style, start, std::move(deltas)));
    out.VarUInt(symbol);
    return out.mBytes;
}

}  // namespace

TEST_F(LayerPassesTest, LabelMarksSitOnTheLinesAndNotOnShortSteepSteps) {
    const struct {
        std::vector<std::pair<int16_t, int16_t>> deltas;
        int32_t marks;
        int32_t x;
    } cases[] = {
        // 180 pixels east: the counter (30 at the start) passes 90 once; the mark sits
        // mid-segment.
        {{{17900, 0}}, 1, 89},
        // 60 pixels, then a steep step of about 4 pixels: its mark is dropped.
        {{{6000, 0}, {100, 300}}, 0, 0},
        // The same with a level step of about 5 pixels: that mark stays.
        {{{6000, 0}, {500, 0}}, 1, 62},
    };
    for (const auto& c : cases) {
        tLineStyleSpec style;
        tMapFileSpec spec = _Map(_MarkedLineDefinitions(&style));
        spec.regions = {
            _Region({_E(0, _MarkedLine(style, {0, 12000}, c.deltas, 7))}, {{200, 1}})};
        Load({spec});
        Job().ResetView();
        mRecorder = tRecorder();
        Layer(200);
        ASSERT_EQ(static_cast<int32_t>(mRecorder.marks.size()), c.marks) << c.x;
        EXPECT_EQ(mJob->mDeferredCount, c.marks);
        if (c.marks == 1) {
            const tRecorder::tMarkAt& mark = mRecorder.marks[0];
            EXPECT_EQ(mark.symbol, 7);
            EXPECT_EQ(mark.definition, 1);
            EXPECT_EQ(mark.angle, 0);
            EXPECT_NEAR(mark.x, c.x, 2);
            EXPECT_NEAR(mark.y, 119, 1);
        }
        mJob = nullptr;
    }
}

// ---- Region selection ------------------------------------------------------------------------------

TEST_F(LayerPassesTest, DetailOffSelectsOnlyAlwaysShownMaps) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    tMapFileSpec plain = _Map({d});
    plain.regions = {_Region({_E(0, _Line(road, {1000, 1000}, {{5000, 0}}))}, {{200, 1}})};
    tMapFileSpec shown = plain;
    shown.name = "Shown map";
    shown.alwaysShown = true;
    shown.alwaysShownLevel = 200;
    for (const int32_t detail : {0, 2}) {
        tMapDataChoice choice;
        choice.earthMapDetail = detail;
        Load({plain, shown}, choice);
        ASSERT_TRUE(MapDatabase().MapAt(1)->IsAlwaysShown());
        Job().ResetView();
        tRefArray<tMapRegion> regions;
        const int16_t count = MapDatabase().Regions(kView, &regions);
        if (detail == 0) {
            ASSERT_EQ(count, 1);
            EXPECT_EQ(regions[0].mapIndex, 1);
        } else {
            // The second map's cell lies inside the first map's region: pruned.
            ASSERT_EQ(count, 1);
            EXPECT_EQ(regions[0].mapIndex, 0);
        }
        // Set when the region was added, before the pruning.
        EXPECT_EQ(MapDatabase().AlwaysShownSelected(kView), 1);
        mJob = nullptr;
    }
}

TEST_F(LayerPassesTest, AtMostFiftyRegionsAndNoneThatCannotBeTransformed) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    const struct {
        int32_t regions;
        uint16_t resolution;
        int32_t north;
        int16_t selected;
        int32_t arrayCount;
    } cases[] = {
        {51, 1, 24000, 50, 50},
        {3, 1, 24000, 3, 3},
        {3, 0, 24000, 0, 0},  // resolution 0
        {3, 1, 0, 0, 0},      // no northing extent
    };
    for (const auto& c : cases) {
        tMapFileSpec spec = _Map({d});
        for (int32_t r = 0; r < c.regions; ++r) {
            tMapIndexEntrySpec region =
                _Region({_E(0, _Line(road, {1000, 1000}, {{5000, 0}}))}, {{200, 1}});
            region.resolution = c.resolution;
            region.secondCorner.y = c.north;
            region.overlay = 1;  // overlays: no pruning among them
            spec.regions.push_back(region);
        }
        Load({spec});
        tMapDrawJob& job = Job();
        job.SelectMapRegions();
        tRefArray<tMapRegion> regions;
        EXPECT_EQ(MapDatabase().Regions(kView, &regions), c.selected) << c.regions;
        EXPECT_EQ(regions.Count(), c.arrayCount) << c.regions;
        mJob = nullptr;
    }
}

// ---- Hostile maps ---------------------------------------------------------------------------------

TEST_F(LayerPassesTest, BadGridsAndEntriesAreLeftOut) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    // A grid whose cells have no size, and one whose rows have no length, are empty.
    for (const auto& [cellX, columns] : std::vector<std::pair<int32_t, int16_t>>{{0, 1}, {18000, 0}}) {
        tMapFileSpec spec = _Map({d});
        tMapIndexEntrySpec region = _Region({_E(0, _Line(road, {1000, 1000}, {{5000, 0}}))}, {{200, 1}});
        region.grid.cellSize.x = cellX;
        region.grid.columns = columns;
        spec.regions = {region};
        Load({spec});
        Job().ResetView();
        tRefArray<tMapRegion> regions;
        const int16_t count = MapDatabase().Regions(kView, &regions);
        EXPECT_TRUE(count == 0 || regions[0].nodeCount == 0) << cellX << " " << columns;
        mRecorder = tRecorder();
        Layer(200);
        EXPECT_TRUE(mRecorder.lines.empty());
        mJob = nullptr;
    }
    // An entry naming a definition the map does not have is passed over; the next is drawn.
    tMapFileSpec spec = _Map({d});
    spec.regions = {_Region({_E(7, _Line(road, {1000, 1000}, {{5000, 0}})),
                             _E(0, _Line(road, {1000, 5000}, {{5000, 0}}))},
                            {{200, 1}})};
    Load({spec});
    Job().ResetView();
    mRecorder = tRecorder();
    Layer(200);
    EXPECT_EQ(mRecorder.lines.size(), 1u);
}

// A grid that claims 268 million cells in a file of a few hundred bytes: past the file's end
// the stream gives zeros for ever, so the cell records must end where the file does. The
// records after the real one are read from the cell data (which then starts past the file:
// nothing is drawn); of those, the cells of the two rows that meet the view are kept.
TEST_F(LayerPassesTest, AGridCountBeyondTheFileEndsAtTheFile) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    tMapFileSpec spec = _Map({d});
    tMapIndexEntrySpec region =
        _Region({_E(0, _Line(road, {3000, 6000}, {{9000, 0}, {0, 12000}}))}, {{200, 1}});
    region.grid.storedCellCount = 0x0FFFFFFF;
    spec.regions = {region};
    Load({spec});
    Job().ResetView();
    tRefArray<tMapRegion> regions;
    ASSERT_EQ(MapDatabase().Regions(kView, &regions), 1);
    EXPECT_EQ(regions[0].nodeCount, 2);
    mRecorder = tRecorder();
    Layer(200);
    EXPECT_TRUE(mRecorder.lines.empty());
}

TEST_F(LayerPassesTest, RotatedViewsStillDrawTheLine) {
    const tLineStyleSpec road = _LineStyle(12);
    tDefinitionSpec d = _Definition(2, 200);
    d.line = road;
    tMapFileSpec spec = _Map({d});
    // Through the centre of the view, west to east.
    spec.regions = {_Region({_E(0, _Line(road, {3000, 12000}, {{12000, 0}}))}, {{200, 1}})};
    Load({spec});
    for (const int16_t rotation : {0, 90, 45}) {
        Job(rotation).ResetView();
        mRecorder = tRecorder();
        Layer(200);
        ASSERT_EQ(mRecorder.lines.size(), 1u) << rotation;
        const tRecorder::tLine& l = mRecorder.lines[0];
        // The middle of the line stays at the rotation centre (90, 120).
        EXPECT_NEAR((l.x1 + l.x2) / 2.0, 90, 2) << rotation;
        EXPECT_NEAR((l.y1 + l.y2) / 2.0, 120, 2) << rotation;
        if (rotation == 90) {
            EXPECT_NEAR(l.x1, l.x2, 1);
        } else if (rotation == 0) {
            EXPECT_NEAR(l.y1, l.y2, 1);
        }
        mJob = nullptr;
    }
}

TEST(FeatureSteps, HostileFactorsAndShiftsStayInRange) {
    tMapView view(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{180, 240}, 30,
                  tMercatorPoint(12000, 9000), 1.0f, false, tPoint16{});
    tBlockTransform transform;
    transform.mA = transform.mB = transform.mC = transform.mD = 0x7FFFFFFF;
    transform.mShift = 16;
    for (const uint8_t mode : {0, 1, 2}) {
        const tFeatureSteps steps(transform, view, true, mode, 0x7FFFFFFF, 31);
        int64_t sx = 0;
        int64_t sy = 0;
        steps.Step(32767, -32768, &sx, &sy);
        // Bounded products: far from the int64 range, and saturating sums.
        EXPECT_LT(std::llabs(sx), int64_t{1} << 62) << int{mode};
        EXPECT_LT(std::llabs(sy), int64_t{1} << 62) << int{mode};
        int64_t x = 0;
        for (int i = 0; i < 8; ++i) x = tFeatureSteps::Add(x, sx);
        EXPECT_LE(std::llabs(x), int64_t{1} << 62);
        const int32_t screen = tFeatureSteps::ToScreen(x, 0);
        EXPECT_TRUE(screen == INT32_MAX || screen == INT32_MIN || x == 0);
    }
    int32_t y = 0;
    int32_t e = 0;
    tFeatureSteps::StartPoint(INT32_MAX, INT32_MIN, 65535, 30, &y, &e);
    EXPECT_EQ(y, INT32_MAX);
    EXPECT_EQ(e, INT32_MIN);
    // Sums saturate at the position limit, the largest pen plus the largest step included.
    constexpr int64_t kLimit = tFeatureSteps::kPositionLimit;
    const struct {
        int64_t a, b, sum;
    } sums[] = {{kLimit, kLimit, kLimit},      {-kLimit, -kLimit, -kLimit},
                {kLimit, -kLimit, 0},          {kLimit - 5, 3, kLimit - 2},
                {INT64_MAX, INT64_MAX, kLimit}, {INT64_MIN, INT64_MIN, -kLimit},
                {-7, 5, -2}};
    for (const auto& c : sums) EXPECT_EQ(tFeatureSteps::Add(c.a, c.b), c.sum) << c.a << " " << c.b;
}

// The guard of the plain walk: the whole reach must stay strictly inside the limit; an
// overflowing product, a negative count or a step that needs bounding (-1) falls back.
TEST(FeatureSteps, AWalkTakesPlainSumsOnlyWhileItCannotLeaveTheRange) {
    constexpr int64_t kLimit = int64_t{1} << 35;
    const struct {
        int64_t x, y, deltas, step;
        bool fits;
    } cases[] = {
        {0, 0, 0, 0, true},
        {0, 0, 4, kLimit / 4 - 1, true},
        {0, 0, 4, kLimit / 4, false},             // reaches the limit itself
        {-100, 50, 4, (kLimit - 101) / 4, true},  // the farther coordinate counts
        {50, -100, 4, (kLimit - 100) / 4, false},
        {kLimit, 0, 0, 0, false},                 // starts on the limit
        {0, -kLimit + 1, 1, 0, true},
        {0, 0, INT64_MAX, 2, false},              // the product overflows
        {0, 0, -1, 1, false},
        {0, 0, 1, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tFeatureSteps::WalkFits(c.x, c.y, c.deltas, c.step, kLimit), c.fits)
            << c.x << " " << c.y << " " << c.deltas << " " << c.step;

    // The step limit: the larger sum of a coefficient row times the largest shifted int16.
    tMapView view(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{180, 240}, 0,
                  tMercatorPoint(12000, 9000), 1.0f, false, tPoint16{});
    tBlockTransform transform;
    transform.mA = -3;
    transform.mB = 5;
    transform.mC = 7;
    transform.mD = -2;
    EXPECT_EQ(tFeatureSteps(transform, view, false, 0, 0, 2).CompactStepLimit(), 12 << 17);
    EXPECT_EQ(tFeatureSteps(transform, view, false, 0, 0, 15).CompactStepLimit(),
              int64_t{12} << 30);
    // A shift past 15 could take an int16 delta past the delta bound.
    EXPECT_EQ(tFeatureSteps(transform, view, false, 0, 0, 16).CompactStepLimit(), -1);
}

// ---- Goldens ------------------------------------------------------------------------------------

namespace {

// A lake with a border and an island, a park, a main road of width 3 and two minor
// roads, drawn into 180 x 240 PGM goldens. With UPDATE_GOLDENS set the pictures are written
// into the source tree instead of compared.
tMapFileSpec _GoldenMap() {
    const tAreaStyleSpec lake = _AreaStyle(7, 0xFFFFFFFF, 1);
    const tAreaStyleSpec park = _AreaStyle(22, 0xFFFFFFFF, 0);
    tLineStyleSpec main = _LineStyle(0);
    main.bands[0].record.width = 3;
    const tLineStyleSpec minor = _LineStyle(8);
    tDefinitionSpec dLake = _Definition(3, 100);
    dLake.area = lake;
    tDefinitionSpec dPark = _Definition(3, 110);
    dPark.area = park;
    tDefinitionSpec dMain = _Definition(2, 210);
    dMain.line = main;
    tDefinitionSpec dMinor = _Definition(2, 200);
    dMinor.line = minor;
    tMapFileSpec spec = _Map({dLake, dPark, dMain, dMinor});
    const std::vector<tSpecPoint> shore = {{2000, 13000}, {5000, -2000}, {4000, 1500},
                                           {1000, 5000},  {-4000, 3000}, {-6000, -7500}};
    spec.regions = {
        _Region({_E(0, _Area(lake, "Lake", {shore, _Square(6000, 16000, 1500)})),
                 _E(1, _Area(park, "Park", {_Square(11000, 3000, 4000)})),
                 _E(3, _Line(minor, {9000, 0}, {{0, 24000}})),
                 _E(3, _Line(minor, {12000, 12000}, {{3000, 6000}, {1000, 6000}})),
                 _E(2, _Line(main, {0, 9000}, {{6000, 1000}, {6000, 3000}, {6000, -1000}}))},
                {{100, 1}, {110, 1}, {200, 1}, {210, 1}})};
    return spec;
}

std::vector<uint8_t> _ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(LayerPassesTest, GoldenPicturesAtThreeScalesAndTwoRotations) {
    Load({_GoldenMap()});
    const struct {
        const char* name;
        int16_t rotation;
        int32_t northSpan;
    } cases[] = {{"map_24km", 0, 24000},
                 {"map_12km", 0, 12000},
                 {"map_48km", 0, 48000},
                 {"map_24km_rotated_30", 30, 24000},
                 {"map_24km_rotated_90", 90, 24000}};
    for (const auto& c : cases) {
        Job(c.rotation, c.northSpan).ResetView();
        for (const int16_t layer : {100, 110, 200, 210}) Layer(layer);
        std::string picture = "P5\n180 240\n15\n";
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 180; ++x) picture += static_cast<char>(Pixel(x, y));
        const std::string path = std::string(MAP_GOLDEN_DIR) + "/" + c.name + ".pgm";
        if (std::getenv("UPDATE_GOLDENS")) {
            std::ofstream(path, std::ios::binary) << picture;
        } else {
            const std::vector<uint8_t> golden = _ReadFile(path);
            EXPECT_TRUE(golden == std::vector<uint8_t>(picture.begin(), picture.end())) << c.name;
        }
        mJob = nullptr;
    }
}

TEST_F(LayerPassesTest, CellsPastTheKeptWindowBudgetDrawTheSamePicture) {
    // The later layers start in the stream windows the earlier ones kept in the cells; with the
    // view's budget used up, every cell is read from the device again, to the same picture.
    Load({_GoldenMap()});
    const std::vector<uint8_t> golden = _ReadFile(std::string(MAP_GOLDEN_DIR) + "/map_24km.pgm");
    for (const bool budgetUsedUp : {false, true}) {
        Job(0, 24000).ResetView();
        EXPECT_TRUE(MapDatabase().TakeKeptWindow(mJob->mViewIndex));  // a new view counts afresh
        if (budgetUsedUp)
            while (MapDatabase().TakeKeptWindow(mJob->mViewIndex)) {
            }
        for (const int16_t layer : {100, 110, 200, 210}) Layer(layer);
        std::string picture = "P5\n180 240\n15\n";
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 180; ++x) picture += static_cast<char>(Pixel(x, y));
        EXPECT_TRUE(golden == std::vector<uint8_t>(picture.begin(), picture.end()))
            << (budgetUsedUp ? "budget used up" : "budget free");
        mJob = nullptr;
    }
}

// ---- The border sweep ---------------------------------------------------------------------------

TEST_F(LayerPassesTest, TheSweepFromKeptBordersDrawsWhatAWalkOfTheBlocksDraws) {
    // Layer 100 in two passes: an outline drawn at once before any batch opens, filled areas
    // with thin and wide borders (one area of two rings, one of which leaves the view; one of
    // a ring with sub-pixel steps and a ring broken by a zero delta), an area of another pass
    // count, and a fill without a border. Layers 110, 200 and 210: the
    // golden map's lake, park and roads.
    const tAreaStyleSpec outline = _AreaStyle(255, 0xFFFFFFFF, 1);
    const tAreaStyleSpec thin = _AreaStyle(3, 0xFFFFFFFF, 1);
    const tAreaStyleSpec wide = _AreaStyle(5, 0xFFFFFFFF, 5);
    const tAreaStyleSpec plain = _AreaStyle(9, 0xFFFFFFFF, 0);
    tDefinitionSpec dOutline = _Definition(3, 100, 2);
    dOutline.area = outline;
    tDefinitionSpec dThin = _Definition(3, 100, 2);
    dThin.area = thin;
    tDefinitionSpec dWide = _Definition(3, 100, 1);
    dWide.area = wide;
    tDefinitionSpec dPlain = _Definition(3, 100, 2);
    dPlain.area = plain;
    tMapFileSpec spec = _GoldenMap();
    for (const tDefinitionSpec& d : {dOutline, dThin, dWide, dPlain})
        spec.definitions.push_back(DefinitionResource(d, 6));
    const uint32_t first = 4;  // after the golden map's four definitions
    std::vector<tEntrySpec>& cell = spec.regions[0].grid.cells[0];
    cell.insert(cell.begin(),
                {_E(first, _Area(outline, "O", {_Square(500, 500, 2000)})),
                 _E(first + 1, _Area(thin, "T", {_Square(3000, 3000, 2000),
                                                  _Square(16000, 20000, 5000)})),
                 _E(first + 2, _Area(wide, "W", {_Square(7000, 18000, 3000)})),
                 _E(first + 1, _Area(thin, "U", {_Square(12000, 14000, 2500)})),
                 _E(first + 1, _Area(thin, "S",
                                     {{{6000, 12000}, {1500, 0}, {3, 2}, {4, 1}, {0, 1500},
                                       {-1507, 0}, {0, -1503}},
                                      {{9000, 4000}, {1500, 0}, {0, 0}, {0, 1500}, {3, 2},
                                       {-1503, 0}, {0, 0}, {0, -1502}}})),
                 _E(first + 3, _Area(plain, "P", {_Square(9000, 9000, 2000)}))});
    spec.regions[0].layerTables[0].rows = {{100, 2}, {110, 1}, {200, 1}, {210, 1}};
    Load({spec});
    const struct {
        int16_t rotation;
        int32_t northSpan;
    } views[] = {{0, 24000}, {30, 24000}, {0, 12000}, {90, 48000}};
    for (const auto& v : views) {
        std::vector<std::string> events[2];
        std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>>
            lines[2];
        std::string pictures[2];
        for (int walked = 0; walked < 2; ++walked) {
            Job(v.rotation, v.northSpan).ResetView();
            if (walked) mJob->mKeptBorderLimit = 0;
            mRecorder = tRecorder();
            for (const int16_t layer : {100, 110, 200, 210}) {
                Layer(layer);
                if (layer == 100) {
                    EXPECT_EQ(mJob->mKeptBordersLost, walked) << v.rotation;
                }
            }
            events[walked] = mRecorder.events;
            for (const tRecorder::tLine& l : mRecorder.lines)
                lines[walked].emplace_back(l.x1, l.y1, l.x2, l.y2, l.style, l.width, l.colour);
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 180; ++x) pictures[walked] += static_cast<char>(Pixel(x, y));
            mJob = nullptr;
        }
        EXPECT_GT(lines[0].size(), 20u);
        EXPECT_EQ(events[0], events[1]) << v.rotation << " " << v.northSpan;
        EXPECT_EQ(lines[0], lines[1]) << v.rotation << " " << v.northSpan;
        EXPECT_TRUE(pictures[0] == pictures[1]) << v.rotation << " " << v.northSpan;
    }
}

// The point renderer and the deferred points on writer-made maps: a recorder on the job sees
// the symbols, texts and station values drawn; search and pick jobs are put into search mode
// directly and walk the view's regions.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "gps/server/GpsServer.h"
#include "graphics/engine/GraphicsFixture.h"
#include "kernel/memory/HandlePool.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/draw/MapDrawTrace.h"
#include "map/search/CurrentStationItem.h"
#include "map/search/MapDetailItem.h"
#include "map/search/TideStationItem.h"
#include "map/stations/StationPredictorLinks.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int16_t kView = 2;
// Paired with a lower limit of 0.0 in definitions, bands and the layer table, so that these limits
// shut nothing out in the tests.
constexpr double kHuge = 1000000.0;
// These three bits go into a style's feature tag through _PointStyle and turn its points into
// exits, tide stations or current stations.
constexpr uint32_t kExit = 0x0100;
constexpr uint32_t kTide = 0x2000;
constexpr uint32_t kCurrent = 0x4000;

std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// Hangs on the job as its trace and copies the arguments of symbol, text and station-value calls
// in the order they come, so tests can index them by drawing order. A station that shows its value
// instead of a symbol lands in values and leaves symbols empty.
struct tRecorder : tMapDrawTrace {
    struct tSymbolAt {
        int32_t x, y, set, symbol;
    };
    struct tTextAt {
        int32_t x, y;
        std::string text;
        int32_t angle;
    };
    struct tValueAt {
        int32_t x, y, kind;
        double value, second;
    };
    std::vector<tSymbolAt> symbols;
    std::vector<tTextAt> texts;
    std::vector<tValueAt> values;

    void Line(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void BeginBatch(int32_t, int32_t) override {}
    void EndBatch() override {}
    void StartContour() override {}
    void Vertex(int32_t, int32_t) override {}
    void Mark(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void Symbol(int32_t x, int32_t y, int32_t set, int32_t symbol) override {
        symbols.push_back({x, y, set, symbol});
    }
    void Text(int32_t x, int32_t y, const tString& text, int32_t angle) override {
        texts.push_back({x, y, _Text(text), angle});
    }
    void StationValue(int32_t x, int32_t y, int32_t kind, double value, double second) override {
        values.push_back({x, y, kind, value, second});
    }
};

// A predictor with fixed events that counts its calls and keeps the time it was asked for.
struct tFixedPredictor : tStationPredictorLinks {
    // Counts tide and current calls together, so two stations drawn once give 2 and a skipped
    // station shows as a missing call.
    int32_t calls = 0;
    tDateTime time;
    bool PredictTideNow(const tTideHeaderRecord&, const tTideConstantsRecord&,
                        const tYearFactorsRecord*, const tDateTime& at, tTideEvent* present,
                        tTideEvent* high, tTideEvent* low) override {
        ++calls;
        time = at;
        *present = tTideEvent{tTideEvent::kRising, 1.5f, 0};
        *high = tTideEvent{tTideEvent::kHighWater, 2.0f, 3600};
        *low = tTideEvent{tTideEvent::kLowWater, 0.5f, -3600};
        // True reports a prediction. The rising 1.5 lies between the low 0.5 at -3600 and the high
        // 2.0 at 3600, and 1.5 is the value the drawing test looks for.
        return true;
    }
    bool PredictCurrentNow(const tCurrentHeaderRecord&, const tCurrentConstantsRecord&,
                           const tYearFactorsRecord*, const tDateTime& at,
                           tCurrentEvent* event) override {
        ++calls;
        time = at;
        event->mSpeed = 2.5;
        event->mDirection = 90.0;
        return true;
    }
};

// ---- Map pieces -------------------------------------------------------------------------

// A point style whose feature records carry their label and one point (with signed bytes
// when angles is set); the band draws names (font size 8) with the default symbol given
// (-1: none).
tPointStyleSpec _PointStyle(uint32_t recordTag = 0, int32_t defaultSymbol = -1,
                            bool angles = false) {
    tPointStyleSpec style;
    // The record tag adds its kind bit to the bits for label and geometry. _Point writes its
    // records with this same tag, so style and records agree on the layout.
    style.mFeatureTag = 0x0001 | 0x0010 | recordTag;
    style.mTag = 0x0004 | 0x0008;
    tPointBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x04 | 0x20;
    band.record.bytes[0] = 0x01;  // text wanted
    band.record.bytes[3] = 8;
    // Without the tag bit the band has no default symbol. Negative numbers are kept out because -1
    // cast to uint16_t would be written as symbol 65535.
    if (defaultSymbol >= 0) {
        band.record.mTag |= 0x02;
        band.record.defaultSymbol = static_cast<uint16_t>(defaultSymbol);
    }
    style.bands.push_back(band);
    // Bit 0x04 announces the signed bytes that hold the angle. _Point fills them in either way,
    // and builds the record's format from this tag.
    style.geometryStyle.mFeatureTag = 0x01 | (angles ? 0x04 : 0);
    style.geometryStyle.mTag = 0x10;
    // Coordinates are multiplied by this factor, so 1 leaves the spec points as they stand;
    // HugeScaledCoordinatesStayInsideTheWorld raises it to 65535.
    style.geometryStyle.valueWord = 1;
    return style;
}

// A point feature record at (easting, northing).
std::vector<uint8_t> _Point(const tPointStyleSpec& style, const std::string& name,
                            tSpecPoint at, int8_t angle = 0, uint32_t station = 0) {
    // The style doubles as the record's template: the copy takes label, geometry and station, then
    // goes out as raw bytes for one grid entry. Pass the style that the entry's definition was
    // made from, because the format and the writer's tag are both read from it.
    tPointStyleSpec record = style;
    record.label = name;
    record.format = style.geometryStyle.mFeatureTag | kWriterLoaded;
    record.geometry.points = {at};
    record.geometry.signedBytes = {angle};
    record.tideStation = station;
    record.currentStation = station;
    tMapBytes out;
    WriteFeatureRecord(out, record, style.mFeatureTag);
    return out.mBytes;
}

// The default layer 300 is shared with _Region and Layer; a definition put on another layer needs
// the same number in both to be drawn.
tDefinitionSpec _Definition(const tPointStyleSpec& style, uint16_t layer = 300) {
    tDefinitionSpec d;
    d.type = 1;
    d.name = "Points";
    d.upperLimit = kHuge;
    d.lowerLimit = 0.0;
    d.layer = layer;
    d.lowestLayer = layer;
    d.passCount = 1;
    d.flags = 0x02;  // searchable
    d.point = style;
    return d;
}

tEntrySpec _E(uint32_t definition, std::vector<uint8_t> data) {
    tEntrySpec e;
    e.definition = definition;
    e.data = std::move(data);
    return e;
}

// One grid cell of 18000 by 24000 covers the whole default view, and all entries share it, so they
// come up in list order. The smaller views of the station tests start at the same corner (0, 0)
// and fall inside it too.
tMapIndexEntrySpec _Region(std::vector<tEntrySpec> entries, uint16_t layer = 300) {
    tMapIndexEntrySpec region;
    region.flags = 1;
    region.level = 1;
    region.firstCorner = {0, 0};
    region.secondCorner = {18000, 24000};
    region.resolution = 1;
    region.name = "Region";
    region.layerTables = {tLayerTableSpec{kHuge, kHuge, 0.0, 0.0, {{layer, 1}}}};
    region.grid.origin = {0, 0};
    region.grid.cellSize = {18000, 24000};
    region.grid.columns = 1;
    region.grid.rows = 1;
    region.grid.cells = {std::move(entries)};
    return region;
}

// A version-7 map (it may carry stations) with the definitions and one region.
tMapFileSpec _Map(const std::vector<tDefinitionSpec>& definitions,
                  std::vector<tEntrySpec> entries) {
    tMapFileSpec spec = SampleMapSpec(7);
    spec.notices.clear();
    spec.definitions.clear();
    for (const tDefinitionSpec& d : definitions) spec.definitions.push_back(DefinitionResource(d, 7));
    spec.categories.clear();
    spec.regions = {_Region(std::move(entries))};
    return spec;
}

// One tide and one current station (number 0 each).
tStationSectionSpec _Stations() {
    tStationSectionSpec stations;
    stations.tideHeaders = {tTideHeaderSpec{}.Encode()};
    tTideConstantsSpec tide;
    tide.pairs = {{1.0, 0.5}};
    stations.tideConstants = {tide.Encode()};
    stations.currentHeaders = {tCurrentHeaderSpec{}.Encode()};
    tCurrentConstantsSpec current;
    current.pairs = {{1.0, 0.5}};
    stations.currentConstants = {current.Encode()};
    return stations;
}

// ---- The fixture ----------------------------------------------------------------------------

class PointFeaturesTest : public tGraphicsTest {
protected:
    void TearDown() override {
        // The predictor may be a local of the test that has just ended, so its pointer is
        // withdrawn first. The catalogue is then emptied inside one exclusive section, and the
        // job, the surface and the rig's maps follow.
        RegisterStationPredictorLinks(nullptr);
        MapDatabase().ClearPlacedLabels();
        {
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            MapDatabase().SetRegions(kView, 0, tRefArray<tMapRegion>());
            MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
            MapDatabase().ScanLayers();
            MapDatabase().SetCategoryOutputsForTests(tRefArray<tRefArray<uint8_t>>());
        }
        mJob = nullptr;
        mSurface = tSurfaceHandle();
        mRig.ClearMaps();
        tGraphicsTest::TearDown();
    }

    // Opens the map as the catalogue's only map; every definition shown unless hidden.
    void Load(const tMapFileSpec& spec, uint8_t output = 3) {
        {
            // Load can run again within one test, as the band-offset test does: the old map leaves
            // the catalogue before the rig drops it, and the new one goes in under a second
            // section.
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        }
        mRig.ClearMaps();
        tRefPtr<tQV7Library> map = mRig.Open(WriteMapFile(spec));
        ASSERT_TRUE(map && map->IsUsable());
        // Has to equal the map's slot in the array below.
        map->SetMapIndex(0);
        auto maps = tRefArray<tRefPtr<tQV7Library>>::Make(1);
        maps[0] = map;
        auto outputs = tRefArray<tRefArray<uint8_t>>::Make(1);
        auto bytes = tRefArray<uint8_t>::Make(map->DefinitionCount());
        // One byte per definition: 3 shows it, 2 hides it, which is what the hidden-category test
        // passes.
        for (int16_t d = 0; d < map->DefinitionCount(); ++d) bytes[d] = output;
        outputs[0] = bytes;
        tMapExclusiveSection section(MapDatabase().ViewMutexes());
        MapDatabase().ReplaceMaps(1, maps);
        // Comes after ReplaceMaps so that the layers are those of the new map.
        MapDatabase().ScanLayers();
        MapDatabase().SetCategoryOutputsForTests(outputs);
        // Definition numbers start at 0 again in each map, so definitions cached from the map
        // before could be taken for the new ones.
        tQV7Library::ForgetCachedDefinitions();
        mMap = map;
    }

    // A job on the 180 × 240 test view; northSpan metres over 240 pixels (100 m per pixel by
    // default), its regions selected.
    tMapDrawJob& Job(int16_t rotation = 0, int32_t northSpan = 24000) {
        // Each call starts over with a blank surface and a new job, so search and perspective
        // settings are made on the returned reference, which is good until the next call. The east
        // span is three quarters of the north span, as 180 is of 240, which gives both axes one
        // scale: 24000 / 240 and 18000 / 180 are both 100.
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
        // The trace is a pointer to the fixture's recorder. The recorder is cleared in place,
        // which keeps the pointer valid, and after ResetView, so that the lists start empty for
        // the drawing.
        mJob->mTrace = &mRecorder;
        mJob->ResetView();
        mRecorder = tRecorder();
        return *mJob;
    }

    // Draws on the job made last; marked items and the perspective setting have to be in place
    // before this call.
    void Layer(int16_t layer = 300) {
        mJob->mLayer = layer;
        mJob->DrawLayer();
    }

    // A search-mode walk over the view's regions.
    void Walk() {
        // The walk takes its question from fields set beforehand, mSearchPoint and mMatchText for
        // a named search or mPickPoint and mBestPointDistance for a pick, and leaves its answer in
        // mFound and mResult.
        mJob->mSearchMode = 1;
        mJob->mPassCounter = 255;
        mJob->RunLayerPass();
    }

    // Turns a symbol number as written in the map into the index the job draws with; -1 means that
    // there is none.
    int16_t Symbol(uint16_t raw) const {
        return mMap->MapFeatureIndex(static_cast<int16_t>(raw), 0);
    }

    tMapFileRig mRig;
    tRefPtr<tQV7Library> mMap;
    tRefPtr<tMapDrawJob> mJob;
    tSurfaceHandle mSurface;
    tRecorder mRecorder;
};

}  // namespace

// ---- Drawing ----------------------------------------------------------------------------------

TEST_F(PointFeaturesTest, APointDrawsItsSymbolAndName) {
    const tPointStyleSpec style = _PointStyle(0, 0);
    Load(_Map({_Definition(style)}, {_E(0, _Point(style, "Harbour", {9000, 12000}))}));
    // Were the symbol missing, Symbol would give -1 and the comparison further down would prove
    // nothing.
    ASSERT_NE(Symbol(0), -1);
    Job();
    Layer();
    ASSERT_EQ(mRecorder.symbols.size(), 1u);
    // 9000 / 100 is column 90. Northings count up from the bottom row 239, so 12000 / 100 = 120
    // gives row 119; one pixel is allowed for rounding.
    EXPECT_NEAR(mRecorder.symbols[0].x, 90, 1);
    EXPECT_NEAR(mRecorder.symbols[0].y, 119, 1);
    EXPECT_EQ(mRecorder.symbols[0].symbol, Symbol(0));
    ASSERT_EQ(mRecorder.texts.size(), 1u);
    EXPECT_EQ(mRecorder.texts[0].text, "Harbour");
}

TEST_F(PointFeaturesTest, APointWithoutSymbolOrDefaultDrawsOnlyItsName) {
    const tPointStyleSpec style = _PointStyle();
    Load(_Map({_Definition(style)}, {_E(0, _Point(style, "Cove", {9000, 12000}))}));
    Job();
    Layer();
    EXPECT_TRUE(mRecorder.symbols.empty());
    ASSERT_EQ(mRecorder.texts.size(), 1u);
    EXPECT_EQ(mRecorder.texts[0].text, "Cove");
}

TEST_F(PointFeaturesTest, APointAtAMarkedItemWithItsNameIsLeftToTheMarkedLayer) {
    const tPointStyleSpec style = _PointStyle();
    Load(_Map({_Definition(style)}, {_E(0, _Point(style, "Cove", {9000, 12000}))}));
    const struct {
        const char* marked;
        size_t drawn;
    } cases[] = {{"Cove", 0}, {"Bay", 1}};
    for (const auto& c : cases) {
        tRefPtr<tMapDetailItem> item = MakeRef<tMapDetailItem>(tMapItem::kPoint);
        item->mName = tString(c.marked);
        // The same place as the point, since tMercatorPoint takes the northing first and
        // tSpecPoint the easting. Both cases share the position, so the name alone decides: Cove
        // keeps the point from being drawn, Bay does not.
        item->mPosition = tMercatorPoint(12000, 9000);
        tCountedHandle handle;
        HandlePool().CreateHandle(tRefPtr<tObject>(item.Get()), &handle);
        auto items = tRefArray<tCountedHandle>::Make(1);
        items[0] = handle;
        // The job is made before the items are selected, because Job replaces the old job and its
        // marked items with it.
        tMapDrawJob& job = Job();
        job.SelectMarkedItems(1, items);
        Layer();
        EXPECT_EQ(mRecorder.texts.size(), c.drawn) << c.marked;
    }
}

TEST_F(PointFeaturesTest, InPerspectiveSymbolsAreQueuedEachWithItsLabel) {
    const tPointStyleSpec style = _PointStyle(0, 0);
    Load(_Map({_Definition(style)}, {_E(0, _Point(style, "North", {9000, 20000})),
                                      _E(0, _Point(style, "South", {9000, 4000}))}));
    tMapDrawJob& job = Job();
    job.mPerspective = 1;
    // The label list belongs to the database and not to the job, so labels left from earlier
    // drawing would spoil the count of 2.
    MapDatabase().ClearPlacedLabels();
    Layer();
    EXPECT_TRUE(mRecorder.symbols.empty());
    EXPECT_TRUE(mRecorder.texts.empty());
    tRefArray<tPlacedLabel> labels;
    ASSERT_EQ(MapDatabase().PlacedLabels(&labels), 2);
    const char* names[] = {"North", "South"};
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(labels[i].kind, tPlacedLabel::kQueuedSymbol);
        EXPECT_EQ(labels[i].symbol, Symbol(0));
        EXPECT_EQ(_Text(labels[i].text), names[i]);
        EXPECT_EQ(labels[i].angle, 0);
    }
    EXPECT_NEAR(labels[0].y, 239 - 200, 1);
}

TEST_F(PointFeaturesTest, PerPointAnglesTurnWithTheView) {
    const tPointStyleSpec style = _PointStyle(0, -1, true);
    Load(_Map({_Definition(style)}, {_E(0, _Point(style, "A", {9000, 12000}, 30)),
                                      _E(0, _Point(style, "B", {8000, 10000}, -45))}));
    for (const int16_t rotation : {0, 20}) {
        Job(rotation);
        Layer();
        ASSERT_EQ(mRecorder.texts.size(), 2u) << rotation;
        // The record's own angle and the view's rotation add up: 30 + 20 is 50 and -45 + 20 is
        // -25. The negative case shows that the byte is read as signed.
        EXPECT_EQ(mRecorder.texts[0].angle, 30 + rotation);
        EXPECT_EQ(mRecorder.texts[1].angle, -45 + rotation);
    }
}

TEST_F(PointFeaturesTest, StationsShowTheirValuesBelowTenMetresPerPixel) {
    const tPointStyleSpec tide = _PointStyle(kTide);
    const tPointStyleSpec current = _PointStyle(kCurrent);
    tMapFileSpec spec = _Map({_Definition(tide), _Definition(current)},
                             {_E(0, _Point(tide, "Tide", {900, 1200})),
                              _E(1, _Point(current, "Current", {600, 1000}))});
    spec.stations = _Stations();
    Load(spec);
    tFixedPredictor predictor;
    RegisterStationPredictorLinks(&predictor);
    const struct {
        int32_t northSpan;  // over 240 pixels
        bool values;
    } cases[] = {{2400, false}, {2160, true}};
    // 2400 / 240 is 10 and still draws symbols; 2160 / 240 is 9 and switches to values. The
    // smaller view is 1620 by 2160, and the stations at (900, 1200) and (600, 1000) remain inside
    // it.
    for (const auto& c : cases) {
        Job(0, c.northSpan);
        Layer();
        if (!c.values) {
            // Exactly 10.0 m per pixel: the symbols of symbol set 2.
            ASSERT_EQ(mRecorder.symbols.size(), 2u);
            EXPECT_EQ(mRecorder.symbols[0].set, 2);
            EXPECT_EQ(mRecorder.symbols[0].symbol, 25);
            EXPECT_EQ(mRecorder.symbols[1].symbol, 26);
            EXPECT_TRUE(mRecorder.values.empty());
            EXPECT_EQ(predictor.calls, 0);
            continue;
        }
        EXPECT_TRUE(mRecorder.symbols.empty());
        ASSERT_EQ(mRecorder.values.size(), 2u);
        EXPECT_EQ(mRecorder.values[0].kind, tMapItem::kTideStation);
        EXPECT_DOUBLE_EQ(mRecorder.values[0].value, 1.5);
        EXPECT_EQ(mRecorder.values[1].kind, tMapItem::kCurrentStation);
        EXPECT_DOUBLE_EQ(mRecorder.values[1].value, 2.5);
        EXPECT_DOUBLE_EQ(mRecorder.values[1].second, 90.0);
        EXPECT_EQ(predictor.calls, 2);
        // Local standard time: the daylight offset taken off the local time.
        EXPECT_EQ(predictor.time.ToSeconds(),
                  GpsServer().GetLocalTimeSeconds() - GpsServer().GetDaylightOffset());
        // The value text and the arrow reach the surface.
        const tRecorder::tValueAt& arrow = mRecorder.values[1];
        bool painted = false;
        // Looks through the 25 × 25 pixels round the current station's point; both loops stop at
        // the first pixel that is not blank.
        for (int32_t dy = -12; dy <= 12 && !painted; ++dy)
            for (int32_t dx = -12; dx <= 12 && !painted; ++dx)
                painted = Get(mSurface.Get(), arrow.x + dx, arrow.y + dy) != 0;
        EXPECT_TRUE(painted);
    }
}

TEST_F(PointFeaturesTest, AStationThatCannotBePredictedShowsNothing) {
    const tPointStyleSpec tide = _PointStyle(kTide);
    tMapFileSpec spec = _Map({_Definition(tide)}, {_E(0, _Point(tide, "Tide", {900, 1200})),
                                                    _E(0, _Point(tide, "Far", {600, 1000}, 0, 9))});
    spec.stations = _Stations();
    Load(spec);
    // No predictor registered: the predictions fail.
    Job(0, 2160);
    Layer();
    EXPECT_TRUE(mRecorder.symbols.empty());
    EXPECT_TRUE(mRecorder.values.empty());
    EXPECT_TRUE(mRecorder.texts.empty());
    // A station number beyond its table is not predicted even with a predictor.
    tFixedPredictor predictor;
    RegisterStationPredictorLinks(&predictor);
    Job(0, 2160);
    Layer();
    // The tables hold one station, number 0. Tide gets its value, while Far with number 9 is
    // dropped before the predictor is asked, hence one call for two points.
    EXPECT_EQ(mRecorder.values.size(), 1u);
    EXPECT_EQ(predictor.calls, 1);
}

// ---- Search and pick ----------------------------------------------------------------------------

TEST_F(PointFeaturesTest, ANamedSearchFindsAnExitByItsRouteText) {
    const tPointStyleSpec exit = _PointStyle(kExit);
    Load(_Map({_Definition(exit)}, {_E(0, _Point(exit, "12", {9000, 12000}))}));
    // The record's label is just 12, and the name compared is Exit 12. It may open the searched
    // text or follow a route that puts it at index 4 or 5; a route as short as "I-" does not
    // count.
    const struct {
        const char* text;
        int32_t northing;
        bool found;
    } cases[] = {
        {"Exit 12", 12000, true},
        {"I-95 Exit 12", 12000, true},
        {"I-9 Exit 12", 12000, true},   // the name at index 4
        {"I- Exit 12", 12000, false},   // at index 3
        {"I-95 Exit 13", 12000, false},
        {"Exit 12", 12001, false},      // one unit away
    };
    for (const auto& c : cases) {
        tMapDrawJob& job = Job();
        job.mNamedSearch = 1;
        // The position has to match to the unit: northing 12000 is found and 12001 is not, with
        // the same text.
        job.mSearchPoint = tMercatorPoint(c.northing, 9000);
        job.mMatchText = tString(c.text);
        job.mResult = MakeRef<tMapItem>(tMapItem::kEmpty);
        Walk();
        EXPECT_EQ(job.mFound != 0, c.found) << c.text;
        if (!c.found) continue;
        ASSERT_TRUE(job.mResult);
        EXPECT_EQ(job.mResult->mKind, tMapItem::kExit);
        EXPECT_EQ(_Text(job.mResult->mName), "Exit 12");
    }
}

TEST_F(PointFeaturesTest, OfTwoPickCandidatesAtOneDistanceTheLaterWins) {
    const tPointStyleSpec style = _PointStyle(0, 0);
    // 100 m per pixel: 4 pixels either side of the pick point.
    Load(_Map({_Definition(style)}, {_E(0, _Point(style, "West", {8600, 12000})),
                                      _E(0, _Point(style, "East", {9400, 12000}))}));
    tMapDrawJob& job = Job();
    const tPoint16 middle = job.mView.WorldToScreen(tMercatorPoint(12000, 9000));
    job.mPickPoint = middle;
    // Both candidates lie 400 / 100 = 4 pixels from the pick point, inside this starting bound.
    // East comes second in the cell, and an equal distance is enough to replace West.
    job.mBestPointDistance = 100;
    Walk();
    ASSERT_TRUE(job.mResult);
    EXPECT_EQ(job.mResult->mKind, tMapItem::kPoint);
    EXPECT_EQ(_Text(job.mResult->mName), "East");
    EXPECT_EQ(job.mFound, 1);
    const tMapDetailItem* detail = dynamic_cast<const tMapDetailItem*>(job.mResult.Get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->mPosition, tMercatorPoint(12000, 9400));
    EXPECT_EQ(detail->mSymbol, Symbol(0));
    EXPECT_EQ(detail->mSymbolSet, 7);
}

TEST_F(PointFeaturesTest, APlainPointDoesNotReplaceAStationFoundBefore) {
    const tPointStyleSpec style = _PointStyle();
    Load(_Map({_Definition(style)}, {_E(0, _Point(style, "Cove", {9000, 12000}))}));
    // The run without a station shows that the point can be picked at this distance. In the second
    // run the bound is still 100, so distance is not why the point loses; the station already in
    // mResult is.
    for (const bool stationFirst : {false, true}) {
        tMapDrawJob& job = Job();
        job.mPickPoint = job.mView.WorldToScreen(tMercatorPoint(12000, 9000));
        job.mBestPointDistance = 100;
        if (stationFirst) job.mResult = MakeRef<tTideStationItem>();
        Walk();
        ASSERT_TRUE(job.mResult);
        EXPECT_EQ(job.mResult->mKind, stationFirst ? tMapItem::kTideStation : tMapItem::kPoint);
    }
}

TEST_F(PointFeaturesTest, APickedTideStationIsTheResultWithItsEvents) {
    const tPointStyleSpec tide = _PointStyle(kTide);
    tMapFileSpec spec = _Map({_Definition(tide)}, {_E(0, _Point(tide, "Tide", {9000, 12000}))});
    spec.stations = _Stations();
    Load(spec);
    // Without a predictor the station is still picked, with its name and number, and its events
    // stay empty. mFresh is 1 in both runs, so it does not tell whether a prediction succeeded.
    for (const bool predicted : {false, true}) {
        tFixedPredictor predictor;
        RegisterStationPredictorLinks(predicted ? &predictor : nullptr);
        tMapDrawJob& job = Job();
        job.mPickPoint = job.mView.WorldToScreen(tMercatorPoint(12000, 9000));
        job.mBestPointDistance = 100;
        Walk();
        const tTideStationItem* item = dynamic_cast<const tTideStationItem*>(job.mResult.Get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(_Text(item->mName), "Tide");
        EXPECT_EQ(item->mStation, 0);
        EXPECT_EQ(item->mFresh, 1);
        EXPECT_EQ(item->mNow.mKind, predicted ? tTideEvent::kRising : tTideEvent::kEmpty);
        EXPECT_EQ(item->mHigh.mKind, predicted ? tTideEvent::kHighWater : tTideEvent::kEmpty);
        // The predictor lives for one turn of the loop, so its registration is taken back before
        // it goes.
        RegisterStationPredictorLinks(nullptr);
    }
}

// ---- Deferred points ----------------------------------------------------------------------------

TEST_F(PointFeaturesTest, AtMostThreeHundredDeferredPointsAreKeptAndDrawn) {
    const tPointStyleSpec style = _PointStyle();
    Load(_Map({_Definition(style)}, {}));
    tMapDrawJob& job = Job();
    // The points are alike in text and place, so the counts below also show that duplicates are
    // stored and drawn one by one and that overlapping labels are not thinned out.
    for (int32_t i = 0; i < 300; ++i)
        ASSERT_TRUE(job.AddDeferredPoint(tString("Main St"), 0, 0, 0, tPoint16{90, 120}, 0)) << i;
    // The call past the limit reports false and leaves the count as it was.
    EXPECT_FALSE(job.AddDeferredPoint(tString("Main St"), 0, 0, 0, tPoint16{90, 120}, 0));
    EXPECT_EQ(job.mDeferredCount, 300);
    // DrawDeferredPoints is called directly, outside a layer pass, so the pass counter is set by
    // hand to the 255 that _PointStyle gives its band.
    job.mPassCounter = 255;
    job.DrawDeferredPoints();
    EXPECT_EQ(mRecorder.symbols.size(), 300u);
    EXPECT_EQ(mRecorder.texts.size(), 300u);
}

TEST_F(PointFeaturesTest, AMarkWithASymbolIsLabelledLevelOneWithoutAlongTheLine) {
    const tPointStyleSpec style = _PointStyle();
    Load(_Map({_Definition(style)}, {}));
    tMapDrawJob& job = Job();
    // Both marks ask for an angle of 30. Elm has symbol 0 and its text comes out at 0; Oak has -1,
    // no symbol, and its text keeps the 30.
    job.AddDeferredPoint(tString("Elm"), 0, 0, 0, tPoint16{40, 50}, 30);
    job.AddDeferredPoint(tString("Oak"), -1, 0, 0, tPoint16{60, 70}, 30);
    job.mPassCounter = 255;
    job.DrawDeferredPoints();
    ASSERT_EQ(mRecorder.symbols.size(), 1u);
    EXPECT_EQ(mRecorder.symbols[0].symbol, Symbol(0));
    ASSERT_EQ(mRecorder.texts.size(), 2u);
    EXPECT_EQ(mRecorder.texts[0].text, "Elm");
    EXPECT_EQ(mRecorder.texts[0].angle, 0);
    EXPECT_EQ(mRecorder.texts[1].text, "Oak");
    EXPECT_EQ(mRecorder.texts[1].angle, 30);
}

TEST_F(PointFeaturesTest, DeferredPointsOfAHiddenCategoryDrawNothing) {
    const tPointStyleSpec style = _PointStyle(0, 0);
    // Output 2 hides the definition. The style has a default symbol, so neither that one nor the
    // mark's own symbol 0 may show.
    Load(_Map({_Definition(style)}, {}), 2);
    tMapDrawJob& job = Job();
    job.AddDeferredPoint(tString("Elm"), 0, 0, 0, tPoint16{40, 50}, 30);
    job.mPassCounter = 255;
    job.DrawDeferredPoints();
    EXPECT_TRUE(mRecorder.symbols.empty());
    EXPECT_TRUE(mRecorder.texts.empty());
}

TEST_F(PointFeaturesTest, InPerspectiveDeferredSymbolsGoToTheLabelList) {
    const tPointStyleSpec style = _PointStyle();
    Load(_Map({_Definition(style)}, {}));
    tMapDrawJob& job = Job();
    job.mPerspective = 1;
    MapDatabase().ClearPlacedLabels();
    job.AddDeferredPoint(tString("Elm"), 0, 0, 0, tPoint16{40, 50}, 30);
    job.mPassCounter = 255;
    job.DrawDeferredPoints();
    EXPECT_TRUE(mRecorder.symbols.empty());
    tRefArray<tPlacedLabel> labels;
    ASSERT_EQ(MapDatabase().PlacedLabels(&labels), 1);
    EXPECT_EQ(labels[0].kind, tPlacedLabel::kQueuedSymbol);
    // The entry carries the screen column given to AddDeferredPoint unchanged, with the name
    // beside its symbol.
    EXPECT_EQ(labels[0].x, 40);
    EXPECT_EQ(_Text(labels[0].text), "Elm");
}

// ---- Bands ------------------------------------------------------------------------------------

TEST_F(PointFeaturesTest, TheBandOffsetMovesThePointWorldOffsetFirst) {
    const struct {
        uint32_t tag;  // of the band's label record
        int32_t dx, dy;
    } cases[] = {
        {0, 0, 0},
        {0x040, 4, -2},          // pixel offset, dy counted upward
        {0x400, 5, -3},          // world offset at 100 m per pixel
        {0x040 | 0x400, 5, -3},  // the world offset wins
    };
    // Both offsets are written into the record in all four cases, and the tag bits decide which
    // one counts. The pixel offset {4, 2} goes 4 right and 2 up, so y falls by 2; the world offset
    // {500, 300} is 5 pixels right and 3 up. With both bits set the result is (5, -3), not the sum
    // (9, -5).
    for (const auto& c : cases) {
        tPointStyleSpec style = _PointStyle(0, 0);
        tLabelStyleSpec& record = style.bands[0].record;
        record.mTag |= c.tag;
        record.pixelOffset[0] = 4;
        record.pixelOffset[1] = 2;
        record.worldOffset = {500, 300};
        Load(_Map({_Definition(style)}, {_E(0, _Point(style, "P", {9000, 12000}))}));
        tMapDrawJob& job = Job();
        // The job's own transform gives the unshifted position, so the shift can be compared
        // exactly, without a pixel of slack.
        const tPoint16 at = job.mView.WorldToScreen(tMercatorPoint(12000, 9000));
        Layer();
        ASSERT_EQ(mRecorder.symbols.size(), 1u) << c.tag;
        EXPECT_EQ(mRecorder.symbols[0].x, at.mX + c.dx) << c.tag;
        EXPECT_EQ(mRecorder.symbols[0].y, at.mY + c.dy) << c.tag;
    }
}

TEST_F(PointFeaturesTest, PointsBelowTheBandsImportanceAreSkipped) {
    tPointStyleSpec style = _PointStyle();
    // This bit switches the band's minimum on, and the 0x08 added to the geometry tag gives each
    // record the byte it is compared with. Both have to be set before the lambda runs, as it reads
    // the style by reference.
    style.bands[0].record.mTag |= 0x01;
    style.bands[0].record.minimumImportance = 5;
    style.geometryStyle.mFeatureTag |= 0x08;
    auto point = [&](const std::string& name, tSpecPoint at, uint8_t importance) {
        tPointStyleSpec record = style;
        record.label = name;
        record.format = style.geometryStyle.mFeatureTag | kWriterLoaded;
        record.geometry.points = {at};
        record.geometry.bytes = {importance};
        tMapBytes out;
        WriteFeatureRecord(out, record, style.mFeatureTag);
        return out.mBytes;
    };
    Load(_Map({_Definition(style)}, {_E(0, point("Hamlet", {8000, 12000}, 4)),
                                      _E(0, point("Town", {9000, 12000}, 5)),
                                      _E(0, point("City", {10000, 12000}, 9))}));
    Job();
    Layer();
    // The minimum itself passes: 4 is below 5 and is skipped, 5 and 9 are drawn.
    ASSERT_EQ(mRecorder.texts.size(), 2u);
    EXPECT_EQ(mRecorder.texts[0].text, "Town");
    EXPECT_EQ(mRecorder.texts[1].text, "City");
}

// Map files are outside input: a scale factor times coordinates near the int32 limits must not
// overflow, and the easting is brought back into one turn.
TEST_F(PointFeaturesTest, HugeScaledCoordinatesStayInsideTheWorld) {
    tPointStyleSpec style = _PointStyle();
    // With an easting of 2000000000 the product is 131070000000000, far beyond int32, and the
    // northing runs equally far the other way.
    style.geometryStyle.valueWord = 65535;
    const tPointStyleSpec plain = _PointStyle();
    Load(_Map({_Definition(style), _Definition(plain)},
              {_E(0, _Point(style, "Far", {2000000000, -2000000000})),
               _E(1, _Point(plain, "Near", {9000, 12000}))}));
    tMapDrawJob& job = Job();
    job.mNamedSearch = 1;
    job.mMatchText = tString("Far");
    // Works out in 64 bits where the point should land: the remainder within one turn, moved down
    // by a turn when it passes kMaxX. The northing does not wrap and ends at INT32_MIN. A named
    // search needs the exact position, so finding the point proves both values.
    const int64_t x = (int64_t{2000000000} * 65535) % tMercatorPoint::kTurn;
    job.mSearchPoint = tMercatorPoint(INT32_MIN, static_cast<int32_t>(
                                                     x > tMercatorPoint::kMaxX
                                                         ? x - tMercatorPoint::kTurn
                                                         : x));
    Walk();
    EXPECT_EQ(job.mFound, 1);
    // A new job leaves search mode behind. The far point lies outside this view, so Near, with its
    // factor of 1, is the one name drawn.
    Job();
    Layer();
    ASSERT_EQ(mRecorder.texts.size(), 1u);
    EXPECT_EQ(mRecorder.texts[0].text, "Near");
}

TEST_F(PointFeaturesTest, AStationItemIsDrawnWithItsPresentValue) {
    Load(_Map({_Definition(_PointStyle())}, {}));
    tRefPtr<tTideStationItem> tide = MakeRef<tTideStationItem>();
    tide->mScreen = tPoint16{60, 100};
    tide->mNow = tTideEvent{tTideEvent::kRising, 1.5f, 0};
    tide->mHigh = tTideEvent{tTideEvent::kHighWater, 2.0f, 3600};
    tide->mLow = tTideEvent{tTideEvent::kLowWater, 0.5f, -3600};
    tRefPtr<tCurrentStationItem> current = MakeRef<tCurrentStationItem>();
    current->mScreen = tPoint16{60, 100};
    current->mCurrent.mSpeed = 2.5;
    current->mCurrent.mDirection = 45.0;
    // A chart's own stations are items of the same kinds with the same values.
    tRefPtr<tScreenItem> chartTide = MakeRef<tScreenItem>(tMapItem::kTideStation);
    chartTide->mScreen = tide->mScreen;
    chartTide->mNow = tide->mNow;
    chartTide->mHigh = tide->mHigh;
    chartTide->mLow = tide->mLow;
    tRefPtr<tScreenItem> chartCurrent = MakeRef<tScreenItem>(tMapItem::kCurrentStation);
    chartCurrent->mScreen = current->mScreen;
    chartCurrent->mCurrent = current->mCurrent;
    const tRefPtr<tObject> items[] = {tRefPtr<tObject>(tide.Get()), tRefPtr<tObject>(current.Get()),
                                      tRefPtr<tObject>(chartTide.Get()),
                                      tRefPtr<tObject>(chartCurrent.Get())};
    for (const tRefPtr<tObject>& item : items) {
        tCountedHandle handle;
        HandlePool().CreateHandle(item, &handle);
        tMapDrawJob& job = Job();
        // The point given here is an offset added to the item's mScreen: 60 + 10 and 100 + 5 give
        // (70, 105), the centre of the square counted below. The region has no entries, so painted
        // pixels come from the item.
        job.DrawItemAt(tPoint16{10, 5}, handle, false);
        int32_t painted = 0;
        for (int32_t dy = -12; dy <= 12; ++dy)
            for (int32_t dx = -12; dx <= 12; ++dx)
                if (Get(mSurface.Get(), 70 + dx, 105 + dy) != 0) ++painted;
        EXPECT_GT(painted, 0);
    }
}
TEST_F(PointFeaturesTest, ChartLabelsAndPortsAreDrawnByTheirSymbolWhereTheyWerePicked) {
    Load(_Map({_Definition(_PointStyle())}, {}));
    // A navigation-aid label (kind 4) and a port (kind 5); a chart object (kind 6) has no
    // point of its own to be drawn at.
    const struct {
        int32_t kind;
        tPoint16 screen;
        int32_t symbol;
        bool drawn;
    } cases[] = {
        {4, {30, 40}, 17, true},
        {5, {120, 200}, 0, true},
        {6, {50, 50}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        tRefPtr<tScreenItem> item = MakeRef<tScreenItem>(c.kind);
        item->mScreen = c.screen;
        item->mSymbolSet = 2;
        item->mSymbol = c.symbol;
        tCountedHandle handle;
        HandlePool().CreateHandle(tRefPtr<tObject>(item.Get()), &handle);
        tMapDrawJob& job = Job();
        // The symbol goes to the picked place plus the offset: (30, 40) becomes (40, 45) and (120,
        // 200) becomes (130, 205). The port's symbol 0 is a real symbol and not a sign for none.
        // Kind 6 has a place, a set and a symbol as well, so it is the kind that keeps it from
        // being drawn.
        job.DrawItemAt(tPoint16{10, 5}, handle, false);
        if (!c.drawn) {
            EXPECT_TRUE(mRecorder.symbols.empty());
            continue;
        }
        ASSERT_EQ(mRecorder.symbols.size(), 1u);
        const tRecorder::tSymbolAt& at = mRecorder.symbols[0];
        EXPECT_EQ(at.x, c.screen.mX + 10);
        EXPECT_EQ(at.y, c.screen.mY + 5);
        EXPECT_EQ(at.set, 2);
        EXPECT_EQ(at.symbol, c.symbol);
    }
}

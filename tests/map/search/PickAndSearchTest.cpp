// Object information, line picks and point searches on writer-made maps of known geometry: the
// operations are called as DataSearch calls them, under the view mutex or a map-list read
// section, and their results are read back from the items and the collector.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/geo/Position.h"
#include "base/text/Char16.h"
#include "graphics/engine/GraphicsFixture.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/tasks/KernelMutex.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapExclusiveSection.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/charts/ChartHostLinks.h"
#include "map/search/MapAreaItem.h"
#include "map/search/MapDetailItem.h"
#include "map/search/MapLineItem.h"
#include "map/search/MapSearchHooks.h"
#include "map/settings/MapSettingsRecords.h"
#include "support/MapFileWriter.h"
#include "support/MemorySettings.h"
#include "support/map/MapFileRig.h"

namespace {

constexpr int16_t kView = 2;
constexpr double kHuge = 1000000.0;
constexpr uint32_t kValueGroup = 0x0080;
constexpr uint32_t kPickableLine = 0x0400;
constexpr uint8_t kSearchable = 0x02;
constexpr uint8_t kPickable = 0x04;

std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// ---- Map pieces -------------------------------------------------------------------------

tPointStyleSpec _PointStyle(uint32_t recordTag = 0) {
    tPointStyleSpec style;
    style.mFeatureTag = 0x0001 | 0x0010 | recordTag;
    style.mTag = 0x0004 | 0x0008;
    tPointBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x04 | 0x20;
    band.record.bytes[0] = 0x01;
    band.record.bytes[3] = 8;
    style.bands.push_back(band);
    style.geometryStyle.mFeatureTag = 0x01;
    style.geometryStyle.mTag = 0x10;
    style.geometryStyle.valueWord = 1;
    return style;
}

// Point feature records named name at (easting, northing), one record per place.
std::vector<uint8_t> _Points(const tPointStyleSpec& style, const std::string& name,
                             const std::vector<tSpecPoint>& places) {
    tMapBytes out;
    for (const tSpecPoint& at : places) {
        tPointStyleSpec record = style;
        record.label = name;
        record.format = style.geometryStyle.mFeatureTag | kWriterLoaded;
        record.geometry.points = {at};
        record.geometry.signedBytes = {0};
        WriteFeatureRecord(out, record, style.mFeatureTag);
    }
    return out.mBytes;
}

std::vector<uint8_t> _Point(const tPointStyleSpec& style, const std::string& name, tSpecPoint at) {
    return _Points(style, name, {at});
}

tLineStyleSpec _LineStyle(uint8_t colour, uint32_t featureTag = 0) {
    tLineStyleSpec style;
    style.mFeatureTag = 0x0001 | 0x0020 | featureTag;  // name, compact geometry
    style.mTag = 0x0010 | 0x0020;
    tLineBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x002 | 0x010;
    band.record.width = 1;
    band.record.color = colour;
    style.bands.push_back(band);
    style.geometry.mFeatureTag = 0x0001;
    style.geometry.mTag = 0x10;
    style.geometry.valueWord = 1;
    return style;
}

// A compact line record named name from start (easting, northing) by the deltas.
std::vector<uint8_t> _Line(const tLineStyleSpec& style, const std::string& name, tSpecPoint start,
                           std::vector<std::pair<int16_t, int16_t>> deltas, uint32_t nameWord = 0) {
    tLineStyleSpec record = style;
    record.name = name;
    record.nameWord = nameWord;
    record.valueWord = 1;
    record.pointCount = static_cast<uint32_t>(deltas.size() + 1);
    record.geometry.point = start;
    record.deltas = std::move(deltas);
    tMapBytes out;
    WriteFeatureRecord(out, record, style.mFeatureTag);
    return out.mBytes;
}

// A value line (flag 0x08) in the plain geometry form.
tLineStyleSpec _ValueLineStyle() {
    tLineStyleSpec style;
    style.mFeatureTag = 0x0008;
    style.mTag = 0x0010 | 0x0400;
    style.valueWord = 1;
    style.bands = _LineStyle(1).bands;
    return style;
}

// One straight value line of metres from (easting, northing) by (de, dn).
std::vector<uint8_t> _ValueLine(const tLineStyleSpec& style, int16_t metres, tSpecPoint start,
                                int32_t de, int32_t dn) {
    tLineStyleSpec record = style;
    record.valueInteger = metres;
    tMapBytes out;
    WriteFeatureRecord(out, record, style.mFeatureTag);
    out.VarUInt(2).Point(start.x, start.y);
    out.U8(0x88).VarInt(de).VarInt(dn);
    return out.mBytes;
}

tAreaStyleSpec _AreaStyle(uint8_t colour) {
    tAreaStyleSpec style;
    style.mFeatureTag = 0x01 | 0x04;
    style.mTag = 0x02 | 0x04;  // bands, geometry
    tAreaBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.lowerLimit = 0.0;
    band.pass = 255;
    band.record.mTag = 0x01 | 0x04;
    band.record.color = colour;
    band.record.pattern = 0xFFFFFFFF;
    style.bands.push_back(band);
    style.geometry.mFeatureTag = 0x0001;
    style.geometry.mTag = 0x10;
    style.geometry.valueWord = 1;
    return style;
}

// A square area with its south-west corner at (e, n) and side a.
std::vector<uint8_t> _Square(const tAreaStyleSpec& style, const std::string& name, int32_t e,
                             int32_t n, int32_t a) {
    tAreaStyleSpec record = style;
    record.label = name;
    record.format = style.geometry.mFeatureTag | kWriterLoaded;
    tGeometrySpec ring;
    ring.points = {{e, n}, {a, 0}, {0, a}, {-a, 0}, {0, -a}};
    record.rings = {ring};
    tMapBytes out;
    WriteFeatureRecord(out, record, style.mFeatureTag);
    return out.mBytes;
}

tDefinitionSpec _Definition(uint16_t type, uint16_t layer, const std::string& name = "Kind",
                            uint8_t flags = kSearchable) {
    tDefinitionSpec d;
    d.type = type;
    d.name = name;
    d.upperLimit = kHuge;
    d.lowerLimit = 0.0;
    d.layer = layer;
    d.lowestLayer = layer;
    d.passCount = 1;
    d.flags = flags;
    return d;
}

tDefinitionSpec _PointDefinition(const tPointStyleSpec& style, uint16_t layer = 300,
                                 const std::string& name = "Points") {
    tDefinitionSpec d = _Definition(1, layer, name);
    d.point = style;
    return d;
}

tDefinitionSpec _LineDefinition(const tLineStyleSpec& style, uint16_t layer = 200,
                                uint8_t flags = kSearchable) {
    tDefinitionSpec d = _Definition(2, layer, "Lines", flags);
    d.line = style;
    return d;
}

tDefinitionSpec _AreaDefinition(const tAreaStyleSpec& style, uint16_t layer) {
    tDefinitionSpec d = _Definition(3, layer, "Areas");
    d.area = style;
    return d;
}

tEntrySpec _E(uint32_t definition, std::vector<uint8_t> data) {
    tEntrySpec e;
    e.definition = definition;
    e.data = std::move(data);
    return e;
}

tEntrySpec _Nested(uint32_t definition, std::shared_ptr<tBlockGridSpec> grid) {
    tEntrySpec e;
    e.definition = definition;
    e.nested = std::move(grid);
    return e;
}

// A region over (e0, n0)..(e1, n1) in one cell holding the entries.
tMapIndexEntrySpec _Region(std::vector<tEntrySpec> entries, uint8_t level = 1,
                           tSpecPoint first = {0, 0}, tSpecPoint second = {18000, 24000}) {
    tMapIndexEntrySpec region;
    region.flags = 1;
    region.level = level;
    region.firstCorner = first;
    region.secondCorner = second;
    region.resolution = 1;
    region.name = "Region";
    region.layerTables = {tLayerTableSpec{kHuge, kHuge, 0.0, 0.0, {{100, 1}, {200, 1}, {300, 1}}}};
    region.grid.origin = first;
    region.grid.cellSize = {second.x - first.x, second.y - first.y};
    region.grid.columns = 1;
    region.grid.rows = 1;
    region.grid.cells = {std::move(entries)};
    return region;
}

tMapFileSpec _Map(const std::vector<tDefinitionSpec>& definitions,
                  std::vector<tMapIndexEntrySpec> regions, tSpecPoint first = {0, 0},
                  tSpecPoint second = {100000, 100000}) {
    tMapFileSpec spec = SampleMapSpec(6);
    spec.notices.clear();
    spec.definitions.clear();
    for (const tDefinitionSpec& d : definitions)
        spec.definitions.push_back(DefinitionResource(d, 6));
    spec.categories.clear();
    spec.regions = std::move(regions);
    spec.firstCorner = first;
    spec.secondCorner = second;
    return spec;
}

// ---- The collecting fake ------------------------------------------------------------------------

struct tCollected {
    std::string name;
    tMercatorPoint position;
    int64_t stepSpan;  // the east-west width of the step's box
};

struct tCollector {
    tMapDrawJob* job = nullptr;
    double limit = 100000.0;        // the answer
    double limitAfterFirst = -1.0;  // when not negative, the answer from the first item on
    bool cancelOnFirst = false;     // another task sets the cancel flag at the first item
    std::vector<tCollected> items;

    static double Collect(void* context, const tRefPtr<tMapItem>& item) {
        tCollector& self = *static_cast<tCollector*>(context);
        const auto* detail = dynamic_cast<const tMapDetailItem*>(item.Get());
        self.items.push_back({_Text(item->mName), detail ? detail->mPosition : tMercatorPoint(),
                              self.job->mSearchBox.mSpanX});
        if (self.cancelOnFirst) std::thread([] { NearestCancelled() = 1; }).join();
        return self.limitAfterFirst >= 0.0 ? self.limitAfterFirst : self.limit;
    }
};

// ---- The fixture ----------------------------------------------------------------------------

class PickAndSearchTest : public tGraphicsTest {
protected:
    void TearDown() override {
        SetMapSearchHooks(nullptr);
        MapQueryCancelled() = 0;
        NearestCancelled() = 0;
        {
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            MapDatabase().SetMarkedItems(0, tRefArray<tCountedHandle>());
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

    // Opens the maps as the catalogue, every definition shown and known.
    void Load(const std::vector<tMapFileSpec>& specs) {
        {
            tMapExclusiveSection section(MapDatabase().ViewMutexes());
            MapDatabase().ReplaceMaps(0, tRefArray<tRefPtr<tQV7Library>>());
        }
        mRig.ClearMaps();
        auto maps = tRefArray<tRefPtr<tQV7Library>>::Make(static_cast<int32_t>(specs.size()));
        auto outputs = tRefArray<tRefArray<uint8_t>>::Make(static_cast<int32_t>(specs.size()));
        for (size_t m = 0; m < specs.size(); ++m) {
            tRefPtr<tQV7Library> map = mRig.Open(WriteMapFile(specs[m]));
            ASSERT_TRUE(map && map->IsUsable()) << m;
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
        tQV7Library::ForgetCachedDefinitions();
    }

    // A job on the view's 24 km × 18 km picture (100 m per pixel) after its layer 0, with the
    // altitude unit given.
    tMapDrawJob& Job(int32_t altitudeUnit = 0) {
        mSurface = Make({180, 240});
        mJob = MakeRef<tMapDrawJob>();
        mJob->mViewIndex = kView;
        mJob->mContext.AttachSurface(mSurface);
        mJob->mView =
            tMapView(tMercatorPoint(0, 0), tMercatorPoint(24000, 18000), tPoint16{180, 240}, 0,
                     tMercatorPoint(12000, 9000), 1.0f, false, tPoint16{});
        {
            tMutexLock lock(*MapDatabase().ViewMutexes()[kView]);
            mJob->ResetView();
        }
        mJob->mUnitsLoaded = 1;
        mJob->mUnits[2] = altitudeUnit;
        return *mJob;
    }

    struct tInfo {
        uint8_t found = 0;
        tCountedHandle item;
        tString name;
        tString second;
        tString valueText;
        int32_t kind = 0;
        int32_t value = 0;
    };

    // Object information at a world point (northing, easting) with radii of 5 pixels.
    tInfo InfoAt(tMapDrawJob& job, int32_t northing, int32_t easting, int16_t radius = 5,
                 tPoint16 symbolOffset = {0, 0}) {
        tInfo info;
        tMutexLock lock(*MapDatabase().ViewMutexes()[kView]);
        job.GetObjectInfoAt(tMercatorPoint(northing, easting), symbolOffset, radius, radius,
                            &info.found, &info.item, &info.name, &info.second, &info.valueText,
                            &info.kind, &info.value);
        return info;
    }

    bool NamedAt(int32_t northing, int32_t easting, const char* name) {
        tMapDrawJob& job = Job();
        uint8_t found = 0;
        tCountedHandle item;
        tMapListReadGuard read;
        job.FindNamedNear(tMercatorPoint(northing, easting), tString(name), &found, &item);
        EXPECT_EQ(item.Object() != nullptr, found != 0) << name;
        if (found) {
            const auto* detail = dynamic_cast<const tMapDetailItem*>(item.Object());
            EXPECT_TRUE(detail && _Text(detail->mName) == name) << name;
        }
        return found != 0;
    }

    tMapFileRig mRig;
    tRefPtr<tMapDrawJob> mJob;
    tSurfaceHandle mSurface;
};

}  // namespace

// ---- Object information -------------------------------------------------------------------------

TEST_F(PickAndSearchTest, PointsWinOverOrdinaryLinesAndPickableLinesOverPoints) {
    const tPointStyleSpec point = _PointStyle();
    const tLineStyleSpec road = _LineStyle(12);
    const tLineStyleSpec pickable = _LineStyle(13, kPickableLine);
    const auto pointEntry = [&] { return _E(0, _Point(point, "Well", {9000, 12000})); };
    // Both lines run through the pick point.
    const auto roadEntry = [&] { return _E(1, _Line(road, "Road", {8000, 12000}, {{2000, 0}})); };
    const auto pickableEntry = [&] {
        return _E(2, _Line(pickable, "Ferry", {8000, 12000}, {{2000, 0}}));
    };
    const struct {
        const char* order;
        std::vector<tEntrySpec> entries;
        int32_t kind;
        const char* name;
    } cases[] = {
        {"point, line", {pointEntry(), roadEntry()}, tMapItem::kPoint, "Well"},
        {"line, point", {roadEntry(), pointEntry()}, tMapItem::kPoint, "Well"},
        {"point, pickable line", {pointEntry(), pickableEntry()}, tMapItem::kLine, "Ferry"},
        {"line alone", {roadEntry()}, tMapItem::kLine, "Road"},
    };
    for (const auto& c : cases) {
        Load({_Map({_PointDefinition(point), _LineDefinition(road), _LineDefinition(pickable)},
                   {_Region(c.entries)})});
        tMapDrawJob& job = Job();
        const tInfo info = InfoAt(job, 12000, 9000);
        ASSERT_EQ(info.found, 1) << c.order;
        EXPECT_EQ(info.kind, c.kind) << c.order;
        EXPECT_EQ(_Text(info.name), c.name) << c.order;
        ASSERT_NE(info.item.Object(), nullptr) << c.order;
        EXPECT_EQ(info.item.Object(), job.mResult.Get()) << c.order;
        if (c.kind == tMapItem::kLine) {
            const auto* line = dynamic_cast<const tMapLineItem*>(info.item.Object());
            ASSERT_NE(line, nullptr) << c.order;
            EXPECT_EQ(line->mDrawing.mColor, std::string(c.name) == "Ferry" ? 13 : 12);
            EXPECT_EQ(line->mResolution, 1);
            EXPECT_EQ(_Text(line->mDefinitionName1), "Lines");
        }
    }
}

// A picked line is named by its text record, by all its name references, or by its label, in
// that order of the record's name parts unless the label part is there.
TEST_F(PickAndSearchTest, APickedLineIsNamedByItsTextRecordsOrItsLabel) {
    const struct {
        const char* rule;
        uint32_t nameParts;  // the feature tag's name bits besides compact geometry
        std::vector<uint32_t> references;
        const char* name;
    } cases[] = {
        {"text record", 0x0002, {}, "Oak Ave"},
        {"all references", 0x0004, {2, 1, 7}, "Oak Ave, Main St, "},  // 7: no such record
        {"label first", 0x0001 | 0x0002, {}, "Label"},
        {"label alone", 0x0001, {}, "Label"},
    };
    for (const auto& c : cases) {
        tLineStyleSpec style = _LineStyle(12);
        style.mFeatureTag = 0x0020 | c.nameParts;
        tLineStyleSpec record = style;
        record.name = "Label";
        record.nameWord = 2;  // text records count from 1
        record.integers = c.references;
        record.valueWord = 1;
        record.pointCount = 2;
        record.geometry.point = {8000, 12000};
        record.deltas = {{2000, 0}};
        tMapBytes line;
        WriteFeatureRecord(line, record, style.mFeatureTag);
        tMapFileSpec spec = _Map({_LineDefinition(style)}, {_Region({_E(0, line.mBytes)})});
        spec.textRecords = {tTextRecordSpec{"Main", "St"}, tTextRecordSpec{"Oak", "Ave"}};
        Load({spec});
        tMapDrawJob& job = Job();
        const tInfo info = InfoAt(job, 12000, 9000);
        ASSERT_EQ(info.found, 1) << c.rule;
        EXPECT_EQ(info.kind, tMapItem::kLine) << c.rule;
        EXPECT_EQ(_Text(info.name), c.name) << c.rule;
    }
}

TEST_F(PickAndSearchTest, OfTwoAreasUnderThePointTheHigherLayerOrTheLaterWins) {
    const tAreaStyleSpec style = _AreaStyle(4);
    const struct {
        uint16_t firstLayer, secondLayer;
        const char* name;
    } cases[] = {{100, 200, "Second"}, {200, 100, "First"}, {100, 100, "Second"}};
    for (const auto& c : cases) {
        Load({_Map({_AreaDefinition(style, c.firstLayer), _AreaDefinition(style, c.secondLayer)},
                   {_Region({_E(0, _Square(style, "First", 8000, 11000, 2000)),
                             _E(1, _Square(style, "Second", 8500, 11500, 1000))})})});
        tMapDrawJob& job = Job();
        const tInfo info = InfoAt(job, 12000, 9000);
        ASSERT_EQ(info.found, 1) << c.firstLayer << "/" << c.secondLayer;
        EXPECT_EQ(info.kind, tMapItem::kArea);
        EXPECT_EQ(_Text(info.name), c.name) << c.firstLayer << "/" << c.secondLayer;
        const auto* area = dynamic_cast<const tMapAreaItem*>(info.item.Object());
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->mDrawing.mColor, 4);
    }
}

TEST_F(PickAndSearchTest, ValueLinesAroundThePointGiveTheWeightedValueInTheAltitudeUnit) {
    const tLineStyleSpec contour = _ValueLineStyle();
    // Pick point (9000 E, 12000 N). One line in each quadrant of the distance operation: about
    // 10 pixels north and 20 pixels south, each with the pick point nearer its east or its west
    // end; none within the radius.
    Load({_Map({_LineDefinition(contour)},
               {_Region({_E(0, _ValueLine(contour, 100, {8000, 13000}, 1500, 0)),
                         _E(0, _ValueLine(contour, 200, {8500, 13000}, 1500, 0)),
                         _E(0, _ValueLine(contour, 300, {8000, 10000}, 1500, 0)),
                         _E(0, _ValueLine(contour, 400, {8500, 10000}, 1500, 0))})})});
    const struct {
        int32_t unit;
        double factor;
        const char* name;
    } cases[] = {{0, 3.2808398950131235, "ft"}, {1, 3.2808398950131235 * 0.3048, "m"}};
    for (const auto& c : cases) {
        tMapDrawJob& job = Job(c.unit);
        const tInfo info = InfoAt(job, 12000, 9000, 3);
        EXPECT_EQ(info.found, 1) << c.unit;
        // Every quadrant holds its line: north lines in 2 and 3, south ones in 0 and 1.
        const int32_t metres[4] = {300, 400, 100, 200};
        double weights = 0.0;
        double sum = 0.0;
        for (int32_t q = 0; q < 4; ++q) {
            EXPECT_EQ(job.mQuadrantValue[q], metres[q] * 256) << q;
            const double expected = metres[q] >= 300 ? 400.0 : 100.0;  // squared pixels
            EXPECT_NEAR(job.mQuadrantDistance[q], expected, expected * 0.25) << q;
            const double w = 1.0 / std::sqrt(static_cast<double>(job.mQuadrantDistance[q]));
            weights += w;
            sum += w * metres[q];
        }
        const std::string text = std::to_string(std::lround(sum / weights * c.factor)) + c.name;
        EXPECT_EQ(_Text(info.valueText), text) << c.unit;
        // Nearer the north lines' 150 m than the plain mean of 250 m.
        EXPECT_NEAR(sum / weights, 220.0, 10.0);
    }
    // A value line within the radius gives its own label instead.
    tMapDrawJob& job = Job(1);
    const tInfo on = InfoAt(job, 13000, 8100, 3);
    EXPECT_EQ(_Text(on.valueText), "100m");
}

// The walk passes over the cells too far from the pick for their entries to reach it; what
// reaches it from a distant cell all the same is still found: a value line's quadrant, a line
// as wide as the distance, a point moved onto the pick by its band's offset, an area under the
// pick moved by the symbol offset, and a line overhanging into the pick's cell from the next.
TEST_F(PickAndSearchTest, FeaturesOfDistantCellsThatReachThePickAreFound) {
    // A 10 × 10 grid of cells of 18 × 24 pixels; the pick (13200 N, 9900 E) lies in the middle
    // of cell (5, 5), and column 8 starts 45 pixels east of it.
    constexpr int32_t kColumns = 10;
    const auto grid = [](int32_t column, std::vector<tEntrySpec> entries) {
        tMapIndexEntrySpec region = _Region({});
        region.grid.cellSize = {1800, 2400};
        region.grid.columns = kColumns;
        region.grid.rows = kColumns;
        region.grid.cells.assign(kColumns * kColumns, {});
        region.grid.cells[5 * kColumns + column] = std::move(entries);
        return region;
    };
    const tLineStyleSpec contour = _ValueLineStyle();
    tLineStyleSpec wide = _LineStyle(12);
    wide.bands[0].record.width = 101;
    const tLineStyleSpec narrow = _LineStyle(12);
    tPointStyleSpec moved = _PointStyle();
    moved.bands[0].record.mTag |= 0x40;
    moved.bands[0].record.pixelOffset[0] = -46;
    const tPointStyleSpec still = _PointStyle();
    const tAreaStyleSpec area = _AreaStyle(4);
    const struct {
        const char* what;
        tDefinitionSpec definition;
        int32_t column;
        std::vector<uint8_t> data;
        tPoint16 symbolOffset;
        int32_t kind;      // 1000: nothing found
        const char* text;  // the name, or the value text of an empty item
    } cases[] = {
        {"value line", _LineDefinition(contour), 8,
         _ValueLine(contour, 100, {14500, 12000}, 0, 2400), {0, 0}, tMapItem::kEmpty, "100m"},
        {"wide line", _LineDefinition(wide), 8,
         _Line(wide, "Wide", {14500, 12000}, {{0, 2400}}), {0, 0}, tMapItem::kLine, "Wide"},
        {"narrow line", _LineDefinition(narrow), 8,
         _Line(narrow, "Narrow", {14500, 12000}, {{0, 2400}}), {0, 0}, 1000, ""},
        {"point with offset", _PointDefinition(moved), 8, _Point(moved, "Moved", {14500, 13200}),
         {0, 0}, tMapItem::kPoint, "Moved"},
        {"point", _PointDefinition(still), 8, _Point(still, "Still", {14500, 13200}), {0, 0}, 1000,
         ""},
        {"area, symbol offset", _AreaDefinition(area, 100), 8,
         _Square(area, "Moved", 14400, 12700, 1000), {50, 0}, tMapItem::kArea, "Moved"},
        {"area", _AreaDefinition(area, 100), 8, _Square(area, "Still", 14400, 12700, 1000),
         {0, 0}, 1000, ""},
        {"overhanging line", _LineDefinition(narrow), 6,
         _Line(narrow, "Over", {9950, 12000}, {{0, 2400}}), {0, 0}, tMapItem::kLine, "Over"},
    };
    for (const auto& c : cases) {
        Load({_Map({c.definition}, {grid(c.column, {_E(0, c.data)})})});
        tMapDrawJob& job = Job(1);
        const tInfo info = InfoAt(job, 13200, 9900, 5, c.symbolOffset);
        EXPECT_EQ(info.found, c.kind == 1000 ? 0 : 1) << c.what;
        EXPECT_EQ(info.kind, c.kind) << c.what;
        EXPECT_EQ(_Text(c.kind == tMapItem::kEmpty ? info.valueText : info.name), c.text)
            << c.what;
    }
}

TEST_F(PickAndSearchTest, NothingUnderThePointClearsTheHandle) {
    const tPointStyleSpec point = _PointStyle();
    Load({_Map({_PointDefinition(point)},
               {_Region({_E(0, _Point(point, "Well", {9000, 12000}))})})});
    tMapDrawJob& job = Job();
    const tInfo info = InfoAt(job, 4000, 4000);
    EXPECT_EQ(info.found, 0);
    EXPECT_EQ(info.item.Object(), nullptr);
    EXPECT_TRUE(info.valueText.IsEmpty());
    EXPECT_EQ(info.kind, 1000);
    EXPECT_EQ(info.value, 1000);
}

TEST_F(PickAndSearchTest, AMarkedItemUnderThePointAnswersFirst) {
    const tPointStyleSpec point = _PointStyle();
    Load({_Map({_PointDefinition(point)},
               {_Region({_E(0, _Point(point, "Well", {9000, 12000}))})})});
    tRefPtr<tMapDetailItem> marked = MakeRef<tMapDetailItem>(tMapItem::kPoint);
    marked->mName = tString("Home");
    marked->mSecondText = tString("Second");
    marked->mValue = 7;
    marked->mPosition = tMercatorPoint(12100, 9000);
    tCountedHandle handle;
    HandlePool().CreateHandle(tRefPtr<tObject>(marked.Get()), &handle);
    auto items = tRefArray<tCountedHandle>::Make(1);
    items[0] = handle;
    MapDatabase().SetMarkedItems(1, items);
    tMapDrawJob& job = Job();
    const tInfo info = InfoAt(job, 12000, 9000);
    ASSERT_EQ(info.found, 1);
    EXPECT_EQ(info.item, handle);
    EXPECT_EQ(_Text(info.name), "Home");
    EXPECT_EQ(_Text(info.second), "Second");
    EXPECT_EQ(info.kind, tMapItem::kPoint);
    EXPECT_EQ(info.value, 7);
}

TEST_F(PickAndSearchTest, ThePickStopFlagSetFromAnotherTaskEndsTheWalkAfterTheEntry) {
    // The first point carries a value group, whose label record is read while it becomes the
    // result; the second lies nearer the pick point.
    const tPointStyleSpec grouped = _PointStyle(kValueGroup);
    const tPointStyleSpec plain = _PointStyle();
    Load({_Map({_PointDefinition(grouped), _PointDefinition(plain)},
               {_Region({_E(0, _Point(grouped, "Far", {9200, 12000})),
                         _E(1, _Point(plain, "Near", {9000, 12000}))})})});
    for (const bool stop : {false, true}) {
        tMapSearchHooks hooks;
        if (stop)
            hooks.readMapLabelRecord = [](tMapItem*, double, int32_t, int32_t, int32_t, int16_t) {
                std::thread([] { MapQueryCancelled() = 1; }).join();
            };
        SetMapSearchHooks(&hooks);
        tMapDrawJob& job = Job();
        const tInfo info = InfoAt(job, 12000, 9000);
        EXPECT_EQ(info.found, 1) << stop;
        EXPECT_EQ(_Text(info.name), stop ? "Far" : "Near") << stop;
        MapQueryCancelled() = 0;
    }
}

namespace {

// A chart host that takes every view and answers object information with a chart object.
struct tChartAnswers : tChartHostLinks {
    int32_t valueSeen = -1;
    bool PrepareView(tMapDrawJob&) override { return true; }
    void GetObjectInfo(tMapDrawJob&, const tMercatorPoint&, tPoint16, int16_t, int16_t,
                       uint8_t* found, tCountedHandle*, tString* name, tString*, tString*,
                       int32_t* kind, int32_t* value) override {
        valueSeen = *value;
        *found = 1;
        *name = tString("Buoy");
        *kind = 5;
    }
};

}  // namespace

TEST_F(PickAndSearchTest, AChartViewIsAnsweredByTheChartHost) {
    const tPointStyleSpec point = _PointStyle();
    Load({_Map({_PointDefinition(point)},
               {_Region({_E(0, _Point(point, "Well", {9000, 12000}))})})});
    testsupport::tConnectedMemorySettings store;
    tChartAnswers charts;
    RegisterChartHostLinks(&charts);
    const struct {
        int32_t mapKind, detail;
        const char* name;
    } cases[] = {
        {3, 2, "Buoy"},
        {3, 0, ""},  // charts prepared but map detail off: the view's (empty) regions answer
        {0, 2, "Well"},
    };
    for (const auto& c : cases) {
        tMapDataChoice choice;
        choice.mapKind = c.mapKind;
        choice.earthMapDetail = c.detail;
        SaveMapDataChoice(nullptr, 0, choice);
        tMapDrawJob& job = Job();
        job.mLayer = 0;
        MapDatabase().DrawJob(job);  // layer 0 asks the chart host to prepare the view
        charts.valueSeen = -1;
        const tInfo info = InfoAt(job, 12000, 9000);
        EXPECT_EQ(info.found, c.name[0] ? 1 : 0) << c.mapKind << "/" << c.detail;
        EXPECT_EQ(_Text(info.name), c.name) << c.mapKind << "/" << c.detail;
        EXPECT_EQ(charts.valueSeen, std::string(c.name) == "Buoy" ? 0 : -1);
    }
    RegisterChartHostLinks(nullptr);
    SaveMapDataChoice(nullptr, 0, tMapDataChoice{});
    tMapDrawJob& job = Job();
    job.mLayer = 0;
    MapDatabase().DrawJob(job);
}

// ---- Line pick --------------------------------------------------------------------------------

TEST_F(PickAndSearchTest, APickFindsTheNearestPickableLineOfLevelTwoRegions) {
    const tLineStyleSpec road = _LineStyle(12, 0x0002);  // the record's name word
    const auto map = [&](uint8_t level, uint8_t flags, uint16_t resolution) {
        tMapIndexEntrySpec region =
            _Region({_E(0, _Line(road, "Far", {8000, 12300}, {{2000, 0}}, 31)),
                     _E(0, _Line(road, "Near", {8000, 12100}, {{2000, 0}}, 32))},
                    level);
        region.resolution = resolution;
        return _Map({_LineDefinition(road, 200, flags)}, {region});
    };
    const struct {
        const char* name;
        uint8_t level, flags;
        uint16_t resolution;
        int32_t radius;
        bool found;
        int32_t word;
    } cases[] = {
        {"both within", 2, kPickable, 1, 500, true, 32},
        {"one within", 2, kPickable, 1, 150, true, 32},
        {"none within", 2, kPickable, 1, 50, false, 0},
        {"not pickable", 2, kSearchable, 1, 500, false, 0},
        {"level 1", 1, kPickable, 1, 500, false, 0},
        {"region without resolution", 2, kPickable, 0, 500, false, 0},
    };
    for (const auto& c : cases) {
        Load({map(c.level, c.flags, c.resolution)});
        tMapDrawJob& job = Job();
        uint8_t found = 9;
        int16_t index = -1;
        int32_t count = 0;
        tRefArray<int32_t> values;
        {
            tMapListReadGuard read;
            job.PickAt(tMercatorPoint(12000, 9000), c.radius, &found, &index, &count, &values);
        }
        EXPECT_EQ(found != 0, c.found) << c.name;
        if (!c.found) continue;
        EXPECT_EQ(index, 0) << c.name;
        ASSERT_EQ(count, 1) << c.name;
        EXPECT_EQ(values[0], c.word) << c.name;
    }
    // The pick stop flag ends the walk before its first entry.
    Load({map(2, kPickable, 1)});
    tMapDrawJob& job = Job();
    MapQueryCancelled() = 1;
    uint8_t found = 9;
    int16_t index = -1;
    int32_t count = 0;
    tRefArray<int32_t> values;
    {
        tMapListReadGuard read;
        job.PickAt(tMercatorPoint(12000, 9000), 500, &found, &index, &count, &values);
    }
    EXPECT_EQ(found, 0);
}

// ---- Named search ----------------------------------------------------------------------------

TEST_F(PickAndSearchTest, ANamedSearchFindsAPointOnlyAtExactlyItsPosition) {
    const tPointStyleSpec point = _PointStyle();
    Load({_Map({_PointDefinition(point)},
               {_Region({_E(0, _Point(point, "Well", {9000, 12000}))})})});
    const struct {
        int32_t northing, easting;
        const char* name;
        bool found;
    } cases[] = {
        {12000, 9000, "Well", true},   {12001, 9000, "Well", false}, {12000, 8999, "Well", false},
        {12000, 9000, "Wells", false}, {30000, 9000, "Well", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamedAt(c.northing, c.easting, c.name), c.found)
            << c.northing << "," << c.easting << " " << c.name;
}

// ---- Nearest search ----------------------------------------------------------------------------

namespace {

// Places r nautical miles due east of the centre.
tMercatorPoint _East(const tPosition& centre, double r) {
    tPosition p = centre;
    p.Project(r, M_PI / 2.0);
    return tMercatorPoint(p);
}

tSpecPoint _Spec(const tMercatorPoint& p) { return {p.mX, p.mY}; }

}  // namespace

class NearestSearchTest : public PickAndSearchTest {
protected:
    // Points named after their distance east of the centre, each in a cell of its own (cells
    // of 300 m in a row along the centre's northing).
    void LoadRow(const std::vector<double>& distances) {
        const tPointStyleSpec point = _PointStyle();
        tMapIndexEntrySpec region = _Region({}, 1, {mCentreM.mX - 150, mCentreM.mY - 150},
                                            {mCentreM.mX + 12000 - 150, mCentreM.mY + 150});
        region.grid.cellSize = {300, 300};
        region.grid.columns = 40;
        region.grid.cells.assign(40, {});
        for (const double r : distances) {
            const tMercatorPoint p = _East(mCentre, r);
            const int32_t column = (p.mX - (mCentreM.mX - 150)) / 300;
            ASSERT_LT(column, 40);
            char name[16];
            std::snprintf(name, sizeof name, "%.1f", r);
            region.grid.cells[column].push_back(_E(0, _Point(point, name, _Spec(p))));
        }
        Load({_Map({_PointDefinition(point), _PointDefinition(point, 300, "Other")}, {region},
                   {mCentreM.mX - 20000, mCentreM.mY - 20000},
                   {mCentreM.mX + 20000, mCentreM.mY + 20000})});
    }

    void Search(tCollector* collector, int32_t maxRadius, const char* name1 = "Points") {
        tMapDrawJob& job = Job();
        collector->job = &job;
        tMapListReadGuard read;
        job.FindNearestByNames(mCentre, mCentreM, tString(name1), tString(), tString(), 0,
                               &tCollector::Collect, collector, maxRadius);
    }

    const tPosition mCentre{0.2, 0.3};
    const tMercatorPoint mCentreM{mCentre};
};

TEST_F(NearestSearchTest, StepsDoubleFromPointThreeUntilTheMaximumOrTheCollectorsLimit) {
    LoadRow({0.2, 0.5, 1.0, 2.0});
    const struct {
        int32_t maxRadius;
        double limitAfterFirst;
        std::vector<std::string> names;
    } cases[] = {
        {1, -1.0, {"0.2", "0.5", "1.0"}},  // steps 0.3, 0.6 and 1.2; no step of 2.4
        {100, 0.5, {"0.2", "0.5"}},        // the limit of 0.5 ends the search after 0.6
        {0, -1.0, {"0.2"}},                // the first step always runs
        {100, -1.0, {"0.2", "0.5", "1.0", "2.0"}},
    };
    for (const auto& c : cases) {
        tCollector collector;
        collector.limitAfterFirst = c.limitAfterFirst;
        Search(&collector, c.maxRadius);
        ASSERT_EQ(collector.items.size(), c.names.size()) << c.maxRadius;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(collector.items[i].name, c.names[i]) << c.maxRadius;
            // Each point in the step that first reached its cell: one step per point here.
            if (i > 0) {
                EXPECT_GT(collector.items[i].stepSpan, collector.items[i - 1].stepSpan);
            }
        }
    }
}

TEST_F(NearestSearchTest, OnlyPointsOfTheSearchedDefinitionNameAreCollected) {
    LoadRow({0.2});
    tCollector collector;
    Search(&collector, 1, "Other");
    EXPECT_TRUE(collector.items.empty());
}

TEST_F(NearestSearchTest, TheCancelFlagSetFromAnotherTaskEndsTheSearchAfterTheFeature) {
    const tPointStyleSpec point = _PointStyle();
    tMapIndexEntrySpec region = _Region(
        {_E(0, _Points(point, "A", {_Spec(_East(mCentre, 0.1)), _Spec(_East(mCentre, 0.12))})),
         _E(0, _Point(point, "B", _Spec(_East(mCentre, 0.11))))},
        1, {mCentreM.mX - 1000, mCentreM.mY - 1000}, {mCentreM.mX + 1000, mCentreM.mY + 1000});
    Load({_Map({_PointDefinition(point)}, {region}, {mCentreM.mX - 20000, mCentreM.mY - 20000},
               {mCentreM.mX + 20000, mCentreM.mY + 20000})});
    for (const bool cancel : {false, true}) {
        tCollector collector;
        collector.cancelOnFirst = cancel;
        Search(&collector, 100);
        EXPECT_EQ(collector.items.size(), cancel ? 1u : 3u) << cancel;
        NearestCancelled() = 0;
    }
}

TEST_F(PickAndSearchTest, ANearestSearchBesideTheDateLineCollectsPointsOnBothSides) {
    const tPosition centre(0.1, M_PI - 0.1 * kNmToRadians);  // 0.1 nm west of the line
    const tMercatorPoint c(centre);
    ASSERT_GT(c.mX, tMercatorPoint::kMaxX - 400);
    const tPointStyleSpec point = _PointStyle();
    const int32_t max = tMercatorPoint::kMaxX;
    // The west map ends at the date line, the east one starts there.
    const tMapFileSpec west = _Map({_PointDefinition(point)},
                                   {_Region({_E(0, _Point(point, "West", {c.mX - 150, c.mY}))}, 1,
                                            {max - 5000, c.mY - 5000}, {max, c.mY + 5000})},
                                   {max - 5000, c.mY - 5000}, {max, c.mY + 5000});
    const tMapFileSpec east = _Map({_PointDefinition(point)},
                                   {_Region({_E(0, _Point(point, "East", {-max + 150, c.mY}))}, 1,
                                            {-max, c.mY - 5000}, {-max + 5000, c.mY + 5000})},
                                   {-max, c.mY - 5000}, {-max + 5000, c.mY + 5000});
    Load({west, east});
    tCollector collector;
    tMapDrawJob& job = Job();
    collector.job = &job;
    {
        tMapListReadGuard read;
        job.FindNearestByNames(centre, c, tString("Points"), tString(), tString(), 0,
                               &tCollector::Collect, &collector, 1);
    }
    ASSERT_EQ(collector.items.size(), 2u);
    EXPECT_EQ(collector.items[0].name, "West");
    EXPECT_EQ(collector.items[1].name, "East");
    // Both in the first step, whose box lies round the centre.
    EXPECT_EQ(collector.items[0].stepSpan, collector.items[1].stepSpan);
}

// ---- Nested grids and damaged grids -----------------------------------------------------------

TEST_F(PickAndSearchTest, NestedGridsAreFollowedOneLevelDownAsTheDrawingReadsThem) {
    const tPointStyleSpec point = _PointStyle();
    const tLineStyleSpec road = _LineStyle(12, 0x0002);
    tDefinitionSpec grid = NamedDefinition(4, "Grid");
    grid.flags = kPickable;
    // A chain of grids, each holding a point at (9000, 12000), a line 100 m nearer the pick
    // point than the one before, and the next grid.
    std::shared_ptr<tBlockGridSpec> next;
    for (int32_t depth = 3; depth >= 1; --depth) {
        auto nested = std::make_shared<tBlockGridSpec>();
        nested->origin = {0, 0};
        nested->cellSize = {18000, 24000};
        std::vector<tEntrySpec> entries = {
            _E(0, _Point(point, "Depth" + std::to_string(depth), {9000, 12000})),
            _E(1, _Line(road, "Road", {8000, 12400 - 100 * depth}, {{2000, 0}},
                        static_cast<uint32_t>(depth)))};
        if (next) entries.push_back(_Nested(2, next));
        nested->cells = {entries};
        next = nested;
    }
    tMapFileSpec spec = _Map({_PointDefinition(point), _LineDefinition(road, 200, kPickable), grid},
                             {_Region({_Nested(2, next)}, 2)});
    Load({spec});
    EXPECT_TRUE(NamedAt(12000, 9000, "Depth1"));
    EXPECT_FALSE(NamedAt(12000, 9000, "Depth2"));
    EXPECT_FALSE(NamedAt(12000, 9000, "Depth3"));
    tMapDrawJob& job = Job();
    uint8_t found = 0;
    int16_t index = -1;
    int32_t count = 0;
    tRefArray<int32_t> values;
    {
        tMapListReadGuard read;
        job.PickAt(tMercatorPoint(12000, 9000), 1000, &found, &index, &count, &values);
    }
    ASSERT_EQ(found, 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(values[0], 1);
}

TEST_F(PickAndSearchTest, GridsWithoutCellSizesOrRowsFindNothing) {
    const tPointStyleSpec point = _PointStyle();
    const tLineStyleSpec road = _LineStyle(12, 0x0002);
    const struct {
        tSpecPoint cellSize;
        int16_t columns;
    } cases[] = {{{0, 24000}, 1}, {{18000, -5}, 1}, {{18000, 24000}, 0}};
    for (const auto& c : cases) {
        tMapIndexEntrySpec region =
            _Region({_E(0, _Point(point, "Well", {9000, 12000})),
                     _E(1, _Line(road, "Road", {8000, 12000}, {{2000, 0}}))},
                    2);
        region.grid.cellSize = c.cellSize;
        region.grid.columns = c.columns;
        Load({_Map({_PointDefinition(point), _LineDefinition(road, 200, kPickable)}, {region})});
        EXPECT_FALSE(NamedAt(12000, 9000, "Well")) << c.columns;
        tMapDrawJob& job = Job();
        uint8_t found = 0;
        int16_t index = -1;
        int32_t count = 0;
        tRefArray<int32_t> values;
        tMapListReadGuard read;
        job.PickAt(tMercatorPoint(12000, 9000), 1000, &found, &index, &count, &values);
        EXPECT_EQ(found, 0) << c.columns;
    }
}

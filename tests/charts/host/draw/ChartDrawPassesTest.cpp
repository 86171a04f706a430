#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../stations/FourConstituentFixture.h"
#include "ChartPassFixture.h"
#include "base/geo/Position.h"
#include "base/text/Char16.h"
#include "charts/engine/draw/PointSymbols.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/host/ChartHost.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/host/draw/LightLabel.h"
#include "charts/host/stations/ChartStationItem.h"
#include "charts/host/stations/StationSource.h"
#include "gps/server/GpsServer.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/search/MapItem.h"
#include "map/settings/MapDataChoice.h"
#include "map/settings/MapSettingsRecords.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/DataStore.h"
#include "storage/store/FlashLog.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"
#include "support/charts/ChartSectionWriter.h"
#include "support/charts/ChartStationWriter.h"
#include "support/charts/ObjectChartWriter.h"
#include "support/charts/SymbolMisses.h"

namespace {

constexpr int32_t kWidth = 180;
constexpr int32_t kHeight = 240;
constexpr uint8_t kEnd = 137;
constexpr uint8_t kBlank = 5;  // a grey no pass draws
// One pixel of the view at zoom 12 of the fixture's cell (200 km over 512 pixels), in chart
// metres, and the map Mercator metres of one chart metre.
constexpr double kPixelMetres = 200000.0 / 512;
constexpr double kMapPerChart = tMercatorPoint::kRadius / 6378388.0;

std::vector<uint8_t> Repeat(uint8_t byte, int32_t n) { return std::vector<uint8_t>(n, byte); }

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The plain chart of the tests: one cell of 200 km around (0, 0) whose stored units are the
// pixels of zoom 12: an island ring from (200, 200) to (298, 298) with its land seed, a
// contour of each list 17 to 19, point items and navigation-aid texts.
tPlainChartSpec PlainSpec(const std::vector<tLabelBlockSpec>& navAids) {
    const std::vector<uint8_t> ring = Join({Repeat(0x70, 14), Repeat(0x07, 14),
                                            Repeat(0xF0, 14), Repeat(0x0F, 14), {kEnd}});
    std::vector<uint8_t> contour = Join({Repeat(0x70, 10), {kEnd}});
    tLabelBlockSpec points{0, 0, {}};
    const char* soundings[] = {"12.5", "-0.3", "40", "6 FM"};
    for (int32_t i = 0; i < 4; ++i)
        points.labels.push_back({0x7F, static_cast<uint8_t>(170 + 12 * i), 160, 0x80, 0, soundings[i]});
    points.labels.push_back({0x7F, 180, 180, 0x00, 0, "Wk"});
    tPlainCellSpec cell;
    cell.scaleUnit = 512;
    cell.data = PlainCellData({
        {1, LineSection(1, {{200, 200, ring}})},
        {4, PointSection({250, 250})},
        {17, LineSection(17, {{180, 150, contour}})},
        {18, LineSection(18, {{180, 146, contour}})},
        {19, LineSection(19, {{180, 142, contour}})},
        {2, LabelSection({points})},
        {3, LabelSection(navAids)},
    });
    tPlainChartSpec spec;
    spec.cells = {cell};
    return spec;
}

std::vector<uint8_t> PlainFixture(const std::vector<tLabelBlockSpec>& navAids) {
    return WritePlainChart(PlainSpec(navAids));
}

class ChartDrawPasses : public testing::Test {
protected:
    ChartDrawPasses() { SetCategories(true); }

    void SetCategories(bool on, const char* except = nullptr) {
        ShowChartCategories([&](const std::string& sub) {
            return on && (except == nullptr || std::string(except) != sub);
        });
    }

    void Load(const std::vector<tLabelBlockSpec>& navAids = {}, bool landGrey = false) {
        mRig.LoadChart("Fixture.001", PlainFixture(navAids));
        tMapDataChoice choice;
        LoadMapDataChoice(nullptr, 0, &choice);
        choice.landGray = landGrey;
        SaveMapDataChoice(nullptr, 0, choice);
    }

    // A job of view 0 centred on the chart point, one fixture pixel a screen pixel.
    tRefPtr<tMapDrawJob> Job(tChartPoint centre = {}, int16_t rotation = 0,
                             double pixelMetres = kPixelMetres) {
        tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
        EXPECT_EQ(mGraphics.CreateSurface({kWidth, kHeight}, false, kSurfaceOffScreen,
                                          &job->mSurface),
                  kSurfaceOk);
        const tMercatorPoint world = MapMercatorFromChart(centre);
        const double unit = pixelMetres * kMapPerChart;
        const tMercatorPoint origin(world.mY - static_cast<int32_t>(std::lround(120 * unit)),
                                    world.mX - static_cast<int32_t>(std::lround(90 * unit)));
        const tMercatorPoint far(world.mY + static_cast<int32_t>(std::lround(119 * unit)),
                                 world.mX + static_cast<int32_t>(std::lround(89 * unit)));
        job->mView = tMapView(origin, far, tPoint16{kWidth, kHeight}, rotation, world, 1.0f, false,
                              tPoint16{});
        job->mContext.AttachSurface(job->mSurface);
        tDrawingSurface* surface = job->mSurface.Get();
        surface->FillStored(0, 0, surface->Image().Width() - 1, surface->Image().Height() - 1,
                            kBlank);
        job->mChartContext = tMapDrawJob::kPlotterChartContext;
        job->mUnitsLoaded = 1;
        job->mUnits[1] = 2;  // metres
        return job;
    }

    void DrawAll(tMapDrawJob& job) {
        for (tChartHostLinks::tChartPass pass :
             {tChartHostLinks::kAreas, tChartHostLinks::kLines, tChartHostLinks::kSymbols,
              tChartHostLinks::kInfo, tChartHostLinks::kObjects})
            Host().DrawChartPass(pass, job);
    }

    tChartHost& Host() { return mRig.Host(); }
    const tDrawingSurface& Surface(const tMapDrawJob& job) { return *job.mSurface.Get(); }
    int32_t Count(const tMapDrawJob& job, int32_t level) {
        int32_t n = 0;
        for (int32_t r = 0; r < kHeight; ++r)
            for (int32_t c = 0; c < kWidth; ++c) n += SurfacePixel(Surface(job), c, r) == level;
        return n;
    }

    tChartCategoryStore mStore;
    tGraphics mGraphics;
    tChartRig mRig;
};

TEST(ChartViewScale, FromTheCornerLatitudes) {
    struct tCase {
        double degrees;
        int16_t rows;
        double scale;
    };
    for (const tCase& c : {tCase{0.5, 240, 32.0}, tCase{0.001, 240, 0.125}, tCase{1.0, 120, 128.0}}) {
        tMapDrawJob job;
        const tMercatorPoint origin(tPosition(0.0, 0.0));
        const tMercatorPoint far(tPosition(c.degrees * M_PI / 180, 0.01));
        job.mView = tMapView(origin, far, tPoint16{180, c.rows}, 0, origin, 1.0f, false, {});
        EXPECT_NEAR(tChartHost::ViewScale(job), c.scale, 0.001) << c.degrees;
    }
}

TEST_F(ChartDrawPasses, PlainChartDrawsCoverageCoastLandContoursAndSoundings) {
    Load();
    tRefPtr<tMapDrawJob> job = Job();
    ASSERT_TRUE(Host().PrepareView(*job));
    const tChartViewState& state = Host().ViewState(0);
    EXPECT_EQ(state.mShown, 1);
    EXPECT_EQ(state.mCoarse, 0);
    // A scale of about 54 hides ports, tides and their details.
    EXPECT_EQ(state.mCategories[tChartViewState::kPorts], 0);
    EXPECT_EQ(state.mCategories[tChartViewState::kTidesCurrents], 0);
    EXPECT_EQ(state.mCategories[tChartViewState::kCoastline], 1);
    DrawAll(*job);
    // The centre (cell pixel 256, 256) lies at screen (90, 119); the island's ring runs from
    // cell pixel 200 to 298.
    const tDrawingSurface& surface = Surface(*job);
    EXPECT_EQ(SurfacePixel(surface, 5, 5), 11);                        // water
    EXPECT_EQ(SurfacePixel(surface, 90 + 0, 119 - 0), 15);             // land inside the ring
    EXPECT_EQ(SurfacePixel(surface, 90 + 200 - 256, 119 - 250 + 256), 0);  // the coastline
    EXPECT_GT(Count(*job, 15), 90 * 90);
    EXPECT_GT(Count(*job, 4), 30);  // the contours
    // The whole picture, as an FNV-1a hash of its pixels row by row.
    uint32_t hash = 2166136261u;
    for (int32_t r = 0; r < kHeight; ++r)
        for (int32_t c = 0; c < kWidth; ++c)
            hash = (hash ^ static_cast<uint32_t>(SurfacePixel(surface, c, r))) * 16777619u;
    EXPECT_EQ(hash, 1414251975u);
}

// The chart's zoom steps past its finest cell: views finer than the cell's stored units draw the
// cell enlarged, two and four screen pixels a stored unit, with its water, land and coastline.
TEST_F(ChartDrawPasses, ViewsFinerThanTheCellShowItEnlarged) {
    Load();
    struct tPoint {
        int32_t column, row, grey;
    };
    const struct {
        int32_t enlarged;  // screen pixels a stored unit
        std::vector<tPoint> points;
    } kCases[] = {
        // The island's top edge (stored y 298) lies 42 units above the centre: at row 35, with
        // water above it.
        {2, {{90, 119, 15}, {90, 35, 0}, {90, 34, 11}, {90, 36, 15}, {90, 20, 11}, {5, 5, 11}}},
        // Only land: the ring lies 56 units left and 42 above the centre.
        {4, {{90, 119, 15}, {5, 5, 15}, {175, 235, 15}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.enlarged);
        tRefPtr<tMapDrawJob> job = Job({}, 0, kPixelMetres / c.enlarged);
        ASSERT_TRUE(Host().PrepareView(*job));
        EXPECT_EQ(Host().ViewState(0).mCoarse, 1);
        DrawAll(*job);
        for (const tPoint& p : c.points)
            EXPECT_EQ(SurfacePixel(Surface(*job), p.column, p.row), p.grey)
                << p.column << ", " << p.row;
    }
}

TEST_F(ChartDrawPasses, LandColourFollowsTheColourSetting) {
    int32_t land[2] = {};
    for (int32_t grey = 0; grey < 2; ++grey) {
        Load({}, grey == 1);
        tRefPtr<tMapDrawJob> job = Job();
        ASSERT_TRUE(Host().PrepareView(*job));
        DrawAll(*job);
        land[grey] = Count(*job, grey == 1 ? 11 : 15);
        EXPECT_EQ(SurfacePixel(Surface(*job), 90, 119), grey == 1 ? 11 : 15);
        EXPECT_EQ(SurfacePixel(Surface(*job), 5, 5), grey == 1 ? 15 : 11);
    }
    EXPECT_GT(land[0], 90 * 90);
    EXPECT_GT(land[1], 90 * 90);
}

TEST_F(ChartDrawPasses, AViewOutsideEveryCellShowsNoChart) {
    Load();
    tRefPtr<tMapDrawJob> job = Job({5000000, 3000000});
    EXPECT_FALSE(Host().PrepareView(*job));
    EXPECT_EQ(Host().ViewState(0).mShown, 0);
}

TEST_F(ChartDrawPasses, ContoursOffStillCopyWithDirectOutput) {
    SetCategories(true, "Depth Contours");
    Load();
    for (uint8_t direct : {0, 1}) {
        tRefPtr<tMapDrawJob> job = Job();
        job->mDrawFlag = direct;
        ASSERT_TRUE(Host().PrepareView(*job));
        EXPECT_EQ(Host().ViewState(0).mCategories[tChartViewState::kDepthContours], 0);
        Host().DrawChartPass(tChartHostLinks::kLines, *job);
        // Only a copy puts the coverage's water on the surface.
        EXPECT_EQ(SurfacePixel(Surface(*job), 5, 5), direct ? 11 : kBlank) << int{direct};
        EXPECT_EQ(Count(*job, 4), 0);
    }
}

TEST_F(ChartDrawPasses, CellBoundariesOnlyWhenAsked) {
    Load();
    for (bool boundaries : {false, true}) {
        tMapDataChoice choice;
        LoadMapDataChoice(nullptr, 0, &choice);
        choice.drawBoundaries = boundaries;
        SaveMapDataChoice(nullptr, 0, choice);
        // A view showing the cell's west edge.
        tRefPtr<tMapDrawJob> job = Job({-100000 + 40 * 390, 0});
        ASSERT_TRUE(Host().PrepareView(*job));
        EXPECT_EQ(Count(*job, kBlank), kWidth * kHeight);
        Host().DrawChartPass(tChartHostLinks::kInfo, *job);
        // The cell's west edge crosses the view from top to bottom.
        EXPECT_EQ(kWidth * kHeight - Count(*job, kBlank), boundaries ? kHeight : 0)
            << boundaries;
    }
}

TEST_F(ChartDrawPasses, NavigationAidsAreCollectedNearTheView) {
    // Screen (90, 119) is cell pixel (256, 256); the view's bottom row is cell y 136 and its
    // right column cell x 345.
    Load({{0, 0, {{0x7F, 40, 240, 0, 0, "BY"},   // cell (40, 240): far left of the view
                  {0x7F, 0, 96, 0, 0, "R"}}},    // cell (0, 96)
          {1, 0, {{0x7F, 16, 150, 0, 0, "BY"},   // cell (272, 150): in the view, water
                  {0x7F, 0, 96, 0, 0, "R"},      // cell (256, 96): 40 below the view
                  {0x7F, 109, 0, 0, 0, "YBY"}}}});  // cell (365, 0)
    tRefPtr<tMapDrawJob> job = Job();
    ASSERT_TRUE(Host().PrepareView(*job));
    Host().DrawChartPass(tChartHostLinks::kAreas, *job);
    const tLightLabelTable& table = *Host().ViewState(0).mLabels;
    ASSERT_EQ(table.mCount, 1);
    EXPECT_EQ(table.mEntries[0].mSymbol, 8);
    EXPECT_EQ(table.mEntries[0].mX, 90 + 16);
    EXPECT_EQ(table.mEntries[0].mY, 119 + 106);
}

TEST_F(ChartDrawPasses, ALabelTwentyPixelsRightOfTheViewIsStored) {
    Load({{1, 1, {{0x7F, 109, 0, 0, 0, "YBY"}}}});  // cell (365, 256)
    tRefPtr<tMapDrawJob> job = Job();
    ASSERT_TRUE(Host().PrepareView(*job));
    Host().DrawChartPass(tChartHostLinks::kAreas, *job);
    const tLightLabelTable& table = *Host().ViewState(0).mLabels;
    ASSERT_EQ(table.mCount, 1);
    EXPECT_EQ(table.mEntries[0].mSymbol, 4);
    EXPECT_EQ(table.mEntries[0].mX, 90 + 109);
    EXPECT_EQ(table.mEntries[0].mY, 119);
}

TEST_F(ChartDrawPasses, TheHundredAndFirstLabelIsNotStored) {
    tLabelBlockSpec aids{0, 0, {}};
    for (int32_t i = 0; i < 101; ++i)
        aids.labels.push_back({0x7F, static_cast<uint8_t>(200 + i % 50),
                               static_cast<uint8_t>(200 + i / 50), 0, 0, "G"});
    Load({aids});
    tRefPtr<tMapDrawJob> job = Job();
    ASSERT_TRUE(Host().PrepareView(*job));
    Host().DrawChartPass(tChartHostLinks::kAreas, *job);
    EXPECT_EQ(Host().ViewState(0).mLabels->mCount, kLightLabelCapacity);
}

TEST_F(ChartDrawPasses, SoundingsFollowTheDepthUnit) {
    Load();
    std::vector<int32_t> ink;
    for (int32_t unit : {0, 1, 2}) {
        tRefPtr<tMapDrawJob> job = Job();
        job->mUnits[1] = unit;
        ASSERT_TRUE(Host().PrepareView(*job));
        DrawAll(*job);
        ink.push_back(Count(*job, 0));
    }
    // Feet, fathoms and metres write different figures.
    EXPECT_NE(ink[0], ink[2]);
    EXPECT_NE(ink[1], ink[2]);
}

TEST_F(ChartDrawPasses, ARotatedViewThickensTheCoastline) {
    Load();
    int32_t black[2] = {};
    for (int16_t rotation : {0, 30}) {
        SetCategories(true, "Text");
        tRefPtr<tMapDrawJob> job = Job({}, rotation);
        ASSERT_TRUE(Host().PrepareView(*job));
        DrawAll(*job);
        black[rotation == 0 ? 0 : 1] = Count(*job, 0);
    }
    EXPECT_GT(black[1], black[0] * 2);
}

// A chart of one 20 km cell around (0, 0) with a station database: a tide station at the
// centre, a stream station 586 m east, a port 586 m west and a tide station without a tide
// record 586 m north. A pixel at the cell's zoom 12 is 39 m times 512 / scaleUnit.
constexpr double kStationCellPixel = 20000.0 / 512;
constexpr int32_t kStationSpacing = 586;  // 30 pixels at 19.5 m a pixel

std::vector<uint8_t> StationChart(uint16_t scaleUnit, bool services = false) {
    tStationDbSpec db = fourtest::FourDb();
    db.stations.resize(3);  // the standard port, the secondary port and the stream
    db.stations[1] = tStationSpec{};
    db.stations[1].name = "port";
    db.stations[1].kind = 1;
    db.stations[1].x = -kStationSpacing;
    if (services) {
        // Items 1 and 2 name the prediction records; the port lists two groups of services.
        db.groups = {{"FUEL", 0}, {"repairs", 0}};
        db.items = {{"tides", 0}, {"streams", 0}, {"diesel", 1}, {"petrol", 1}, {"hull", 2}};
        db.stations[1].labels = {3, 4, 5};
    }
    db.stations[2].x = kStationSpacing;
    tStationSpec bare;
    bare.name = "no record";
    bare.kind = 5;
    bare.y = kStationSpacing;
    db.stations.push_back(bare);
    tPlainCellSpec cell;
    cell.xMin = cell.yMin = -10000;
    cell.xMax = cell.yMax = 10000;
    cell.scaleUnit = scaleUnit;
    cell.data = PlainCellData({{4, PointSection({250, 250})}});
    tPlainChartSpec chart;
    chart.cells = {cell};
    return WriteStationCartridge(db, chart);
}

// Where the stations' drawing changed the picture: the pixels that differ between a draw with
// ports and tides shown and one without.
struct tInk {
    std::vector<std::pair<int32_t, int32_t>> pixels;
    bool Near(int32_t x, int32_t y, int32_t reach) const {
        for (const auto& [c, r] : pixels)
            if (std::abs(c - x) <= reach && std::abs(r - y) <= reach) return true;
        return false;
    }
};

class ChartStationsDrawn : public ChartDrawPasses {
protected:
    // The map's icons are symbol set 2, as the map database stores them at start-up.
    ChartStationsDrawn() { EXPECT_EQ(StoreMapIcons(2), 0); }

    // The stations' ink on a view of the chart at its zoom 12.
    tInk Ink(uint16_t scaleUnit) {
        std::vector<int32_t> pictures[2];
        for (int32_t shown = 0; shown < 2; ++shown) {
            SetCategories(true);
            tDataStorageClient store;
            for (const char* sub : {"Ports", "Tides & Currents"})
                store.SetSubcategoryFlag1(tString("SeaChart"), tString(sub), shown);
            mRig.LoadChart("Stations.001", StationChart(scaleUnit));
            tRefPtr<tMapDrawJob> job = Job({}, 0, kStationCellPixel * 512 / scaleUnit);
            EXPECT_TRUE(Host().PrepareView(*job));
            DrawAll(*job);
            for (int32_t r = 0; r < kHeight; ++r)
                for (int32_t c = 0; c < kWidth; ++c)
                    pictures[shown].push_back(SurfacePixel(Surface(*job), c, r));
        }
        tInk ink;
        for (int32_t r = 0; r < kHeight; ++r)
            for (int32_t c = 0; c < kWidth; ++c)
                if (pictures[0][r * kWidth + c] != pictures[1][r * kWidth + c])
                    ink.pixels.push_back({c, r});
        return ink;
    }
};

TEST_F(ChartStationsDrawn, SymbolsAtTheStationsWithoutDetails) {
    // 19.5 m a pixel: tides and ports shown, their details not; the stations lie 30 pixels
    // apart.
    const tInk ink = Ink(1024);
    ASSERT_FALSE(ink.pixels.empty());
    EXPECT_TRUE(ink.Near(90, 119, 4));             // tide symbol 25
    EXPECT_TRUE(ink.Near(120, 119, 4));            // current symbol 26
    EXPECT_TRUE(ink.Near(60 + 12, 119 - 12, 4));   // port symbol, up and right of the port
    EXPECT_FALSE(ink.Near(90, 89, 6));             // the station without a record
}

TEST_F(ChartStationsDrawn, TideValuesBesideTheStationWithDetails) {
    // 2.4 m a pixel: details on; only the tide station lies in the view.
    const tInk ink = Ink(8192);
    ASSERT_FALSE(ink.pixels.empty());
    int32_t left = kWidth, right = -1;
    for (const auto& [c, r] : ink.pixels) {
        left = std::min(left, c);
        right = std::max(right, c);
        EXPECT_LT(std::abs(r - 119), 16) << c << "," << r;
    }
    // The value text reaches well right of the point, the height bar lies left of it.
    EXPECT_LE(left, 90 - 6);
    EXPECT_GE(right, 90 + 12);
}

// Picks on the same views: the item nearest the pick point within the radius.
class ChartPicks : public ChartStationsDrawn {
protected:
    tChartHost::tPickResult Pick(tMapDrawJob& job, int32_t x, int32_t y, int32_t radius = 8) {
        tChartHost::tPickResult out;
        const tMercatorPoint world =
            job.mView.ScreenToWorld(static_cast<int16_t>(x), static_cast<int16_t>(y));
        Host().GetObjectInfo(job, world, radius, &out);
        EXPECT_FALSE(Host().ReadSlot(1).IsOpen());
        return out;
    }
};

TEST_F(ChartPicks, StationsByTheirScreenPoints) {
    SetCategories(true);
    mRig.LoadChart("Stations.001", StationChart(1024));
    tRefPtr<tMapDrawJob> job = Job({}, 0, kStationCellPixel * 512 / 1024);
    ASSERT_TRUE(Host().PrepareView(*job));
    // No draw pass runs: the pick takes the units of the job it is handed.
    EXPECT_FALSE(Host().CurrentJob());
    struct tCase {
        int32_t x, y, kind;
        const char* name;
    };
    for (const tCase& c :
         {tCase{91, 118, tMapItem::kTideStation, "Standard Port"},
          tCase{121, 120, tMapItem::kCurrentStation, ""}, tCase{60 + 12, 119 - 12, 5, "Port"}}) {
        SCOPED_TRACE(c.x);
        const tChartHost::tPickResult pick = Pick(*job, c.x, c.y);
        ASSERT_TRUE(pick.found);
        EXPECT_EQ(pick.kind, c.kind);
        if (c.name[0] != '\0') {
            EXPECT_EQ(pick.name, tString(c.name));
        }
        ASSERT_NE(pick.item.Object(), nullptr);
    }
    // The station items carry the values predicted at the unit's local time: the tide station
    // its present height and the day's extremes, the current station its present current.
    const tChartHost::tPickResult tide = Pick(*job, 91, 118);
    const tChartHost::tPickResult stream = Pick(*job, 121, 120);
    const auto* tideItem = dynamic_cast<const tChartStationItem*>(tide.item.Object());
    const auto* streamItem = dynamic_cast<const tChartStationItem*>(stream.item.Object());
    ASSERT_NE(tideItem, nullptr);
    ASSERT_NE(streamItem, nullptr);
    const int32_t now = GpsServer().GetLocalTimeSeconds();
    tChartStationDb db;
    ASSERT_FALSE(ChartFailed(OpenChartStations(db, tideItem->mChartHandle, false, kStationKindAny,
                                               GpsServer().GetUtcOffset())));
    tTideEvent present, highest, lowest;
    ASSERT_TRUE(tChartHost::TideNow(db, tideItem->mStation, now, &present));
    ASSERT_TRUE(tChartHost::TideExtremes(db, tideItem->mStation, now, &highest, &lowest));
    db.mKindFilter = kStationKindAny;
    tCurrentEvent current;
    ASSERT_TRUE(tChartHost::CurrentNow(db, streamItem->mStation, now, &current));
    Host().CloseReadSlot(1);
    EXPECT_TRUE(present.mKind == tTideEvent::kRising || present.mKind == tTideEvent::kFalling);
    EXPECT_EQ(tideItem->mNow, present);
    EXPECT_EQ(tideItem->mHigh, highest);
    EXPECT_EQ(tideItem->mLow, lowest);
    EXPECT_GT(highest.mHeight, lowest.mHeight);
    EXPECT_EQ(tideItem->mCurrent, tCurrentEvent{});
    EXPECT_EQ(current.mKind, tCurrentEvent::kMaximumFlood);
    EXPECT_EQ(streamItem->mCurrent, current);
    EXPECT_EQ(streamItem->mNow, tTideEvent{});
    // Far from every station, and the station without a record: nothing.
    EXPECT_FALSE(Pick(*job, 20, 200).found);
    EXPECT_FALSE(Pick(*job, 90, 89, 3).found);
}

// A view finer than the cell (two pixels a stored unit) picks the same stations at their
// enlarged places: the stream and the port twice as far from the tide station at the centre.
TEST_F(ChartPicks, AnEnlargedViewPicksItsStationsToo) {
    SetCategories(true);
    mRig.LoadChart("Stations.001", StationChart(1024));
    tRefPtr<tMapDrawJob> job = Job({}, 0, kStationCellPixel * 512 / 1024 / 2);
    ASSERT_TRUE(Host().PrepareView(*job));
    EXPECT_EQ(Host().ViewState(0).mCoarse, 1);
    const struct {
        int32_t x, y, kind;
    } kCases[] = {{91, 118, tMapItem::kTideStation},
                  {150, 120, tMapItem::kCurrentStation},
                  {30 + 12, 119 - 12, 5}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.x);
        const tChartHost::tPickResult pick = Pick(*job, c.x, c.y, 4);
        ASSERT_TRUE(pick.found);
        EXPECT_EQ(pick.kind, c.kind);
    }
}

TEST_F(ChartPicks, PortInformationOnlyForAPort) {
    SetCategories(true);
    mRig.LoadChart("Stations.001", StationChart(1024, true));
    tRefPtr<tMapDrawJob> job = Job({}, 0, kStationCellPixel * 512 / 1024);
    ASSERT_TRUE(Host().PrepareView(*job));
    const tChartHost::tPickResult port = Pick(*job, 72, 107);
    ASSERT_TRUE(port.found);
    tStationInfo info;
    ASSERT_TRUE(Host().GetStationInfo(port.item, &info));
    EXPECT_EQ(info.mTitle, tString("Port"));
    // The label tree's two groups and their lines, newest first, in capitalised words.
    ASSERT_EQ(info.mValues[2], 2);
    ASSERT_EQ(info.mGroups.Count(), 2);
    std::vector<std::string> seen;
    for (int32_t g = 0; g < 2; ++g) {
        std::string text;
        const tInfoGroup& group = info.mGroups[g];
        for (int32_t i = 0; i < group.mHeading.Length(); ++i)
            text += static_cast<char>(tChar16::Code(group.mHeading.At(i)));
        text += ":";
        for (int32_t k = 0; k < group.mLineCount; ++k) {
            text += " ";
            for (int32_t i = 0; i < group.mLines[k].Length(); ++i)
                text += static_cast<char>(tChar16::Code(group.mLines[k].At(i)));
        }
        seen.push_back(text);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Fuel: Petrol Diesel", "Repairs: Hull"}));
    EXPECT_FALSE(Host().ReadSlot(1).IsOpen());
    const tChartHost::tPickResult tide = Pick(*job, 90, 119);
    ASSERT_TRUE(tide.found);
    EXPECT_FALSE(Host().GetStationInfo(tide.item, &info));
    EXPECT_TRUE(info.mTitle.IsEmpty());
    tObjectInfo objects;
    EXPECT_FALSE(Host().GetPointObjects(port.item, &objects));
}

TEST_F(ChartPicks, NavigationAidLabelsOfAPlainChart) {
    // Two labels 5 pixels either side of the pick point: the later one in the table wins.
    Load({{1, 0, {{0x7F, 16, 150, 0, 0, "BY"}, {0x7F, 26, 150, 0, 0, "YBY"}}}});
    tRefPtr<tMapDrawJob> job = Job();
    ASSERT_TRUE(Host().PrepareView(*job));
    Host().DrawChartPass(tChartHostLinks::kAreas, *job);
    const tLightLabelTable& table = *Host().ViewState(0).mLabels;
    ASSERT_EQ(table.mCount, 2);
    const int32_t x = (table.mEntries[0].mX + table.mEntries[1].mX) / 2;
    const int32_t y = table.mEntries[0].mY;
    const tChartHost::tPickResult pick = Pick(*job, x, y);
    ASSERT_TRUE(pick.found);
    EXPECT_EQ(pick.kind, 4);
    EXPECT_EQ(pick.name, table.mEntries[1].mText);
    EXPECT_FALSE(Pick(*job, x, y - 40).found);
    // Navigation aids switched off: the labels are not picked.
    SetCategories(true, "Nav Aids");
    ASSERT_TRUE(Host().PrepareView(*job));
    EXPECT_FALSE(Pick(*job, x, y).found);
}

// The zoom query on the plain chart's one cell: the scale each step answers, the fall-backs.
TEST_F(ChartDrawPasses, ZoomStepsAnswerTheChartsScales) {
    Load();
    const tMercatorPoint centre = MapMercatorFromChart({0, 0});
    // A quarter of the cell's zoom-12 pixel: there is a coarser and a finer zoom.
    const double pixel = kPixelMetres * kMapPerChart / 4;
    double present = 0, finer = 0, coarser = 0;
    ASSERT_TRUE(Host().QueryAt(centre, pixel, 0, 0, &present));
    ASSERT_TRUE(Host().QueryAt(centre, pixel, 0, 1, &finer));
    ASSERT_TRUE(Host().QueryAt(centre, pixel, 0, 2, &coarser));
    EXPECT_GT(present, 0);
    EXPECT_LE(finer, present);
    EXPECT_GE(coarser, present);
    EXPECT_FALSE(Host().ReadSlot(0).IsOpen());
    // A finer answer below the threshold answers as the present step.
    double answer = 0;
    ASSERT_TRUE(Host().QueryAt(centre, pixel, finer * 2, 1, &answer));
    EXPECT_DOUBLE_EQ(answer, present);
    // Outside every cell no step finds a scale.
    const tMercatorPoint far = MapMercatorFromChart({5000000, 3000000});
    for (int32_t step : {0, 1, 2}) {
        answer = 1;
        EXPECT_FALSE(Host().QueryAt(far, pixel, 0, step, &answer)) << step;
        EXPECT_EQ(answer, 0) << step;
    }
}

}  // namespace

namespace {

class IndexedChartPasses : public ChartDrawPasses {};

TEST_F(IndexedChartPasses, TheWholeChartPassFillsTheOptionsAndRegistersTheFonts) {
    mRig.LoadChart("Fixture.nv2", WriteIndexedChart(SampleIndexedChart()));
    tMapDataChoice choice;
    LoadMapDataChoice(nullptr, 0, &choice);
    choice.earthMapDetail = 2;
    SaveMapDataChoice(nullptr, 0, choice);
    for (int32_t unit : {0, 1, 2}) {
        SCOPED_TRACE(unit);
        tRefPtr<tMapDrawJob> job = Job();
        job->mUnits[1] = unit;
        ASSERT_TRUE(Host().PrepareView(*job));
        Host().DrawChartPass(tChartHostLinks::kFullChart, *job);
        const tChartDrawOptions& options = Host().IndexedOptions();
        EXPECT_EQ(options.soundingUnit, unit == 0 ? 2 : unit == 1 ? 3 : 1);
        EXPECT_EQ(options.marker, 255);
        EXPECT_EQ(options.detail, 2);
        EXPECT_EQ(options.coastline, kSwitchOn);
        EXPECT_EQ(options.presentation, kSwitchOn);
        EXPECT_EQ(options.last, 1);
        EXPECT_EQ(options.fastLines, 0);
        EXPECT_NE(options.areaMask, nullptr);
        EXPECT_EQ(Host().ChartFormatFlag(2), 1u);
        // The pass copies the engine's raster (here of a view finer than the cell's stored
        // units) into the job's surface.
        EXPECT_NE(SurfacePixel(Surface(*job), 90, 119), kBlank);
    }
    for (int32_t slot : {9, 10, 11}) {
        ASSERT_NE(RegisteredFont(slot), nullptr) << slot;
    }
    EXPECT_EQ(FontHeight(9), 9);
    EXPECT_EQ(FontHeight(10), 11);
    EXPECT_EQ(FontHeight(11), 15);
}

}  // namespace

namespace {

constexpr uint8_t kLightsAndAidsKind = 88;

// An indexed chart of one cell of 20 km (4096 stored units, so a stored unit is a pixel at
// 20000 / 4096 metres a pixel) with a light 30 units east of its centre, whose abbreviated
// characteristic is the text set's key 12 when it has one. In a layer of the navigation aids'
// kind (88) the light is green and a red can buoy lies 30 units west of the centre; in a layer
// of kind 4 the red light stands alone and no symbol is drawn.
std::vector<uint8_t> LightChart(bool withCharacteristic, uint8_t layerKind = 4) {
    constexpr uint8_t kLIGHTS = 71;
    constexpr uint8_t kBOYLAT = 14;
    constexpr int32_t kCOLOUR = 72;
    constexpr int32_t kAbrchr = 152;
    constexpr uint8_t kRed = 3, kGreen = 4, kCan = 2;
    tObjectCellSpec cell;
    cell.cell.xMin = cell.cell.yMin = -10000;
    cell.cell.xMax = cell.cell.yMax = 10000;
    cell.cell.scaleUnit = 4096;
    const bool aids = layerKind == kLightsAndAidsKind;
    tFixturePoint light;
    light.cls = kLIGHTS;
    light.x = 2048 + 30;
    light.y = 2048;
    light.attributes = {{kCOLOUR, AttributeCounted({aids ? kGreen : kRed})}};
    if (withCharacteristic) light.attributes.push_back({kAbrchr, AttributeScalar('T', 12)});
    tFixturePoint buoy;
    buoy.cls = kBOYLAT;
    buoy.x = 2048 - 30;
    buoy.y = 2048;
    buoy.attributes = {{kCOLOUR, AttributeCounted({kRed})},
                       {kAttrBOYSHP, AttributeScalar('E', kCan)}};
    cell.points = {
        {layerKind, 0, 0,
         aids ? std::vector<tFixturePoint>{buoy, light} : std::vector<tFixturePoint>{light}}};
    tIndexedChartSpec spec;
    tTextSetSpec english;
    english.ranges = {{10, 19, {{12, NarrowText("Fl R 4s")}}}};
    spec.textSets = {english};
    return WriteIndexedObjectChart(spec, {cell});
}

class IndexedLightTexts : public ChartDrawPasses {
protected:
    // The chart drawn whole in a view centred on the cell, a stored unit enlarged times a
    // pixel: the picture.
    std::vector<int32_t> Drawn(bool withCharacteristic, uint8_t layerKind = 4,
                               int32_t enlarged = 1) {
        mRig.LoadChart("Lights.nv2", LightChart(withCharacteristic, layerKind));
        tRefPtr<tMapDrawJob> job = Job({0, 0}, 0, 20000.0 / 4096 / enlarged);
        EXPECT_TRUE(Host().PrepareView(*job));
        Host().DrawChartPass(tChartHostLinks::kFullChart, *job);
        std::vector<int32_t> pixels;
        for (int32_t r = 0; r < kHeight; ++r)
            for (int32_t c = 0; c < kWidth; ++c)
                pixels.push_back(SurfacePixel(Surface(*job), c, r));
        return pixels;
    }
};

TEST_F(IndexedLightTexts, TheCharacteristicIsWrittenRightOfItsLightWithTheNavigationAids) {
    const std::vector<int32_t> plain = Drawn(false);
    const std::vector<int32_t> labelled = Drawn(true);
    // Every pixel the text changed lies right of the light (screen 90 + 30, 119), on its row.
    int32_t changed = 0, left = kWidth, top = kHeight, right = -1, bottom = -1;
    for (int32_t r = 0; r < kHeight; ++r)
        for (int32_t c = 0; c < kWidth; ++c) {
            if (plain[r * kWidth + c] == labelled[r * kWidth + c]) continue;
            ++changed;
            left = std::min(left, c), right = std::max(right, c);
            top = std::min(top, r), bottom = std::max(bottom, r);
        }
    ASSERT_GT(changed, 10);
    EXPECT_GE(left, 120 + 8);
    EXPECT_LE(right, 120 + 8 + 7 * 8);  // seven characters of the small chart font
    EXPECT_LE(bottom, 119 + 8);
    EXPECT_GE(top, 119 - 12);
    // The light texts follow the navigation aids category.
    SetCategories(true, "Nav Aids");
    EXPECT_EQ(Drawn(true), Drawn(false));
}

// A view finer than the cell shows the characteristic too, right of the light 60 pixels east of
// the centre.
TEST_F(IndexedLightTexts, AnEnlargedViewWritesTheCharacteristicToo) {
    const std::vector<int32_t> plain = Drawn(false, 4, 2);
    const std::vector<int32_t> labelled = Drawn(true, 4, 2);
    int32_t changed = 0, left = kWidth, right = -1;
    for (int32_t r = 0; r < kHeight; ++r)
        for (int32_t c = 0; c < kWidth; ++c) {
            if (plain[r * kWidth + c] == labelled[r * kWidth + c]) continue;
            ++changed;
            left = std::min(left, c), right = std::max(right, c);
            EXPECT_NEAR(r, 119, 12) << c;
        }
    ASSERT_GT(changed, 10);
    EXPECT_GE(left, 150 + 8);
    EXPECT_LE(right, kWidth - 1);
}

// The pixels of a built-in symbol image that the picture does not show with the image's hot spot
// on screen point (column, row); -1 for an image the set does not hold.
int32_t SymbolMisses(const std::vector<int32_t>& picture, uint8_t set, uint8_t image,
                     int32_t column, int32_t row) {
    return BuiltInSymbolMisses(set, image, column, row, false, [&](int32_t c, int32_t r) {
        return c < 0 || c >= kWidth || r < 0 || r >= kHeight ? -1 : picture[r * kWidth + c];
    });
}

// The engine's own symbol sets come with its start: a unit that draws a chart first shows the
// green light's flare (set 24, image 4: a light of neither red nor yellow on no aid) and the red
// can buoy (set 20, image 15 at this large scale) at their points, 30 pixels either side of the
// centre, whole, also with the light's characteristic written beside the flare.
TEST_F(IndexedLightTexts, TheEngineStartBringsTheSymbolsOfLightsAndBuoys) {
    for (bool withCharacteristic : {false, true}) {
        SCOPED_TRACE(withCharacteristic);
        // The registry as a fresh unit has it, before any engine start.
        tChartRaster none{};
        for (uint8_t set = 20; set <= 27; ++set) RegisterSymbolSet(none, nullptr, set, 0, 0, 0);
        const std::vector<int32_t> picture = Drawn(withCharacteristic, kLightsAndAidsKind);
        EXPECT_EQ(SymbolMisses(picture, 24, 4, 90 + 30, 119), 0);
        EXPECT_EQ(SymbolMisses(picture, 20, 15, 90 - 30, 119), 0);
    }
}

}  // namespace

namespace {

// An indexed view near its cell's north edge: the engine's raster of the cell ends at that edge,
// 61 pixels above the centre, and north up the screen beyond it is black. Turned 45 degrees, the
// screen shows the cell and the black beyond its edge turned with the map up to the screen's top.
TEST_F(IndexedLightTexts, ATurnedViewShowsTheCellsEdgeTurned) {
    mRig.LoadChart("Lights.nv2", LightChart(false));
    struct tProbe {
        tChartPoint point;
        int32_t grey;
    };
    // Inside the cell 58 m from its edge, and beyond the edge by 45 and 300 m.
    const tProbe probes[] = {{{380, 9942}, 15}, {{345, 10045}, 0}, {{150, 10300}, 0}};
    for (int16_t rotation : {0, 45}) {
        SCOPED_TRACE(rotation);
        tRefPtr<tMapDrawJob> job = Job({0, 9700}, rotation, 20000.0 / 4096);
        ASSERT_TRUE(Host().PrepareView(*job));
        Host().DrawChartPass(tChartHostLinks::kFullChart, *job);
        for (const tProbe& p : probes) {
            const tPoint16 at = job->mView.WorldToScreen(MapMercatorFromChart(p.point));
            // The screen's top rows (north up, the farthest lies above the screen).
            if (at.mY < 0) continue;
            ASSERT_TRUE(at.mX >= 0 && at.mX < kWidth && at.mY < 70) << at.mX << "," << at.mY;
            EXPECT_EQ(SurfacePixel(Surface(*job), at.mX, at.mY), p.grey)
                << p.point.x << "," << p.point.y;
        }
    }
}

}  // namespace

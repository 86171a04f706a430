// The sample charts (support/sample/SampleData.h) on a turned map at every heading, range and
// place: each chart drawn through its passes in the views the map page makes (tMapPage's plot
// view, at each range its zoom keys step through on the chart) shows the north-up picture
// turned about the centre over the largest disc both pictures cover: the same water, land,
// depth and outside-the-cell greys, and every point item's own picture upright at its turned
// point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ChartPassFixture.h"
#include "charts/host/ChartHost.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "map/catalogue/MapDrawJob.h"
#include "plotter/pages/MapPage.h"
#include "plotter/pages/MapRangeRule.h"
#include "storage/store/DataStorageClient.h"
#include "support/charts/ChartRig.h"
#include "support/sample/SampleData.h"

namespace {

using sampledata::tSpot;

constexpr uint8_t kBlank = 5;                // a grey no pass draws
constexpr int32_t kHeadingStep = 5;          // degrees
constexpr double kRotationLimit = 643737.6;  // metres across: the map turns up to this range
constexpr double kStartRange = 1852.0;
// A turned coastline is drawn a pixel thicker on each side, and the turn moves a line by a
// pixel or two: greys are compared where the north-up picture's 9 x 9 pixels about the point
// share their grey.
constexpr int32_t kUniform = 4;
// Where a turned coastline steps across a row or a column, its thickening stands out a pixel
// farther: a grey in a thousand may be wrong there.
constexpr double kWrongGreys = 0.001;
// The chart keeps the view's centre in whole raster pixels and a point in its cell's units (a
// unit spans several pixels in a view finer than the cell); the turn sends what is left of each
// either way, so an item's picture may lie up to three pixels and a unit off its turned point.
constexpr int32_t kShift = 3;

// The categories of the point items, in groups whose items are drawn alike.
const char* const kSoundings[] = {"Text", "Spot Soundings"};
const char* const kNavAids[] = {"Nav Aids"};
const char* const kStations[] = {"Ports", "Tides & Currents"};
const char* const kAreaCategories[] = {"Coastline", "Depth Contours"};

// The sweep draws on the test's own thread, one view after another, so ThreadSanitizer has no
// race to find in it; under its cost per memory access the sweep would take minutes. The whole-
// emulator tests draw turned charts on the unit's tasks under it.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

// A pixel's place on a picture, and a box of them (bounds inclusive).
struct tPixel {
    int32_t x = 0, y = 0;
    tPixel operator+(tPixel o) const { return {x + o.x, y + o.y}; }
};

struct tBox {
    int32_t left, top, right, bottom;
    tBox At(tPixel p) const { return {p.x + left, p.y + top, p.x + right, p.y + bottom}; }
    tBox Grown(int32_t n) const { return {left - n, top - n, right + n, bottom + n}; }
    bool Within(int32_t width, int32_t height) const {
        return left >= 0 && top >= 0 && right < width && bottom < height;
    }
    bool Meets(const tBox& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

// A drawn picture: its pixels row by row and the view it shows.
struct tPicture {
    tMapView view;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    int32_t At(tPixel p) const {
        return p.x < 0 || p.y < 0 || p.x >= width || p.y >= height ? -1 : pixels[p.y * width + p.x];
    }
};

// A point item: its world point, where its picture stands from the point (screen pixels), the
// window about that place that holds the picture, the categories that draw it, and whether its
// picture turns with the map (a current's arrow points along the stream).
struct tItem {
    const char* name;
    tMercatorPoint point;
    tPixel offset;
    tBox window;
    const std::vector<const char*>* group;
    bool turns = false;
};

const std::vector<const char*> kSoundingGroup(std::begin(kSoundings), std::end(kSoundings));
const std::vector<const char*> kNavAidGroup(std::begin(kNavAids), std::end(kNavAids));
const std::vector<const char*> kStationGroup(std::begin(kStations), std::end(kStations));
const std::vector<const char*>* const kGroups[] = {&kSoundingGroup, &kNavAidGroup, &kStationGroup};

// A sounding's figures stand up and right of its point; a symbol stands about its hot spot.
constexpr tBox kSoundingWindow{-6, -16, 24, 6};
constexpr tBox kSymbolWindow{-20, -32, 20, 20};
constexpr tBox kArrowWindow{-40, -40, 40, 40};  // a current's arrow, turned any way

std::vector<tItem> _Soundings() {
    std::vector<tItem> items;
    for (const tMercatorPoint& p : sampledata::SoundingPoints())
        items.push_back({"sounding", p, {}, kSoundingWindow, &kSoundingGroup});
    return items;
}

tItem _Symbol(const char* name, tSpot spot, const std::vector<const char*>& group,
              tPixel offset = {}) {
    return {name, sampledata::SpotPoint(spot), offset, kSymbolWindow, &group};
}

// HARBOUR.001: its soundings, the port's symbol 12 pixels right of and above its point, the
// tide station, the tidal stream (with details, its present current's arrow turns with the
// map) and the light labels of the navigation-aid texts "G 1" and "R 2".
std::vector<tItem> _PlainItems() {
    std::vector<tItem> items = _Soundings();
    items.push_back(_Symbol("port", sampledata::kChartPort, kStationGroup, {12, -12}));
    items.push_back(_Symbol("tide station", sampledata::kChartTide, kStationGroup));
    items.push_back(_Symbol("tidal stream", sampledata::kChartStream, kStationGroup));
    items.back().window = kArrowWindow;
    items.back().turns = true;
    items.push_back(_Symbol("G 1", sampledata::kChartGreenMark, kNavAidGroup));
    items.push_back(_Symbol("R 2", sampledata::kChartRedMark, kNavAidGroup));
    return items;
}

// APPROACH.NV2: its soundings, the light's flare with its characteristic written right of it,
// and the red buoy.
std::vector<tItem> _IndexedItems() {
    std::vector<tItem> items = _Soundings();
    items.push_back({"light",
                     sampledata::SpotPoint(sampledata::kChartLight),
                     {},
                     {-20, -24, 84, 14},
                     &kNavAidGroup});
    items.push_back(_Symbol("buoy", sampledata::kChartBuoy, kNavAidGroup));
    return items;
}

// A point of a chart whose grey is known, in metres east and north of the sample data's place.
struct tProbe {
    int32_t east, north;
    int8_t grey;
};

struct tChart {
    const char* name;
    double unit;  // metres a stored unit of its finest cell
    std::vector<tItem> (*items)();
    std::vector<tProbe> probes;  // where the north-up picture shows water or land
};

// HARBOUR.001's water and land (the colour setting clear): the mainland north of the coast,
// Gull Island, and open water south of the place. APPROACH.NV2's land and deep water share
// their white.
constexpr int8_t kWater = 11, kLand = 15;
const tChart kCharts[] = {
    {sampledata::kPlainChart,
     10000.0 / 1024,
     _PlainItems,
     {{0, 1800, kLand}, {700, -560, kLand}, {-600, -700, kWater}, {0, -3000, kWater}}},
    {sampledata::kIndexedChart, 20000.0 / 4096, _IndexedItems, {}},
};

// A place the map is centred on, and the shape of the turned map there (the map page's own
// sizes): the unit standing still on Track Up (the centre low on the map) with the simulator's
// title over the map, the cursor moved beside Gull Island (the centre in the middle), and a
// unit with a receiver (no title) a kilometre inside the indexed chart's cell's south edge.
struct tPlace {
    const char* name;
    tMercatorPoint (*centre)();
    tMapPage::tPlotShape shape;
};

constexpr tPoint16 kTitledView{172, 219}, kTitledSurface{183, 269};
constexpr tPoint16 kFullView{180, 240}, kFullSurface{191, 291};

tMercatorPoint _HarborEntrance() { return sampledata::SpotPoint(sampledata::kTideStation); }
tMercatorPoint _BesideGullIsland() {
    const tMercatorPoint island = sampledata::SpotPoint(sampledata::kChartIsland);
    return tMercatorPoint(island.mY + 150, island.mX - 420);
}
tMercatorPoint _NearTheCellsEdge() { return sampledata::SpotPoint(sampledata::kChartCellEdge); }

const tPlace kPlaces[] = {
    {"unit at Harbor Entrance", _HarborEntrance, {kTitledView, kTitledSurface, true}},
    {"cursor beside Gull Island", _BesideGullIsland, {kTitledView, kTitledSurface, false}},
    {"unit near the cell's edge", _NearTheCellsEdge, {kFullView, kFullSurface, true}},
};

// One range of the map: the range and the Mercator spans of the visible map.
struct tRange {
    double range;
    int32_t extentX, extentY;
};

// Where an item's picture stands on a picture.
tPixel _Place(const tPicture& picture, const tItem& item) {
    const tPoint16 p = picture.view.WorldToScreen(item.point);
    return tPixel{p.mX, p.mY} + item.offset;
}

// A pixel of an item's picture: its place from the item's place and its grey.
struct tInk {
    tPixel at;
    int32_t grey;
};

// An item as the north-up pictures show it: the pixels its categories draw in its window
// (shown with them, not without), and the box that holds them (its window when there are none).
struct tItemPicture {
    std::vector<tInk> ink;
    tBox box;
};

tItemPicture _ItemPicture(const tPicture& drawn, const tPicture& bare, const tItem& item) {
    tItemPicture picture{{}, item.window};
    const tPixel at = _Place(drawn, item);
    tBox inked{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = item.window.top; y <= item.window.bottom; ++y)
        for (int32_t x = item.window.left; x <= item.window.right; ++x) {
            const tPixel p = at + tPixel{x, y};
            if (drawn.At(p) == bare.At(p)) continue;
            picture.ink.push_back({tPixel{x, y}, drawn.At(p)});
            inked = {std::min(inked.left, x), std::min(inked.top, y), std::max(inked.right, x),
                     std::max(inked.bottom, y)};
        }
    if (!picture.ink.empty()) picture.box = inked;
    return picture;
}

// The item's box at its place lies on the picture, clear of every other item's box.
bool _Alone(const tPicture& picture, const std::vector<tItem>& items,
            const std::vector<tItemPicture>& pictures, size_t i, int32_t shift) {
    const tBox box = pictures[i].box.At(_Place(picture, items[i])).Grown(shift);
    if (!box.Within(picture.width, picture.height)) return false;
    for (size_t k = 0; k < items.size(); ++k)
        if (k != i && box.Meets(pictures[k].box.At(_Place(picture, items[k])).Grown(shift)))
            return false;
    return true;
}

// The fewest ink pixels not shown about the place, the place moved by shift pixels at most.
int32_t _InkMisses(const tPicture& picture, const std::vector<tInk>& ink, tPixel at,
                   int32_t shift) {
    int32_t fewest = static_cast<int32_t>(ink.size());
    for (int32_t dy = -shift; dy <= shift; ++dy)
        for (int32_t dx = -shift; dx <= shift; ++dx) {
            int32_t misses = 0;
            for (const tInk& p : ink) misses += picture.At(at + tPixel{dx, dy} + p.at) != p.grey;
            fewest = std::min(fewest, misses);
        }
    return fewest;
}

// The greys of the north-up picture where a pixel's neighbours all share its grey; -1 else.
std::vector<int8_t> _UniformGreys(const tPicture& picture) {
    std::vector<int8_t> greys(picture.pixels.size(), -1);
    for (int32_t y = kUniform; y < picture.height - kUniform; ++y)
        for (int32_t x = kUniform; x < picture.width - kUniform; ++x) {
            const uint8_t grey = picture.pixels[y * picture.width + x];
            bool uniform = true;
            for (int32_t dy = -kUniform; dy <= kUniform && uniform; ++dy)
                for (int32_t dx = -kUniform; dx <= kUniform && uniform; ++dx)
                    uniform = picture.pixels[(y + dy) * picture.width + x + dx] == grey;
            if (uniform) greys[y * picture.width + x] = static_cast<int8_t>(grey);
        }
    return greys;
}

// The north-up pictures of a range: bare (the chart without its point items) with its uniform
// greys, and the items' own pictures, each drawn with its group alone.
struct tNorthUp {
    int32_t shift = kShift;  // how far an item's picture may lie off its turned point
    tPicture bare;
    std::vector<int8_t> greys;
    std::vector<tPicture> groups;  // by kGroups
    std::vector<tItemPicture> items;
};

// What the turned picture shows wrongly against the north-up pictures: the greys in the disc
// about the centre away from the items, and the pictures of the items that stand alone on both.
struct tFindings {
    int32_t compared = 0, wrongGreys = 0;
    std::vector<const char*> itemsCompared;
    std::vector<std::string> items;
};

tFindings _Compare(const tPicture& turned, const tNorthUp& north, const std::vector<tItem>& items,
                   const tMercatorPoint& centre) {
    tFindings found;
    const tPicture& bare = north.bare;
    const tPoint16 c = turned.view.WorldToScreen(centre);
    const tPoint16 n = bare.view.WorldToScreen(centre);
    const int32_t radius =
        std::min({int32_t{c.mX}, int32_t{c.mY}, turned.width - 1 - c.mX, turned.height - 1 - c.mY,
                  int32_t{n.mX}, int32_t{n.mY}, bare.width - 1 - n.mX, bare.height - 1 - n.mY});
    // The turned picture's pixels away from the items' windows (an item's figures may lie over
    // a line north up, where they are not told apart from it).
    std::vector<uint8_t> free(turned.pixels.size(), 1);
    for (size_t i = 0; i < items.size(); ++i) {
        const tBox box = items[i].window.At(_Place(turned, items[i])).Grown(north.shift);
        for (int32_t y = std::max(0, box.top); y <= std::min(turned.height - 1, box.bottom); ++y)
            for (int32_t x = std::max(0, box.left); x <= std::min(turned.width - 1, box.right); ++x)
                free[y * turned.width + x] = 0;
    }
    // The north-up pixel of a turned one: the turn and scale between the views, taken from the
    // centre and the points 100 pixels right of and below it.
    const auto northOf = [&](int32_t x, int32_t y) {
        const tPoint16 q = bare.view.WorldToScreen(
            turned.view.ScreenToWorld(static_cast<int16_t>(x), static_cast<int16_t>(y)));
        return std::pair<double, double>(q.mX, q.mY);
    };
    const auto [q0x, q0y] = northOf(c.mX, c.mY);
    const auto [qxx, qxy] = northOf(c.mX + 100, c.mY);
    const auto [qyx, qyy] = northOf(c.mX, c.mY + 100);
    const double ax = (qxx - q0x) / 100, ay = (qxy - q0y) / 100;
    const double bx = (qyx - q0x) / 100, by = (qyy - q0y) / 100;
    const auto greyOf = [&](int32_t dx, int32_t dy) {
        const int32_t qx = static_cast<int32_t>(std::lround(q0x + dx * ax + dy * bx));
        const int32_t qy = static_cast<int32_t>(std::lround(q0y + dx * ay + dy * by));
        if (qx < 0 || qy < 0 || qx >= bare.width || qy >= bare.height) return int8_t{-1};
        return north.greys[qy * bare.width + qx];
    };
    for (int32_t dy = -radius; dy <= radius; ++dy)
        for (int32_t dx = -radius; dx <= radius; ++dx) {
            if (dx * dx + dy * dy > radius * radius) continue;
            const int32_t at = (c.mY + dy) * turned.width + c.mX + dx;
            const int8_t grey = free[at] ? greyOf(dx, dy) : int8_t{-1};
            if (grey < 0) continue;
            ++found.compared;
            found.wrongGreys += turned.pixels[at] != grey;
        }
    for (size_t i = 0; i < items.size(); ++i) {
        const std::vector<tInk>& ink = north.items[i].ink;
        if (ink.empty() || !_Alone(bare, items, north.items, i, north.shift) ||
            !_Alone(turned, items, north.items, i, north.shift))
            continue;
        const tPixel at = _Place(turned, items[i]);
        found.itemsCompared.push_back(items[i].name);
        int32_t misses = 0;
        if (items[i].turns) {
            // An arrow turned with the map: as much drawn about its place as north up.
            const tBox box = north.items[i].box;
            const int32_t reach = std::max({-box.left, -box.top, box.right, box.bottom});
            int32_t shown = 0;
            for (int32_t y = -reach; y <= reach; ++y)
                for (int32_t x = -reach; x <= reach; ++x) {
                    const tPixel p = at + tPixel{x, y};
                    const int8_t grey = greyOf(p.x - c.mX, p.y - c.mY);
                    shown += grey >= 0 && turned.At(p) >= 0 && turned.At(p) != grey;
                }
            misses =
                shown * 2 < static_cast<int32_t>(ink.size()) ? static_cast<int32_t>(ink.size()) : 0;
        } else {
            misses = _InkMisses(turned, ink, at, north.shift);
        }
        if (misses == 0) continue;
        char text[160];
        std::snprintf(text, sizeof text, "%s at (%d, %d): %d of %zu pixels not shown",
                      items[i].name, at.x, at.y, misses, ink.size());
        found.items.push_back(text);
    }
    return found;
}

class TurnedChartSweep : public testing::Test {
protected:
    // The map's icons are symbol set 2 (the light labels' and stations' pictures), as the map
    // database stores them at start-up.
    TurnedChartSweep() { EXPECT_EQ(StoreMapIcons(2), 0); }

    // Shows the area categories and the point categories of the group (none: no group).
    void ShowPointGroup(const std::vector<const char*>* group) {
        ShowChartCategories([&](const std::string& sub) {
            const auto named = [&](const char* c) { return sub == c; };
            return std::any_of(std::begin(kAreaCategories), std::end(kAreaCategories), named) ||
                   (group && std::any_of(group->begin(), group->end(), named));
        });
    }
    void ShowEverything() {
        ShowChartCategories([](const std::string&) { return true; });
    }

    void Load(const char* chart) {
        const std::string path = std::string(sampledata::kChartFolder) + "/" + chart;
        for (const sampledata::tSampleFile& file : sampledata::SampleFiles())
            if (file.path == path) mRig.LoadChart(chart, file.bytes);
    }

    // The ranges the map page steps through on the chart about the centre while the map turns
    // and the chart is shown: with ZIN from 1 nm down to the finest, and with ZOUT from there
    // to the coarsest (the chart's zoom steps need not be the same both ways).
    std::vector<tRange> Ranges(const tMercatorPoint& centre, const tMapPage::tPlotShape& shape) {
        tMapRangeRule::tResult result;
        double range = kStartRange;
        const auto step = [&](int32_t kind) {
            const bool changed = tMapRangeRule::SetRange(
                kind, centre, range, 1, shape.view.mX, shape.view.mY, kMapKindVectorCharts,
                [&](const tMercatorPoint& c, double pixel, double threshold, int32_t zoom,
                    double* out) { return mRig.Host().QueryAt(c, pixel, threshold, zoom, out); },
                &result);
            range = result.range;
            return changed && result.range <= kRotationLimit;
        };
        std::vector<tRange> ranges;
        const auto add = [&] {
            const tMapView view =
                tMapPage::PlotView(shape, centre, result.extentX, result.extentY, 0, false);
            if (!Shown(view)) return false;
            const bool known = std::any_of(ranges.begin(), ranges.end(), [&](const tRange& r) {
                return r.extentX == result.extentX && r.extentY == result.extentY;
            });
            if (!known) ranges.push_back({result.range, result.extentX, result.extentY});
            return true;
        };
        step(tMapRangeRule::kKeep);
        do {
            add();
        } while (step(tMapRangeRule::kIn));
        while (step(tMapRangeRule::kOut) && add()) {
        }
        std::sort(ranges.begin(), ranges.end(),
                  [](const tRange& a, const tRange& b) { return a.range < b.range; });
        return ranges;
    }

    tRefPtr<tMapDrawJob> Job(const tMapView& view) {
        tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
        EXPECT_EQ(mGraphics.CreateSurface({view.mScreenSize.mX, view.mScreenSize.mY}, false,
                                          kSurfaceOffScreen, &job->mSurface),
                  kSurfaceOk);
        job->mView = view;
        job->mContext.AttachSurface(job->mSurface);
        tDrawingSurface* surface = job->mSurface.Get();
        surface->FillStored(0, 0, surface->Image().Width() - 1, surface->Image().Height() - 1,
                            kBlank);
        job->mChartContext = tMapDrawJob::kPlotterChartContext;
        return job;
    }

    // Whether the chart shows in the view (the map renderer then draws it, not its own map).
    bool Shown(const tMapView& view) { return mRig.Host().PrepareView(*Job(view)); }

    // The view drawn through the chart passes the map renderer runs for the chart's format.
    tPicture Draw(const tMapView& view) {
        tRefPtr<tMapDrawJob> job = Job(view);
        tChartHost& host = mRig.Host();
        if (host.PrepareView(*job)) {
            if (host.ChartFormatFlag(job->mChartContext) != 0) {
                host.DrawChartPass(tChartHostLinks::kFullChart, *job);
                host.DrawChartPass(tChartHostLinks::kInfo, *job);
            } else {
                for (tChartHostLinks::tChartPass pass :
                     {tChartHostLinks::kAreas, tChartHostLinks::kLines, tChartHostLinks::kSymbols,
                      tChartHostLinks::kInfo, tChartHostLinks::kObjects})
                    host.DrawChartPass(pass, *job);
            }
        }
        tPicture picture{view, view.mScreenSize.mX, view.mScreenSize.mY, {}};
        picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
        for (int32_t r = 0; r < picture.height; ++r)
            for (int32_t c = 0; c < picture.width; ++c)
                picture.pixels[r * picture.width + c] =
                    static_cast<uint8_t>(SurfacePixel(*job->mSurface.Get(), c, r));
        return picture;
    }

    tNorthUp NorthUp(const tMapView& view, const std::vector<tItem>& items) {
        tNorthUp north;
        ShowPointGroup(nullptr);
        north.bare = Draw(view);
        north.greys = _UniformGreys(north.bare);
        for (const std::vector<const char*>* group : kGroups) {
            ShowPointGroup(group);
            north.groups.push_back(Draw(view));
        }
        for (const tItem& item : items) {
            const size_t g =
                std::find(std::begin(kGroups), std::end(kGroups), item.group) - std::begin(kGroups);
            north.items.push_back(_ItemPicture(north.groups[g], north.bare, item));
        }
        ShowEverything();
        return north;
    }

    tChartCategoryStore mStore;
    tGraphics mGraphics;
    tChartRig mRig;
};

TEST_F(TurnedChartSweep, EveryHeadingRangeAndPlaceShowsTheNorthUpPictureTurned) {
    if (kThreadSanitizer) GTEST_SKIP() << "one thread: nothing for ThreadSanitizer to find";
    int32_t views = 0, probed = 0;
    std::map<std::string, int32_t> itemsCompared;  // by name
    for (const tChart& chart : kCharts) {
        Load(chart.name);
        ShowEverything();
        const std::vector<tItem> items = chart.items();
        for (const tPlace& place : kPlaces) {
            const tMercatorPoint centre = place.centre();
            const tMapPage::tPlotShape northShape{place.shape.view, place.shape.surface, false};
            const std::vector<tRange> ranges = Ranges(centre, place.shape);
            EXPECT_GE(ranges.size(), 3u) << chart.name << ", " << place.name;
            for (const tRange& range : ranges) {
                const auto view = [&](const tMapPage::tPlotShape& shape, int16_t rotation) {
                    return tMapPage::PlotView(shape, centre, range.extentX, range.extentY, rotation,
                                              false);
                };
                tNorthUp north = NorthUp(view(northShape, 0), items);
                const double metresPerPixel = range.range / (place.shape.view.mX - 1);
                north.shift = kShift + static_cast<int32_t>(std::ceil(chart.unit / metresPerPixel));
                // The north-up picture itself: a probe that shows water or land shows the right
                // one (a land fill run out into the water would pass for turned as it is).
                for (const tProbe& probe : chart.probes) {
                    const tMercatorPoint at = sampledata::Place();
                    const tPoint16 p = north.bare.view.WorldToScreen(
                        tMercatorPoint(at.mY + probe.north, at.mX + probe.east));
                    if (p.mX < 0 || p.mY < 0 || p.mX >= north.bare.width ||
                        p.mY >= north.bare.height)
                        continue;
                    const int8_t grey = north.greys[p.mY * north.bare.width + p.mX];
                    if (grey != kWater && grey != kLand) continue;
                    ++probed;
                    EXPECT_EQ(grey, probe.grey)
                        << chart.name << ", " << place.name << ", " << range.range
                        << " m across, north up, " << probe.east << " m east, " << probe.north
                        << " m north";
                }
                for (int16_t heading = 0; heading < 360; heading += kHeadingStep) {
                    const tFindings found =
                        _Compare(Draw(view(place.shape, heading)), north, items, centre);
                    ++views;
                    for (const char* name : found.itemsCompared) ++itemsCompared[name];
                    char where[160];
                    std::snprintf(where, sizeof where, "%s, %s, %.0f m across, %d degrees",
                                  chart.name, place.name, range.range, heading);
                    EXPECT_GT(found.compared, 5000) << where;
                    EXPECT_LE(found.wrongGreys, kWrongGreys * found.compared)
                        << where << ": " << found.wrongGreys << " of " << found.compared
                        << " greys wrong";
                    for (const std::string& item : found.items)
                        ADD_FAILURE() << where << ": " << item;
                }
            }
        }
    }
    EXPECT_GT(views, 2000);
    EXPECT_GT(probed, 20);
    // Each item is compared in many views.
    for (const tChart& chart : kCharts)
        for (const tItem& item : chart.items())
            EXPECT_GT(itemsCompared[item.name], 20) << item.name;
}

}  // namespace

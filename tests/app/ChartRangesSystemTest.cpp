// The sample charts (support/sample/SampleData.h) on the map page as the user sees them, each the
// only chart in the unit's host map folder and the GPS simulator standing still on one of its
// spots:
// - the plain chart zoomed in past its finest cell (ZIN from the cell's own scale): the cell is
//   drawn enlarged, with the island's land and the water around it at their greys;
// - the cell-indexed chart at its own scale: the light's flare and the red can buoy are drawn
//   at their points, every pixel of their pictures;
// - the cell-indexed chart at "Low" detail, at its own scale and zoomed in past its cell: the
//   water of its depth areas shaded, the island's land white.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "ChartStationScenario.h"
#include "FailureFrame.h"
#include "FrameDriver.h"
#include "charts/host/ChartMapChoice.h"
#include "gps/server/GpsSettings.h"
#include "host/LcdDisplay.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/pages/MapPage.h"
#include "support/charts/SymbolMisses.h"
#include "support/sample/SampleData.h"

namespace {

using namespace emulator_driver;
using sampledata::tSpot;

enum : int {
    kNoMapScreen = 51,
    kNotStanding = 52,
    kNotDrawn = 53,
    kNotFiner = 54,
    kWrongPicture = 55,
};

constexpr uint8_t kWater = 11;  // the plain chart's water and land, the colour setting clear
constexpr uint8_t kLand = 15;
constexpr uint8_t kShallow = 14;       // the indexed chart's shallow water at "Low" detail
constexpr uint8_t kIndexedWhite = 15;  // its land and deep water
constexpr int32_t kLowDetail = 1;
constexpr int32_t kMediumDetail = 2;

// A grey expected on the LCD at a point given from the spot, in metres east and north.
struct tGreyProbe {
    int32_t east, north;
    uint8_t grey;
};

// A built-in symbol picture expected with its hot spot on a spot. The chart keeps a spot in its
// cell's units (about 5 m) and the drawing drops what is left of a pixel, so the hot spot may lie a
// pixel off the spot's own point.
struct tSymbolProbe {
    tSpot spot;
    uint8_t set, image;
};

struct tChartCase {
    const char* name;
    const char* chart;
    tMercatorPoint (*stand)();  // where the simulator stands
    double range;               // metres across the map, stored before the chart is chosen
    const char* keys;           // pressed once the map shows the chart
    double finerThan;           // metres a pixel the view must be below; 0: any
    int32_t detail;             // the map data choice's detail
    std::vector<tGreyProbe> greys;
    std::vector<tSymbolProbe> symbols;
};

tMercatorPoint _OnTheIsland() { return sampledata::SpotPoint(sampledata::kChartIsland); }
tMercatorPoint _AtTheLight() { return sampledata::SpotPoint(sampledata::kChartLight); }

// HARBOUR.001's finest cell stores 10 km in 1024 units, about 9.8 m a unit; its scale is the
// chart's at 1750 m across, and ZIN steps to half of it. Standing on Gull Island, the land about
// the spot and the water north and south of the island and its depth contour.
// APPROACH.NV2's one cell stores 20 km in 4096 units; at 1750 m across it is drawn two units a
// pixel. Standing at the place, the light lies right of and below the position marker, the buoy
// left of and above it. The green light stands on no aid (flare image 4 of set 24), its
// characteristic written right of the flare; the red can buoy is a lateral buoy at this large
// scale (image 15 of set 20).
// At "Low" detail the indexed chart shades its depth areas shallower than 20 m (the ring of 5 to
// 20 m round the island); the deep water beyond the ring and the land stay white. Standing at
// the light on the island's west point, the land lies east and south-east of it, the ring west and
// north, the deep water farther west. Two ZIN steps from 1750 m across give about 2.4 m a pixel,
// finer than the cell's 4.9 m a unit.
// clang-format off
const tChartCase kCases[] = {
    {"enlarged plain chart", sampledata::kPlainChart, _OnTheIsland, 1750.0, "Z", 9.0, kMediumDetail,
     {{-120, 100, kLand}, {120, -100, kLand}, {-120, -100, kLand}, {0, 430, kWater},
      {0, -480, kWater}},
     {}},
    {"lights and buoys", sampledata::kIndexedChart, sampledata::Place, 1750.0, "", 0.0,
     kMediumDetail,
     {},
     {{sampledata::kChartLight, 24, 4}, {sampledata::kChartBuoy, 20, 15}}},
    {"shaded depth areas", sampledata::kIndexedChart, _AtTheLight, 1750.0, "", 0.0, kLowDetail,
     {{150, -60, kIndexedWhite}, {-150, 60, kShallow}, {0, 400, kShallow},
      {-600, 200, kIndexedWhite}},
     {}},
    {"enlarged indexed chart", sampledata::kIndexedChart, _AtTheLight, 1750.0, "ZZ", 3.0,
     kLowDetail,
     {{150, -60, kIndexedWhite}, {-150, 60, kShallow}},
     {}},
};
// clang-format on

std::atomic<const tChartCase*> gCase{nullptr};
std::atomic<bool> gStanding{false};

// Alarms are off (the simulator's alarm and the sample maps' notice would come over the map);
// the range is stored, the chart chosen (the only chart: an empty name takes it) and the maps
// scanned again; the simulator stands still on the spot.
void _StandOnTheSpot(int32_t) {
    const tChartCase& c = *gCase.load();
    chart_station::ShowTheOnlyChart(c.range, c.detail);
    const tPosition at(c.stand());
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = at.mLatitude;
    simulator.mLongitude = at.mLongitude;
    simulator.mSpeed = 0.0;
    simulator.mOn = true;
    gStanding.store(true);
    KeepSimulatorOn(simulator);
}

// The map page as the checks need it: whether its image of the present view is finished and
// centred on the spot, its metres a pixel, and where the probes' points lie on the LCD.
struct tPageView {
    bool drawn = false;
    double metresPerPixel = 0;
    std::vector<QPoint> greys, symbols;
};

QPoint _OnLcd(const tMapPage& page, const tMercatorPoint& world) {
    const tPoint16 p = page.ShownView().WorldToScreen(world);
    return QPoint(page.MapLeft() + p.mX - page.ScrollOffset().mX,
                  page.MapTop() + p.mY - page.ScrollOffset().mY);
}

tPageView _ReadPage(const tChartCase& c) {
    tPageView view;
    const tMercatorPoint spot = c.stand();
    ReadOnUnit(
        [&] {
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            auto* page = window ? dynamic_cast<tMapPage*>(window.Get()) : nullptr;
            if (!page) return;
            tWindowLock lock(page->Mutex());
            const tMapView& shown = page->ShownView();
            tMercatorPoint centre = shown.mRotationCentre;
            shown.FromViewOffset(&centre);
            view.drawn = page->imageComplete && page->plotterIdle && !page->plotInProgress &&
                         std::abs(centre.mY - spot.mY) < 20 && std::abs(centre.mX - spot.mX) < 20;
            view.metresPerPixel = shown.mGroundPerPixel;
            for (const tGreyProbe& g : c.greys)
                view.greys.push_back(
                    _OnLcd(*page, tMercatorPoint(spot.mY + g.north, spot.mX + g.east)));
            for (const tSymbolProbe& s : c.symbols)
                view.symbols.push_back(_OnLcd(*page, sampledata::SpotPoint(s.spot)));
        },
        kNotDrawn);
    return view;
}

// The pixels of a symbol picture that the LCD's greys do not show with the picture's hot spot
// on the point.
int _SymbolMissesAt(const std::vector<uint8_t>& lcd, const tSymbolProbe& s, QPoint at) {
    return BuiltInSymbolMisses(s.set, s.image, at.x(), at.y(), false, [&](int32_t x, int32_t y) {
        return x < 0 || x >= kHostLcdWidth || y < 0 || y >= kHostLcdHeight
                   ? -1
                   : int32_t{lcd[y * kHostLcdWidth + x]};
    });
}

// The fewest pixels missing with the hot spot within a pixel of the point.
int _SymbolMisses(const std::vector<uint8_t>& lcd, const tSymbolProbe& s, QPoint at) {
    int fewest = -1;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int misses = _SymbolMissesAt(lcd, s, at + QPoint(dx, dy));
            if (misses >= 0 && (fewest < 0 || misses < fewest)) fewest = misses;
        }
    }
    return fewest;
}

// What the LCD shows wrongly of the case, or nothing.
std::vector<std::string> _Wrong(const tChartCase& c, const tPageView& view) {
    std::vector<std::string> wrong;
    const std::vector<uint8_t> lcd = LcdGreyLevels();
    if (lcd.empty()) return {"no LCD image"};
    char text[160];
    for (size_t i = 0; i < c.greys.size(); ++i) {
        const QPoint p = view.greys[i];
        const uint8_t grey = lcd[p.y() * kHostLcdWidth + p.x()];
        if (grey == c.greys[i].grey) continue;
        std::snprintf(text, sizeof text, "grey %d at (%d, %d), not %d", grey, p.x(), p.y(),
                      c.greys[i].grey);
        wrong.push_back(text);
    }
    for (size_t i = 0; i < c.symbols.size(); ++i) {
        const int misses = _SymbolMisses(lcd, c.symbols[i], view.symbols[i]);
        if (misses == 0) continue;
        std::snprintf(text, sizeof text, "image %d of set %d at (%d, %d): %d pixels missing",
                      c.symbols[i].image, c.symbols[i].set, view.symbols[i].x(),
                      view.symbols[i].y(), misses);
        wrong.push_back(text);
    }
    return wrong;
}

tPageView _WaitUntilDrawn(const tChartCase& c) {
    tPageView view;
    if (!WaitFor([&] { return (view = _ReadPage(c)).drawn; })) _exit(kNotDrawn);
    return view;
}

void _Run() {
    const tChartCase& c = *gCase.load();
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandOnTheSpot, "StandOnTheSpot");
    if (!WaitFor([] { return gStanding.load(); })) _exit(kNotStanding);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    _WaitUntilDrawn(c);
    Keys(c.keys);
    tPageView view = _WaitUntilDrawn(c);
    if (c.finerThan > 0 && !(view.metresPerPixel < c.finerThan)) {
        std::fprintf(stderr, "%s: %.2f m a pixel\n", c.name, view.metresPerPixel);
        _exit(kNotFiner);
    }
    // The LCD shows the finished plot a little after the page has it.
    std::vector<std::string> wrong;
    if (!WaitFor([&] { return (wrong = _Wrong(c, view = _ReadPage(c))).empty(); },
                 std::chrono::seconds(10))) {
        for (const std::string& w : wrong) std::fprintf(stderr, "%s: %s\n", c.name, w.c_str());
        ReportFailureFrame(LcdImage(), "chart_ranges");
        _exit(kWrongPicture);
    }
    SwitchOff();
}

// Runs a case on a unit whose map folder holds only the case's chart.
void _RunCase(const tChartCase& c) {
    gCase.store(&c);
    chart_station::ExpectRunOnSampleChart("chart_ranges", c.chart, _Run);
}

}  // namespace

TEST(ChartRangesSystem, APlainChartZoomedInPastItsFinestCellIsDrawnEnlarged) {
    _RunCase(kCases[0]);
}

TEST(ChartRangesSystem, TheIndexedChartShowsItsLightAndBuoy) { _RunCase(kCases[1]); }

TEST(ChartRangesSystem, TheIndexedChartShadesItsDepthAreasAtLowDetail) { _RunCase(kCases[2]); }

TEST(ChartRangesSystem, TheIndexedChartZoomedInPastItsCellIsDrawnEnlarged) { _RunCase(kCases[3]); }

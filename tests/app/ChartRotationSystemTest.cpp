// The sample charts (support/sample/SampleData.h) on a turned map as the user sees them: Map
// Orientation Track Up, the GPS simulator standing still on a track of 45 and then 149 degrees.
// The turned map is the north-up picture turned about the position: a water point and a land
// point hold their greys, and each sounding's figure, each station's symbol and the light's and
// buoy's pictures stand upright at their points turned with the map.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "ChartStationScenario.h"
#include "FailureFrame.h"
#include "FrameDriver.h"
#include "charts/host/ChartMapChoice.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "host/LcdDisplay.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapWindowSettings.h"
#include "storage/store/DataStorageClient.h"
#include "support/sample/SampleData.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;
using sampledata::tSpot;

enum : int {
    kNoMapScreen = 51,
    kNotStanding = 52,
    kNotDrawn = 53,
    kNotTurned = 54,
    kWrongPicture = 55,
    kNothingDrawn = 56,
};

constexpr int32_t kTracks[] = {45, 149};
constexpr int32_t kLowDetail = 1;
constexpr int32_t kMediumDetail = 2;

// A grey expected at a point given from the place the unit stands, in metres east and north.
struct tGreyProbe {
    int32_t east, north;
    uint8_t grey;
};

// Something drawn upright beside a point, shown by a map category: the pixels that its category
// changes in the north-up picture, in the box (screen pixels from the point), must stand with
// their greys beside the turned point.
struct tInkProbe {
    tMercatorPoint point;
    int32_t left, top, right, bottom;
    std::string name;
    std::vector<const char*> categories;
};

struct tRotationCase {
    const char* name;
    const char* chart;
    tMercatorPoint (*stand)();
    double range;  // metres across the map
    int32_t detail;
    std::vector<tGreyProbe> greys;
    std::vector<tInkProbe> (*inks)();
};

tMercatorPoint _AtThePlace() { return sampledata::Place(); }
tMercatorPoint _AtTheLight() { return sampledata::SpotPoint(sampledata::kChartLight); }

const std::vector<const char*> kSoundingCategory = {"Spot Soundings"};
const std::vector<const char*> kStationCategories = {"Ports", "Tides & Currents"};
const std::vector<const char*> kNavAidCategory = {"Nav Aids"};
const std::vector<const char*>* const kGroups[] = {&kSoundingCategory, &kStationCategories,
                                                   &kNavAidCategory};

// A sounding's figure stands up and right of its point.
std::vector<tInkProbe> _Soundings() {
    std::vector<tInkProbe> probes;
    for (const tMercatorPoint& p : sampledata::SoundingPoints())
        probes.push_back({p, -4, -14, 20, 4, "sounding", kSoundingCategory});
    return probes;
}

// A symbol about its hot spot at (dx, dy) from the point.
tInkProbe _Symbol(tSpot spot, int32_t dx, int32_t dy, const char* name,
                  const std::vector<const char*>& categories) {
    return {sampledata::SpotPoint(spot), dx - 9, dy - 9, dx + 9, dy + 9, name, categories};
}

// The plain chart's soundings, its stations (the port's symbol 12 pixels right of and above
// it) and its buoys' light label symbols.
std::vector<tInkProbe> _PlainInks() {
    std::vector<tInkProbe> probes = _Soundings();
    probes.push_back(_Symbol(sampledata::kChartPort, 12, -12, "port", kStationCategories));
    probes.push_back(_Symbol(sampledata::kChartTide, 0, 0, "tide station", kStationCategories));
    probes.push_back(_Symbol(sampledata::kChartStream, 0, 0, "tidal stream", kStationCategories));
    return probes;
}

// The indexed chart's soundings, its light's flare with the characteristic written right of it,
// and the buoy.
std::vector<tInkProbe> _IndexedInks() {
    std::vector<tInkProbe> probes = _Soundings();
    probes.push_back({sampledata::SpotPoint(sampledata::kChartLight), -10, -12, 60, 10, "light",
                      kNavAidCategory});
    probes.push_back(_Symbol(sampledata::kChartBuoy, 0, 0, "buoy", kNavAidCategory));
    return probes;
}

// HARBOUR.001 at 3 km across (its finer cell), standing at the place: the water south-west of
// the place between the soundings, the mainland north of its coast and Gull Island's land.
// APPROACH.NV2 at "Low" detail, standing at the light on the island's west point, with the probes
// of the chart ranges test: the island's land and the deep water white, the ring of shallow water
// about the island shaded.
// clang-format off
const tRotationCase kCases[] = {
    {"plain chart", sampledata::kPlainChart, _AtThePlace, 3000.0, kMediumDetail,
     {{-600, -700, 11}, {0, 1500, 15}, {700, -560, 15}},
     _PlainInks},
    {"indexed chart", sampledata::kIndexedChart, _AtTheLight, 1750.0, kLowDetail,
     {{150, -60, 15}, {-150, 60, 14}, {0, 400, 14}, {-600, 200, 15}},
     _IndexedInks},
};
// clang-format on

std::atomic<const tRotationCase*> gCase{nullptr};
std::atomic<bool> gStanding{false};
std::atomic<int32_t> gTrack{0};
std::atomic<bool> gTurned{false};

tGpsSimulatorSettings _Simulator(int32_t track) {
    const tPosition at(gCase.load()->stand());
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = at.mLatitude;
    simulator.mLongitude = at.mLongitude;
    simulator.mCourse = track * std::numbers::pi / 180;
    simulator.mSpeed = 0.0;
    simulator.mOn = true;
    return simulator;
}

// Alarms off, the range stored, the chart chosen (the only chart) and the maps scanned again,
// the simulator standing on the spot, north up.
void _StandOnTheSpot(int32_t) {
    const tRotationCase& c = *gCase.load();
    chart_station::ShowTheOnlyChart(c.range, c.detail);
    gStanding.store(true);
    KeepSimulatorOn(_Simulator(0));
}

// Track Up, the simulator on the track.
void _Turn(int32_t) {
    const int32_t track = gTrack.load();
    tMapWindowSettings settings;
    LoadMapWindowSettings(nullptr, 0, &settings);
    settings.orientation = kTrackUp;
    SaveMapWindowSettings(nullptr, 0, settings);
    tGpsClient().SetSimulatorSettings(_Simulator(track));
    tGroupManagerClient().PostRefreshDisplay();
    gTurned.store(true);
    ParkTask();
}

// Switches the chart categories of the list on or off.
std::atomic<const std::vector<const char*>*> gCategories{nullptr};
std::atomic<bool> gCategoriesOn{true};
std::atomic<bool> gSwitched{false};

void _SwitchCategories(int32_t) {
    tDataStorageClient store;
    for (const char* name : *gCategories.load())
        store.SetSubcategoryFlag1(tString("SeaChart"), tString(name), gCategoriesOn.load() ? 1 : 0);
    tGroupManagerClient().PostRefreshDisplay();
    gSwitched.store(true);
    ParkTask();
}

void _Switch(const std::vector<const char*>& categories, bool on) {
    gCategories.store(&categories);
    gCategoriesOn.store(on);
    gSwitched.store(false);
    RunAsTask(_SwitchCategories, "SwitchCategories");
    if (!WaitFor([] { return gSwitched.load(); })) _exit(kNotDrawn);
}

// The map page's finished image of the spot at the rotation, and where points lie on the LCD.
struct tPageView {
    bool drawn = false;
    QRect map;  // the map's pixels on the LCD
    std::vector<QPoint> greys, inks;
};

QPoint _OnLcd(const tMapPage& page, const tMercatorPoint& world) {
    const tPoint16 p = page.ShownView().WorldToScreen(world);
    return QPoint(page.MapLeft() + p.mX - page.ScrollOffset().mX,
                  page.MapTop() + p.mY - page.ScrollOffset().mY);
}

tPageView _ReadPage(const tRotationCase& c, int32_t rotation) {
    tPageView view;
    const tMercatorPoint spot = c.stand();
    const std::vector<tInkProbe> inks = c.inks();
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
                         shown.mRotation == rotation && std::abs(centre.mY - spot.mY) < 20 &&
                         std::abs(centre.mX - spot.mX) < 20;
            view.map = QRect(QPoint(page->MapLeft(), page->MapTop()),
                             QPoint(page->MapRight(), page->MapBottom()));
            for (const tGreyProbe& g : c.greys)
                view.greys.push_back(
                    _OnLcd(*page, tMercatorPoint(spot.mY + g.north, spot.mX + g.east)));
            for (const tInkProbe& i : inks) view.inks.push_back(_OnLcd(*page, i.point));
        },
        kNotDrawn);
    return view;
}

int32_t _Grey(const std::vector<uint8_t>& lcd, QPoint p) {
    if (p.x() < 0 || p.x() >= kHostLcdWidth || p.y() < 0 || p.y() >= kHostLcdHeight) return -1;
    return lcd[p.y() * kHostLcdWidth + p.x()];
}

// A probe's box about a point lies on the map.
bool _OnMap(const tPageView& view, const tInkProbe& probe, QPoint at) {
    return view.map.contains(at + QPoint(probe.left, probe.top)) &&
           view.map.contains(at + QPoint(probe.right, probe.bottom));
}

// A pixel of a drawn item: its place from the item's point and its grey.
struct tInkPixel {
    QPoint at;
    int32_t grey;
};

// The pixels of the probe's box that its categories changed: drawn shows them on, bare off.
std::vector<tInkPixel> _Ink(const std::vector<uint8_t>& drawn, const std::vector<uint8_t>& bare,
                            const tInkProbe& probe, QPoint at) {
    std::vector<tInkPixel> ink;
    for (int32_t y = probe.top; y <= probe.bottom; ++y) {
        for (int32_t x = probe.left; x <= probe.right; ++x) {
            const int32_t grey = _Grey(drawn, at + QPoint(x, y));
            if (grey != _Grey(bare, at + QPoint(x, y))) ink.push_back({QPoint(x, y), grey});
        }
    }
    return ink;
}

// The fewest ink pixels not shown about the point, the point moved by two pixels at most: the
// chart keeps a point in its cell's units, and the point and the centre each lose what is left
// of a raster pixel, which the turn of a large angle sends different ways.
int _InkMisses(const std::vector<uint8_t>& lcd, const std::vector<tInkPixel>& ink, QPoint at) {
    int fewest = -1;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            int misses = 0;
            for (const tInkPixel& p : ink)
                misses += _Grey(lcd, at + QPoint(dx, dy) + p.at) != p.grey;
            if (fewest < 0 || misses < fewest) fewest = misses;
        }
    }
    return fewest;
}

// What the LCD shows wrongly of the greys and of the probes of the categories.
std::vector<std::string> _Wrong(const tRotationCase& c, const tPageView& view,
                                const std::vector<std::vector<tInkPixel>>& inks,
                                const std::vector<const char*>& categories) {
    std::vector<std::string> wrong;
    const std::vector<uint8_t> lcd = LcdGreyLevels();
    if (lcd.empty()) return {"no LCD image"};
    const std::vector<tInkProbe> probes = c.inks();
    char text[200];
    for (size_t i = 0; i < c.greys.size(); ++i) {
        const int32_t grey = _Grey(lcd, view.greys[i]);
        if (grey == c.greys[i].grey) continue;
        std::snprintf(text, sizeof text, "grey %d at (%d, %d), not %d", grey, view.greys[i].x(),
                      view.greys[i].y(), c.greys[i].grey);
        wrong.push_back(text);
    }
    for (size_t i = 0; i < probes.size(); ++i) {
        if (probes[i].categories != categories || inks[i].empty() ||
            !_OnMap(view, probes[i], view.inks[i]))
            continue;
        const int misses = _InkMisses(lcd, inks[i], view.inks[i]);
        if (misses == 0) continue;
        std::snprintf(text, sizeof text, "%s %zu at (%d, %d): %d of %zu pixels not shown",
                      probes[i].name.c_str(), i, view.inks[i].x(), view.inks[i].y(), misses,
                      inks[i].size());
        wrong.push_back(text);
    }
    return wrong;
}

tPageView _WaitUntilDrawn(const tRotationCase& c, int32_t rotation, int failCode) {
    tPageView view;
    if (!WaitFor([&] { return (view = _ReadPage(c, rotation)).drawn; })) _exit(failCode);
    return view;
}

// The LCD at rest on the finished plot of the rotation: the same for half a second.
bool _Still(const tRotationCase& c, int32_t rotation, std::vector<uint8_t>* lcd) {
    const std::vector<uint8_t> before = LcdGreyLevels();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    *lcd = LcdGreyLevels();
    return !lcd->empty() && *lcd == before && _ReadPage(c, rotation).drawn;
}

void _Run() {
    const tRotationCase& c = *gCase.load();
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandOnTheSpot, "StandOnTheSpot");
    if (!WaitFor([] { return gStanding.load(); })) _exit(kNotStanding);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    // North up: each probe's item, the pixels its categories draw in its box, once the LCD
    // holds the finished plot with them and again without them.
    const std::vector<tInkProbe> probes = c.inks();
    const tPageView north = _WaitUntilDrawn(c, 0, kNotDrawn);
    std::vector<std::vector<tInkPixel>> inks(probes.size());
    // The LCD shows the finished plot a little after the page has it.
    std::vector<uint8_t> drawn;
    if (!WaitFor([&] { return _Still(c, 0, &drawn); })) _exit(kNotDrawn);
    for (const std::vector<const char*>* categories : kGroups) {
        // The probes of the categories whose boxes lie on the map.
        std::vector<size_t> mine;
        for (size_t i = 0; i < probes.size(); ++i)
            if (probes[i].categories == *categories && _OnMap(north, probes[i], north.inks[i]))
                mine.push_back(i);
        if (mine.empty()) continue;
        _Switch(*categories, false);
        const auto gone = [&] {
            std::vector<uint8_t> bare;
            if (!_Still(c, 0, &bare) || bare == drawn) return false;
            for (size_t i : mine) {
                inks[i] = _Ink(drawn, bare, probes[i], north.inks[i]);
                if (inks[i].empty()) return false;
            }
            return true;
        };
        if (!WaitFor(gone, std::chrono::seconds(10))) {
            ReportFailureFrame(LcdImage(), "chart_rotation_north");
            _exit(kNothingDrawn);
        }
        _Switch(*categories, true);
        if (!WaitFor([&] { return LcdGreyLevels() == drawn; }, std::chrono::seconds(10)))
            _exit(kNotDrawn);
    }
    for (const int32_t track : kTracks) {
        gTrack.store(track);
        gTurned.store(false);
        RunAsTask(_Turn, "Turn");
        if (!WaitFor([] { return gTurned.load(); })) _exit(kNotTurned);
        _WaitUntilDrawn(c, track, kNotTurned);
        // Each group's probes with the other groups' items off, which the turned picture lays
        // over them in other places than north up.
        for (const std::vector<const char*>* categories : kGroups) {
            std::vector<const char*> others;
            for (const std::vector<const char*>* group : kGroups)
                if (group != categories) others.insert(others.end(), group->begin(), group->end());
            _Switch(others, false);
            std::vector<std::string> wrong;
            const auto right = [&] {
                return (wrong = _Wrong(c, _ReadPage(c, track), inks, *categories)).empty();
            };
            if (!WaitFor(right, std::chrono::seconds(10))) {
                for (const std::string& w : wrong)
                    std::fprintf(stderr, "%s at %d degrees: %s\n", c.name, track, w.c_str());
                ReportFailureFrame(LcdImage(), "chart_rotation_" + std::to_string(track));
                _exit(kWrongPicture);
            }
            _Switch(others, true);
        }
    }
    SwitchOff();
}

// Runs a case on a unit whose map folder holds only the case's chart.
void _RunCase(const tRotationCase& c) {
    gCase.store(&c);
    chart_station::ExpectRunOnSampleChart("chart_rotation", c.chart, _Run);
}

}  // namespace

TEST(ChartRotationSystem, APlainChartTurnsWithTheMap) { _RunCase(kCases[0]); }

TEST(ChartRotationSystem, AnIndexedChartTurnsWithTheMap) { _RunCase(kCases[1]); }

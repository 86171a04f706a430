// The demo ROM file beside the executable brings the built-in background map: once the unit
// has started, the map catalogue holds the ROM device's map, opened as the background map, and
// the map page shows its land and sea; at places with known answers the LCD shows the water
// grey at sea and the land grey on land, also on the pixels of a 10-degree bin edge.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "base/geo/Position.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "host/LcdDisplay.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapListLock.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapViewState.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/StorageManager.h"
#include "windows/base/Window.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kMapNotFound = 50,
    kNoMapScreen = 51,
    kNoLandAndSea = 52,
    kViewNotShown = 53,
    kWrongGrey = 54,
    kNoNotice = 55,
};

// The LCD's grey levels of the map's fills: the water and the land.
constexpr uint8_t kWaterGrey = 11;
constexpr uint8_t kLandGrey = 15;

// 0 while the task looks, then 1 when the background map is open, or the failure's exit code.
std::atomic<int> gTaskResult{0};

bool _BackgroundMapOpenLocked() {
    int16_t count = 0;
    MapDatabase().GetMapCount(&count);
    for (int16_t i = 0; i < count; ++i) {
        tRefPtr<tQV7Library> map = MapDatabase().MapAt(i);
        if (!map || !map->IsBackground() || !map->IsBuiltIn()) continue;
        int16_t slot = -1;
        int16_t index = -1;
        if (!StorageManager().LookupFile(map->FileId(), slot, index)) continue;
        tRefPtr<tStorageDevice> device = StorageManager().Device(slot);
        if (device && device->Kind() == tStorageDevice::kKindDemoRom) return true;
    }
    return false;
}

bool _BackgroundMapOpen() {
    MapListLock().EnterRead();
    const bool open = _BackgroundMapOpenLocked();
    MapListLock().LeaveRead();
    return open;
}

void _LookForTheMap(int32_t) {
    for (int32_t tries = 0; tries < 100 && gTaskResult.load() == 0; ++tries) {
        if (_BackgroundMapOpen()) gTaskResult.store(1);
        TaskDelay(100);
    }
    if (gTaskResult.load() == 0) gTaskResult.store(kMapNotFound);
    ParkTask();
}

void _Run() {
    WaitForFirstFrame();
    RunAsTask(_LookForTheMap, "BackgroundMap");
    if (!WaitFor([] { return gTaskResult.load() != 0; })) _exit(kMapNotFound);
    if (gTaskResult.load() != 1) _exit(gTaskResult.load());
    SwitchOff();
}

// The simulator stands still in the Strait of Dover and the map page shows 200 km across.
void _StandInTheStrait(int32_t) {
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = 200000.0;
    SaveMapViewState(nullptr, 0, state, false);
    tGroupManagerClient().PostRefreshDisplay();
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 50.95 * std::numbers::pi / 180;
    simulator.mLongitude = 1.45 * std::numbers::pi / 180;
    simulator.mSpeed = 0.0;
    simulator.mOn = true;
    KeepSimulatorOn(simulator);
}

// Whether the two commonest colours of the map area each cover a sixth of it: the land and the
// sea about the strait.
bool _LandAndSea(const QImage& frame) {
    std::map<QRgb, int> counts;
    int total = 0;
    for (int y = 30; y < 200; y += 2)
        for (int x = 0; x < 180; x += 2) ++counts[frame.pixel(x, y)], ++total;
    int first = 0, second = 0;
    for (const auto& [colour, n] : counts) {
        if (n > first)
            second = first, first = n;
        else if (n > second)
            second = n;
    }
    return second * 6 >= total;
}

void _ShowTheStrait() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandInTheStrait, "StandInTheStrait");
    CloseSimulatorNotice(kNoNotice);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    // A notice the simulator raises late is dismissed as it comes.
    if (!WaitFor([] {
            if (!TopPopup().isEmpty()) Keys("E");
            return _LandAndSea(RepaintedFrame());
        })) {
        ReportFailureFrame(RepaintedFrame(), "background_map_strait");
        _exit(kNoLandAndSea);
    }
    SwitchOff();
}

// A place shown on the map page at a range, and points of it with known answers; a point on
// the edge of two 10-degree bins is checked with the pixels left and right of it too.
struct tProbe {
    double lat;
    double lon;
    bool water;
    bool binEdge = false;
};
struct tProbeView {
    const char* name;
    double lat;
    double lon;
    double miles;
    std::vector<tProbe> probes;
};

const std::vector<tProbeView>& _ProbeViews() {
    static const std::vector<tProbeView> views = {
        {"Strait of Dover",
         51.0,
         1.4,
         10.0,
         {{51.0, 1.47, true}, {51.0, 1.33, true}, {51.03, 1.4, true}, {50.97, 1.4, true}}},
        {"England and France",
         50.5,
         0.9,
         150.0,
         {{51.1, 0.7, false}, {49.9, 1.5, false}, {50.5, 0.0, true}}},
        {"Caspian Sea",
         42.0,
         50.5,
         600.0,
         {{42.0, 49.8, true},
          {42.0, 51.2, true},
          {42.0, 50.0, true, true},
          {44.0, 50.0, true, true},
          {42.0, 47.5, false},
          {42.0, 54.5, false}}},
        {"England across the prime meridian",
         52.5,
         0.0,
         300.0,
         {{52.5, -0.8, false},
          {52.5, 0.8, false},
          {52.2, 0.0, false, true},
          {52.8, 0.0, false, true}}},
    };
    return views;
}

tMercatorPoint _At(double lat, double lon) {
    constexpr double kRadians = std::numbers::pi / 180.0;
    return tMercatorPoint(tPosition(lat * kRadians, lon * kRadians));
}

// The map page as the probes need it, read on the unit: whether it shows the view of the place
// whole, and where the points lie on the LCD.
struct tPageView {
    bool shown = false;
    std::string state;  // what it shows, for a failure's message
    std::vector<QPoint> points;
};

tPageView _ReadPage(const tProbeView& view) {
    tPageView result;
    std::vector<tMercatorPoint> world;
    for (const tProbe& probe : view.probes) world.push_back(_At(probe.lat, probe.lon));
    const tMercatorPoint centre = _At(view.lat, view.lon);
    ReadOnUnit(
        [&] {
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            auto* page = window ? dynamic_cast<tMapPage*>(window.Get()) : nullptr;
            if (!page) return;
            tWindowLock lock(page->Mutex());
            // The image shown is the finished plot of the place at the range.
            const tMapView& shown = page->ShownView();
            tMercatorPoint at = shown.mRotationCentre;
            shown.FromViewOffset(&at);
            const int32_t unitsPerPixel = page->ExtentX() / std::max(1, page->ViewSize().mX - 1);
            const int32_t north = at.mY - centre.mY;
            const int32_t east = at.mX - centre.mX;
            result.shown = page->imageComplete && !page->plotInProgress && !page->redrawWanted &&
                           std::abs(north) < 1000 && std::abs(east) < 1000 &&
                           std::abs(page->Range() - view.miles * 1609.344) < 1.0 &&
                           std::abs(shown.mUnitsPerPixel - unitsPerPixel) <= 2;
            char state[160];
            std::snprintf(state, sizeof state,
                          "range %.0f m, centre %d m north and %d m east, %d units a pixel",
                          page->Range(), north, east, shown.mUnitsPerPixel);
            result.state = state;
            for (const tMercatorPoint& p : world) {
                const tPoint16 point = shown.WorldToScreen(p);
                result.points.push_back(
                    QPoint(page->MapLeft() + point.mX - page->ScrollOffset().mX,
                           page->MapTop() + point.mY - page->ScrollOffset().mY));
            }
        },
        kViewNotShown);
    return result;
}

// Moves the simulator and the map page's range to the place.
void _GoTo(const tProbeView& view) {
    ReadOnUnit(
        [&] {
            tMapViewState state;
            LoadMapViewState(nullptr, 0, &state);
            state.range = view.miles * 1609.344;
            SaveMapViewState(nullptr, 0, state, false);
            // The simulator stands still: it takes a set position when it does not move by
            // itself.
            constexpr double kRadians = std::numbers::pi / 180.0;
            tGpsSimulatorSettings simulator;
            simulator.mLatitude = view.lat * kRadians;
            simulator.mLongitude = view.lon * kRadians;
            simulator.mSpeed = 0.0;
            simulator.mOn = true;
            simulator.mAutoMove = false;
            tGpsClient().SetSimulatorSettings(simulator);
            tGpsClient().SetSimulatedPosition(tPosition(simulator.mLatitude, simulator.mLongitude),
                                              true, 0.0f, 0.0f, 0.0f, 1);
            tGroupManagerClient().PostRefreshDisplay();
        },
        kViewNotShown);
}

void _ProbeThePlaces() {
    WaitForFirstFrame();
    StartProbe();
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    for (const tProbeView& view : _ProbeViews()) {
        _GoTo(view);
        tPageView page;
        if (!WaitFor([&] {
                if (!TopPopup().isEmpty()) Keys("E");
                page = _ReadPage(view);
                return page.shown;
            })) {
            std::fprintf(stderr, "%s: not shown (%s)\n", view.name, page.state.c_str());
            _exit(kViewNotShown);
        }
        // The LCD shows the finished plot a little after the page has it: the greys are read
        // until they are right or the wait runs out, then the wrong ones are told.
        std::vector<std::string> wrong;
        const auto greysRight = [&] {
            RepaintedFrame();
            const std::vector<uint8_t> greys = LcdGreyLevels();
            wrong.clear();
            if (greys.empty()) wrong.push_back("no LCD image");
            for (size_t i = 0; i < view.probes.size() && !greys.empty(); ++i) {
                const tProbe& probe = view.probes[i];
                const uint8_t want = probe.water ? kWaterGrey : kLandGrey;
                for (int dx : {-1, 0, 1}) {
                    if (dx != 0 && !probe.binEdge) continue;
                    const QPoint p = page.points[i] + QPoint(dx, 0);
                    const uint8_t grey = greys[p.y() * kHostLcdWidth + p.x()];
                    if (grey == want) continue;
                    char text[96];
                    std::snprintf(text, sizeof text, "%s: grey %d at (%d, %d), not %d", view.name,
                                  grey, p.x(), p.y(), want);
                    wrong.push_back(text);
                }
            }
            return wrong.empty();
        };
        if (!WaitFor(greysRight, std::chrono::seconds(10))) {
            for (const std::string& text : wrong) std::fprintf(stderr, "%s\n", text.c_str());
            ReportFailureFrame(RepaintedFrame(), "background_map_probe");
            _exit(kWrongGrey);
        }
    }
    SwitchOff();
}

void _RunWithTheRom(const char* scenario, void (*driver)()) {
    ExpectScenarioPasses(scenario, driver, "WayfellTrek60", BACKGROUND_ROM);
}

TEST(BackgroundMapSystem, TheDemoRomBesideTheExecutableBringsTheBackgroundMap) {
    _RunWithTheRom("background_map", _Run);
}

TEST(BackgroundMapSystem, TheMapPageShowsTheLandAndSeaOfTheBackgroundMap) {
    _RunWithTheRom("background_strait", _ShowTheStrait);
}

// Sea in the Strait of Dover at 10 mi; England and France land at 150 mi with the Channel
// between; the Caspian water at 600 mi, on both sides of the 50-degree bin edge and on its
// pixels; English land on both sides of the prime meridian and on its pixels at 300 mi.
TEST(BackgroundMapSystem, TheMapPageShowsTheWaterAndLandGreysWhereTheyLie) {
    _RunWithTheRom("background_probes", _ProbeThePlaces);
}

}  // namespace

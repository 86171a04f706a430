// The gallery's data sections: the pages that show map and chart data, photographed with the
// tests' sample data (support/sample/SampleData.h) in the unit's host map folder and
// the GPS simulator standing still at the data's place, with the text-fit check on every screen:
// - data-maps: the map with places and stations at several ranges; the tide and current pages
//   and a place's page through "Selected Item" with the cursor on them; Map Places with its
//   categories and their searches; Map Categories; Find Address, Find Streets and Highway
//   Exits with their results; the two calibration pages;
// - data-charts: the Map Data page listing the two charts; the map over the plain chart and over
//   the cell-indexed chart at several ranges, north up and turned (Track Up), and turned at 1 nm
//   at Harbor Entrance and near the indexed chart's cell's edge; the port, tide and stream pages
//   of the plain chart's stations, the object information of the indexed chart's light and buoy
//   and the cursor's label of a depth area.
// tests/sample-data writes the same data for trying these pages by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "GalleryWalk.h"
#include "base/text/Char16.h"
#include "charts/host/ChartMapChoice.h"
#include "events/alarms/Alarms.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorSettings.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "graphics/controls/CharacterEntryControl.h"
#include "map/client/MapDatabaseClient.h"
#include "map/search/MapItem.h"
#include "map/settings/MapDataChoice.h"
#include "map/settings/MapSettingsRecords.h"
#include "pages/address/AddressesPage.h"
#include "pages/address/FindAddressPage.h"
#include "pages/address/FindIntersectionPage.h"
#include "pages/address/IntersectionsPage.h"
#include "pages/address/StreetsFoundPage.h"
#include "pages/charts/ObjectInfoPage.h"
#include "pages/charts/PortInfoPage.h"
#include "pages/exits/ExitServicesPage.h"
#include "pages/exits/FindExitPage.h"
#include "pages/exits/HighwayExitPage.h"
#include "pages/find/FindByNamePage.h"
#include "pages/find/FindByPage.h"
#include "pages/find/FindResultsPage.h"
#include "pages/gps/AltitudeCalibrationPage.h"
#include "pages/mapsetup/MapDataPage.h"
#include "pages/routes/EditRoutePage.h"
#include "pages/routes/RoutesPage.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "plotter/pages/MapPage.h"
#include "plotter/pages/NavigationPage.h"
#include "plotter/pages/SatellitePage.h"
#include "plotter/view/MapViewState.h"
#include "plotter/view/MapWindowSettings.h"
#include "storage/flash/FlashClient.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"
#include "support/sample/SampleData.h"
#include "tides/pages/CurrentPage.h"
#include "tides/pages/TidePage.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace gallery;
using sampledata::tSpot;

// Findings known to be open on these pages, as in the other sections' list: texts that the
// layouts of these pages give too little room.
// clang-format off
const std::vector<tKnownFinding> kKnownOpenFindings = {
    // The tide and current pages fit the station's name into the title in font 11, whose line
    // of 12 pixels, centred on the title row, starts a pixel above the title bar.
    {"tTidePage",          "*", "title"},
    {"tCurrentPage",       "*", "title"},
    // The month drop-downs of the date (69 and 73 pixels beside their arrows) are too small for
    // the long month names, as on the Initialize GPS page.
    {"tTidePage",          "*", "control 1 type 7"},
    {"tCurrentPage",       "*", "control 1 type 7"},
    // The moon's times are labels of 46 pixels: a 12-hour time with AM or PM is wider in font 8
    // and wraps.
    {"tTidePage",          "*", "control 9 type 1"},
    {"tTidePage",          "*", "control 11 type 1"},
    // Result lists whose column is wider than the list (Find By Name 360, Streets Found 300,
    // Addresses and Intersections 209 pixels): long rows are clipped by the list.
    {"tFindByNamePage",    "*", "control 1 type 9"},
    {"tAddressesPage",     "*", "control 0 type 9"},
    {"tStreetsFoundPage",  "*", "control 0 type 9"},
    {"tIntersectionsPage", "*", "control 0 type 9"},
    // The Edit Route page's name column (x 24 to 129 of its list) cuts a place's name wider
    // than it ("Channel Narrows"); its action selector starts on the title bar's last row, where
    // a descender of the Russian title stands, as the other sections know.
    {"tEditRoutePage",     "*", "control 1 type 9", "cut"},
    {"tEditRoutePage",     "Изм. маршрут", "title", "mark"},
    // The category list draws its rows down to its bottom edge, which cuts the last one.
    {"tMapCategoriesPage", "*", "control 0 type 9"},
    // The open Map Choice list lies over the page's rows above it (the walk opens it to show
    // the charts).
    {"tMapDataPage",       "*", "control 6 type 7"},
    // The map writes its objects' labels (a station's height or current, a place's name, an
    // exit's distance) where the objects lie, over the map cursor's lines and the symbols and
    // lines of the map around them.
    {"tMapPage",           "*", "window",           "mark"},
    // Satellites close together in the sky: their numbers stand at their sky positions, over
    // the sky's lines and the later one on its own background over the earlier.
    {"tSatellitePage",     "[0-9]*"},
};
// clang-format on

constexpr int32_t kSelectedItem = 2049;
constexpr int32_t kMapCategoriesItem = 2034;
constexpr int32_t kMapPlacesItem = 2043;
constexpr int32_t kHighwayExitsItem = 2044;
constexpr int32_t kFindStreetsItem = 2037;
constexpr int32_t kFindAddressItem = 2041;
constexpr int32_t kMapDataItem = 2038;
constexpr tWindowKey kCompassCalibration{kCategoryPage, 2068};
constexpr tWindowKey kMapCategoriesPage{kCategoryPage, 2035};
// The category chooser of Map Places.
constexpr tWindowKey kMapPlacesPage{kCategoryPage, 2036};
constexpr int32_t kCalibrateAltitudeItem = 2071;
constexpr int kMostScreens = 8;
constexpr int kMostListRows = 30;
constexpr int32_t kAnyItem = -1;
// Chart item kinds of the map cursor's object (the map's own kinds are tMapItem's).
constexpr int32_t kChartPortItem = 5;
constexpr int32_t kChartObjectItem = 6;
constexpr int32_t kChartDepthItem = 7;  // a depth area alone, which has no page of its own

// ---- The unit at the place ---------------------------------------------------------------------

// The map at 1200 m across (about 7 m a pixel), the simulator standing at the place 37 m up.
// Alarms are off: the simulator's alarm, which comes with the first simulated fix and again
// every few minutes, and the sample maps' notice would come up over the pages at any time
// (the alarms section photographs them).
std::atomic<bool> gStanding{false};

void _StandAtThePlace(int32_t) {
    Alarms().SetEnabled(false);
    while (Alarms().Count() > 0) Alarms().Clear(Alarms().IdAt(0));
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = 1200.0;
    SaveMapViewState(nullptr, 0, state, false);
    tGroupManagerClient().PostRefreshDisplay();
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = sampledata::kLatitude;
    simulator.mLongitude = sampledata::kLongitude;
    simulator.mSpeed = 0.0;
    simulator.mAltitude = 120.0;
    simulator.mOn = true;
    gStanding.store(true);
    KeepSimulatorOn(simulator);
}

// Turns the map: Map Orientation Track Up with the simulator standing on a track of the given
// degrees, or North Up for a track of 0, at the place or where gStandAt says (written before the
// task starts).
std::atomic<int32_t> gTrack{0};
std::atomic<bool> gTurned{false};
tPosition gStandAt(sampledata::kLatitude, sampledata::kLongitude);

void _TurnTheMap(int32_t) {
    const int32_t track = gTrack.load();
    // The unit jumps to the spot and back: no trail is recorded away from the place, where
    // the jump would draw one.
    const tMercatorPoint place = sampledata::Place();
    const tMercatorPoint at(gStandAt);
    tEventGeneratorClient events;
    tTrailOptions trails;
    events.LoadTrailOptions(&trails);
    trails.recordingOn = std::abs(at.mY - place.mY) < 10 && std::abs(at.mX - place.mX) < 10;
    events.SaveTrailOptions(trails);
    tMapWindowSettings settings;
    LoadMapWindowSettings(nullptr, 0, &settings);
    settings.orientation = track == 0 ? kNorthUp : kTrackUp;
    SaveMapWindowSettings(nullptr, 0, settings);
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = gStandAt.mLatitude;
    simulator.mLongitude = gStandAt.mLongitude;
    simulator.mCourse = track * std::numbers::pi / 180;
    simulator.mSpeed = 0.0;
    simulator.mAltitude = 120.0;
    simulator.mOn = true;
    // Switched off and on again, the simulator starts from the spot.
    tGpsSimulatorSettings off = simulator;
    off.mOn = false;
    tGpsClient().SetSimulatorSettings(off);
    tGpsClient().SetSimulatorSettings(simulator);
    tGroupManagerClient().PostRefreshDisplay();
    gTurned.store(true);
    ParkTask();
}

// Chooses a chart of the sample data for map window 0 and has the maps scanned again, as the
// Map Data page does.
std::atomic<const char*> gChart{nullptr};
std::atomic<bool> gChosen{false};

// The chart's name in the storage catalogue, as the Map Data page lists it: for a file of the
// map folder its path, for a card's file its name in the card's letter case.
tString _CatalogueName(const char* chart) {
    tString wanted(chart);
    wanted.ToLower();
    tFlashClient flash;
    int16_t files = 0;
    if (flash.GetFileCount(files) != 0) return wanted;
    for (int16_t n = 0; n < files; ++n) {
        tFileInfo info;
        if (flash.GetFileInfo(n, info) != 0) continue;
        tString name = info.name;
        name.ToLower();
        const int32_t at = name.Length() - wanted.Length();
        if (at >= 0 && name.Find(wanted, at) == at) return info.name;
    }
    return wanted;
}

void _ChooseChart(int32_t) {
    const char* chart = gChart.load();
    tMapDataChoice choice;
    LoadMapDataChoice(nullptr, 0, &choice);
    choice.mapKind = kMapKindVectorCharts;
    choice.chartName = _CatalogueName(chart);
    SaveMapDataChoice(nullptr, 0, choice);
    tMapDatabaseClient().PostRescanMaps();
    tGroupManagerClient().PostRefreshDisplay();
    gChosen.store(true);
    ParkTask();
}

// ---- The map cursor ----------------------------------------------------------------------------

// Map window 0 as the walk needs it: its cursor, a point's place in the cursor's frame (the
// shown image's view less its scroll), and the object under the cursor.
struct tMapView {
    bool page = false;
    bool up = false;
    tPoint16 cursor;
    tPoint16 target;
    bool found = false;
    int32_t kind = 0;
    bool drawn = false;  // the image of the present view is complete
    int16_t rotation = 0;  // of the image shown, degrees
    double range = 0;      // metres across
    std::string rangeText;  // as the range label writes it, without the unit
};

tMapView _MapView(const tMercatorPoint& point) {
    tMapView view;
    ReadOnUnit(
        [&] {
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            auto* page = dynamic_cast<tMapPage*>(window.Get());
            if (!page) return;
            tWindowLock lock(page->Mutex());
            view.page = true;
            view.up = page->CursorUp();
            view.cursor = page->CursorPoint();
            const tPoint16 p = page->ShownView().WorldToScreen(point);
            view.target = {static_cast<int16_t>(p.mX - page->ScrollOffset().mX),
                           static_cast<int16_t>(p.mY - page->ScrollOffset().mY)};
            view.found = page->ItemFound();
            view.kind = page->ItemKind();
            view.drawn = page->imageComplete && page->plotterIdle;
            view.rotation = page->ShownView().mRotation;
            view.range = page->Range();
            for (int32_t i = 0; i < page->RangeText().Length(); ++i)
                view.rangeText += static_cast<char>(tChar16::Code(page->RangeText().At(i)));
        },
        kWalkLost);
    return view;
}

// Waits until the map page has drawn its present view: a zoom or a pan starts a new image a
// moment after the key.
void _WaitForTheMap(tWalk& walk) {
    if (!WaitFor([] { return _MapView({}).drawn; })) walk.Lost("the map was not drawn");
}

// Moves the map cursor onto the spot, a pixel a press (the map pans when the cursor nears an
// edge), and waits for the object under it to be of the kind.
void _CursorTo(tWalk& walk, tSpot spot, int32_t kind, const std::string& name) {
    const tMercatorPoint point = sampledata::SpotPoint(spot);
    // A chart's port is picked at its symbol, 12 pixels right of and above its point.
    const tPoint16 shift = kind == kChartPortItem ? tPoint16{12, -12} : tPoint16{};
    constexpr int kMostMoves = 40;
    for (int move = 0;; ++move) {
        const tMapView view = _MapView(point);
        if (!view.page) walk.Lost("no map page");
        if (move == kMostMoves) walk.Lost("the cursor did not reach " + name);
        const int dx = view.target.mX + shift.mX - view.cursor.mX;
        const int dy = view.target.mY + shift.mY - view.cursor.mY;
        if (view.up && dx == 0 && dy == 0) break;
        const bool across = std::abs(dx) >= std::abs(dy);
        const int steps = std::clamp(std::abs(across ? dx : dy), 1, 20);
        const char key = across ? (dx < 0 ? 'L' : 'R') : (dy < 0 ? 'U' : 'D');
        Keys((std::string(1, key) + std::to_string(steps)).c_str());
        _WaitForTheMap(walk);
    }
    const auto found = [&] {
        const tMapView view = _MapView(point);
        return view.found && (kind == kAnyItem || view.kind == kind);
    };
    if (!WaitFor(found, std::chrono::seconds(10))) {
        const tMapView view = _MapView(point);
        walk.Lost("no " + name + " under the cursor (found " + std::to_string(view.found) +
                  ", kind " + std::to_string(view.kind) + ")");
    }
}

// Closes the popups.
void _ClosePopups() {
    for (int i = 0; i < kMostScreens && ReadScreen().popups > 0; ++i) Keys("E");
}

// Back on the map screen with the cursor down.
void _CursorDown(tWalk& walk) {
    _ClosePopups();
    const tMapView view = _MapView({});
    if (!view.page) walk.Lost("no map page");
    if (view.up) Keys("E");
}

// The cursor on the spot, the map with the object's label, then the page "Selected Item" of
// the find menu opens for it, with its entry boxes.
void _ShootItemPage(tWalk& walk, tSpot spot, int32_t kind, const std::string& name,
                    const tWindowKey& page) {
    _CursorTo(walk, spot, kind, name);
    walk.Shot("map cursor on " + name, tMapPage::kWindow0Key);
    Keys("W");
    if (!walk.SelectItem(kSelectedItem)) walk.Lost("no Selected Item row for " + name);
    Keys("N");
    walk.Shot(name, page);
    walk.EditEntries(name);
    _CursorDown(walk);
}

// The map page as it is, then zoomed in and out step by step, and back to the first range.
void _ShootRanges(tWalk& walk, const std::string& name, int in, int out) {
    _WaitForTheMap(walk);
    walk.Shot(name, tMapPage::kWindow0Key);
    for (int step = 1; step <= in; ++step) {
        Keys("Z");
        _WaitForTheMap(walk);
        walk.Shot(name + " " + std::to_string(step) + " in", tMapPage::kWindow0Key);
    }
    if (in > 0) Keys(("O" + std::to_string(in)).c_str());
    for (int step = 1; step <= out; ++step) {
        Keys("O");
        _WaitForTheMap(walk);
        walk.Shot(name + " " + std::to_string(step) + " out", tMapPage::kWindow0Key);
    }
    if (out > 0) Keys(("Z" + std::to_string(out)).c_str());
    _WaitForTheMap(walk);
}

// With the cursor down, turns the map to the track (North Up for 0), standing where gStandAt
// says, and waits until it is drawn so.
void _Turn(tWalk& walk, int32_t track) {
    _CursorDown(walk);
    gTrack.store(track);
    gTurned.store(false);
    RunAsTask(_TurnTheMap, "TurnTheMap");
    if (!WaitFor([] { return gTurned.load(); })) walk.Lost("the map was not turned");
    // The map turns with the simulator's next fix.
    const auto turned = [track] {
        const tMapView view = _MapView({});
        return view.drawn && view.rotation == track;
    };
    if (!WaitFor(turned, std::chrono::seconds(10))) walk.Lost("the map did not turn");
}

// The map turned to each track in turn, photographed at its first range and zoomed out step by
// step, then North Up again.
void _ShootTurned(tWalk& walk, const std::string& name, int out) {
    for (const int32_t track : {45, 149, 0}) {
        _Turn(walk, track);
        if (track != 0) _ShootRanges(walk, name + " track " + std::to_string(track), 0, out);
    }
    _WaitForTheMap(walk);
}

// The map turned to each track in turn at a range of 1 nm, standing at the spot, then North Up
// again at the place and at the range it had.
void _ShootTurnedAtOneMile(tWalk& walk, const std::string& name, tSpot spot,
                           std::initializer_list<int32_t> tracks) {
    constexpr int kMostZooms = 8;
    const tMapView start = _MapView({});
    const auto zoomTo = [&](const std::string& text, bool in) {
        for (int zoom = 0; _MapView({}).rangeText != text; ++zoom) {
            if (zoom == kMostZooms) walk.Lost("no range " + text + " on " + name);
            Keys(in ? "Z" : "O");
            _WaitForTheMap(walk);
        }
    };
    for (const int32_t track : tracks) {
        gStandAt = tPosition(sampledata::SpotPoint(spot));
        _Turn(walk, track);
        zoomTo("1", _MapView({}).range > 1852.0);
        walk.Shot(name + " 1 nm track " + std::to_string(track), tMapPage::kWindow0Key);
    }
    gStandAt = tPosition(sampledata::kLatitude, sampledata::kLongitude);
    _Turn(walk, 0);
    _WaitForTheMap(walk);
    zoomTo(start.rangeText, _MapView({}).range > start.range);
}

// ---- Pages and their lists ---------------------------------------------------------------------

// An entry control of the top window, read once the unit is at rest: its text and the character
// at its cursor.
struct tEntryView {
    std::string text;
    std::string cell;  // the character at the editing cursor
};

tEntryView _Entry(int16_t slot) {
    tEntryView view;
    ReadOnUnit(
        [&] {
            const tGroupEntry* top = GroupManager().Popups().Top();
            const tRefPtr<tWindow> window = top ? WindowOfHandle(top->mWindow) : tRefPtr<tWindow>();
            if (!window) return;
            tWindowLock lock(window->Mutex());
            const auto* entry =
                dynamic_cast<const tCharacterEntryControl*>(window->ControlAt(slot));
            if (!entry) return;
            tString value;
            entry->GetText(&value);
            view.text = Utf8Text(value);
            view.text.erase(view.text.find_last_not_of(' ') + 1);
            const int16_t cursor = entry->GetCursor();
            if (cursor >= 0 && cursor < entry->mText.Length()) {
                tString cell;
                entry->mText.Mid(&cell, cursor, cursor);
                view.cell = Utf8Text(cell);
            }
        },
        kWalkLost);
    return view;
}

// Opens a row of the find menu (WAYPOINT with the cursor down).
void _OpenFindRow(tWalk& walk, int32_t item) {
    _CursorDown(walk);
    Keys("W");
    if (!walk.SelectItem(item)) walk.Lost("no row \"" + ItemTitle(item) + "\" in the find menu");
    Keys("N");
}

// On the Find By Name page: the list takes the focus (ENTER), DOWN until the entry shows the
// name, and ENTER chooses it; then the page that asked for the name shows again. Choosing runs
// the asking page's own search (the highway's exits, the street's addresses), and the unit
// comes to rest for the walk before the name page has closed: the walk waits for the asking
// page, so that its next keys reach it and not the name page.
void _ChooseName(tWalk& walk, const std::string& name, const tWindowKey& asking) {
    walk.WaitForPage(tFindByNamePage::kKey, "the name search for \"" + name + "\"");
    Keys("N");
    for (int row = 0; _Entry(0).text != name; ++row) {
        if (row == kMostListRows) walk.Lost("no \"" + name + "\" in the list");
        Keys("D");
    }
    Keys("N");
    walk.WaitForPage(asking, "the page asking for \"" + name + "\"");
}

// Types a number into the number entry being edited, from its first cell: each cell stepped
// UP to its digit, RIGHT to the next.
void _TypeNumber(tWalk& walk, int16_t slot, const std::string& number) {
    for (size_t i = 0; i < number.size(); ++i) {
        for (int step = 0; _Entry(slot).cell != number.substr(i, 1); ++step) {
            if (step == 12) walk.Lost("the number " + number + " cannot be typed");
            Keys("U");
        }
        if (i + 1 < number.size()) Keys("R");
    }
    Keys("N");
}

// Waits until the find results page on top has its results.
void _WaitForResults(tWalk& walk) {
    std::atomic<bool> ready{false};
    const bool listed = WaitFor([&] {
        ReadOnUnit(
            [&] {
                const tGroupEntry* top = GroupManager().Popups().Top();
                const tRefPtr<tWindow> window =
                    top ? WindowOfHandle(top->mWindow) : tRefPtr<tWindow>();
                auto* page = dynamic_cast<tFindResultsPage*>(window.Get());
                if (!page) return;
                tWindowLock lock(page->Mutex());
                ready = !page->Busy() && !page->RowTexts().empty();
            },
            kWalkLost);
        return ready.load();
    });
    if (!listed) walk.Lost("no find results");
}

// PAGES from the map screen to the screen whose own menu has the item, and the item chosen.
void _OpenPageMenuRow(tWalk& walk, int32_t item) {
    _CursorDown(walk);
    for (int screen = 0; screen < kMostScreens; ++screen) {
        Keys("M");
        if (walk.SelectItem(item)) {
            Keys("N");
            return;
        }
        _ClosePopups();
        Keys("P");
    }
    walk.Lost("no screen with \"" + ItemTitle(item) + "\" in its menu");
}

// PAGES until the map screen shows again.
void _BackToTheMap(tWalk& walk) {
    for (int screen = 0; screen < kMostScreens; ++screen) {
        _ClosePopups();
        const tScreenView view = ReadScreen();
        if (SameWindowKey(view.top, tMapPage::kWindow0Key)) return;
        Keys("P");
    }
    walk.Lost("no way back to the map screen");
}

// Starts the unit at the place in advanced mode, on the map screen, and the walk of the
// section. The walk leaves every page with EXIT but never presses it on the map screen with
// the cursor down: there it brings the cursor back, and two presses switch the map's speed
// display on.
template <void (*Walk)(tWalk&), const char* Section>
void _Section() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandAtThePlace, "StandAtThePlace");
    if (!WaitFor([] { return gStanding.load(); })) _exit(kWalkLost);
    ToAdvancedMode(kWalkLost);
    ToScreen(tMapPage::kWindow0Key, kWalkLost);
    tWalk walk(Section);
    Walk(walk);
    _CursorDown(walk);
    walk.Finish(kKnownOpenFindings);
}

// ---- The map section -------------------------------------------------------------------------

void _MapPlaces(tWalk& walk) {
    _OpenFindRow(walk, kMapPlacesItem);
    walk.Shot("Map Places", kMapPlacesPage);
    Keys("D");
    walk.Shot("Map Places > second category", kMapPlacesPage);
    Keys("R");
    walk.Shot("Map Places > second category > subcategory", kMapPlacesPage);
    Keys("U N");
    walk.Shot("Map Places > Find By", tFindByPage::kKey);
    Keys("N");
    _WaitForResults(walk);
    walk.Shot("Map Places > Nearest", tFindResultsPage::kKey);
    Keys("N");
    walk.Shot("Map Places > Nearest > place", tWaypointInfoPage::kKey);
    _OpenFindRow(walk, kMapPlacesItem);
    Keys("N D N");
    walk.Shot("Map Places > Name", tFindByNamePage::kKey);
    Keys("N");
    walk.Shot("Map Places > Name > list", tFindByNamePage::kKey);
}

void _FindAddress(tWalk& walk) {
    _OpenFindRow(walk, kFindAddressItem);
    walk.Shot("Find Address", tFindAddressPage::kKey);
    Keys("N");
    _TypeNumber(walk, 0, "212");
    Keys("D N");
    walk.Shot("Find Address > Street", tFindByNamePage::kKey);
    _ChooseName(walk, "HARBOR RD", tFindAddressPage::kKey);
    Keys("D N");
    walk.Shot("Find Address > City question", tMessageBox::kKey);
    Keys("N");
    walk.Shot("Find Address > City", tFindByNamePage::kKey);
    _ChooseName(walk, "HARBOR CITY", tFindAddressPage::kKey);
    walk.Shot("Find Address filled in", tFindAddressPage::kKey);
    Keys("D N");
    walk.Shot("Addresses", tAddressesPage::kKey);
    Keys("N");
    walk.Shot("Addresses > option", tMessageBox::kKey);
}

void _FindStreets(tWalk& walk) {
    _OpenFindRow(walk, kFindStreetsItem);
    walk.Shot("Find Streets", tFindIntersectionPage::kKey);
    Keys("N");
    _ChooseName(walk, "HARBOR RD", tFindIntersectionPage::kKey);
    Keys("D N");
    _ChooseName(walk, "MAIN ST", tFindIntersectionPage::kKey);
    walk.Shot("Find Streets filled in", tFindIntersectionPage::kKey);
    Keys("D2 N");
    walk.Shot("Streets Found", tStreetsFoundPage::kKey);
    Keys("E D N");
    walk.Shot("Intersections", tIntersectionsPage::kKey);
    Keys("N");
    walk.Shot("Intersections > option", tMessageBox::kKey);
}

void _HighwayExits(tWalk& walk) {
    _OpenFindRow(walk, kHighwayExitsItem);
    walk.Shot("Highway Exits", tFindExitPage::kKey);
    Keys("N");
    walk.Shot("Highway Exits > Highway", tFindByNamePage::kKey);
    _ChooseName(walk, "5", tFindExitPage::kKey);
    Keys("D");
    walk.Shot("Highway Exits > exits", tFindExitPage::kKey);
    Keys("N");
    walk.Shot("highway exit", tHighwayExitPage::kKey);
    Keys("D");
    walk.Shot("highway exit > services", tHighwayExitPage::kKey);
    Keys("N");
    walk.Shot("exit services", tExitServicesPage::kKey);
}

// Altitude calibration from the menu of the screen that offers it, with the simulator's
// three-dimensional fix; compass calibration, which no menu of this model's advanced screens
// offers, by its window key.
void _Calibration(tWalk& walk) {
    _OpenPageMenuRow(walk, kCalibrateAltitudeItem);
    walk.Shot("Calibrate Altitude", tAltitudeCalibrationPage::kKey);
    walk.EditEntries("Calibrate Altitude");
    _BackToTheMap(walk);
    ReadOnUnit([] { tGroupManagerClient().PostOpenWindow(kCompassCalibration); }, kWalkLost);
    walk.Shot("Calibrate Compass", kCompassCalibration);
    _ClosePopups();
}

// A route through places that the Map Places pages put into routes: each is stored as the
// waypoint of its place (kind 2, the place's name and position), and the Edit Route page shows
// the place found again in the map data.
std::atomic<bool> gRouteStored{false};

void _StoreRouteOfPlaces(int32_t) {
    tDataStorageClient store;
    uint16_t route = 0;
    store.CreateRoute(tString(), &route);
    store.RenameRoute(static_cast<int16_t>(route), tString("Places"));
    int16_t position = 0;
    for (const auto& [name, spot] : {std::pair{"Harbor Grill", sampledata::kRestaurant},
                                     std::pair{"Channel Narrows", sampledata::kCurrentStation}}) {
        tWaypoint waypoint;
        waypoint.mName = tString(name);
        waypoint.mPosition = sampledata::SpotPoint(spot);
        waypoint.mSymbol = tWaypointInfoPage::kMapPlaceSymbol;
        waypoint.mKind = 2;
        uint16_t slot = 0;
        store.CreateWaypoint(waypoint, &slot);
        store.InsertRouteWaypoint(static_cast<int16_t>(route), position++,
                                  static_cast<int16_t>(slot));
    }
    store.SaveRoute(static_cast<int16_t>(route));
    gRouteStored.store(true);
    ParkTask();
}

void _RouteOfPlaces(tWalk& walk) {
    _CursorDown(walk);
    RunAsTask(_StoreRouteOfPlaces, "StoreRouteOfPlaces");
    if (!WaitFor([] { return gRouteStored.load(); })) walk.Lost("the route was not stored");
    ReadOnUnit([] { tGroupManagerClient().PostOpenWindow(tRoutesPage::kKey); }, kWalkLost);
    walk.WaitForPage(tRoutesPage::kKey, "Routes");
    Keys("D N");
    walk.Shot("route of places", tEditRoutePage::kKey);
    Keys("D D");
    walk.Shot("route of places > station", tEditRoutePage::kKey);
    _ClosePopups();
}

// The screens that PAGES brings after the map, on the place's data (the navigation page's own
// map shows its places too), and the Satellites page while the simulator runs.
void _Screens(tWalk& walk) {
    _CursorDown(walk);
    for (int screen = 2; screen <= kMostScreens; ++screen) {
        Keys("P");
        const tWindowKey top = ReadScreen().top;
        if (SameWindowKey(top, tMapPage::kWindow0Key)) break;
        const std::string name = "screen " + std::to_string(screen);
        walk.Shot(name);
        if (!ScreenShown(tNavigationPage::kKey, kWalkLost)) continue;
        // The navigation page's map spans four off-course limits: ZOUT widens the limit.
        for (int out = 1; out <= 2; ++out) {
            Keys("O");
            walk.Shot(name + " " + std::to_string(out) + " out");
        }
        Keys("Z2");
    }
    _BackToTheMap(walk);
    ReadOnUnit([] { tGroupManagerClient().PostOpenWindow(tSatellitePage::kPopupKey); }, kWalkLost);
    walk.Shot("Satellites simulating", tSatellitePage::kPopupKey);
    _ClosePopups();
}

void _MapData(tWalk& walk) {
    _ShootRanges(walk, "map", 2, 2);
    _ShootItemPage(walk, sampledata::kTideStation, tMapItem::kTideStation, "tide station",
                   tTidePage::kKey);
    _ShootItemPage(walk, sampledata::kCurrentStation, tMapItem::kCurrentStation, "current station",
                   tCurrentPage::kKey);
    _ShootItemPage(walk, sampledata::kRestaurant, kAnyItem, "place", tWaypointInfoPage::kKey);
    _MapPlaces(walk);
    _CursorDown(walk);
    Keys("M");
    if (!walk.SelectItem(kMapCategoriesItem)) walk.Lost("no Map Categories row");
    Keys("N");
    walk.Shot("Map Categories", kMapCategoriesPage);
    Keys("D4");
    walk.Shot("Map Categories > category", kMapCategoriesPage);
    _FindAddress(walk);
    _FindStreets(walk);
    _HighwayExits(walk);
    _Calibration(walk);
    _Screens(walk);
    _RouteOfPlaces(walk);
}

// ---- The chart section ---------------------------------------------------------------------

void _Choose(tWalk& walk, const char* chart) {
    _CursorDown(walk);
    gChart.store(chart);
    gChosen.store(false);
    RunAsTask(_ChooseChart, "ChooseChart");
    if (!WaitFor([] { return gChosen.load(); })) walk.Lost("the chart was not chosen");
    Settle();
}

void _ChartData(tWalk& walk) {
    _Choose(walk, sampledata::kPlainChart);
    Keys("M");
    if (!walk.SelectItem(kMapDataItem)) walk.Lost("no Map Data row");
    Keys("N");
    walk.Shot("Map Data with the charts", tMapDataPage::kKey);
    // UP from the first row reaches Map Choice, whose list shows the charts.
    for (int row = 0; row < tMapDataPage::kSlotCount; ++row) {
        if (ReadScreen().focus == tMapDataPage::kMapChoice) break;
        Keys("U");
    }
    Keys("N");
    walk.Shot("Map Data > Map Choice", tMapDataPage::kKey);
    _ClosePopups();
    _ShootRanges(walk, "plain chart", 2, 4);
    _ShootTurned(walk, "plain chart", 4);
    _ShootItemPage(walk, sampledata::kChartPort, kChartPortItem, "chart port", tPortInfoPage::kKey);
    _ShootItemPage(walk, sampledata::kChartTide, tMapItem::kTideStation, "chart tide station",
                   tTidePage::kKey);
    _ShootItemPage(walk, sampledata::kChartStream, tMapItem::kCurrentStation, "chart tidal stream",
                   tCurrentPage::kKey);
    // At Harbor Entrance, where the turned chart's land fill once ran out into the water.
    _ShootTurnedAtOneMile(walk, "plain chart", sampledata::kTideStation, {135, 149, 160, 225});
    _Choose(walk, sampledata::kIndexedChart);
    _ShootRanges(walk, "indexed chart", 2, 4);
    _ShootTurned(walk, "indexed chart", 4);
    _ShootItemPage(walk, sampledata::kChartLight, kChartObjectItem, "chart light",
                   tObjectInfoPage::kKey);
    _ShootItemPage(walk, sampledata::kChartBuoy, kChartObjectItem, "chart buoy",
                   tObjectInfoPage::kKey);
    // The cursor's label box of a depth area, as wide as the map: moved left to end at the
    // LCD's right edge, its frame whole.
    _CursorTo(walk, sampledata::kChartDeepWater, kChartDepthItem, "chart depth area");
    walk.Shot("map cursor on chart depth area", tMapPage::kWindow0Key);
    _CursorDown(walk);
    // A kilometre inside the cell's south edge, the black beyond it turned with the map.
    _ShootTurnedAtOneMile(walk, "indexed chart", sampledata::kChartCellEdge, {20, 149, 225});
}

constexpr char kDataMaps[] = "data-maps";
constexpr char kDataCharts[] = "data-charts";

// Runs the section on a unit whose map folder holds the sample data, with the demo ROM file
// beside it as an installed emulator has it.
void _RunOnSampleData(const char* scenario, void (*section)()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    const std::string folder = std::string("/tmp/") + scenario + "_" + std::to_string(parent);
    if (!testing::internal::InDeathTestChild()) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::filesystem::copy_file(BACKGROUND_ROM, folder + "/BackGroundMap16.sp0");
        ASSERT_TRUE(sampledata::WriteSampleFiles(ScenarioMapsFolder(folder + "/WayfellTrek60")));
    }
    EXPECT_EXIT(RunEmulator(folder + "/WayfellTrek60", section), testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

}  // namespace

TEST(Gallery, MapDataPages) {
    _RunOnSampleData("gallery_data_maps", _Section<_MapData, kDataMaps>);
}

TEST(Gallery, ChartDataPages) {
    _RunOnSampleData("gallery_data_charts", _Section<_ChartData, kDataCharts>);
}

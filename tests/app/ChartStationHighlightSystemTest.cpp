// A chart's tide station under the map cursor in the running unit: a writer-made plain chart
// with one tide station in "Maps0/SeaChart/Charts", the GPS simulator standing on the station,
// and the cursor raised one pixel beside it. The station's object query finds it, and the map
// page highlights it as the chart side's marked item: the tide box with the station's present
// height beside the station, which the chart alone does not show at this scale.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChartStationScenario.h"
#include "FailureFrame.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "base/text/Char16.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/stations/FourConstituentFixture.h"
#include "kernel/memory/HandlePool.h"
#include "map/draw/ValueLabels.h"
#include "map/search/MapItem.h"
#include "map/search/ScreenItem.h"
#include "plotter/pages/MapPage.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoMapScreen = 51,
    kNoStation = 52,
    kNoHighlight = 53,
    kNoAnswer = 54,
};

constexpr char kChartName[] = "Station.001";
using chart_station::kStationX;
using chart_station::kStationY;

// The station database holds the standard port of the four-constituent fixture at the
// station.
std::vector<uint8_t> StationChart() {
    tStationDbSpec db = fourtest::FourDb();
    db.stations.resize(1);
    db.stations[0].x = kStationX;
    db.stations[0].y = kStationY;
    return chart_station::ChartAround(db, kStationX, kStationY);
}

// Where the station stands on the LCD: its point on the view of the image shown, less the
// scroll offset, in the map area; whether the cursor's object is a tide station, and its
// present height as the tide box writes it in feet (the depth unit of a new unit). The rest is
// the page's query and redraw state, said when the highlight does not come.
struct tStationView {
    bool page = false;
    int x = 0, y = 0;
    bool centred = false;  // the map image shown is centred on the station: the fix is there
    bool found = false;
    std::string height;
    std::string state;
};

tStationView _StationView() {
    tStationView view;
    ReadOnUnit(
        [&view] {
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            auto* page = dynamic_cast<tMapPage*>(window.Get());
            if (!page) return;
            tWindowLock lock(page->Mutex());
            view.page = true;
            const tMapView& shown = page->ShownView();
            const tPoint16 p = shown.WorldToScreen(MapMercatorFromChart({kStationX, kStationY}));
            view.centred = page->imageComplete && std::abs(p.mX - shown.mScreenSize.mX / 2) <= 1 &&
                           std::abs(p.mY - shown.mScreenSize.mY / 2) <= 1;
            view.x = page->MapLeft() + p.mX - page->ScrollOffset().mX;
            view.y = page->MapTop() + p.mY - page->ScrollOffset().mY;
            view.found = page->ItemFound() && page->ItemKind() == tMapItem::kTideStation;
            tRefPtr<tObject> object;
            HandlePool().GetObject(&object, page->FoundItem());
            const auto* station = dynamic_cast<const tScreenItem*>(object.Get());
            tString height;
            if (view.found && station && TideHeightText(station->mNow.mHeight, 0, &height))
                for (int32_t i = 0; i < height.Length(); ++i)
                    view.height += static_cast<char>(tChar16::Code(height.At(i)));
            char text[512];
            std::snprintf(
                text, sizeof text,
                "item found %d kind %d (waypoint %d, trail %d, icon %d), item's point %d,%d, "
                "now kind %d, high kind %d, low kind %d; cursor %d,%d, scroll %d,%d, station on "
                "the shown image %d,%d; query pending %d, restart %d; image exists %d, valid %d, "
                "complete %d; plot in progress %d, plotter idle %d, redraw wanted %d, view "
                "changed %d",
                page->ItemFound(), page->ItemKind(), page->WaypointFound(), page->TrailFound(),
                page->IconFound(), station ? station->mScreen.mX : -1,
                station ? station->mScreen.mY : -1, station ? station->mNow.mKind : -1,
                station ? station->mHigh.mKind : -1, station ? station->mLow.mKind : -1,
                page->CursorPoint().mX, page->CursorPoint().mY, page->ScrollOffset().mX,
                page->ScrollOffset().mY, p.mX, p.mY, page->QueryPending(), page->RestartRequested(),
                page->imageExists, page->imageValid, page->imageComplete, page->plotInProgress,
                page->plotterIdle, page->redrawWanted, page->viewChanged);
            view.state = text;
        },
        kNoAnswer);
    return view;
}

// What the test saw when a step fails: the page's state and the frame.
[[noreturn]] void _Fail(int code, const char* step) {
    const tStationView view = _StationView();
    std::fprintf(stderr, "%s; station at %d,%d, height \"%s\"; %s\n", step, view.x, view.y,
                 view.height.c_str(), view.state.c_str());
    ReportFailureFrame(RepaintedFrame(), "chart_station_highlight");
    _exit(code);
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    chart_station::Stand(kChartName, kStationX, kStationY, kNoAnswer);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    // The map follows the simulated fix onto the station before the cursor comes up there.
    if (!WaitFor([] { return _StationView().centred; })) _Fail(kNoStation, "not centred");
    // The cursor comes up on the present position and one press moves it a pixel.
    Keys("D");
    if (!WaitFor([] { return _StationView().found; })) _Fail(kNoStation, "no station found");
    // The highlight: the present height in font 2, centred 4 pixels right of the station's
    // point, as the marked tide station draws it over its tide box.
    constexpr int32_t kCentredOnLine = kTextCentreX | kTextLineCentreY;
    if (!WaitFor([] {
            const tStationView view = _StationView();
            return !view.height.empty() &&
                   frame_text::TextShownAround(RepaintedFrame(), view.height.c_str(), 2, view.x + 4,
                                               view.y, kCentredOnLine, kNoAnswer);
        }))
        _Fail(kNoHighlight, "no highlight");
    SwitchOff();
}

}  // namespace

TEST(ChartStationHighlightSystem, AChartTideStationUnderTheCursorShowsItsHeight) {
    chart_station::ExpectRunOnChart("chart_station", kChartName, StationChart(), _Run);
}

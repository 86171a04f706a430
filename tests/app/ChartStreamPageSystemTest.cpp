// A chart's tidal-stream station on the current page of the running unit: a writer-made plain
// chart whose station database holds the four-constituent standard port and its stream table,
// the GPS simulator standing on the stream station, the cursor raised one pixel beside it and
// the page opened through "Selected Item". The page's graph draws each sample's bar below the
// slack-water line in the ebb colour exactly where the day's own events say the stream ebbs
// (from a slack before ebb to the next slack before flood) and above it in the flood colour
// elsewhere.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ChartStationScenario.h"
#include "FailureFrame.h"
#include "FrameDriver.h"
#include "base/settings/BaseSettings.h"
#include "charts/host/draw/ChartMercator.h"
#include "charts/stations/FourConstituentFixture.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/engine/Graphics.h"
#include "host/LcdDisplay.h"
#include "map/search/MapItem.h"
#include "plotter/pages/MapPage.h"
#include "tides/pages/CurrentPage.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoMapScreen = 51,
    kNoStation = 52,
    kNoPage = 53,
    kNoAnswer = 54,
    kNoMenuRow = 55,
    kWrongGraph = 56,
};

constexpr char kChartName[] = "Stream.001";
using chart_station::kStationX;
using chart_station::kStationY;

// The stream station at the station's point, its standard port and the secondary port of the
// fixture 5 km off it.
std::vector<uint8_t> StreamChart() {
    tStationDbSpec db = fourtest::FourDb();
    db.stations.resize(fourtest::kStream);
    for (tStationSpec& station : db.stations) {
        station.x = kStationX + 5000;
        station.y = kStationY + 5000;
    }
    db.stations[fourtest::kStream - 1].x = kStationX;
    db.stations[fourtest::kStream - 1].y = kStationY;
    return chart_station::ChartAround(db, kStationX, kStationY);
}

// Speeds in knots, so that the bars are the speeds in 1/256 knot as the page counts them.
std::atomic<bool> gKnots{false};

void _SpeedsInKnots(int32_t) {
    const tMailboxAddress client = kNoMailbox;
    int32_t units[kUnitChoices] = {};
    LoadUnitsSettings(&client, units);
    units[0] = 1;
    SaveUnitsSettings(&client, units);
    gKnots.store(true);
    ParkTask();
}

// Whether the map image shown is centred on the station (the fix is there), and whether the
// cursor's object is a current station.
struct tStationView {
    bool centred = false;
    bool found = false;
};

tStationView _StationView() {
    tStationView view;
    ReadOnUnit(
        [&view] {
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            auto* page = dynamic_cast<tMapPage*>(window.Get());
            if (!page) return;
            tWindowLock lock(page->Mutex());
            const tMapView& shown = page->ShownView();
            const tPoint16 p = shown.WorldToScreen(MapMercatorFromChart({kStationX, kStationY}));
            view.centred = page->imageComplete && std::abs(p.mX - shown.mScreenSize.mX / 2) <= 1 &&
                           std::abs(p.mY - shown.mScreenSize.mY / 2) <= 1;
            view.found = page->ItemFound() && page->ItemKind() == tMapItem::kCurrentStation;
        },
        kNoAnswer);
    return view;
}

// The current page on top with its day, its scale value and the greys of its bar colours.
struct tPageView {
    bool shown = false;
    tCurrentPrediction day;
    int32_t scale = 1;
    int32_t flood = -1, ebb = -1;  // the greys of the bars
    int32_t now = -1;              // the column of the present local time
};

tPageView _PageView() {
    tPageView view;
    ReadOnUnit(
        [&view] {
            const tGroupEntry* top = GroupManager().Popups().Top();
            const tRefPtr<tWindow> window = top ? WindowOfHandle(top->mWindow) : tRefPtr<tWindow>();
            const auto* page = dynamic_cast<const tCurrentPage*>(window.Get());
            if (!page) return;
            tWindowLock lock(page->Mutex());
            view.shown = true;
            view.day = page->Prediction();
            view.scale = page->ScaleValue();
            int32_t value = 0;
            GraphicsGetPaletteEntry(97, &value);
            view.flood = Graphics().ColorValueToGrey(value);
            GraphicsGetPaletteEntry(98, &value);
            view.ebb = Graphics().ColorValueToGrey(value);
            tMutexLock time(NavigationMonitor().Mutex());
            const tDateTime& now = NavigationMonitor().mLocalTime;
            view.now = tCurrentPage::kGraphLeft +
                       (now.mHour * 60 + now.mMinute) * tCurrentPage::kSamples / (24 * 60);
        },
        kNoAnswer);
    return view;
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_SpeedsInKnots, "SpeedsInKnots");
    if (!WaitFor([] { return gKnots.load(); })) _exit(kNoAnswer);
    chart_station::Stand(kChartName, kStationX, kStationY, kNoAnswer);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    if (!WaitFor([] { return _StationView().centred; })) _exit(kNoStation);
    Keys("D");
    if (!WaitFor([] { return _StationView().found; })) _exit(kNoStation);
    Keys("W");
    SelectMenuRow("Selected Item", kNoMenuRow);
    Keys("N");
    if (!WaitFor([] {
            const tPageView view = _PageView();
            return view.shown && view.day.mSampleCount == tCurrentPage::kSamples;
        }))
        _exit(kNoPage);
    const tPageView page = _PageView();
    const tCurrentPrediction& day = page.day;
    std::vector<std::pair<int32_t, int32_t>> slacks;  // time, kind
    for (int32_t i = 0; i < day.mEventCount; ++i)
        if (day.mEvents[i].mKind == tCurrentEvent::kSlackBeforeFlood ||
            day.mEvents[i].mKind == tCurrentEvent::kSlackBeforeEbb)
            slacks.push_back({day.mEvents[i].mTime, day.mEvents[i].mKind});
    if (slacks.size() < 3) _exit(kWrongGraph);
    RepaintedFrame();
    const std::vector<uint8_t> lcd = LcdGreyLevels();
    // The dotted line of the present time crosses a column (the minute may turn meanwhile).
    const int32_t nowAfter = _PageView().now;
    const auto grey = [&lcd](int32_t x, int32_t y) { return int32_t{lcd[y * kHostLcdWidth + x]}; };
    int bad = 0, ebbBars = 0, floodBars = 0;
    for (int32_t i = 0; i < tCurrentPage::kSamples; ++i) {
        const int32_t x = tCurrentPage::kGraphLeft + i;
        if (x == page.now || x == nowAfter) continue;
        const tCurrentEvent& sample = day.mSamples[i];
        bool ebb = slacks[0].second == tCurrentEvent::kSlackBeforeFlood;
        for (const auto& [time, kind] : slacks)
            if (time <= sample.mTime) ebb = kind == tCurrentEvent::kSlackBeforeEbb;
        // The bar's rows from the line as the page counts them, in 1/256 knot.
        const int64_t v = static_cast<int64_t>(std::trunc(sample.mSpeed * 256.0));
        const int64_t d = ((v * tCurrentPage::kBarScale * 256) / page.scale) / 256;
        if (d == 0) continue;
        const int32_t above = grey(x, tCurrentPage::kSlackY - 1);
        const int32_t below = grey(x, tCurrentPage::kSlackY + 1);
        if (ebb) {
            ++ebbBars;
            bad += d > 0 || below != page.ebb || above == page.flood;
        } else {
            ++floodBars;
            bad += d < 0 || above != page.flood || below == page.ebb;
        }
    }
    if (bad != 0 || ebbBars < 20 || floodBars < 20) {
        std::fprintf(stderr, "%d wrong of %d ebb and %d flood bars\n", bad, ebbBars, floodBars);
        ReportFailureFrame(Frame(), "chart_stream_page");
        _exit(kWrongGraph);
    }
    SwitchOff();
}

}  // namespace

TEST(ChartStreamPageSystem, ATidalStreamsGraphDrawsItsEbbsBelowTheSlackLine) {
    chart_station::ExpectRunOnChart("chart_stream_page", kChartName, StreamChart(), _Run);
}

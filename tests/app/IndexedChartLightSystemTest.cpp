// A light of a cell-indexed chart in the running unit: a writer-made chart of one cell with a
// light whose abbreviated characteristic is "Fl R 4s", in "Maps0/SeaChart/Charts", and the GPS
// simulator standing at the cell's centre. The map page shows the characteristic right of the
// light while the chart's navigation aids are shown, and not once they are switched off.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

// Before Qt, whose "slots" keyword would break the chart writers.
#include "support/charts/ObjectChartWriter.h"

#include "ChartStationScenario.h"
#include "FailureFrame.h"
#include "FrameDriver.h"
#include "charts/host/draw/ChartMercator.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/pages/MapPage.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoMapScreen = 51,
    kNoLight = 52,
    kNoText = 53,
    kTextStayed = 54,
    kNoAnswer = 55,
};

constexpr char kChartName[] = "Lights.nv2";
// The cell's centre 1 degree north and east (chart Mercator metres); 20 km across in 4096
// stored units; the light 60 units (about 290 m) east of the centre.
constexpr int32_t kCentreX = 111325;
constexpr int32_t kCentreY = 111337;
constexpr int32_t kHalf = 10000;
constexpr int32_t kLightUnits = 60;

std::vector<uint8_t> LightChart() {
    constexpr uint8_t kLIGHTS = 71;
    constexpr int32_t kCOLOUR = 72;
    constexpr int32_t kAbrchr = 152;
    tObjectCellSpec cell;
    cell.cell.xMin = kCentreX - kHalf;
    cell.cell.xMax = kCentreX + kHalf;
    cell.cell.yMin = kCentreY - kHalf;
    cell.cell.yMax = kCentreY + kHalf;
    cell.cell.scaleUnit = 4096;
    tFixturePoint light;
    light.cls = kLIGHTS;
    light.x = 2048 + kLightUnits;
    light.y = 2048;
    light.attributes = {{kCOLOUR, AttributeCounted({3})}, {kAbrchr, AttributeScalar('T', 12)}};
    cell.points = {{4, 0, 0, {light}}};
    tIndexedChartSpec spec;
    tTextSetSpec english;
    english.ranges = {{10, 19, {{12, NarrowText("Fl R 4s")}}}};
    spec.textSets = {english};
    return WriteIndexedObjectChart(spec, {cell});
}

std::atomic<bool> gStanding{false};

void _StandAtTheCentre(int32_t) {
    chart_station::ChooseChart(1200.0, kChartName);
    gStanding.store(true);
    KeepSimulatorOn(chart_station::StandingOn(kCentreX, kCentreY));
}

std::atomic<bool> gSwitched{false};

void _HideNavigationAids(int32_t) {
    tDataStorageClient().SetSubcategoryFlag1(tString("SeaChart"), tString("Nav Aids"), 0);
    tGroupManagerClient().PostRefreshDisplay();
    gSwitched.store(true);
    ParkTask();
}

// The light's point on the LCD, through the view of the map image shown, and the map area's
// right edge.
struct tLightView {
    bool page = false;
    int x = 0, y = 0;
    int mapRight = 0;
};

tLightView _LightView() {
    tLightView view;
    ReadOnUnit(
        [&view] {
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            auto* page = dynamic_cast<tMapPage*>(window.Get());
            if (!page) return;
            tWindowLock lock(page->Mutex());
            if (!page->imageComplete) return;
            const int32_t east =
                kCentreX - kHalf +
                static_cast<int32_t>((2048 + kLightUnits) * (2.0 * kHalf / 4096));
            const tPoint16 p = page->ShownView().WorldToScreen(
                MapMercatorFromChart({east, kCentreY}));
            view.page = true;
            view.x = page->MapLeft() + p.mX - page->ScrollOffset().mX;
            view.y = page->MapTop() + p.mY - page->ScrollOffset().mY;
            view.mapRight = page->MapRight();
        },
        kNoAnswer);
    return view;
}

// Pixels of the band right of the light's flare, where its characteristic is written. The band
// stops short of the frame round the map area, whose style-11 box covers the area's two
// right-most columns.
std::vector<QRgb> _Band(const QImage& frame, const tLightView& light) {
    constexpr int kFrameColumns = 2;
    std::vector<QRgb> band;
    for (int y = light.y - 12; y <= light.y + 6; ++y)
        for (int x = light.x + 10; x <= light.x + 64 && x <= light.mapRight - kFrameColumns; ++x)
            band.push_back(frame.pixel(x, y));
    return band;
}

bool _Plain(const std::vector<QRgb>& band) {
    for (QRgb pixel : band)
        if (pixel != band.front()) return false;
    return true;
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_StandAtTheCentre, "StandAtTheCentre");
    if (!WaitFor([] { return gStanding.load(); })) _exit(kNoAnswer);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    // The map follows the simulated fix to the cell's centre, which brings the light right of
    // the middle.
    tLightView light;
    if (!WaitFor([&] {
            light = _LightView();
            return light.page && light.x > 90 && light.x < 170;
        }))
        _exit(kNoLight);
    // The water right of the light carries the text while the aids are shown...
    if (!WaitFor([&] {
            if (!TopPopup().isEmpty()) Keys("E");
            return !_Plain(_Band(RepaintedFrame(), _LightView()));
        })) {
        ReportFailureFrame(RepaintedFrame(), "indexed_chart_light");
        _exit(kNoText);
    }
    // ...and is plain water once they are not.
    RunAsTask(_HideNavigationAids, "HideNavigationAids");
    if (!WaitFor([] { return gSwitched.load(); })) _exit(kNoAnswer);
    if (!WaitFor([&] {
            if (!TopPopup().isEmpty()) Keys("E");
            const QImage frame = RepaintedFrame();
            const tLightView shown = _LightView();
            return shown.page && _Plain(_Band(frame, shown));
        })) {
        ReportFailureFrame(RepaintedFrame(), "indexed_chart_light");
        _exit(kTextStayed);
    }
    SwitchOff();
}

}  // namespace

TEST(IndexedChartLightSystem, TheLightsCharacteristicShowsWithTheNavigationAids) {
    chart_station::ExpectRunOnChart("indexed_light", kChartName, LightChart(), _Run);
}

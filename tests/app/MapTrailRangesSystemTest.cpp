// The recorded trail and the altitude box on the map in the running unit, as a user sees them:
// the simulator drives for a while and is switched off, and the map with an altitude box is
// looked at in both phases of the blink at 5 miles, 6 miles and 5 miles again. "Flash Trails"
// (on from the factory) draws the trails into the map's second picture, shown in the blink's on
// phase only; without a fix the altitude box shows the last value in the on phase only. With
// "Flash Trails" off the trail stays in both phases at every range.
#include <QImage>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "graphics/engine/Graphics.h"
#include "host/LcdDisplay.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/pages/MapPage.h"
#include "plotter/view/MapViewState.h"
#include "search/stored/StoredTrailReader.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoMapScreen = 50,
    kNoAnswer = 51,
    kNoNotice = 52,
    kNoTrail = 53,
    kNeverDrawn = 54,
    kTrailWrong = 55,
    kAltitudeWrong = 56,
};

std::atomic<bool> gStarted{false};
std::atomic<bool> gStop{false};
std::atomic<bool> gStopped{false};

// The altitude box at 5 statute miles, and the simulator driving east-north-east at 700 feet
// until it is told to stop.
[[noreturn]] void _Drive(int32_t) {
    tDataBoxSet set;
    set.count = 1;
    set.ids[0] = 2006;
    SaveDataBoxSet(kNoMailbox, CurrentDataBoxSet(kNoMailbox), set);
    tMapViewState state;
    LoadMapViewState(nullptr, 0, &state);
    state.range = tMapRangeRule::LevelMetres(18, 0);
    SaveMapViewState(nullptr, 0, state, false);
    tGroupManagerClient().PostRefreshDisplay();
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 0.7;
    simulator.mLongitude = -1.4;
    simulator.mCourse = std::numbers::pi / 3;
    simulator.mSpeed = 300.0;
    simulator.mAltitude = 700.0;
    simulator.mOn = true;
    gStarted.store(true);
    while (!gStop.load()) {
        SwitchSimulatorOnIfOff(simulator);
        TaskDelay(100);
    }
    simulator.mOn = false;
    tGpsClient().SetSimulatorSettings(simulator);
    gStopped.store(true);
    ParkTask();
}

std::atomic<bool> gFlashSet{false};

// "Flash Trails" off for both map windows, as the Trail Options page stores it.
[[noreturn]] void _NoFlashing(int32_t) {
    for (int32_t mapIndex : {0, 1}) {
        tMapObjectOptions options;
        LoadMapObjectOptions(nullptr, mapIndex, &options);
        options.options[kTrailsOnSecondPicture] = false;
        SaveMapObjectOptions(nullptr, mapIndex, options);
    }
    tGroupManagerClient().PostRefreshDisplay();
    gFlashSet.store(true);
    ParkTask();
}

// The recorded trail on the screen: the line between its first and last points, in the trail's
// grey; the map's image is complete and without a fix.
struct tShownTrail {
    bool ready = false;
    int points = 0;
    QPoint first, last;
    uint8_t grey = 0;
    std::string range;
};

tShownTrail _ShownTrail() {
    static tShownTrail shown;
    ReadOnUnit(
        [] {
            shown = tShownTrail();
            const tRefPtr<tWindow> window = ScreenWindow(tMapPage::kWindow0Key);
            const auto* page = dynamic_cast<const tMapPage*>(window.Get());
            if (!page) return;
            const uint16_t trail = NavigationMonitor().Trail().GetActiveTrail();
            const std::vector<tStoredTrailPoint> points =
                ReadStoredTrail(static_cast<int16_t>(trail));
            uint16_t pattern = 0;
            uint8_t colour = 0;
            tDataStorageClient().GetTrailStyle(static_cast<int16_t>(trail), &pattern, &colour);
            tWindowLock lock(page->Mutex());
            shown.points = static_cast<int>(points.size());
            shown.grey = Graphics().ColorValueToGrey(colour);
            for (int32_t i = 0; i < page->RangeText().Length(); ++i)
                shown.range += static_cast<char>(page->RangeText().At(i) >> 8);
            shown.ready = page->imageComplete && !page->plotInProgress && !page->CursorUp();
            if (points.empty()) return;
            const auto place = [page](const tMercatorPoint& world) {
                const tPoint16 p = page->ShownView().WorldToScreen(world);
                return QPoint(page->MapLeft() + p.mX - page->ScrollOffset().mX,
                              page->MapTop() + p.mY - page->ScrollOffset().mY);
            };
            shown.first = place(points.front().mPoint);
            shown.last = place(points.back().mPoint);
        },
        kNoAnswer);
    return shown;
}

// The trail's grey at the middle part of the line (from a quarter to three quarters of its
// length, clear of the end disc and of the position marker), within one pixel of each point.
int _TrailPointsShown(const tShownTrail& trail, const std::vector<uint8_t>& greys, int* samples) {
    int shown = 0;
    *samples = 0;
    for (int i = 5; i <= 15; ++i) {
        const double f = i / 20.0;
        const int x =
            static_cast<int>(std::lround(trail.first.x() + f * (trail.last.x() - trail.first.x())));
        const int y =
            static_cast<int>(std::lround(trail.first.y() + f * (trail.last.y() - trail.first.y())));
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                found |= greys[size_t((y + dy) * kHostLcdWidth + x + dx)] == trail.grey;
        shown += found;
        ++*samples;
    }
    return shown;
}

// In each phase of the blink: the trail whole or not at all, and the altitude box's "700" (font
// 19, in the box strip at the bottom) or nothing.
void _ExpectPhases(const char* when, bool trailWhenOff) {
    // The recorder keeps the last position once the unit counts the fix lost, some seconds
    // after the simulator stopped.
    tShownTrail trail;
    if (!WaitFor([&trail] {
            trail = _ShownTrail();
            return trail.ready && trail.points >= 2;
        }))
        _exit(kNeverDrawn);
    if (std::hypot(trail.last.x() - trail.first.x(), trail.last.y() - trail.first.y()) < 30) {
        std::fprintf(stderr, "%s at %s: %d trail points from (%d, %d) to (%d, %d)\n", when,
                     trail.range.c_str(), trail.points, trail.first.x(), trail.first.y(),
                     trail.last.x(), trail.last.y());
        _exit(kNoTrail);
    }
    const QRect strip(0, 200, 180, 40);
    for (const int phase : {1, 0}) {
        // The frame and the LCD's greys are both read within the phase.
        QImage frame;
        std::vector<uint8_t> greys;
        if (!WaitFor([&] {
                if (BlinkPhase(kNoAnswer) != phase) return false;
                frame = Frame();
                greys = LcdGreyLevels();
                return BlinkPhase(kNoAnswer) == phase;
            }))
            _exit(kNoAnswer);
        int samples = 0;
        const int shown = _TrailPointsShown(trail, greys, &samples);
        const bool trailExpected = phase == 1 || trailWhenOff;
        if (shown != (trailExpected ? samples : 0)) {
            std::fprintf(stderr,
                         "%s at %s, phase %d: %d of %d trail points from (%d, %d) to "
                         "(%d, %d)\n",
                         when, trail.range.c_str(), phase, shown, samples, trail.first.x(),
                         trail.first.y(), trail.last.x(), trail.last.y());
            ReportFailureFrame(frame, "map_trail_ranges_system");
            _exit(kTrailWrong);
        }
        const size_t altitudes = frame_text::FindLines(frame, 19, tString("700"), strip).size();
        if (altitudes != (phase == 1 ? 1u : 0u)) {
            std::fprintf(stderr, "%s at %s, phase %d: \"700\" shown %zu times\n", when,
                         trail.range.c_str(), phase, altitudes);
            ReportFailureFrame(frame, "map_trail_ranges_system");
            _exit(kAltitudeWrong);
        }
    }
}

void _Run() {
    WaitForFirstFrame();
    StartProbe();
    // The map shows data boxes in advanced mode.
    ToAdvancedMode(kNoAnswer);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    RunAsTask(_Drive, "Drive");
    if (!WaitFor([] { return gStarted.load(); })) _exit(kNoAnswer);
    CloseSimulatorNotice(kNoNotice);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    std::this_thread::sleep_for(std::chrono::seconds(15));
    gStop.store(true);
    if (!WaitFor([] { return gStopped.load(); })) _exit(kNoAnswer);
    ToScreen(tMapPage::kWindow0Key, kNoMapScreen);
    _ExpectPhases("flashing", false);
    Keys("O");
    _ExpectPhases("flashing", false);
    Keys("Z");
    _ExpectPhases("flashing", false);
    RunAsTask(_NoFlashing, "NoFlashing");
    if (!WaitFor([] { return gFlashSet.load(); })) _exit(kNoAnswer);
    _ExpectPhases("steady", true);
    Keys("O");
    _ExpectPhases("steady", true);
    SwitchOff();
}

}  // namespace

TEST(MapTrailRangesSystem, TheTrailAndTheAltitudeFollowTheBlinkAtEveryRange) {
    ExpectScenarioPasses("map_trail_ranges", _Run);
}

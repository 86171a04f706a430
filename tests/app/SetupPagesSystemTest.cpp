// The port and coordinate set-up pages in the running unit, driven by keys from the advanced
// menus: the Communication Port page is shortened to its five controls, a check box is stored
// at once, the Configure NMEA page opens centred over it and stores its mask on EXIT, and the
// Coord System page stores the system under the list cursor; with a simulated fix, "Set Local
// Time" opens the Time page over the whole screen and EXIT leaves the screen it covered.
#include <atomic>

#include "FrameDriver.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/coords/CoordinateSettings.h"
#include "gps/serial/SerialClient.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"

namespace {

using namespace emulator_driver;

enum : int {
    kComPortNotShort = 50,
    kOutputNotStored = 51,
    kNmeaNotCentred = 52,
    kMaskNotStored = 53,
    kNotBackToComPort = 54,
    kCoordPageNotShown = 55,
    kFormatNotStored = 56,
    kLinesDidNotChange = 57,
    kDgpsStatusNotShown = 58,
    kNoSimulatedFix = 59,
    kTimePageNotShown = 60,
    kScreenNotRestored = 61,
    kNoMenuRow = 62,
};

const QRect kWholeScreen(QPoint(0, 0), QPoint(179, 239));
const QRect kShortComPort(QPoint(0, 0), QPoint(179, 172));
const QRect kNmeaPage(QPoint(16, 58), QSize(148, 124));

std::atomic<int32_t> gValue{-1};

void _ReadNmeaOutput(int32_t) {
    tSerialPortSettings settings;
    tSerialClient().GetPortSettings(&settings);
    gValue.store(settings.mNmeaOutput ? 1 : 0);
    ParkTask();
}

void _ReadSentenceMask(int32_t) {
    tBeaconSettings settings;
    tSerialClient().GetBeaconSettings(&settings);
    gValue.store(settings.mNmeaSentences);
    ParkTask();
}

void _ReadMainFormat(int32_t) {
    tCoordinateSettings settings;
    LoadCoordinateFormat(nullptr, &settings);
    gValue.store(settings.mPrimaryFormat);
    ParkTask();
}

int32_t _Read(tTaskEntry reader, const char* name) {
    gValue.store(-1);
    RunAsTask(reader, name);
    if (!WaitFor([] { return gValue.load() != -1; })) return -1;
    return gValue.load();
}

// The simulator standing still at 40.1 N, 103.1 W; 1 once its fix is valid, 0 if it never is.
void _StartSimulator(int32_t) {
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 0.7;
    simulator.mLongitude = -1.8;
    simulator.mSpeed = 0.0;
    simulator.mOn = true;
    tGpsClient().SetSimulatorSettings(simulator);
    int32_t valid = 0;
    for (int i = 0; i < 100 && !valid; ++i) {
        SwitchSimulatorOnIfOff(simulator);
        {
            tNavigationMonitor& monitor = NavigationMonitor();
            tMutexLock lock(monitor.Mutex());
            valid = monitor.mValues.mSimulated && monitor.mValues.mValid ? 1 : 0;
        }
        if (!valid) TaskDelay(100);
    }
    gValue.store(valid);
    KeepSimulatorOn(simulator);
}

// EXIT until no popup is left: the menus a page was opened from may still be open below it.
void _CloseAll() {
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
}

void _PortPagesScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kNoMenuRow);
    MainMenuPath({"System Setup", "Com Port"}, kNoMenuRow);
    Keys("N");
    if (TopPopup() != kShortComPort) _exit(kComPortNotShort);

    // Baud rate, NMEA Input, NMEA GPS Input, NMEA Output: checked and stored at once.
    Keys("D3 N");
    if (_Read(_ReadNmeaOutput, "ReadPort") != 1) _exit(kOutputNotStored);

    Keys("D N");
    if (TopPopup() != kNmeaPage) _exit(kNmeaNotCentred);
    // GLL off, then leave: the mask is built from the boxes alone.
    Keys("N E");
    if (_Read(_ReadSentenceMask, "ReadMask") != 0x7e) _exit(kMaskNotStored);
    if (TopPopup() != kShortComPort) _exit(kNotBackToComPort);
    _CloseAll();

    MainMenuPath({"GPS Setup", "Coordinate System"}, kNoMenuRow);
    Keys("N");
    if (TopPopup() != kWholeScreen) _exit(kCoordPageNotShown);
    const QImage minutes = Frame();
    Keys("N D");
    if (_Read(_ReadMainFormat, "ReadFormat") != 2) _exit(kFormatNotStored);
    if (Frame() == minutes) _exit(kLinesDidNotChange);
    _CloseAll();

    MainMenuPath({"GPS Setup", "DGPS Status"}, kNoMenuRow);
    Keys("N");
    if (TopPopup() != kWholeScreen) _exit(kDgpsStatusNotShown);
    _CloseAll();
    SwitchOff();
}

void _TimePageScenario() {
    WaitForFirstFrame();
    StartProbe();
    if (_Read(_StartSimulator, "Simulator") != 1) _exit(kNoSimulatedFix);
    // The "Simulator Mode" alarm, once it shows.
    if (!WaitFor([] { return !TopPopup().isEmpty(); })) _exit(kNoSimulatedFix);
    _CloseAll();
    ToAdvancedMode(kNoMenuRow);
    MainMenuPath({"System Setup", "Set Local Time"}, kNoMenuRow);
    const QImage menu = Frame();
    Keys("N");
    if (TopPopup() != kWholeScreen || Frame() == menu) _exit(kTimePageNotShown);
    Keys("E");
    if (Frame() != menu) _exit(kScreenNotRestored);
    _CloseAll();
    SwitchOff();
}

TEST(SetupPagesSystemTest, TimePageOpensWithAFixAndLeavesTheMenuItCovered) {
    ExpectScenarioPasses("time_page", _TimePageScenario);
}

TEST(SetupPagesSystemTest, PortAndCoordinatePagesByKeys) {
    ExpectScenarioPasses("setup_pages", _PortPagesScenario);
}

}  // namespace

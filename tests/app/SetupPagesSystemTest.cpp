// The port and coordinate set-up pages in the running unit, driven by keys from the advanced
// menus: the Communication Port page is shortened to its five controls, a check box is stored
// at once, the Configure NMEA page opens centred over it and stores its mask on EXIT, and the
// Coord System page stores the system under the list cursor.
#include <atomic>

#include "FrameDriver.h"
#include "gps/coords/CoordinateSettings.h"
#include "gps/serial/SerialClient.h"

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
};

const QRect kWholeScreen(QPoint(0, 0), QPoint(179, 239));
const QRect kShortComPort(QPoint(0, 0), QPoint(179, 172));
const QRect kNmeaPage(QPoint(16, 58), QSize(148, 124));
constexpr const char* kToAdvancedMode = "M D10 N L N";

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

// EXIT until no popup is left: the menus a page was opened from may still be open below it.
void _CloseAll() {
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
}

void _PortPagesScenario() {
    WaitForFirstFrame();
    StartProbe();
    Keys(kToAdvancedMode);
    // System Setup, third row: "Com Port".
    Keys("M D7 R D2 N");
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

    // GPS Setup, second row: "Coordinate System".
    Keys("M D6 R D N");
    if (TopPopup() != kWholeScreen) _exit(kCoordPageNotShown);
    const QImage minutes = Frame();
    Keys("N D");
    if (_Read(_ReadMainFormat, "ReadFormat") != 2) _exit(kFormatNotStored);
    if (Frame() == minutes) _exit(kLinesDidNotChange);
    _CloseAll();

    // GPS Setup, twelfth row: "DGPS Status".
    Keys("M D6 R D11 N");
    if (TopPopup() != kWholeScreen) _exit(kDgpsStatusNotShown);
    _CloseAll();
    SwitchOff();
}

TEST(SetupPagesSystemTest, PortAndCoordinatePagesByKeys) {
    ExpectScenarioPasses("setup_pages", _PortPagesScenario);
}

}  // namespace

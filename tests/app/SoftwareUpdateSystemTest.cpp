// Start-up mode 4 in the running unit: the PC link listens on COM2 (the slave side of a
// pseudo-terminal named in the unit's settings file, the test the PC on the master side), and
// the software-update group shows the "Software Update" window, which follows the reception
// and sends the user-data request on ENTER.
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "base/streams/Checksum.h"
#include "base/text/Char16.h"
#include "events/pclink/PcLink.h"
#include "pages/update/SoftwareUpdateWindow.h"
#include "windows/groups/GroupManager.h"

namespace {

using namespace emulator_driver;

enum : int {
    kWindowNotShown = 60,
    kNoProgress = 61,
    kNoRequest = 62,
    kRequestRepeated = 63,
    kNotRearmed = 64,
    kPopupStays = 65,
};

int gMaster = -1;
std::atomic<int> gRead{-1};
std::string gLine;
int16_t gPercent = -1;

std::string Text(const tString& s) {
    std::string text;
    for (int32_t i = 0; i < s.Length(); ++i) text += static_cast<char>(tChar16::Code(s.At(i)));
    return text;
}

tRefPtr<tWindow> UpdateWindow() {
    tKernelLock lock;
    tRefPtr<tWindow> window = ScreenWindow(tSoftwareUpdateWindow::kKey);
    if (!dynamic_cast<tSoftwareUpdateWindow*>(window.Get())) return {};
    return window;
}

// Reads the window's first line and progress in a task of the unit, under the window's mutex.
void _ReadWindow(int32_t) {
    if (tRefPtr<tWindow> window = UpdateWindow()) {
        tWindowLock lock(window->Mutex());
        auto& update = static_cast<tSoftwareUpdateWindow&>(*window);
        gLine = Text(update.LineA());
        gPercent = update.ProgressPercent();
    }
    gRead.store(1);
    ParkTask();
}

bool _Shows(const std::string& line, int16_t percent) {
    return WaitFor([&] {
        IrqEnter();
        EmulatorHooks().requestRedraw(2);
        IrqLeave();
        Settle();
        gRead.store(-1);
        RunAsTask(_ReadWindow, "ReadUpdate");
        if (!WaitFor([] { return gRead.load() == 1; })) return false;
        return gLine == line && gPercent == percent;
    });
}

std::vector<uint8_t> _Receive(size_t count, int ms) {
    std::vector<uint8_t> bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd in = {gMaster, POLLIN, 0};
        if (poll(&in, 1, 10) != 1) continue;
        uint8_t buffer[256];
        const ssize_t n = read(gMaster, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] != 0 || !bytes.empty()) bytes.push_back(buffer[i]);
    }
    return bytes;
}

void _Send(const std::vector<uint8_t>& bytes) {
    if (write(gMaster, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(70);
}

void _UpdateScenario() {
    if (!WaitFor([] { return static_cast<bool>(UpdateWindow()); })) _exit(kWindowNotShown);
    StartProbe();
    Settle();
    _Receive(1 << 16, 300);  // what the link said on opening

    uint8_t header[9];
    tPcLink::BuildHeader(2, 19998, 2, tPcLink::kProductCode, header);
    _Send(std::vector<uint8_t>(header, header + 9));
    _Send(std::vector<uint8_t>(5000, 0x42));
    if (!_Shows("5000/20000", 25)) _exit(kNoProgress);

    // The contrast popup opened over the group goes first; then ENTER asks the PC once. The
    // "User Data Request Sent" box closes by itself; until EXIT, ENTER on the window only beeps.
    Keys("E");
    uint8_t request[9] = {0xAA, 0x55, 7, 0, 0, 0, 0, 0, 0};
    request[8] = Crc8(request, 8);
    const std::vector<uint8_t> expected(request, request + 9);
    _Receive(1 << 16, 200);
    const auto noPopup = [] { return TopPopup().isEmpty(); };
    if (!WaitFor(noPopup)) _exit(kPopupStays);
    Keys("N");
    if (_Receive(9, 3000) != expected) _exit(kNoRequest);
    if (!WaitFor(noPopup)) _exit(kPopupStays);
    Keys("N");
    if (!_Receive(1, 500).empty()) _exit(kRequestRepeated);
    if (!WaitFor(noPopup)) _exit(kPopupStays);
    Keys("E N");
    if (_Receive(9, 3000) != expected) _exit(kNotRearmed);
    SwitchOff();
}

TEST(SoftwareUpdateSystemTest, StartupModeFourShowsTheReceptionAndSendsTheRequest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = "/tmp/software_update_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string exe = folder + "/WayfellTrek60";
    EXPECT_EXIT(
        {
            int slave = -1;
            char name[256] = {};
            if (openpty(&gMaster, &slave, name, nullptr, nullptr) != 0) _exit(71);
            termios raw{};
            tcgetattr(gMaster, &raw);
            cfmakeraw(&raw);
            tcsetattr(gMaster, TCSANOW, &raw);
            WriteScenarioSettings(exe, std::string("[COM PORTS]\nCOM2=") + name + "\n");
            GroupManager().SetStartupMode(4);
            RunEmulator(exe, _UpdateScenario);
        },
        testing::ExitedWithCode(0), "");
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

}  // namespace

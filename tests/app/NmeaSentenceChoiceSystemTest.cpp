// The NMEA sentence choice in the running unit: with the external port (COM2) on one end of a
// pseudo-terminal, "NMEA Output" checked on the Communication Port page and only GLL left on
// the Configure NMEA page, the unit sends GLL alone.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "FrameDriver.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsSettings.h"
#include "host/HostFileNames.h"
#include "host/IniFile.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNoPseudoTerminal = 60,
    kNoSimulatedFix = 61,
    kNoGll = 62,
    kOtherSentence = 63,
    kTaskNeverEnded = 64,
    kNoMenuRow = 65,
};

std::string gUnitEnd;
std::atomic<int> gTaskResult{-1};

void _UsePseudoTerminal(int32_t) {
    tIniFile::WriteString(HostFileNames().settingsFile, "COM PORTS", "COM2", gUnitEnd);
    gTaskResult.store(0);
    ParkTask();
}

void _StartSimulator(int32_t) {
    tGpsSimulatorSettings simulator;
    simulator.mLatitude = 0.7;
    simulator.mLongitude = -1.8;
    simulator.mSpeed = 0.0;
    simulator.mOn = true;
    tGpsClient().SetSimulatorSettings(simulator);
    int result = kNoSimulatedFix;
    for (int i = 0; i < 100 && result != 0; ++i) {
        SwitchSimulatorOnIfOff(simulator);
        {
            tNavigationMonitor& monitor = NavigationMonitor();
            tMutexLock lock(monitor.Mutex());
            if (monitor.mValues.mSimulated && monitor.mValues.mValid) result = 0;
        }
        if (result != 0) TaskDelay(100);
    }
    // Parked with the monitor's mutex released, so that the unit goes on.
    gTaskResult.store(result);
    KeepSimulatorOn(simulator);
}

int _RunTask(tTaskEntry entry, const char* name) {
    gTaskResult.store(-1);
    RunAsTask(entry, name);
    if (!WaitFor([] { return gTaskResult.load() >= 0; })) return kTaskNeverEnded;
    return gTaskResult.load();
}

// Everything the unit writes to the terminal, read as it comes so that the unit never waits
// on a full terminal.
std::mutex gTextMutex;
std::string gText;
std::atomic<bool> gStopReading{false};

void _ReadTerminal(int master) {
    while (!gStopReading.load()) {
        pollfd in{master, POLLIN, 0};
        if (poll(&in, 1, 50) <= 0) continue;
        char buffer[512];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) continue;
        std::lock_guard<std::mutex> lock(gTextMutex);
        gText.append(buffer, static_cast<size_t>(got));
    }
}

size_t _TextLength() {
    std::lock_guard<std::mutex> lock(gTextMutex);
    return gText.size();
}

// The sentence names ("GPGLL") of the text read from the offset on.
std::set<std::string> _SentencesFrom(size_t from) {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(gTextMutex);
        text = gText.substr(from);
    }
    std::set<std::string> names;
    for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
        const size_t comma = text.find(',', at);
        if (comma != std::string::npos && comma - at <= 8)
            names.insert(text.substr(at + 1, comma - at - 1));
    }
    return names;
}

void _Scenario() {
    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) _exit(kNoPseudoTerminal);
    gUnitEnd = name;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    std::thread reader(_ReadTerminal, master);
    reader.detach();

    WaitForFirstFrame();
    StartProbe();
    if (int result = _RunTask(_UsePseudoTerminal, "UsePty")) _exit(result);
    ToAdvancedMode(kNoMenuRow);
    // Communication Port: NMEA Output on; Configure NMEA: everything but GLL off.
    MainMenuPath({"System Setup", "Com Port"}, kNoMenuRow);
    Keys("N");
    Keys("D3 N");
    Keys("D N");
    Keys("D N D N D N D N E");
    for (int i = 0; i < 5 && !TopPopup().isEmpty(); ++i) Keys("E");
    if (int result = _RunTask(_StartSimulator, "Simulator")) _exit(result);
    // What was sent before the choice was made, or during a round begun before it, is no part
    // of the check: the check reads from the first GLL on, until two more have come.
    const auto gllCount = [](size_t from) {
        std::lock_guard<std::mutex> lock(gTextMutex);
        size_t count = 0;
        for (size_t at = gText.find("$GPGLL,", from); at != std::string::npos;
             at = gText.find("$GPGLL,", at + 1))
            ++count;
        return count;
    };
    if (!WaitFor([&] { return gllCount(0) > 0; })) _exit(kNoGll);
    size_t from = 0;
    {
        std::lock_guard<std::mutex> lock(gTextMutex);
        from = gText.rfind("$GPGLL,");
    }
    if (!WaitFor([&] { return gllCount(from) >= 3; })) {
        std::fprintf(stderr, "read %zu bytes, %zu GLL\n", _TextLength(), gllCount(0));
        _exit(kNoGll);
    }
    for (const std::string& sentence : _SentencesFrom(from))
        if (sentence.rfind("GP", 0) == 0 && sentence != "GPGLL") {
            std::fprintf(stderr, "sent %s\n", sentence.c_str());
            _exit(kOtherSentence);
        }
    gStopReading.store(true);
    SwitchOff();
}

TEST(NmeaSentenceChoiceSystemTest, OnlyTheCheckedSentencesAreSent) {
    ExpectScenarioPasses("nmea_choice", _Scenario);
}

}  // namespace

// A receiver on the running unit's receiver port: a pseudo-terminal pair made by socat in a
// test's folder, whose end "unit" the unit opens as COM1 and whose end "gps" the test writes
// NMEA epochs into, as a receiver would send them. The pair and the writing belong to the test
// process; the unit runs in a child process.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "gps/nmea/NmeaTestSentences.h"
#include "support/ToolProcess.h"

namespace emulator_driver {

inline bool SocatInstalled() { return std::system("command -v socat >/dev/null") == 0; }

// One epoch (GGA, GSA, RMC) at the position, with the speed and course over ground, stamped
// with the present UTC time.
inline std::string NmeaEpochNow(double latitudeDeg, double longitudeDeg, double knots = 0.0,
                                double courseDeg = 0.0) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char time[16];
    char date[16];
    std::strftime(time, sizeof time, "%H%M%S.00", &utc);
    std::strftime(date, sizeof date, "%d%m%y", &utc);
    auto coordinate = [](double degrees, int digits, char positive, char negative) {
        const double magnitude = std::fabs(degrees);
        const int whole = static_cast<int>(magnitude);
        char text[32];
        std::snprintf(text, sizeof text, "%0*d%07.4f,%c", digits, whole, (magnitude - whole) * 60.0,
                      degrees < 0 ? negative : positive);
        return std::string(text);
    };
    const std::string position =
        coordinate(latitudeDeg, 2, 'N', 'S') + "," + coordinate(longitudeDeg, 3, 'E', 'W');
    char motion[32];
    std::snprintf(motion, sizeof motion, "%.1f,%.1f", knots, courseDeg);
    return nmeatest::Sentence("GPGGA," + std::string(time) + "," + position +
                              ",1,08,1.0,1600.0,M,-20.0,M,,") +
           nmeatest::Sentence("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,1.0,1.5") +
           nmeatest::Sentence("GPRMC," + std::string(time) + ",A," + position + "," + motion + "," +
                              date + ",,,A");
}

// The socat pair in the folder: "unit" for the unit, "gps" for the receiver.
class tNmeaReceiverPair {
public:
    explicit tNmeaReceiverPair(std::string folder) : mFolder(std::move(folder)) {}
    ~tNmeaReceiverPair() { Stop(); }
    tNmeaReceiverPair(const tNmeaReceiverPair&) = delete;
    tNmeaReceiverPair& operator=(const tNmeaReceiverPair&) = delete;

    std::string UnitEnd() const { return mFolder + "/unit"; }
    std::string ReceiverEnd() const { return mFolder + "/gps"; }

    // False when socat made no pair within 5 s.
    bool Start() {
        mSocat = std::make_unique<tRunningTool>(
            std::vector<std::string>{"socat", "pty,raw,echo=0,link=" + UnitEnd(),
                                     "pty,raw,echo=0,link=" + ReceiverEnd()},
            mFolder + "/socat.log");
        return mSocat->Started() && WaitUntil(
                                        [this] {
                                            struct stat info {};
                                            return stat(UnitEnd().c_str(), &info) == 0 &&
                                                   stat(ReceiverEnd().c_str(), &info) == 0;
                                        },
                                        5);
    }
    // Ends socat: both pseudo-terminals go away, the unit's side hangs up.
    void Stop() {
        CloseReceiver();
        mSocat.reset();
        std::remove(UnitEnd().c_str());
        std::remove(ReceiverEnd().c_str());
    }

    // Writes the text at the receiver's end, opening it first when needed, and drops what the
    // unit sent its receiver.
    void Send(const std::string& text) {
        if (mFd < 0) mFd = open(ReceiverEnd().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (mFd < 0) return;
        (void)!write(mFd, text.data(), text.size());
        char drain[256];
        while (read(mFd, drain, sizeof drain) > 0) {
        }
    }
    void CloseReceiver() {
        if (mFd >= 0) close(mFd);
        mFd = -1;
    }

private:
    std::string mFolder;
    std::unique_ptr<tRunningTool> mSocat;
    int mFd = -1;
};

}  // namespace emulator_driver

// The output sentences as gpsd reads them: random navigation values and satellite tables are
// built into RMC, GGA, GSA and GSV sentences with their checksums, written into a
// pseudo-terminal that gpsd reads, and gpspipe's TPV and SKY records must give back what was
// fed in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Char16.h"
#include "base/Checksum.h"
#include "gps/nmea/NmeaOutput.h"
#include "support/ToolProcess.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

std::string Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

std::string Complete(tString sentence) {
    AppendNmeaChecksum(sentence);
    return Text(sentence);
}

struct tRound {
    tNavigationValues values;
    tDateTime utc;
    tGpsSatelliteData sky;
    std::string time;  // as gpsd writes it
};

TEST(NmeaOutputGpsd, GpsdReadsBackTheFedValues) {
    if (std::system("command -v gpsd >/dev/null 2>&1 && command -v gpspipe >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gpsd or gpspipe not installed";
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    tcsetattr(slave, TCSANOW, &raw);

    char dir[] = "/tmp/nmea_gpsdXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string port = std::to_string(30000 + getpid() % 20000);
    const pid_t gpsd =
        SpawnTool({"gpsd", "-N", "-n", "-b", "-S", port, "-F", std::string(dir) + "/control", name},
                  std::string(dir) + "/gpsd.log");
    ASSERT_GT(gpsd, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string records = std::string(dir) + "/records.json";
    const pid_t pipe = SpawnTool({"gpspipe", "-w", "localhost:" + port}, records);
    ASSERT_GT(pipe, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::mt19937 random(47);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<tRound> rounds;
    for (int i = 0; i < 8; ++i) {
        tRound r;
        tNavigationValues& v = r.values;
        v.mPresent = v.mValid = v.mThreeD = 1;
        v.mPosition =
            tPosition((unit(random) * 160 - 80) * kDeg, (unit(random) * 358 - 179) * kDeg);
        v.mSpeed = unit(random) * 60;
        v.mCourse = unit(random) * 359 * kDeg;
        v.mAltitude = unit(random) * 3000;
        r.utc = tDateTime(0);
        r.utc.mYear = 2026;
        r.utc.mMonth = 1 + i;
        r.utc.mDay = 1 + 3 * i;
        r.utc.mHour = 2 * i;
        r.utc.mMinute = 7 * i;
        r.utc.mSecond = 5 * i;
        char time[96];
        std::snprintf(time, sizeof time, "2026-%02d-%02dT%02d:%02d:%02d", r.utc.mMonth, r.utc.mDay,
                      r.utc.mHour, r.utc.mMinute, r.utc.mSecond);
        r.time = time;
        const int32_t n = 4 + static_cast<int32_t>(unit(random) * 8);
        std::set<int> numbers;
        while (static_cast<int32_t>(numbers.size()) < n) numbers.insert(1 + int(unit(random) * 32));
        int32_t k = 0;
        for (int number : numbers) {
            r.sky.mSatellites[k] = {int16_t(number), unit(random) * 359 * kDeg,
                                    (5 + unit(random) * 80) * kDeg};
            r.sky.mChannels[k] = {1, 1, 0, int16_t(number), int16_t(30 + unit(random) * 20)};
            ++k;
        }
        r.sky.mInView = static_cast<int16_t>(n);
        r.sky.mDilution = {2.0f, 1.8f, 1.1f, 1.4f, 0.9f};
        rounds.push_back(r);

        std::string text;
        tString sentence;
        tNmeaOutput::BuildRmcSentence(v, r.utc, 3 * kDeg, &sentence);
        text += Complete(sentence);
        tNmeaOutput::BuildGgaSentence(v, r.utc, r.sky, 0, 0, &sentence);
        text += Complete(sentence);
        tNmeaOutput::BuildGsaSentence(v, r.sky, &sentence);
        text += Complete(sentence);
        tString gsv[3];
        tNmeaOutput::BuildGsvSentence(r.sky, gsv);
        for (const tString& part : gsv)
            if (!part.IsEmpty()) text += Complete(part);
        ASSERT_EQ(write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    StopTool(pipe);
    StopTool(gpsd);
    close(master);
    close(slave);

    std::ifstream in(records);
    std::vector<std::string> tpv;
    std::vector<std::string> sky;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"class\":\"TPV\"") != std::string::npos) tpv.push_back(line);
        if (line.find("\"class\":\"SKY\"") != std::string::npos &&
            line.find("\"satellites\"") != std::string::npos)
            sky.push_back(line);
    }
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(tpv.empty());
    // The first round may be taken while gpsd still identifies the device.
    for (size_t i = 1; i < rounds.size(); ++i) {
        const tRound& r = rounds[i];
        std::string found;
        for (const std::string& record : tpv)
            if (JsonText(record, "time").rfind(r.time, 0) == 0 && JsonNumber(record, "mode") == 3)
                found = record;
        ASSERT_FALSE(found.empty()) << r.time;
        EXPECT_NEAR(JsonNumber(found, "lat"), r.values.mPosition.mLatitude / kDeg, 1e-6) << found;
        EXPECT_NEAR(JsonNumber(found, "lon"), r.values.mPosition.mLongitude / kDeg, 1e-6) << found;
        EXPECT_NEAR(JsonNumber(found, "speed"), r.values.mSpeed * 1852.0 / 3600.0, 0.03) << found;
        EXPECT_NEAR(JsonNumber(found, "track"), r.values.mCourse / kDeg, 0.051) << found;
    }
    // Each satellite table comes back whole: its satellites with elevation, azimuth and use.
    ASSERT_FALSE(sky.empty());
    const std::string& last = sky.back();
    const tGpsSatelliteData& table = rounds.back().sky;
    for (int32_t k = 0; k < table.mInView; ++k) {
        const std::string block = "\"PRN\":" + std::to_string(table.mSatellites[k].mNumber) + ",";
        const size_t at = last.find(block);
        ASSERT_NE(at, std::string::npos) << block << last;
        const std::string satellite = last.substr(at, last.find('}', at) - at);
        EXPECT_NEAR(JsonNumber(satellite, "el"), std::round(table.mSatellites[k].mElevation / kDeg),
                    0.01)
            << satellite;
        EXPECT_NEAR(JsonNumber(satellite, "az"), std::round(table.mSatellites[k].mAzimuth / kDeg),
                    0.01)
            << satellite;
        EXPECT_NE(satellite.find("\"used\":true"), std::string::npos) << satellite;
    }
}

}  // namespace

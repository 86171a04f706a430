// The output sentences as gpsd reads them: random navigation values and satellite tables are
// built into RMC, GGA, GSA and GSV sentences with their checksums, written into a
// pseudo-terminal that gpsd reads, and gpspipe's TPV and SKY records must give back what was
// fed in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams/Checksum.h"
#include "base/text/Char16.h"
#include "gps/nmea/NmeaOutput.h"
#include "support/ToolProcess.h"

namespace {

// Radians in one degree. Angles are fed in as radians, so inputs are multiplied by it and expected
// values divided by it before they meet gpsd's degrees.
constexpr double kDeg = 0.017453292519943295;

// Narrows each character to one byte, which is enough for the plain ASCII of NMEA sentences.
std::string Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// Takes the sentence by value because AppendNmeaChecksum changes the string it is given, while
// Send hands its callback a const one.
std::string Complete(tString sentence) {
    AppendNmeaChecksum(sentence);
    return Text(sentence);
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// What one cycle was fed, kept until the tools have stopped so that the records can be compared
// with it afterwards.
struct tRound {
    tNavigationValues values;
    tDateTime utc;
    tGpsSatelliteData sky;
    // Whole seconds only, such as 2026-02-04T02:07:05 for round 1. It is compared as a prefix, so
    // a fraction or zone after it does not matter.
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
    // Raw mode passes the bytes through unchanged. Otherwise the terminal could translate line
    // ends and echo the sentences back to the master side, which this test never reads.
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    tcsetattr(slave, TCSANOW, &raw);

    // A writable array, since mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/nmea_gpsdXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // Between 30000 and 49999, taken from the process id so that test processes running side by
    // side tend to get different ports: id 12345 gives 42345.
    const int port = 30000 + getpid() % 20000;
    // -N keeps gpsd in the foreground, so the process started here is the one stopped later; -n
    // makes it read the device without waiting for a client, and -b keeps it from writing to the
    // device.
    tRunningTool gpsd({"gpsd", "-N", "-n", "-b", "-S", std::to_string(port), "-F",
                       std::string(dir) + "/control", name},
                      std::string(dir) + "/gpsd.log");
    ASSERT_TRUE(gpsd.Started());
    ASSERT_TRUE(WaitUntil([&] { return LoopbackPortAccepts(port); }, 5))
        << "gpsd did not listen on 127.0.0.1:" << port << " within 5 s";
    const std::string records = std::string(dir) + "/records.json";
    tRunningTool pipe({"gpspipe", "-w", "127.0.0.1:" + std::to_string(port)}, records);
    ASSERT_TRUE(pipe.Started());
    // Nothing is written until gpsd reports the device as opened; earlier sentences might go
    // unreported.
    ASSERT_TRUE(
        WaitUntil([&] { return FileText(records).find("\"activated\"") != std::string::npos; }, 5))
        << "gpspipe did not report gpsd's device within 5 s: " << FileText(records);

    // A fixed seed, so that a failing run can be repeated with the same values.
    std::mt19937 random(47);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<tRound> rounds;
    for (int i = 0; i < 8; ++i) {
        tRound r;
        tNavigationValues& v = r.values;
        v.mPresent = v.mValid = v.mThreeD = 1;
        // Latitude stays within 80 degrees and longitude within 179, clear of the poles and of the
        // jump at 180, so a plain difference is a fair comparison later.
        v.mPosition =
            tPosition((unit(random) * 160 - 80) * kDeg, (unit(random) * 358 - 179) * kDeg);
        v.mSpeed = unit(random) * 60;
        v.mCourse = unit(random) * 359 * kDeg;
        v.mAltitude = unit(random) * 3000;
        r.utc = tDateTime(0);
        // Every field grows with i and stays in its range, so each round has its own later time;
        // the last, i = 7, is 2026-08-22T14:49:35.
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
        // From 4 to 11 satellites. At four to a GSV sentence that takes one to three sentences,
        // which the array of three below can hold.
        const int32_t n = 4 + static_cast<int32_t>(unit(random) * 8);
        // The set drops repeated draws, so the loop runs until n different numbers from 1 to 32
        // are there.
        std::set<int> numbers;
        while (static_cast<int32_t>(numbers.size()) < n) numbers.insert(1 + int(unit(random) * 32));
        int32_t k = 0;
        for (int number : numbers) {
            r.sky.mSatellites[k] = {int16_t(number), unit(random) * 359 * kDeg,
                                    (5 + unit(random) * 80) * kDeg};
            // Channel k carries the same number as satellite k, so the two tables stay in step.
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
        // Counted before the write, so that the wait below can tell this round's satellite list
        // from earlier ones.
        const size_t skies = Count(FileText(records), "\"satellites\"");
        ASSERT_EQ(write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        // One round at a time, so that gpsd closes each cycle on its own time; the first may
        // go while gpsd still identifies the device, and is not reported then.
        WaitUntil(
            [&] {
                // The file is read afresh at each poll as gpspipe adds to it. The wait's result is
                // not used: a round that never appears costs three seconds here and is judged
                // after the loop.
                const std::string text = FileText(records);
                return text.find(r.time) != std::string::npos &&
                       Count(text, "\"satellites\"") > skies;
            },
            3);
    }
    // The records are read only once both tools have been stopped.
    pipe.Stop();
    gpsd.Stop();
    close(master);
    close(slave);

    std::ifstream in(records);
    std::vector<std::string> tpv;
    std::vector<std::string> sky;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"class\":\"TPV\"") != std::string::npos) tpv.push_back(line);
        // A SKY record without a satellite list has nothing to compare and is passed over.
        if (line.find("\"class\":\"SKY\"") != std::string::npos &&
            line.find("\"satellites\"") != std::string::npos)
            sky.push_back(line);
    }
    // The lines are in memory by now. Removing the folder first means a failed ASSERT below, which
    // leaves the function, does not leave it behind.
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(tpv.empty());
    // The first round may be taken while gpsd still identifies the device.
    for (size_t i = 1; i < rounds.size(); ++i) {
        const tRound& r = rounds[i];
        std::string found;
        // The last matching record with a 3D fix wins if several carry the same second.
        for (const std::string& record : tpv)
            if (JsonText(record, "time").rfind(r.time, 0) == 0 && JsonNumber(record, "mode") == 3)
                found = record;
        ASSERT_FALSE(found.empty()) << r.time;
        EXPECT_NEAR(JsonNumber(found, "lat"), r.values.mPosition.mLatitude / kDeg, 1e-6) << found;
        EXPECT_NEAR(JsonNumber(found, "lon"), r.values.mPosition.mLongitude / kDeg, 1e-6) << found;
        // The fed speed is in knots and gpsd reports metres per second. The tolerance leaves room
        // for rounding to a tenth of a knot, at most 0.026 m/s.
        EXPECT_NEAR(JsonNumber(found, "speed"), r.values.mSpeed * 1852.0 / 3600.0, 0.03) << found;
        EXPECT_NEAR(JsonNumber(found, "track"), r.values.mCourse / kDeg, 0.051) << found;
    }
    // Each satellite table comes back whole: its satellites with elevation, azimuth and use.
    ASSERT_FALSE(sky.empty());
    // The newest list is paired with the last round fed, so only that round's table is compared
    // satellite by satellite.
    const std::string& last = sky.back();
    const tGpsSatelliteData& table = rounds.back().sky;
    for (int32_t k = 0; k < table.mInView; ++k) {
        // The closing comma keeps number 1 from matching 12.
        const std::string block = "\"PRN\":" + std::to_string(table.mSatellites[k].mNumber) + ",";
        const size_t at = last.find(block);
        ASSERT_NE(at, std::string::npos) << block << last;
        // Cut at the closing brace, so that the values read below belong to this satellite and not
        // to its neighbour.
        const std::string satellite = last.substr(at, last.find('}', at) - at);
        // GSV carries whole degrees, so the expected angle is rounded first. Azimuths were drawn
        // below 359, so rounding cannot reach 360.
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

namespace {

// With the simulator on, gpsd's own decoder reads the unit's sentences as a 3D fix at the
// simulator's position, with the simulator's sky: nine of its twelve satellites used.
TEST(NmeaOutputGpsd, GpsdecodeReadsTheSimulatorsOutputAsAFix) {
    if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gpsdecode not installed";
    char dir[] = "/tmp/nmea_decodeXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string input = std::string(dir) + "/unit.nmea";
    const std::string output = std::string(dir) + "/decoded.json";
    {
        // The stream closes at the end of this block, which puts all sentences in the file before
        // gpsdecode reads it.
        std::ofstream out(input, std::ios::binary);
        for (int32_t second = 0; second < 3; ++second) {
            tNmeaOutputInputs in;
            in.mValues.mPresent = in.mValues.mValid = in.mValues.mThreeD = 1;
            // No satellite table is filled in here; the sky checked at the end has to come from
            // Send itself.
            in.mValues.mSimulated = 1;
            in.mValues.mPosition = tPosition(40.0 * kDeg, -105.0 * kDeg);
            in.mValues.mAltitude = 5000.0;
            // Noon plus 0, 1 and 2 seconds, so each pass starts a new cycle. The sum, about 820
            // million, fits a 32-bit int.
            in.mUtc = tDateTime(86400 * 365 * 26 + 12 * 3600 + second);
            tNmeaOutput::Send(
                tNmeaOutput::kRmc | tNmeaOutput::kGga | tNmeaOutput::kGsa | tNmeaOutput::kGsv, in,
                [&](const tString& sentence) { out << Complete(sentence); });
        }
    }
    tRunningTool decode({"gpsdecode"}, output, input);
    ASSERT_TRUE(decode.Started());
    // The output is read only after gpsdecode has ended, when it is complete.
    ASSERT_EQ(decode.Wait(5), 0) << "gpsdecode did not end well within 5 s";
    std::istringstream records(FileText(output));
    std::filesystem::remove_all(dir);
    int fixes = 0;
    std::string sky;
    for (std::string line; std::getline(records, line);) {
        // Overwritten by each SKY record, so the checks after the loop see the last one.
        if (line.find("\"class\":\"SKY\"") != std::string::npos) sky = line;
        if (line.find("\"class\":\"TPV\"") == std::string::npos) continue;
        // Unlike the test above, which searches for a match, this one requires every TPV record to
        // be a 3D fix at the simulated position.
        EXPECT_EQ(JsonNumber(line, "mode"), 3) << line;
        EXPECT_NEAR(JsonNumber(line, "lat"), 40.0, 1e-6) << line;
        EXPECT_NEAR(JsonNumber(line, "lon"), -105.0, 1e-6) << line;
        ++fixes;
    }
    EXPECT_GE(fixes, 2);  // gpsd closes a cycle when the next begins
    EXPECT_EQ(JsonNumber(sky, "nSat"), 12) << sky;
    EXPECT_EQ(JsonNumber(sky, "uSat"), 9) << sky;
    EXPECT_NEAR(JsonNumber(sky, "hdop"), 1.22, 1e-9) << sky;
    // Satellite PRN 8 as the page shows it: 8 degrees up, at 112 degrees, signal 29, used.
    EXPECT_NE(sky.find("{\"PRN\":8,\"el\":8.0,\"az\":112.0,\"ss\":29.0,\"used\":true"),
              std::string::npos)
        << sky;
}

}  // namespace

// The time stamps of the NMEA output, from a receiver's sentences to the sentences sent on: the
// receiver's epochs go through the GPS server, Navigation and the navigation monitor, whose
// output round, paced by the clock's next second as in the unit, must carry the time of the fix
// it reports. gpsd's own decoder must read each fix of the output with its own time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "NmeaTestSentences.h"
#include "base/Char16.h"
#include "base/Checksum.h"
#include "events/navigation/NavigationFake.h"
#include "events/navigation/NavigationLinksMessages.h"
#include "events/navigation/NavigationMonitor.h"
#include "gps/GpsRig.h"
#include "gps/navigation/NavigationServer.h"
#include "gps/nmea/NmeaOutput.h"
#include "gps/nmea/NmeaSentence.h"
#include "kernel/servers/ServerRegistry.h"
#include "support/ToolProcess.h"

namespace {

using gpstest::tGpsRig;

std::string Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// Field n of a sentence (the formatter is field 0).
std::string Field(const std::string& sentence, int32_t n) {
    std::string rest = sentence;
    std::string field;
    for (int32_t i = 0; i < n; ++i) field = NextNmeaField(&rest);
    return field;
}

// The receiver's epochs, one a second from 11:33:02, each 0.01 minute further north.
constexpr int32_t kEpochs = 5;

std::string Hhmmss(int32_t epoch) {
    char text[24];
    std::snprintf(text, sizeof text, "1133%02d", static_cast<int>(2 + epoch));
    return text;
}

std::string Latitude(int32_t epoch) {
    char text[24];
    std::snprintf(text, sizeof text, "4807.%04d", static_cast<int>(380 + 100 * epoch));
    return text;
}

// The sentences of the unit's output rounds, one round after each epoch at the clock's next
// second, with their checksums.
std::vector<std::string> OutputAfterEachEpoch() {
    std::vector<std::string> out;
    RunInTask([&] {
        navtest::tFakeLinks links;
        tNavigationMonitor monitor;
        tGpsRig rig;
        ServerRegistry().Clear();
        tMailbox own;
        tMailbox recorder;
        tNavigationServer navigation;
        navigation.Start(own.Address());
        navigation.Subscribe(5, recorder.Address());
        tDateTime utc(0);
        utc.mYear = 2026;
        utc.mMonth = 3;
        utc.mDay = 10;
        utc.mHour = 11;
        utc.mMinute = 33;
        utc.mSecond = 2;
        for (int32_t epoch = 0; epoch < kEpochs; ++epoch) {
            const std::string time = Hhmmss(epoch) + ".20";
            const std::string position = Latitude(epoch) + ",N,01131.0000,E";
            for (const std::string& body :
                 {"GPGGA," + time + "," + position + ",1,05,1.3,545.4,M,46.9,M,,",
                  std::string("GPGSA,A,3,04,05,09,12,24,,,,,,,,2.5,1.3,2.1"),
                  "GPRMC," + time + ",A," + position + ",000.0,084.4,100326,,"}) {
                rig.server.Dispatch(*MakeRef<tGpsSentenceMessage>(
                    NmeaString(nmeatest::Sentence(body)), int16_t{0}));
            }
            rig.Drain();
            gpstest::gNow += 1000;
            tGpsSatelliteData satellites;
            {
                tMutexLock lock(rig.server.Mutex());
                satellites = rig.server.Satellites();
            }
            monitor.OnGpsSatellites(satellites);
            ASSERT_FALSE(rig.fixes.empty());
            navigation.Dispatch(*MakeRef<tGpsFixMessage>(uint16_t{0}, rig.fixes.back()));
            tRefPtr<tMessage> message;
            while (recorder.Get(&message) == kMailboxOk) {
                const auto& m = static_cast<const tNavigationMessage&>(*message);
                monitor.OnNavigationUpdate(m.mValues, m.mLegStart, m.mLegDestination);
            }
            // The fix came in the second it names; the output goes at the next.
            const tDateTime next(utc.ToSeconds() + epoch + 1);
            monitor.OnGpsTime(next, next);
            monitor.SendNmeaOutput(tNmeaOutput::kRmc | tNmeaOutput::kGga | tNmeaOutput::kGll);
            ASSERT_FALSE(links.mNmeaRounds.empty());
            tNmeaOutput::Send(links.mNmeaRounds.back().flags, links.mNmeaRounds.back().in,
                              [&](const tString& sentence) {
                                  tString complete = sentence;
                                  AppendNmeaChecksum(complete);
                                  out.push_back(Text(complete));
                              });
        }
        GpsServer().Unsubscribe(tGpsServer::kFixNotice, tNavigationServer::kFixKey, own.Address());
        ServerRegistry().Clear();
    });
    return out;
}

}  // namespace

TEST(NmeaOutputTime, SentencesCarryTheTimeOfTheFixTheyReport) {
    const std::vector<std::string> sentences = OutputAfterEachEpoch();
    ASSERT_EQ(sentences.size(), 3u * kEpochs);
    for (int32_t epoch = 0; epoch < kEpochs; ++epoch) {
        SCOPED_TRACE(epoch);
        const std::string& gll = sentences[3 * epoch];
        const std::string& rmc = sentences[3 * epoch + 1];
        const std::string& gga = sentences[3 * epoch + 2];
        EXPECT_EQ(Field(gll, 1), Latitude(epoch)) << gll;
        EXPECT_EQ(Field(gll, 5), Hhmmss(epoch)) << gll;
        EXPECT_EQ(Field(rmc, 1), Hhmmss(epoch)) << rmc;
        EXPECT_EQ(Field(rmc, 9), "100326") << rmc;
        EXPECT_EQ(Field(gga, 1), Hhmmss(epoch)) << gga;
    }
}

TEST(NmeaOutputTime, GpsdecodeReadsEachFixWithItsOwnTime) {
    if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gpsdecode not installed";
    const std::vector<std::string> sentences = OutputAfterEachEpoch();
    char dir[] = "/tmp/nmea_timeXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string input = std::string(dir) + "/unit.nmea";
    const std::string output = std::string(dir) + "/decoded.json";
    {
        std::ofstream out(input, std::ios::binary);
        for (const std::string& sentence : sentences) out << sentence;
    }
    tRunningTool decode({"gpsdecode"}, output, input);
    ASSERT_TRUE(decode.Started());
    ASSERT_EQ(decode.Wait(5), 0) << "gpsdecode did not end well within 5 s";
    std::istringstream records(FileText(output));
    std::filesystem::remove_all(dir);
    // The epochs by the latitude their fix reports, in degrees.
    std::map<std::string, std::string> timeOf;
    for (int32_t epoch = 0; epoch < kEpochs; ++epoch) {
        char latitude[16];
        std::snprintf(latitude, sizeof latitude, "%.6f", 48 + (7.038 + 0.01 * epoch) / 60);
        timeOf[latitude] = "2026-03-10T11:33:0" + std::to_string(2 + epoch) + ".000Z";
    }
    int32_t fixes = 0;
    for (std::string line; std::getline(records, line);) {
        if (line.find("\"class\":\"TPV\"") == std::string::npos ||
            line.find("\"lat\":") == std::string::npos)
            continue;
        char latitude[16];
        std::snprintf(latitude, sizeof latitude, "%.6f", JsonNumber(line, "lat"));
        const auto found = timeOf.find(latitude);
        ASSERT_NE(found, timeOf.end()) << line;
        EXPECT_EQ(JsonText(line, "time"), found->second) << line;
        ++fixes;
    }
    EXPECT_GE(fixes, kEpochs - 2);  // gpsd closes a cycle when the next begins
}

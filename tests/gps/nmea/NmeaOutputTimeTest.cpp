// The time stamps of the NMEA output, from a receiver's sentences to the sentences sent on: the
// receiver's epochs go through the GPS server, Navigation and the navigation monitor, whose
// output round, paced by the clock's next second as in the unit, must carry the time of the fix
// it reports. gpsd's own decoder must read each fix of the output with its own time.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "NmeaOutputChain.h"
#include "NmeaTestSentences.h"

namespace {

using nmeatest::OutputField;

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
    std::vector<std::string> lines;
    for (int32_t epoch = 0; epoch < kEpochs; ++epoch) {
        const std::string time = Hhmmss(epoch) + ".20";
        const std::string position = Latitude(epoch) + ",N,01131.0000,E";
        for (const std::string& body :
             {"GPGGA," + time + "," + position + ",1,05,1.3,545.4,M,46.9,M,,",
              std::string("GPGSA,A,3,04,05,09,12,24,,,,,,,,2.5,1.3,2.1"),
              "GPRMC," + time + ",A," + position + ",000.0,084.4,100326,,"})
            lines.push_back(nmeatest::Sentence(body));
    }
    return nmeatest::OutputAfterEachEpoch(
        lines, tNmeaOutput::kRmc | tNmeaOutput::kGga | tNmeaOutput::kGll);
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
        EXPECT_EQ(OutputField(gll, 1), Latitude(epoch)) << gll;
        EXPECT_EQ(OutputField(gll, 5), Hhmmss(epoch)) << gll;
        EXPECT_EQ(OutputField(rmc, 1), Hhmmss(epoch)) << rmc;
        EXPECT_EQ(OutputField(rmc, 9), "100326") << rmc;
        EXPECT_EQ(OutputField(gga, 1), Hhmmss(epoch)) << gga;
    }
}

TEST(NmeaOutputTime, GpsdecodeReadsEachFixWithItsOwnTime) {
    if (!nmeatest::GpsdecodeInstalled()) GTEST_SKIP() << "gpsdecode not installed";
    const std::vector<std::string> reports = nmeatest::GpsdecodeReports(OutputAfterEachEpoch());
    // The epochs by the latitude their fix reports, in degrees.
    std::map<std::string, std::string> timeOf;
    for (int32_t epoch = 0; epoch < kEpochs; ++epoch) {
        char latitude[16];
        std::snprintf(latitude, sizeof latitude, "%.6f", 48 + (7.038 + 0.01 * epoch) / 60);
        timeOf[latitude] = "2026-03-10T11:33:0" + std::to_string(2 + epoch) + ".000Z";
    }
    int32_t fixes = 0;
    for (const std::string& fix : reports) {
        if (fix.find("\"lat\":") == std::string::npos) continue;
        ++fixes;
        char latitude[16];
        std::snprintf(latitude, sizeof latitude, "%.6f", JsonNumber(fix, "lat"));
        const auto found = timeOf.find(latitude);
        ASSERT_NE(found, timeOf.end()) << fix;
        EXPECT_EQ(JsonText(fix, "time"), found->second) << fix;
    }
    EXPECT_GE(fixes, kEpochs - 2);  // gpsd closes a cycle when the next begins
}

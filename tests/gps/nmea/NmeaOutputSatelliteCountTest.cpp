// The satellite count of the NMEA output's GGA, from a receiver's lines to the sentences sent
// on: the unit counts the channels that its receiver's GSA marks, and a receiver that sends no
// GSA has its own GGA count carried, so that a chart program reads its fixes as fixes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NmeaOutputChain.h"
#include "NmeaTestSentences.h"

namespace {

using nmeatest::OutputField;

constexpr int32_t kFlags =
    tNmeaOutput::kRmc | tNmeaOutput::kGga | tNmeaOutput::kGsa | tNmeaOutput::kGsv;

// A receiver set to RMC and GGA: the receiver log that has no GSA and no GSV.
std::filesystem::path NoGsaLog() {
    return std::filesystem::path(SHARED_DATA_DIR) / "receiver-logs" / "nmea-malformed.log";
}

// The log's lines with their line ends, comments left out.
std::vector<std::string> LogLines(const std::filesystem::path& log) {
    std::vector<std::string> lines;
    std::ifstream in(log, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        lines.push_back(line + "\r\n");
    }
    return lines;
}

bool Is(const std::string& sentence, const char* formatter) {
    return sentence.size() > 6 && sentence.compare(3, 3, formatter) == 0;
}

std::vector<std::string> Only(const std::vector<std::string>& sentences, const char* formatter) {
    std::vector<std::string> out;
    for (const std::string& sentence : sentences)
        if (Is(sentence, formatter)) out.push_back(sentence);
    return out;
}

// The satellites in use that the receiver's GGA before each of its RMC lines counts.
std::vector<std::string> ReceiverCounts(const std::vector<std::string>& lines) {
    std::vector<std::string> counts;
    std::string count;
    for (const std::string& line : lines) {
        if (Is(line, "GGA")) count = std::to_string(std::stoi(OutputField(line, 7)));
        if (Is(line, "RMC")) counts.push_back(count);
    }
    return counts;
}

}  // namespace

// Without a GSA no channel is marked, and a count of 0 would read as no fix: the output's GGA
// counts what the receiver's GGA of the same epoch counts (9, 10 and 19 in the log).
TEST(NmeaOutputSatelliteCount, ReceiverWithoutGsaHasItsOwnCountCarried) {
    if (!std::filesystem::exists(NoGsaLog())) GTEST_SKIP() << "no receiver logs";
    const std::vector<std::string> lines = LogLines(NoGsaLog());
    const std::vector<std::string> counts = ReceiverCounts(lines);
    const std::vector<std::string> gga = Only(nmeatest::OutputAfterEachEpoch(lines, kFlags), "GGA");
    ASSERT_EQ(gga.size(), counts.size());
    ASSERT_GE(counts.size(), 10u);
    for (size_t i = 0; i < gga.size(); ++i) {
        SCOPED_TRACE(gga[i]);
        EXPECT_NE(OutputField(gga[i], 6), "0");  // a fix
        EXPECT_EQ(OutputField(gga[i], 7), counts[i]);
    }
}

// gpsd's own decoder reads every fix of that output as a 3D fix at the receiver's position
// and altitude.
TEST(NmeaOutputSatelliteCount, GpsdecodeReadsTheOutputOfAReceiverWithoutGsaAsFixes) {
    if (!std::filesystem::exists(NoGsaLog())) GTEST_SKIP() << "no receiver logs";
    if (!nmeatest::GpsdecodeInstalled()) GTEST_SKIP() << "gpsdecode not installed";
    const std::vector<std::string> lines = LogLines(NoGsaLog());
    const std::vector<std::string> reports =
        nmeatest::GpsdecodeReports(nmeatest::OutputAfterEachEpoch(lines, kFlags));
    // Epochs within one second carry the same time, which gpsd takes as one cycle.
    EXPECT_GE(reports.size(), 6u);
    for (const std::string& report : reports) {
        EXPECT_EQ(JsonNumber(report, "mode"), 3) << report;
        EXPECT_NEAR(JsonNumber(report, "lat"), 41 + 34.4982 / 60, 1e-4) << report;
        EXPECT_NEAR(JsonNumber(report, "lon"), -(93 + 45.0340 / 60), 1e-4) << report;
        EXPECT_NEAR(JsonNumber(report, "altMSL"), 279, 2.5) << report;
    }
}

// A receiver that sends GSA keeps the unit's count: its GSA's satellites, which the output's
// GSA lists, whatever its GGA counts.
TEST(NmeaOutputSatelliteCount, ReceiverWithGsaHasTheChannelsItMarksCounted) {
    std::vector<std::string> lines;
    for (const char* time : {"113302", "113303", "113304"}) {
        const std::string position = std::string(time) + ",4807.0380,N,01131.0000,E";
        for (const std::string& body :
             {"GPGGA," + position + ",1,09,1.3,545.4,M,46.9,M,,",
              std::string("GPGSA,A,3,04,05,09,12,24,,,,,,,,2.5,1.3,2.1"),
              "GPRMC," + std::string(time) + ",A,4807.0380,N,01131.0000,E,000.0,084.4,100326,,"})
            lines.push_back(nmeatest::Sentence(body));
    }
    const std::vector<std::string> output = nmeatest::OutputAfterEachEpoch(lines, kFlags);
    const std::vector<std::string> gga = Only(output, "GGA");
    const std::vector<std::string> gsa = Only(output, "GSA");
    ASSERT_EQ(gga.size(), 3u);
    ASSERT_EQ(gsa.size(), 3u);
    for (size_t i = 0; i < gga.size(); ++i) {
        EXPECT_EQ(OutputField(gga[i], 7), "5") << gga[i];
        EXPECT_EQ(gsa[i].substr(0, 38), "$GPGSA,A,3,4,5,9,12,24,,,,,,,,2.50,1.3") << gsa[i];
    }
}

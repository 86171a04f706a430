// The unit's NMEA output for a receiver in NMEA 4.10 mode: its epochs, with the signal IDs
// that end its GSV sentences, the system IDs that end its GSAs and the GSV set of its second
// frequency, give the output of the same epochs without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NmeaOutputChain.h"
#include "NmeaTestSentences.h"

namespace {

constexpr int32_t kFlags =
    tNmeaOutput::kRmc | tNmeaOutput::kGga | tNmeaOutput::kGsa | tNmeaOutput::kGsv;

std::vector<std::string> ThreeEpochs(bool nmea410) {
    std::vector<std::string> lines;
    for (const char* time : {"101500.00", "101501.00", "101502.00"})
        for (const std::string& body : nmeatest::SeveralSystemsEpoch(time, nmea410))
            lines.push_back(nmeatest::Sentence(body));
    return lines;
}

}  // namespace

// Each round lists the seven GPS satellites in view in two GSV sentences and the five used in
// the GSA, with no satellite made of a signal or system ID.
TEST(NmeaOutputSignalIds, ReceiverOfNmea410GivesTheOutputOfTheSameEpochsBefore410) {
    const std::vector<std::string> before =
        nmeatest::OutputAfterEachEpoch(ThreeEpochs(false), kFlags);
    const std::vector<std::string> since =
        nmeatest::OutputAfterEachEpoch(ThreeEpochs(true), kFlags);
    EXPECT_EQ(since, before);
    // RMC, GGA, GSA and two GSV each round.
    ASSERT_EQ(since.size(), 15u);
    for (size_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(since[5 * round + 2], "$GPGSA,A,3,3,8,14,22,27,,,,,,,,1.70,1.00,1.40*0B\r\n");
        EXPECT_EQ(since[5 * round + 3],
                  "$GPGSV,2,1,7,3,61,45,41,8,33,120,38,14,12,200,30,22,48,301,44*74\r\n");
        EXPECT_EQ(since[5 * round + 4], "$GPGSV,2,2,7,27,5,90,22,31,70,170,40,10,20,250,*74\r\n");
    }
}

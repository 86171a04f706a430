// Classification, checksum test and field reading of received NMEA lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gps/nmea/NmeaSentence.h"

namespace {

// The body between "$" and "*" with its checksum, carriage return and line feed.
std::string Sentence(const std::string& body) {
    uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<uint8_t>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

}  // namespace

TEST(NmeaSentence, ChecksumRules) {
    const std::string good = Sentence("GPRMC,1,A");
    struct tCase {
        std::string line;
        bool valid;
    } cases[] = {
        {good, true},
        {good.substr(0, good.size() - 2), false},  // no CR LF
        {good.substr(0, good.size() - 1), false},  // CR only
        {"$GPRMC,1,A\r\n", false},                 // no "*"
        {"$GPRMC,1,A*00\r\n", false},              // wrong sum
        {good.substr(1), false},                   // no "$"
        {good + "X", false},                       // text after
        {"$GPRMC,1,A*ZZ\r\n", false},              // not hex
    };
    for (const tCase& c : cases) EXPECT_EQ(NmeaChecksumValid(c.line), c.valid) << c.line;
    // Lower-case hexadecimal digits fail.
    EXPECT_TRUE(NmeaChecksumValid("$GPRMC,1,A*3B\r\n"));
    EXPECT_FALSE(NmeaChecksumValid("$GPRMC,1,A*3b\r\n"));
}

TEST(NmeaSentence, Classification) {
    struct tCase {
        std::string line;
        int32_t kind;
    } cases[] = {
        {Sentence("GPRMC,1"), kNmeaRmc},
        {Sentence("GPGGA,1"), kNmeaGga},
        {Sentence("GPGSA,1"), kNmeaGsa},
        {Sentence("GPGSV,3,1,09"), kNmeaGsv1},
        {Sentence("GPGSV,3,3,09"), kNmeaGsv1 + 2},
        {Sentence("GPGSV,5,4,20"), kNmeaGsv1 + 3},
        {Sentence("GPGSV,5,5,20"), kNmeaDropped},  // number 5 has no slot
        {Sentence("GPGSV,2,3,09"), kNmeaDropped},  // above the count
        {Sentence("GPGSV,2,0,09"), kNmeaDropped},
        {Sentence("PTSRE,1"), kNmeaSre},
        {Sentence("PTSRT,1"), kNmeaSrt},
        {Sentence("GPWPL,1"), kNmeaWpl},
        {Sentence("PSRF100,1"), kNmeaReceiverCommand},
        {Sentence("CDDSC,1"), kNmeaDsc},
        {Sentence("CDDSE,1"), kNmeaDse},
        {Sentence("CDDSI,1"), kNmeaDsi},
        {Sentence("CDDSR,1"), kNmeaDsr},
        {Sentence("GPVTG,1"), kNmeaDropped},
        {"$PRWII", kNmeaBuiltInTest},  // no checksum needed
        {"$PRWIIBIT,xx", kNmeaBuiltInTest},
        {"$GPRM", kNmeaDropped},  // five characters
        {Sentence("1PRMC,1"), kNmeaDropped},
        {Sentence("G,RMC,1"), kNmeaDropped},
        {"$GPRMC,1,A\r\n", kNmeaDropped},
    };
    for (const tCase& c : cases) EXPECT_EQ(ClassifyNmeaSentence(c.line), c.kind) << c.line;
}

TEST(NmeaSentence, FieldsWalkTheLine) {
    std::string line = "$GPGGA,12,,3.5*1F\r\n";
    EXPECT_EQ(NextNmeaField(&line), "12");
    EXPECT_EQ(NextNmeaField(&line), "");
    EXPECT_EQ(NextNmeaField(&line), "3.5");
    EXPECT_EQ(line, "*1F\r\n");
    EXPECT_EQ(NextNmeaField(&line), "");
    EXPECT_EQ(NextNmeaField(&line), "");
    std::string unended = "$GPGGA,12";
    EXPECT_EQ(NextNmeaField(&unended), "");
}

TEST(NmeaSentence, NumbersThatDoNotParseGiveZero) {
    EXPECT_DOUBLE_EQ(NmeaNumber("4807.038"), 4807.038);
    EXPECT_DOUBLE_EQ(NmeaNumber("-12.5"), -12.5);
    EXPECT_DOUBLE_EQ(NmeaNumber(""), 0.0);
    EXPECT_DOUBLE_EQ(NmeaNumber("abc"), 0.0);
    EXPECT_EQ(NmeaInteger("99999999999"), 2147483647);
    EXPECT_EQ(NmeaInteger("07"), 7);
}

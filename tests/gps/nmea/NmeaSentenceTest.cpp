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
        // A NUL leaves the checksum as it was; other bytes outside printable ASCII change it,
        // but a line that still sums right is damaged all the same.
        {Sentence(std::string("GPRMC,17518\0.8938", 18)), kNmeaDropped},
        {Sentence("GPRMC,1\t,A"), kNmeaDropped},
        {Sentence("GPRMC,1\x7F"), kNmeaDropped},
        {Sentence("GPWPL,4917.16,N,12310.64,W,CAF\xC9"), kNmeaDropped},
        {Sentence("GPWPL,4917.16,N,12310.64,W,A ~"), kNmeaWpl},
    };
    for (const tCase& c : cases) EXPECT_EQ(ClassifyNmeaSentence(c.line), c.kind) << c.line;
}

// Receivers of several systems send a GSV set per system and a GSA per system's solution; only
// the GPS ones (SBAS satellites included) take the GPS slots, whatever their order.
TEST(NmeaSentence, OtherSystemsSatelliteSentencesTakeNoGpsSlot) {
    struct tCase {
        const char* body;
        int32_t kind;
    } const cases[] = {
        {"GPGSV,3,1,11,15,29,271,37,17,81,131,33,30,27,137,32,28,52,062,28", kNmeaGsv1},
        {"GNGSV,1,1,02,05,29,271,37,73,47,322,36", kNmeaGsv1},  // mixed: kept, filtered later
        {"GLGSV,3,1,11,73,47,322,36,82,55,053,29,84,03,192,18,71,11,268,20", kNmeaDropped},
        {"GLGSV,3,3,11,79,09,112,,74,04,304,,65,02,357,", kNmeaDropped},
        {"GAGSV,1,1,02,11,20,100,30,12,40,200,35", kNmeaDropped},
        {"GBGSV,1,1,01,11,20,100,30", kNmeaDropped},
        {"BDGSV,1,1,01,11,20,100,30", kNmeaDropped},
        {"GQGSV,1,1,01,02,20,100,30", kNmeaDropped},
        {"GPGSA,A,3,15,17,30,28,01,19,24,11,,,,,1.8,0.9,1.5", kNmeaGsa},
        {"GNGSA,A,3,15,17,30,28,01,19,24,11,,,,,1.8,0.9,1.5", kNmeaGsa},
        {"GNGSA,A,3,73,82,,,,,,,,,,,1.8,0.9,1.5", kNmeaDropped},    // GLONASS numbers only
        {"GNGSA,A,3,73,82,05,,,,,,,,,,1.8,0.9,1.5", kNmeaGsa},      // one GPS satellite
        {"GNGSA,A,3,46,,,,,,,,,,,,1.8,0.9,1.5", kNmeaGsa},          // SBAS in NMEA numbering
        {"GNGSA,A,3,133,,,,,,,,,,,,1.8,0.9,1.5", kNmeaGsa},         // SBAS by its PRN
        {"GNGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9", kNmeaGsa},         // no fix: nothing to tell by
        {"GNGSA,A,3,11,12,,,,,,,,,,,1.8,0.9,1.5,1", kNmeaGsa},      // system id 1: GPS
        {"GNGSA,A,3,11,12,,,,,,,,,,,1.8,0.9,1.5,3", kNmeaDropped},  // system id 3: Galileo
        {"GNGSA,A,3,11,12,,,,,,,,,,,1.8,0.9,1.5,4", kNmeaDropped},  // system id 4: BeiDou
        // Since NMEA 4.10 a GSV set ends with its signal ID: GPS's L1 C/A (1) takes the GPS
        // slots, its L2C (6) and L5 (8) sets do not; a lone field is no group of its own.
        {"GPGSV,2,1,07,03,61,045,41,08,33,120,38,14,12,200,30,22,48,301,44,1", kNmeaGsv1},
        {"GPGSV,2,2,07,27,05,090,22,31,70,170,40,10,20,250,,1", kNmeaGsv1 + 1},
        {"GPGSV,1,1,03,03,61,045,35,22,48,301,39,31,70,170,33,6", kNmeaDropped},
        {"GPGSV,1,1,04,03,61,045,35,22,48,301,39,31,70,170,33,08,33,120,31,8", kNmeaDropped},
        {"GPGSV,1,1,03,03,61,045,35,22,48,301,39,31,70,170,33", kNmeaGsv1},
        {"GPGSV,1,1,00,1", kNmeaGsv1},
        {"GLGSA,A,3,73,82,,,,,,,,,,,1.8,0.9,1.5", kNmeaDropped},
        {"GAGSA,A,3,11,12,,,,,,,,,,,1.8,0.9,1.5", kNmeaDropped},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(ClassifyNmeaSentence(Sentence(c.body)), c.kind) << c.body;
}

TEST(NmeaSentence, GpsSatelliteNumbers) {
    for (int32_t number : {1, 32, 33, 51, 64, 120, 138, 158})
        EXPECT_TRUE(NmeaGpsSatellite(number)) << number;
    for (int32_t number : {0, -5, 65, 73, 96, 119, 159, 193, 201, 301})
        EXPECT_FALSE(NmeaGpsSatellite(number)) << number;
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
    struct tCase {
        std::string field;
        bool number;
        double value;
    } const cases[] = {
        {"4807.038", true, 4807.038},
        {"-12.5", true, -12.5},
        {"+3", true, 3.0},
        {"07", true, 7.0},
        {"", false, 0.0},
        {"abc", false, 0.0},
        // Characters after the number make it no number, not the number before them.
        {"17518x.8938", false, 0.0},
        {std::string("17518\0.8938", 11), false, 0.0},
        {"12.5 ", false, 0.0},
        {"1e3", false, 0.0},
    };
    for (const tCase& c : cases) {
        double value = -1.0;
        EXPECT_EQ(ParseNmeaNumber(c.field, &value), c.number) << c.field;
        EXPECT_DOUBLE_EQ(value, c.value) << c.field;
        EXPECT_DOUBLE_EQ(NmeaNumber(c.field), c.value) << c.field;
    }
    EXPECT_EQ(NmeaInteger("99999999999"), 2147483647);
    EXPECT_EQ(NmeaInteger("07"), 7);
}

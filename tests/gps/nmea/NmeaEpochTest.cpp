// The sentence slots and the epoch parsing of the NMEA input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NmeaTestSentences.h"
#include "gps/nmea/NmeaEpoch.h"

using nmeatest::kDeg;
using nmeatest::kFeetPerMetre;
using nmeatest::Sentence;

namespace {

void Put(tNmeaEpoch* epoch, const std::string& body, uint32_t expiry = 10000) {
    std::string line = Sentence(body);
    int32_t kind = ClassifyNmeaSentence(line);
    ASSERT_GE(kind, 0) << body;
    epoch->Store(kind, line, expiry);
}

// A line as the GPS server takes it: kept in its slot unless dropped; an RMC parses the epoch.
void Receive(tNmeaEpoch* epoch, const std::string& body, uint32_t expiry = 10000) {
    const std::string line = Sentence(body);
    const int32_t kind = ClassifyNmeaSentence(line);
    if (kind < 0) return;
    epoch->Store(kind, line, expiry);
    if (kind == kNmeaRmc) epoch->Parse();
}

const char* kGga = "GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,3,0120";
const char* kRmc = "GPRMC,123519.6,A,4807.038,N,01131.000,W,022.4,084.4,230394,003.1,W";
const char* kGsa = "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1";
const char* kGsv1 = "GPGSV,2,1,08,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45";
const char* kGsv2 = "GPGSV,2,2,08,24,40,083,46,16,17,308,,17,07,344,39,18,22,228,45";

}  // namespace

TEST(NmeaEpoch, FullEpoch) {
    tNmeaEpoch epoch;
    for (const char* body : {kGga, kGsa, kGsv1, kGsv2, kRmc}) Put(&epoch, body);
    Put(&epoch, "PTSRE,12.5,33,45,120,40,Build:1.2");
    epoch.Parse();
    const tGpsFix& fix = epoch.mFix;
    EXPECT_EQ(fix.mValid, 1);
    EXPECT_EQ(fix.mThreeD, 1);
    EXPECT_EQ(fix.mDifferential, 1);
    EXPECT_NEAR(fix.mPosition.mLatitude, (48 + 7.038 / 60) * kDeg, 1e-12);
    EXPECT_NEAR(fix.mPosition.mLongitude, -(11 + 31.0 / 60) * kDeg, 1e-12);
    // Height above sea level: the geoid separation is not taken off again.
    EXPECT_NEAR(fix.mAltitude, 545.4 * kFeetPerMetre, 1e-9);
    EXPECT_NEAR(fix.mSpeed, 22.4, 1e-12);
    EXPECT_NEAR(fix.mCourse, 84.4 * kDeg, 1e-12);
    EXPECT_EQ(epoch.mUtc.mHour, 12);
    EXPECT_EQ(epoch.mUtc.mMinute, 35);
    EXPECT_EQ(epoch.mUtc.mSecond, 19);  // the second 19.6 falls in
    EXPECT_EQ(epoch.mUtc.mDay, 23);
    EXPECT_EQ(epoch.mUtc.mMonth, 3);
    EXPECT_EQ(epoch.mUtc.mYear, 2094);  // two-digit years are of this century
    EXPECT_EQ(epoch.mCorrectionAge, 3);
    EXPECT_EQ(epoch.mStationId, 120);
    EXPECT_DOUBLE_EQ(epoch.mErrorMetres, 12.5);
    EXPECT_EQ(epoch.mVersion, "Build:1.2");
    // Eight from GSV and the extra satellite of SRE.
    EXPECT_EQ(epoch.mEntered, 9);
    EXPECT_EQ(epoch.mSatellites.mInView, 9);
    EXPECT_EQ(epoch.mSatellites.mSatellites[8].mNumber, 33);
    EXPECT_NEAR(epoch.mSatellites.mSatellites[8].mAzimuth, 120 * kDeg, 1e-12);
    EXPECT_EQ(epoch.mSatellites.mChannels[5].mSignal, 0);
    EXPECT_EQ(epoch.mSatellites.mChannels[7].mSignal, 45);
    // GSA marks the channels of its satellites used.
    const int16_t used[] = {4, 5, 9, 12, 24};
    for (int32_t i = 0; i < 8; ++i) {
        bool inSolution = false;
        for (int16_t n : used) inSolution |= epoch.mSatellites.mChannels[i].mNumber == n;
        EXPECT_EQ(epoch.mSatellites.mChannels[i].mUsed, inSolution ? 1 : 0) << i;
    }
    EXPECT_FLOAT_EQ(epoch.mSatellites.mDilution.mPdop, 2.5f);
    EXPECT_FLOAT_EQ(epoch.mSatellites.mDilution.mHdop, 1.3f);
    EXPECT_FLOAT_EQ(epoch.mSatellites.mDilution.mVdop, 2.1f);
}

TEST(NmeaEpoch, SreVersionWithoutBuildIsUnknown) {
    tNmeaEpoch epoch;
    Put(&epoch, kRmc);
    Put(&epoch, "PTSRE,1,0,0,0,0,V2.0");
    epoch.Parse();
    EXPECT_EQ(epoch.mVersion, "Unknown");
}

TEST(NmeaEpoch, GsvCountsAndExpiry) {
    struct tCase {
        const char* name;
        std::string first;
        bool storeSecond;
        int32_t entered;
        int16_t inView;  // the last sentence's count, when any satellite is entered
    } cases[] = {
        {"two", kGsv1, true, 8, 8},
        {"second missing", kGsv1, false, 0, 0},
        {"count 0", "GPGSV,0,0,08,04,40,083,46", true, 0, 0},
        {"count 5 uses four", "GPGSV,5,1,30,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45",
         true, 8, 30},
        {"count 20 uses four", "GPGSV,20,1,30,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45",
         true, 8, 30},
    };
    for (const tCase& c : cases) {
        tNmeaEpoch epoch;
        Put(&epoch, kRmc);
        std::string first = Sentence(c.first);
        epoch.Store(kNmeaGsv1, first, 10000);
        if (c.storeSecond) {
            Put(&epoch, kGsv2);
            // Counts above two need the third and fourth slots too.
            epoch.Store(kNmeaGsv1 + 2, Sentence("GPGSV,4,3,30"), 10000);
            epoch.Store(kNmeaGsv1 + 3, Sentence("GPGSV,4,4,30"), 10000);
        }
        epoch.Parse();
        EXPECT_EQ(epoch.mEntered, c.entered) << c.name;
        EXPECT_EQ(epoch.mSatellites.mInView, c.entered == 0 ? 0 : c.inView) << c.name;
    }
    // A pair whose second sentence has expired skips the satellite update.
    tNmeaEpoch epoch;
    Put(&epoch, kRmc, 20000);
    Put(&epoch, kGsv1, 20000);
    Put(&epoch, kGsv2, 5000);
    epoch.Expire(10000);
    EXPECT_TRUE(epoch.Slot(kNmeaGsv1 + 1).mText.empty());
    epoch.Parse();
    EXPECT_EQ(epoch.mEntered, 0);
}

// The table has 12 rows; a receiver may see more. The count in view stays the receiver's, and
// of a larger set the satellites the fix uses keep their rows, wherever the set lists them.
TEST(NmeaEpoch, MoreThanTwelveInViewKeepTheUsedSatellitesInTheTable) {
    const std::vector<std::string> fourteen = {
        "GPGSV,4,1,14,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45",
        "GPGSV,4,2,14,05,40,083,46,06,17,308,41,07,07,344,39,08,22,228,45",
        "GPGSV,4,3,14,09,40,083,46,10,17,308,41,11,07,344,39,12,22,228,45",
        "GPGSV,4,4,14,13,40,083,40,14,17,308,41",
    };
    struct tCase {
        const char* name;
        const char* gsa;  // nullptr: none received
        std::vector<int16_t> rows;
        int32_t used;  // rows marked used
    } const cases[] = {
        {"the last two used",
         "GPGSA,A,3,01,02,13,14,,,,,,,,,2.5,1.3,2.1",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14},
         4},
        {"only the first ones used",
         "GPGSA,A,3,01,02,03,,,,,,,,,,2.5,1.3,2.1",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         3},
        {"no GSA", nullptr, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tNmeaEpoch epoch;
        if (c.gsa) Receive(&epoch, c.gsa);
        for (const std::string& line : fourteen) Receive(&epoch, line);
        Receive(&epoch, kRmc);
        EXPECT_EQ(epoch.mSatellites.mInView, 14);
        ASSERT_EQ(epoch.mEntered, 12);
        std::vector<int16_t> rows;
        int32_t used = 0;
        for (int32_t k = 0; k < 12; ++k) {
            rows.push_back(epoch.mSatellites.mSatellites[k].mNumber);
            EXPECT_EQ(epoch.mSatellites.mChannels[k].mNumber, rows.back());
            used += epoch.mSatellites.mChannels[k].mUsed;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(used, c.used);
    }
    // The row of satellite 13 carries its own elevation and signal.
    tNmeaEpoch epoch;
    Receive(&epoch, cases[0].gsa);
    for (const std::string& line : fourteen) Receive(&epoch, line);
    Receive(&epoch, kRmc);
    EXPECT_NEAR(epoch.mSatellites.mSatellites[10].mElevation, 40 * kDeg, 1e-12);
    EXPECT_EQ(epoch.mSatellites.mChannels[10].mSignal, 40);
}

// A NUL keeps the checksum: the line is dropped whole, not read up to the NUL.
TEST(NmeaEpoch, ALineWithANulGivesNoFix) {
    tNmeaEpoch epoch;
    Receive(&epoch, kRmc);
    const tPosition before = epoch.mFix.mPosition;
    Receive(&epoch,
            std::string("GPRMC,123520.6,A,4807.038,N,17518\0.8938,W,022.4,084.4,230394,,", 62));
    EXPECT_EQ(epoch.mFix.mPosition.mLongitude, before.mLongitude);
    EXPECT_EQ(epoch.mFix.mPosition.mLatitude, before.mLatitude);
}

TEST(NmeaEpoch, PositionChoice) {
    // RMC without a position: the GGA position.
    tNmeaEpoch epoch;
    Put(&epoch, "GPRMC,123519,A,,,,,,,230394,,");
    Put(&epoch, kGga);
    epoch.Parse();
    EXPECT_EQ(epoch.mFix.mValid, 1);
    EXPECT_NEAR(epoch.mFix.mPosition.mLongitude, (11 + 31.0 / 60) * kDeg, 1e-12);
    // Neither: the last good position, not valid.
    tNmeaEpoch none;
    Put(&none, kRmc);
    none.Parse();
    Put(&none, "GPRMC,123520,A,,,,,,,230394,,");
    none.Parse();
    EXPECT_EQ(none.mFix.mValid, 0);
    EXPECT_NEAR(none.mFix.mPosition.mLongitude, -(11 + 31.0 / 60) * kDeg, 1e-12);
}

TEST(NmeaEpoch, PositionFields) {
    struct tCase {
        const char* lat;
        const char* ns;
        const char* lon;
        const char* ew;
        bool ok;
    } cases[] = {
        {"4807.038", "N", "01131.000", "E", true},
        {"4807.038", "S", "01131.000", "W", true},
        {"480", "N", "01131.000", "E", false},       // latitude too short
        {"4807.038", "N", "011", "E", false},        // longitude too short
        {"9007.038", "N", "01131.000", "E", false},  // latitude degrees above 89
        {"4807.038", "N", "18131.000", "E", false},  // longitude degrees above 180
        {"4861.000", "N", "01131.000", "E", false},  // minutes above 60
        {"4807.038", "X", "01131.000", "E", false},
        {"4807.038", "N", "01131.000", "", false},
        {"0000.000", "N", "00000.000", "E", false},  // exactly 0, 0
        {"4807.03x", "N", "01131.000", "E", false},  // text after the minutes
        {"4807.038", "N", "01131x.000", "E", false},
        {"4x07.038", "N", "01131.000", "E", false},  // in the degrees
    };
    for (const tCase& c : cases) {
        tPosition position;
        EXPECT_EQ(tNmeaEpoch::ParsePosition(c.lat, c.ns, c.lon, c.ew, &position), c.ok)
            << c.lat << " " << c.lon;
    }
}

TEST(NmeaEpoch, RmcTimeIsTheSecondItFallsIn) {
    struct tCase {
        const char* time;
        int16_t hour, minute, second;
    } const cases[] = {
        {"123519", 12, 35, 19},     {"123519.6", 12, 35, 19}, {"123519.999", 12, 35, 19},
        {"235959.600", 23, 59, 59}, {"000000.500", 0, 0, 0},  {"080000.00", 8, 0, 0},
    };
    for (const tCase& c : cases) {
        tNmeaEpoch epoch;
        Put(&epoch, std::string("GPRMC,") + c.time + ",A,4807.038,N,01131.000,E,,,230394,,");
        epoch.Parse();
        EXPECT_EQ(epoch.mUtc.mHour, c.hour) << c.time;
        EXPECT_EQ(epoch.mUtc.mMinute, c.minute) << c.time;
        EXPECT_EQ(epoch.mUtc.mSecond, c.second) << c.time;
    }
}

// A GSA "no fix" takes the fix away only in the epoch it was sent for: after the RMC before
// this one and, for receivers that begin an epoch with RMC, not with a GGA of another time; an
// RMC "A" and a GGA of the same time with a fix give the fix whatever the GSA says.
TEST(NmeaEpoch, OnlyTheEpochsOwnGsaTakesTheFixAway) {
    struct tCase {
        const char* name;
        std::vector<std::string> lines;  // the last is the RMC that ends the epoch parsed
        uint8_t valid;
        uint8_t threeD;
    } const cases[] = {
        {"GSA of the epoch with no fix",
         {"GPGGA,120001,4807.038,N,01131.000,E,0,00,,,M,,M,,", "GPGSA,A,1,,,,,,,,,,,,,,,",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,"},
         0,
         0},
        {"GSA of the epoch with no fix, GGA of the epoch with one",
         {"GPGGA,120001,4807.038,N,01131.000,E,1,05,1.0,545.4,M,,M,,", "GPGSA,A,1,,,,,,,,,,,,,,,",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,"},
         1,
         0},
        {"GSA every few seconds: the old one's no fix stays in its epoch",
         {"GPGGA,120000,4807.038,N,01131.000,E,0,00,,,M,,M,,", "GPGSA,A,1,,,,,,,,,,,,,,,",
          "GPRMC,120000,V,4807.038,N,01131.000,E,,,100326,,",
          "GPGGA,120001,4807.038,N,01131.000,E,1,05,1.0,545.4,M,,M,,",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,"},
         1,
         0},
        {"GSA every few seconds without a GGA",
         {"GPGSA,A,1,,,,,,,,,,,,,,,", "GPRMC,120000,V,4807.038,N,01131.000,E,,,100326,,",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,"},
         1,
         0},
        {"an old GSA still gives the 3D mode",
         {"GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1",
          "GPRMC,120000,A,4807.038,N,01131.000,E,,,100326,,",
          "GPGGA,120001,4807.038,N,01131.000,E,1,05,1.0,545.4,M,,M,,",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,"},
         1,
         1},
        {"RMC first: the lines after the last RMC are that RMC's epoch",
         {"GPRMC,120000,V,4807.038,N,01131.000,E,,,100326,,",
          "GPGGA,120000,4807.038,N,01131.000,E,0,00,,,M,,M,,", "GPGSA,A,1,,,,,,,,,,,,,,,",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,"},
         1,
         0},
        {"RMC first, at fractions of a second",
         {"GPRMC,120000.80,V,4807.038,N,01131.000,E,,,100326,,",
          "GPGGA,120000.80,4807.038,N,01131.000,E,0,00,,,M,,M,,", "GPGSA,A,1,,,,,,,,,,,,,,,",
          "GPRMC,120001.00,A,4807.038,N,01131.000,E,,,100326,,"},
         1,
         0},
        {"RMC first, a GGA without a time while there is no fix",
         {"GPRMC,120000,V,,,,,,,100326,,", "GPGGA,,,,,,0,00,99.99,,,,,,",
          "GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,"},
         1,
         0},
        {"RMC first, no GGA",
         {"GPRMC,120000,V,,,,,,,100326,,", "GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,"},
         1,
         0},
        {"RMC first, the GSA of the epoch without a fix after it",
         {"GPRMC,120000,A,4807.038,N,01131.000,E,,,100326,,",
          "GPGGA,120000,4807.038,N,01131.000,E,1,05,1.0,545.4,M,,M,,",
          "GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,",
          "GPGGA,120001,4807.038,N,01131.000,E,0,00,,,M,,M,,", "GPGSA,A,1,,,,,,,,,,,,,,,",
          "GPRMC,120002,A,4807.038,N,01131.000,E,,,100326,,"},
         1,
         0},
        {"RMC last: the lines before it are its epoch",
         {"GPRMC,120000,A,4807.038,N,01131.000,E,,,100326,,",
          "GPGGA,120001,4807.038,N,01131.000,E,0,00,,,M,,M,,", "GPGSA,A,1,,,,,,,,,,,,,,,",
          "GPRMC,120001,A,4807.038,N,01131.000,E,,,100326,,"},
         0,
         0},
        {"status V is no fix whatever GGA and GSA say",
         {"GPGGA,120001,4807.038,N,01131.000,E,1,05,1.0,545.4,M,,M,,",
          "GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1",
          "GPRMC,120001,V,4807.038,N,01131.000,E,,,100326,,"},
         0,
         1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tNmeaEpoch epoch;
        for (const std::string& line : c.lines) {
            Put(&epoch, line);
            if (line.rfind("GPRMC", 0) == 0) epoch.Parse();
        }
        EXPECT_EQ(epoch.mFix.mValid, c.valid);
        EXPECT_EQ(epoch.mFix.mThreeD, c.threeD);
    }
}

// A receiver of GPS and GLONASS sends a GSV set and a GSA per system: the unit keeps the GPS
// satellites, used as the GPS GSA says, in whichever order the sentences come.
TEST(NmeaEpoch, SeveralSystemsKeepTheGpsSatellitesAndTheirUse) {
    const std::string gpsGsv[] = {
        "GPGSV,2,1,07,03,61,045,41,08,33,120,38,14,12,200,30,22,48,301,44",
        "GPGSV,2,2,07,27,05,090,22,31,70,170,40,10,20,250,",
    };
    const std::string glonassGsv[] = {
        "GLGSV,3,1,09,66,40,010,35,67,22,080,31,75,55,150,39,76,18,230,",
        "GLGSV,3,2,09,88,30,300,28,77,10,330,,65,05,020,,84,12,110,",
        "GLGSV,3,3,09,85,50,190,33",
    };
    const std::string gpsGsa = "GNGSA,A,3,03,08,14,22,27,,,,,,,,1.7,1.0,1.4";
    const std::string glonassGsa = "GNGSA,A,3,66,75,,,,,,,,,,,1.7,1.0,1.4";
    const std::string rmc = "GNRMC,101500.000,A,4404.1351,N,12118.8557,W,0.11,359.11,050219,,,A";
    const std::vector<std::string> gps = {gpsGsv[0], gpsGsv[1], gpsGsa};
    const std::vector<std::string> glonass = {glonassGsv[0], glonassGsv[1], glonassGsv[2],
                                              glonassGsa};
    struct tCase {
        const char* name;
        std::vector<std::vector<std::string>> parts;
    } const cases[] = {
        {"GPS first", {gps, glonass}},
        {"GLONASS first", {glonass, gps}},
        {"GSA pair first", {{gpsGsa, glonassGsa}, {gpsGsv[0], gpsGsv[1]}, glonass}},
    };
    const int16_t numbers[] = {3, 8, 14, 22, 27, 31, 10};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tNmeaEpoch epoch;
        Receive(&epoch, "GPGGA,101500.000,4404.1351,N,12118.8557,W,1,07,1.0,1123.8,M,-19.6,M,,");
        for (const std::vector<std::string>& part : c.parts)
            for (const std::string& line : part) Receive(&epoch, line);
        Receive(&epoch, rmc);
        const tGpsSatelliteData& sky = epoch.mSatellites;
        EXPECT_EQ(sky.mInView, 7);
        EXPECT_EQ(epoch.mEntered, 7);
        for (int32_t i = 0; i < tGpsSatelliteData::kCount; ++i) {
            const int16_t expected = i < 7 ? numbers[i] : 0;
            EXPECT_EQ(sky.mSatellites[i].mNumber, expected) << i;
            EXPECT_EQ(sky.mChannels[i].mNumber, expected) << i;
            EXPECT_EQ(sky.mChannels[i].mUsed, i < 5 ? 1 : 0) << i;
        }
        EXPECT_EQ(sky.mChannels[1].mSignal, 38);
        EXPECT_FLOAT_EQ(sky.mDilution.mPdop, 1.7f);
        EXPECT_EQ(epoch.mFix.mThreeD, 1);
    }
}

// A GSV set under the talker of several systems, or one that lists another system's
// satellites, gives only the GPS and SBAS satellites; the count in view is theirs.
TEST(NmeaEpoch, MixedGsvSetKeepsGpsAndSbasSatellites) {
    tNmeaEpoch epoch;
    Receive(&epoch, "GNGSV,2,1,06,05,40,083,46,70,17,308,41,46,30,200,35,12,22,228,45");
    Receive(&epoch, "GNGSV,2,2,06,201,40,083,30,133,31,190,33");
    Receive(&epoch, "GNGSA,A,3,05,70,12,,,,,,,,,,2.5,1.3,2.1");
    Receive(&epoch, kRmc);
    const tGpsSatelliteData& sky = epoch.mSatellites;
    EXPECT_EQ(sky.mInView, 4);
    const int16_t numbers[] = {5, 46, 12, 133, 0};
    const uint8_t used[] = {1, 0, 1, 0, 0};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(sky.mSatellites[i].mNumber, numbers[i]) << i;
        EXPECT_EQ(sky.mChannels[i].mUsed, used[i]) << i;
    }
    // Without a GSV set the GSA's GPS satellites fill the channels in its order.
    tNmeaEpoch alone;
    Receive(&alone, "GPGSA,A,3,70,05,71,12,,,,,,,,,2.5,1.3,2.1");
    Receive(&alone, kRmc);
    EXPECT_EQ(alone.mSatellites.mChannels[0].mNumber, 0);
    EXPECT_EQ(alone.mSatellites.mChannels[1].mNumber, 5);
    EXPECT_EQ(alone.mSatellites.mChannels[2].mNumber, 0);
    EXPECT_EQ(alone.mSatellites.mChannels[3].mNumber, 12);
    EXPECT_EQ(alone.mSatellites.mChannels[3].mUsed, 1);
}

// A receiver set to RMC and GGA sends no GSA: its GGA's fix quality and altitude tell a 3D
// fix. Where a GSA is in the stream, its mode decides as before.
TEST(NmeaEpoch, WithoutGsaTheGgaTellsA3DFix) {
    const std::string rmc = "GPRMC,132820.60,A,4134.4982,N,09345.0335,W,3.252,92.308,180320,,,D";
    struct tCase {
        const char* name;
        std::vector<std::string> lines;  // before the RMC
        uint8_t threeD;
        double metres;  // the altitude kept, when threeD
    } const cases[] = {
        {"quality 2 with an altitude",
         {"GPGGA,132820.60,4134.4982,N,09345.0335,W,2,09,1.0,278.020,M,-31.442,M,7.6,0133"},
         1,
         278.02},
        {"quality 4 with an altitude",
         {"GNGGA,132820.60,4134.4982,N,09345.0335,W,4,19,0.7,280.827,M,-31.442,M,6.0,0002"},
         1,
         280.827},
        {"quality 1 with an altitude",
         {"GPGGA,132820.60,4134.4982,N,09345.0335,W,1,05,1.9,12.5,M,,M,,"},
         1,
         12.5},
        {"quality 0", {"GPGGA,132820.60,4134.4982,N,09345.0335,W,0,00,,278.0,M,,M,,"}, 0, 0},
        {"no altitude", {"GPGGA,132820.60,4134.4982,N,09345.0335,W,1,05,1.9,,M,,M,,"}, 0, 0},
        {"no GGA", {}, 0, 0},
        {"a GSA in the stream says 2D",
         {"GPGGA,132820.60,4134.4982,N,09345.0335,W,1,05,1.9,12.5,M,,M,,",
          "GPGSA,A,2,04,05,09,,,,,,,,,,2.5,1.3,2.1"},
         0,
         0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tNmeaEpoch epoch;
        for (const std::string& line : c.lines) Receive(&epoch, line);
        Receive(&epoch, rmc);
        EXPECT_EQ(epoch.mFix.mValid, 1);
        EXPECT_EQ(epoch.mFix.mThreeD, c.threeD);
        if (c.threeD) {
            EXPECT_NEAR(epoch.mFix.mAltitude, c.metres * kFeetPerMetre, 1e-9);
        }
    }
}

// A receiver set to RMC and GGA marks no channel: the count of satellites in use that its GGA
// gives stands for them, also where its GSV lists satellites with a signal, which stay neither
// tracked nor used. Where a GSA is in the stream, its channels count as before.
TEST(NmeaEpoch, WithoutGsaTheGgaCountsTheSatellitesInUse) {
    const std::string gga = "GPGGA,123519,4807.038,N,01131.000,E,2,09,0.9,545.4,M,46.9,M,3,0120";
    constexpr int16_t kByChannels = tGpsSatelliteData::kCountedByChannels;
    struct tCase {
        const char* name;
        std::vector<std::string> lines;  // before the RMC
        int16_t count;
        int32_t tracked;  // channels, each also used
    } const cases[] = {
        {"GGA", {gga}, 9, 0},
        {"GGA of several systems",
         {"GNGGA,133900.00,4134.5018,N,09345.0358,W,4,19,0.7,280.827,M,-31.442,M,6.0,0002"},
         19,
         0},
        {"GGA and GSV", {gga, kGsv1, kGsv2}, 9, 0},
        {"GGA without a count",
         {"GPGGA,123519,4807.038,N,01131.000,E,1,,0.9,545.4,M,46.9,M,,"},
         kByChannels,
         0},
        {"no GGA", {}, kByChannels, 0},
        {"GSA", {gga, kGsa}, kByChannels, 5},
        {"GSA and GSV", {gga, kGsv1, kGsv2, kGsa}, kByChannels, 5},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tNmeaEpoch epoch;
        for (const std::string& line : c.lines) Receive(&epoch, line);
        Receive(&epoch, kRmc);
        EXPECT_EQ(epoch.mSatellites.mUsedCount, c.count);
        int32_t tracked = 0;
        int32_t used = 0;
        for (const tGpsChannel& channel : epoch.mSatellites.mChannels) {
            tracked += channel.mTracked;
            used += channel.mUsed;
        }
        EXPECT_EQ(tracked, c.tracked);
        EXPECT_EQ(used, c.tracked);
    }
}

// The correction age and station of a GGA; fields the receiver leaves empty are not known.
TEST(NmeaEpoch, CorrectionFieldsLeftEmptyAreNotKnown) {
    struct tCase {
        const char* tail;  // the GGA's last two fields
        int16_t age;
        int16_t station;
    } const cases[] = {
        {"7.6,0133", 7, 133},
        {",0000", tGpsStatusValues::kNoCorrectionAge, 0},
        {"3,", 3, tGpsStatusValues::kNoStationId},
        {",", tGpsStatusValues::kNoCorrectionAge, tGpsStatusValues::kNoStationId},
    };
    for (const tCase& c : cases) {
        tNmeaEpoch epoch;
        Receive(
            &epoch,
            std::string("GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,") + c.tail);
        Receive(&epoch, kRmc);
        EXPECT_EQ(epoch.mCorrectionAge, c.age) << c.tail;
        EXPECT_EQ(epoch.mStationId, c.station) << c.tail;
    }
}

// The epoch's own time is the RMC's when it gives both its time and its date.
TEST(NmeaEpoch, EpochHasItsOwnTimeOnlyWithTheRmcsTimeAndDate) {
    struct tCase {
        const char* rmc;
        bool own;
    } const cases[] = {
        {"GPRMC,113302.60,A,4807.038,N,01131.000,E,,,100326,,", true},
        {"GPRMC,113302,V,,,,,,,100326,,", true},
        {"GPRMC,,V,,,,,,,100326,,", false},
        {"GPRMC,113302,A,4807.038,N,01131.000,E,,,,,", false},
    };
    for (const tCase& c : cases) {
        tNmeaEpoch epoch;
        Receive(&epoch, "GPRMC,010101,A,4807.038,N,01131.000,E,,,010126,,");
        Receive(&epoch, c.rmc);
        EXPECT_EQ(epoch.mOwnTime, c.own) << c.rmc;
        if (c.own) {
            EXPECT_EQ(epoch.mUtc.mHour, 11);
            EXPECT_EQ(epoch.mUtc.mSecond, 2);
            EXPECT_EQ(epoch.mUtc.mYear, 2026);
        }
    }
}

// A receiver whose count in view leaves out the SBAS satellites it lists: every satellite
// listed is in view.
TEST(NmeaEpoch, SatellitesListedBeyondTheCountAreInView) {
    tNmeaEpoch epoch;
    Receive(&epoch, "GPGSV,2,1,03,09,78,288,39,17,38,071,,05,34,230,45,136,27,157,");
    Receive(&epoch, "GPGSV,2,2,03,124,28,162,");
    Receive(&epoch, kRmc);
    EXPECT_EQ(epoch.mEntered, 5);
    EXPECT_EQ(epoch.mSatellites.mInView, 5);
    EXPECT_EQ(epoch.mSatellites.mSatellites[4].mNumber, 124);
}

// Since NMEA 4.10 a GSV ends with its signal ID and a GSA with its system ID, and a receiver of
// two frequencies sends a GSV set for each signal: the same epochs give the same fix and sky
// as without them. The lone field after a sentence's last group of four is no satellite, the
// GSA's is no satellite or dilution, and the L2 set does not take the L1 set's place.
TEST(NmeaEpoch, SignalAndSystemIdsChangeNoSatellite) {
    using nmeatest::SeveralSystemsEpoch;
    const std::string rmc = "GPRMC,101500,A,4807.038,N,01131.000,E,0.1,12.0,050219,,,A";
    struct tCase {
        const char* name;
        std::vector<std::string> before410;
        std::vector<std::string> since410;
        int16_t inView;
    } const cases[] = {
        {"GPS and GLONASS, a GSA of each system", SeveralSystemsEpoch("101500.00", false),
         SeveralSystemsEpoch("101500.00", true), 7},
        {"the last sentence with two satellites",
         {"GPGSA,A,3,04,05,09,12,24,31,,,,,,,2.5,1.3,2.1",
          "GPGSV,3,1,10,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45",
          "GPGSV,3,2,10,24,40,083,46,16,17,308,,17,07,344,39,18,22,228,45",
          "GPGSV,3,3,10,29,05,330,,31,15,280,20", rmc},
         {"GPGSA,A,3,04,05,09,12,24,31,,,,,,,2.5,1.3,2.1,1",
          "GPGSV,3,1,10,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45,1",
          "GPGSV,3,2,10,24,40,083,46,16,17,308,,17,07,344,39,18,22,228,45,1",
          "GPGSV,3,3,10,29,05,330,,31,15,280,20,1", rmc + ",V"},
         10},
        {"every sentence with four satellites",
         {kGsa, kGsv1, kGsv2, rmc},
         {std::string(kGsa) + ",1", std::string(kGsv1) + ",1", std::string(kGsv2) + ",1",
          rmc + ",V"},
         8},
        {"no satellite",
         {"GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99", "GPGSV,1,1,00", rmc},
         {"GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99,1", "GPGSV,1,1,00,1", rmc + ",V"},
         0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tNmeaEpoch before;
        for (const std::string& line : c.before410) Receive(&before, line);
        tNmeaEpoch since;
        for (const std::string& line : c.since410) Receive(&since, line);
        const tGpsSatelliteData& expected = before.mSatellites;
        const tGpsSatelliteData& sky = since.mSatellites;
        EXPECT_EQ(expected.mInView, c.inView);
        EXPECT_EQ(sky.mInView, expected.mInView);
        EXPECT_EQ(since.mEntered, before.mEntered);
        for (int32_t i = 0; i < tGpsSatelliteData::kCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sky.mSatellites[i].mNumber, expected.mSatellites[i].mNumber);
            EXPECT_EQ(sky.mSatellites[i].mAzimuth, expected.mSatellites[i].mAzimuth);
            EXPECT_EQ(sky.mSatellites[i].mElevation, expected.mSatellites[i].mElevation);
            EXPECT_EQ(sky.mChannels[i].mNumber, expected.mChannels[i].mNumber);
            EXPECT_EQ(sky.mChannels[i].mSignal, expected.mChannels[i].mSignal);
            EXPECT_EQ(sky.mChannels[i].mUsed, expected.mChannels[i].mUsed);
            EXPECT_EQ(sky.mChannels[i].mTracked, expected.mChannels[i].mTracked);
        }
        EXPECT_EQ(sky.mDilution.mPdop, expected.mDilution.mPdop);
        EXPECT_EQ(sky.mDilution.mHdop, expected.mDilution.mHdop);
        EXPECT_EQ(sky.mDilution.mVdop, expected.mDilution.mVdop);
        EXPECT_EQ(since.mFix.mValid, before.mFix.mValid);
        EXPECT_EQ(since.mFix.mThreeD, before.mFix.mThreeD);
    }
}

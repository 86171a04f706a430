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
    } cases[] = {
        {"two", kGsv1, true, 8},
        {"second missing", kGsv1, false, 0},
        {"count 0", "GPGSV,0,0,08,04,40,083,46", true, 0},
        {"count 5 uses four", "GPGSV,5,1,30,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45",
         true, 8},
        {"count 20 uses four", "GPGSV,20,1,30,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45",
         true, 8},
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
        EXPECT_LE(epoch.mSatellites.mInView, 12) << c.name;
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

TEST(NmeaEpoch, InViewFromGsvIsAtMostTwelve) {
    tNmeaEpoch epoch;
    Put(&epoch, kRmc);
    Put(&epoch, "GPGSV,1,1,30,04,40,083,46");
    epoch.Parse();
    EXPECT_EQ(epoch.mSatellites.mInView, 12);
    EXPECT_EQ(epoch.mEntered, 1);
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
        {"4807.038", "N", "01131.000", "E", true},  {"4807.038", "S", "01131.000", "W", true},
        {"480", "N", "01131.000", "E", false},       // latitude too short
        {"4807.038", "N", "011", "E", false},        // longitude too short
        {"9007.038", "N", "01131.000", "E", false},  // latitude degrees above 89
        {"4807.038", "N", "18131.000", "E", false},  // longitude degrees above 180
        {"4861.000", "N", "01131.000", "E", false},  // minutes above 60
        {"4807.038", "X", "01131.000", "E", false}, {"4807.038", "N", "01131.000", "", false},
        {"0000.000", "N", "00000.000", "E", false},  // exactly 0, 0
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

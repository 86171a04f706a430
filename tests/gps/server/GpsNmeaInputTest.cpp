// NMEA sentences through the GPS server: storing, the epoch at RMC and the published fix.
#include <gtest/gtest.h>

#include <string>

#include "gps/GpsRig.h"
#include "../nmea/NmeaTestSentences.h"
#include "gps/nmea/NmeaSentence.h"

using gpstest::tGpsRig;
using nmeatest::kDeg;
using nmeatest::Sentence;

namespace {

void Send(tGpsRig& rig, const std::string& body, int16_t port = 0) {
    rig.server.Dispatch(*MakeRef<tGpsSentenceMessage>(NmeaString(Sentence(body)), port));
    rig.Drain();
}

const char* kGga = "GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const char* kRmc = "GPRMC,120000,A,4807.038,N,01131.000,E,000.0,084.4,100326,,";
const double kLat = (48 + 7.038 / 60) * kDeg;

}  // namespace

TEST(GpsNmeaInput, RmcEndsTheEpochAndStatusVPublishesTheOldPositionInvalid) {
    RunInTask([] {
        tGpsRig rig;
        Send(rig, kGga);
        EXPECT_TRUE(rig.fixes.empty());
        Send(rig, kRmc);
        ASSERT_EQ(rig.fixes.size(), 1u);
        EXPECT_EQ(rig.fixes[0].mValid, 1);
        EXPECT_EQ(rig.fixes[0].mPresent, 1);
        EXPECT_NEAR(rig.fixes[0].mPosition.mLatitude, kLat, 1e-12);
        EXPECT_TRUE(rig.server.IsReceiverPresent());
        gpstest::gNow += 1000;
        Send(rig, "GPGGA,120001,5000.000,N,01000.000,E,1,08,0.9,545.4,M,46.9,M,,");
        Send(rig, "GPRMC,120001,V,5000.000,N,01000.000,E,,,100326,,");
        ASSERT_EQ(rig.fixes.size(), 2u);
        EXPECT_EQ(rig.fixes[1].mValid, 0);
        EXPECT_NEAR(rig.fixes[1].mPosition.mLatitude, kLat, 1e-12);
    });
}

TEST(GpsNmeaInput, LongUpdatePeriodKeepsSentencesFifteenSeconds) {
    for (int32_t period : {1000, 2000}) {
        RunInTask([period] {
            tGpsRig rig;
            tGpsPowerSettings power;
            power.mValues[1] = period;
            rig.server.ApplyPowerSettings(power);
            Send(rig, kGga);
            gpstest::gNow += 10000;
            Send(rig, "GPRMC,120010,A,,,,,,,100326,,");
            // Without the GGA there is no position at all, and nothing is published.
            if (period > 1000) {
                ASSERT_EQ(rig.fixes.size(), 1u);
                EXPECT_EQ(rig.fixes[0].mValid, 1);
                EXPECT_NEAR(rig.fixes[0].mPosition.mLatitude, kLat, 1e-12);
            } else {
                EXPECT_TRUE(rig.fixes.empty());
                EXPECT_TRUE(rig.server.Nmea().Slot(kNmeaGga).mText.empty());
            }
        });
    }
}

TEST(GpsNmeaInput, FixSentencesFromPortOneNeedNmeaGpsInput) {
    RunInTask([] {
        tGpsRig rig;
        Send(rig, kGga, 1);
        Send(rig, kRmc, 1);
        EXPECT_TRUE(rig.fixes.empty());
        EXPECT_FALSE(rig.server.IsReceiverPresent());
    });
}

TEST(GpsNmeaInput, BadLinesAreDropped) {
    RunInTask([] {
        tGpsRig rig;
        rig.server.Dispatch(
            *MakeRef<tGpsSentenceMessage>(NmeaString("$GPRMC,120000,A,4807.038,N,01131.000,E,,,"
                                                     "100326,,*00\r\n"),
                                          0));
        std::string noLineEnd = Sentence(kRmc);
        noLineEnd.resize(noLineEnd.size() - 2);
        rig.server.Dispatch(*MakeRef<tGpsSentenceMessage>(NmeaString(noLineEnd), 0));
        rig.Drain();
        EXPECT_TRUE(rig.fixes.empty());
    });
}

// NMEA sentences through the GPS server: storing, the epoch at RMC and the published fix.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../nmea/NmeaTestSentences.h"
#include "gps/GpsRig.h"
#include "gps/nmea/NmeaSentence.h"

using gpstest::tGpsRig;
using nmeatest::kDeg;
using nmeatest::Sentence;

namespace {

// Wraps the body as a full sentence and drains the rig after dispatching it, so a test can look at
// the published fixes as soon as this returns.
void Send(tGpsRig& rig, const std::string& body, int16_t port = 0) {
    rig.server.Dispatch(*MakeRef<tGpsSentenceMessage>(NmeaString(Sentence(body)), port));
    rig.Drain();
}

// This and the RMC below give the same time and place, so together they make one consistent epoch.
// Both are bodies only; Send adds the framing.
const char* kGga = "GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const char* kRmc = "GPRMC,120000,A,4807.038,N,01131.000,E,000.0,084.4,100326,,";
const double kLat = (48 + 7.038 / 60) * kDeg;

}  // namespace

TEST(GpsNmeaInput, RmcEndsTheEpochAndStatusVPublishesTheOldPositionInvalid) {
    RunInTask([] {
        tGpsRig rig;
        Send(rig, kGga);
        // The GGA is only stored; nothing is published until the RMC arrives.
        EXPECT_TRUE(rig.fixes.empty());
        Send(rig, kRmc);
        ASSERT_EQ(rig.fixes.size(), 1u);
        EXPECT_EQ(rig.fixes[0].mValid, 1);
        EXPECT_EQ(rig.fixes[0].mPresent, 1);
        EXPECT_NEAR(rig.fixes[0].mPosition.mLatitude, kLat, 1e-12);
        EXPECT_TRUE(rig.server.IsReceiverPresent());
        gpstest::gNow += 1000;
        // This GGA claims a fix at 50 degrees north, but the RMC after it has status V. The epoch
        // is still published, marked invalid and with the latitude of the epoch before, so the new
        // position must not leak through.
        Send(rig, "GPGGA,120001,5000.000,N,01000.000,E,1,08,0.9,545.4,M,46.9,M,,");
        Send(rig, "GPRMC,120001,V,5000.000,N,01000.000,E,,,100326,,");
        ASSERT_EQ(rig.fixes.size(), 2u);
        EXPECT_EQ(rig.fixes[1].mValid, 0);
        EXPECT_NEAR(rig.fixes[1].mPosition.mLatitude, kLat, 1e-12);
    });
}

// The GGA is ten seconds old when the RMC comes. At a period of 1000 ms it has been dropped by
// then; at 2000 ms it is still held and used.
TEST(GpsNmeaInput, LongUpdatePeriodKeepsSentencesFifteenSeconds) {
    for (int32_t period : {1000, 2000}) {
        RunInTask([period] {
            tGpsRig rig;
            tGpsPowerSettings power;
            power.mValues[1] = period;
            rig.server.ApplyPowerSettings(power);
            Send(rig, kGga);
            gpstest::gNow += 10000;
            // The RMC is valid but has empty position fields, so the position can come only from
            // the stored GGA.
            Send(rig, "GPRMC,120010,A,,,,,,,100326,,");
            // Without the GGA there is no position at all, and nothing is published.
            if (period > 1000) {
                ASSERT_EQ(rig.fixes.size(), 1u);
                EXPECT_EQ(rig.fixes[0].mValid, 1);
                EXPECT_NEAR(rig.fixes[0].mPosition.mLatitude, kLat, 1e-12);
            } else {
                EXPECT_TRUE(rig.fixes.empty());
                // The old sentence must be gone from its slot, not merely passed over when the fix
                // is made.
                EXPECT_TRUE(rig.server.Nmea().Slot(kNmeaGga).mText.empty());
            }
        });
    }
}

// These are the sentences that give a valid fix on port 0. With the settings left at their
// defaults, port 1 gives neither a fix nor a sign that a receiver is present.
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
        // The sum of this sentence is 1A, so the 00 it carries is wrong. It comes in on port 0
        // with status A, which leaves the checksum as the reason for dropping it.
        rig.server.Dispatch(
            *MakeRef<tGpsSentenceMessage>(NmeaString("$GPRMC,120000,A,4807.038,N,01131.000,E,,,"
                                                     "100326,,*00\r\n"),
                                          0));
        // Here the checksum is right and only the closing CR LF is cut off; the line must be
        // dropped all the same.
        std::string noLineEnd = Sentence(kRmc);
        noLineEnd.resize(noLineEnd.size() - 2);
        rig.server.Dispatch(*MakeRef<tGpsSentenceMessage>(NmeaString(noLineEnd), 0));
        rig.Drain();
        EXPECT_TRUE(rig.fixes.empty());
    });
}

// Receivers whose sentence order or GSA rate differ from one GGA, GSA and RMC a second: the
// fix comes with the first epoch the receiver calls valid, in every epoch while it does.
TEST(GpsNmeaInput, FixComesWithTheFirstValidEpochWhateverTheOrderAndGsaRate) {
    // Each kind of sentence comes in a form with and one without a fix: GGA quality 0 or 1, GSA
    // mode 1 or 3, RMC status V or A. The cases below combine them in different orders.
    const std::string noFixGga = "GPGGA,%,4807.038,N,01131.000,E,0,00,,,M,,M,,";
    const std::string fixGga = "GPGGA,%,4807.038,N,01131.000,E,1,05,1.2,545.4,M,46.9,M,,";
    const std::string noFixGsa = "GPGSA,A,1,,,,,,,,,,,,,,,";
    const std::string fixGsa = "GPGSA,A,3,04,05,09,12,24,,,,,,,,2.5,1.2,2.1";
    const std::string voidRmc = "GPRMC,%,V,4807.038,N,01131.000,E,,,100326,,";
    const std::string validRmc = "GPRMC,%,A,4807.038,N,01131.000,E,000.0,084.4,100326,,";
    // Only published fixes are listed, so an epoch that publishes nothing has no entry: three
    // epochs whose first has no position yet give {1, 1}.
    struct tCase {
        const char* name;
        std::vector<std::vector<std::string>> epochs;  // "%" stands for the epoch's time
        // Of the fix each epoch publishes: none before the first position.
        std::vector<int> valid;
    } const cases[] = {
        {"GGA, GSA, RMC",
         {{noFixGga, noFixGsa, voidRmc}, {fixGga, fixGsa, validRmc}, {fixGga, fixGsa, validRmc}},
         {1, 1}},
        {"RMC, GGA, GSA",
         {{voidRmc, noFixGga, noFixGsa}, {validRmc, fixGga, fixGsa}, {validRmc, fixGga, fixGsa}},
         {1, 1}},
        {"RMC, GGA without a time while there is no fix, GSA",
         {{voidRmc, "GPGGA,,,,,,0,00,99.99,,,,,,", noFixGsa},
          {validRmc, fixGga, fixGsa},
          {validRmc, fixGga, fixGsa}},
         {1, 1}},
        {"RMC, GSA", {{voidRmc, noFixGsa}, {validRmc, fixGsa}, {validRmc, fixGsa}}, {1, 1}},
        {"GSA every five seconds",
         {{noFixGga, noFixGsa, voidRmc},
          {fixGga, validRmc},
          {fixGga, validRmc},
          {fixGga, validRmc},
          {fixGga, validRmc},
          {fixGga, fixGsa, validRmc},
          {fixGga, validRmc}},
         {1, 1, 1, 1, 1, 1}},
        {"the receiver loses the fix in the epoch its GSA says so",
         {{fixGga, fixGsa, validRmc}, {noFixGga, noFixGsa, validRmc}, {fixGga, validRmc}},
         {1, 0, 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunInTask([&] {
            // A new rig for each case keeps sentences stored by one order from completing an epoch
            // of the next.
            tGpsRig rig;
            int32_t second = 0;
            std::vector<int> valid;
            for (const std::vector<std::string>& epoch : c.epochs) {
                char time[16];
                // The counter gives 120000, 120001 and so on, so that all the timed sentences of
                // one epoch agree.
                std::snprintf(time, sizeof time, "1200%02d", static_cast<int>(second++));
                // The line is copied because the time is written into it, while the table stays
                // unchanged. Sentences without a "%", such as the GSA, go out as they are.
                for (std::string line : epoch) {
                    const size_t at = line.find('%');
                    if (at != std::string::npos) line.replace(at, 1, time);
                    // Which sentence completes an epoch depends on the order, so the count is
                    // compared around each one instead of after a fixed sentence.
                    const size_t fixesBefore = rig.fixes.size();
                    Send(rig, line);
                    if (rig.fixes.size() > fixesBefore) valid.push_back(rig.fixes.back().mValid);
                }
                // The clock moves only after the whole epoch, so its sentences all arrive at the
                // same moment.
                gpstest::gNow += 1000;
            }
            // In the last case the second epoch has RMC status A but GGA quality 0 and GSA mode 1,
            // and must be invalid. The third sends no GSA and must be valid again, so the earlier
            // "no fix" can't hold it back.
            EXPECT_EQ(valid, c.valid);
        });
    }
}

// Each fix carries the UTC time of the receiver's epoch it reports, so that what is sent on
// is stamped with the fix's own time; a fix without an epoch time of its own carries none.
TEST(GpsNmeaInput, FixCarriesTheTimeOfItsEpoch) {
    RunInTask([] {
        tGpsRig rig;
        tDateTime utc(0);
        utc.mYear = 2026;
        utc.mMonth = 3;
        utc.mDay = 10;
        utc.mHour = 11;
        utc.mMinute = 33;
        utc.mSecond = 2;
        // The sentences say 11:33:02.40 while this is 11:33:02, so the fraction is expected to be
        // dropped.
        const int32_t epoch = utc.ToSeconds();
        Send(rig, "GPGGA,113302.40,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
        Send(rig, "GPRMC,113302.40,A,4807.038,N,01131.000,E,000.0,084.4,100326,,");
        ASSERT_EQ(rig.fixes.size(), 1u);
        EXPECT_EQ(rig.fixes[0].mTime, epoch);
        gpstest::gNow += 1000;
        // Status V makes the fix invalid but doesn't take its time away: it is one second after
        // the first.
        Send(rig, "GPRMC,113303,V,4807.038,N,01131.000,E,,,100326,,");
        ASSERT_EQ(rig.fixes.size(), 2u);
        EXPECT_EQ(rig.fixes[1].mTime, epoch + 1);
        gpstest::gNow += 1000;
        // The time of day is there but the date is empty, and a full UTC time can't be made from
        // that. The fix is published without a time instead of borrowing the date of an earlier
        // epoch.
        Send(rig, "GPRMC,113304,A,4807.038,N,01131.000,E,000.0,084.4,,,");
        ASSERT_EQ(rig.fixes.size(), 3u);
        EXPECT_EQ(rig.fixes[2].mTime, tGpsFix::kNoTime);
        // A silent receiver's fix, and the simulator's, have no epoch.
        for (int32_t i = 0; i < 11; ++i) rig.Second();
        {
            // The current fix is read under the server's mutex. The block ends the lock before the
            // simulator settings are applied and the rig runs on.
            tMutexLock lock(rig.server.Mutex());
            EXPECT_EQ(rig.server.CurrentFix().mPresent, 0);
            EXPECT_EQ(rig.server.CurrentFix().mTime, tGpsFix::kNoTime);
        }
        tGpsSimulatorSettings simulator;
        simulator.mOn = true;
        simulator.mLatitude = 0.5;
        rig.server.ApplySimulatorSettings(simulator);
        rig.Second();
        // The fix must be known to come from the simulator first; otherwise the silent receiver's
        // fix, which has no time either, could satisfy the next check.
        ASSERT_EQ(rig.fixes.back().mSimulated, 1);
        EXPECT_EQ(rig.fixes.back().mTime, tGpsFix::kNoTime);
    });
}

// A receiver that sends no GSA counts its satellites in use in its GGA, and the satellite
// notice carries that count; once the receiver falls silent, or a binary receiver reports its
// channels, the channels are the count again.
TEST(GpsNmeaInput, ReceiversOwnCountLastsAsLongAsItsChannels) {
    // Each case is one way for the receiver's own count to end; the steps before and the checks
    // after are shared.
    struct tCase {
        const char* name;
        std::function<void(tGpsRig&)> then;
    } const cases[] = {
        {"the receiver falls silent",
         [](tGpsRig& rig) {
             for (int32_t i = 0; i < 11; ++i) rig.Second();
         }},
        {"a binary receiver reports its channels",
         [](tGpsRig& rig) {
             // The message is all zeros, so no channel in it is in use and the count made from the
             // channels is 0.
             rig.server.Dispatch(*MakeRef<tGpsBinaryMessage>(tReceiverMessage::Zeros(1002, 45)));
             rig.Drain();
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunInTask([&] {
            tGpsRig rig;
            // Field 08 of this GGA is the count expected below. No GSA is sent, so nothing else
            // lists the satellites in use.
            Send(rig, kGga);
            Send(rig, kRmc);
            {
                tMutexLock lock(rig.server.Mutex());
                EXPECT_EQ(rig.server.Satellites().mUsedCount, 8);
            }
            c.then(rig);
            ASSERT_FALSE(rig.trace.empty());
            // The last notice must carry the count from the channels, 0, and not the 8 left over
            // from the GGA.
            EXPECT_EQ(rig.trace.back(), "satellites 0");
            tMutexLock lock(rig.server.Mutex());
            // The stored number gives way to the marker for counting by channels, so the 8 can't
            // come back in a later notice.
            EXPECT_EQ(rig.server.Satellites().mUsedCount, tGpsSatelliteData::kCountedByChannels);
        });
    }
}

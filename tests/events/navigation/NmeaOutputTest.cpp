// The navigation monitor's NMEA output round: the sentences themselves are built by the GPS
// subsystem (tests/gps/nmea); here the monitor hands on its kept values.
#include <gtest/gtest.h>

#include "NavigationFake.h"
#include "events/navigation/NavigationMonitor.h"

using namespace navtest;

namespace {

TEST(NmeaOutput, MonitorHandsOnItsKeptValuesWithTheFlags) {
    RunInTask([] {
        tFakeLinks links;
        tNavigationMonitor monitor;
        monitor.SendNmeaOutput(0);
        EXPECT_TRUE(links.mNmeaRounds.empty());
        monitor.mValues.mPosition = At(49.274167, -123.185333);
        monitor.mValues.mValid = 1;
        monitor.mSatellites.mInView = 5;
        monitor.SendNmeaOutput(0x41);
        ASSERT_EQ(links.mNmeaRounds.size(), 1u);
        const auto& round = links.mNmeaRounds[0];
        EXPECT_EQ(round.flags, 0x41);
        EXPECT_EQ(round.in.mValues.mPosition.mLatitude, At(49.274167, 0).mLatitude);
        EXPECT_EQ(round.in.mValues.mValid, 1);
        EXPECT_EQ(round.in.mSatellites.mInView, 5);
        EXPECT_EQ(round.in.mRoutePosition, -1);
    });
}

// The sentences carry the time of the fix they report: the receiver's epoch, not the clock's
// second at which the round goes out; a fix without an epoch time (the simulator's) goes out
// with the clock's time.
TEST(NmeaOutput, RoundCarriesTheFixsOwnTime) {
    RunInTask([] {
        tFakeLinks links;
        tNavigationMonitor monitor;
        monitor.mUtcTime = tDateTime(800000003);
        struct tCase {
            int32_t fixTime;
            int32_t sent;
        } const cases[] = {{800000002, 800000002}, {-1, 800000003}};
        for (const tCase& c : cases) {
            monitor.mValues.mFixTime = c.fixTime;
            monitor.SendNmeaOutput(0x04);
            ASSERT_FALSE(links.mNmeaRounds.empty());
            EXPECT_EQ(links.mNmeaRounds.back().in.mUtc.ToSeconds(), c.sent) << c.fixTime;
        }
    });
}

}  // namespace

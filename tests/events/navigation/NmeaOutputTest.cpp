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

}  // namespace

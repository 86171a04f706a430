// The event side of marking: the map cursor and the navigation fix read together.
#include <gtest/gtest.h>

#include "base/geo/MercatorPoint.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/MarkingLinksEvents.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"

namespace {

class MarkingLinksEventsTest : public testing::Test {
protected:
    void TearDown() override { Set(0, 0, 0, tNavigationValues()); }
    void Set(uint8_t cursorFlag, int32_t northing, int32_t easting,
             const tNavigationValues& values) {
        tMutexLock generatorLock(EventGenerator().Mutex());
        tMutexLock monitorLock(NavigationMonitor().Mutex());
        EventGenerator().mMapCursorFlag = cursorFlag;
        EventGenerator().mMapCursor[0] = northing;
        EventGenerator().mMapCursor[1] = easting;
        NavigationMonitor().mValues = values;
    }
    tMarkingLinksEvents mLinks;
};

TEST_F(MarkingLinksEventsTest, TheCursorWinsOverTheFixAndHasNoAltitude) {
    tNavigationValues values;
    values.mValid = 1;
    values.mPosition = tPosition(0.8, -0.1);
    values.mAltitude = 123.6;
    const tMercatorPoint fix(values.mPosition);

    Set(0, 0, 0, values);
    tMarkingPosition position = mLinks.ReadPosition();
    EXPECT_TRUE(position.HavePosition());
    EXPECT_FALSE(position.FromCursor());
    EXPECT_EQ(position.X(), fix.mX);
    EXPECT_EQ(position.Y(), fix.mY);
    EXPECT_EQ(position.Altitude(), 124);

    values.mValid = 0;
    Set(1, 1000, 2000, values);
    position = mLinks.ReadPosition();
    EXPECT_TRUE(position.HavePosition());
    EXPECT_TRUE(position.FromCursor());
    EXPECT_EQ(position.X(), 2000);
    EXPECT_EQ(position.Y(), 1000);
    EXPECT_EQ(position.Altitude(), 0);
    // The fix is still reported for the icon position and Man Overboard.
    EXPECT_FALSE(position.fixValid);
    EXPECT_EQ(position.fixX, fix.mX);

    Set(0, 1000, 2000, values);
    EXPECT_FALSE(mLinks.ReadPosition().HavePosition());
}

}  // namespace

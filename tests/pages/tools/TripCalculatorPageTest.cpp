// The Trip Calculator page: the threshold in the user's speed unit, stored in knots; the five
// read-out lines; the reset that keeps the distance total; the trip switch.
#include <gtest/gtest.h>

#include <vector>

#include "ToolsPageFixture.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationFake.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "graphics/controls/TextView.h"
#include "pages/tools/TripCalculatorPage.h"

using namespace toolstest;

namespace {

using P = tTripCalculatorPage;

// Puts speeds and trip totals straight into the navigation monitor and reads the page's text back
// in the user's unit. The monitor and the settings hold knots and nautical miles; conversion
// happens only between them and the page. UseUnit has to come before Open in these tests, so that
// the page comes up in that unit. Lines refreshes the statistics itself, so a test can change the
// monitor under an open page and read again.
class TripCalculatorPageTest : public tToolsPageTest {
protected:
    void UseUnit(int32_t unit) {
        const tMailboxAddress client = kNoMailbox;
        // All the unit choices are loaded first and only entry 0 is replaced, so the others are
        // written back as they were. Entry 0 governs speed and distance together: 0 is mph, 1
        // knots, 2 kph.
        int32_t units[kUnitChoices] = {};
        LoadUnitsSettings(&client, units);
        units[0] = unit;
        SaveUnitsSettings(&client, units);
    }
    tTripCalculatorPage& Page() { return static_cast<tTripCalculatorPage&>(*mPage); }
    int32_t ThresholdShown() {
        auto* entry = dynamic_cast<tNumberEntryControl*>(mPage->ControlAt(P::kThreshold));
        // -1 stands for a missing or different control, so the comparison fails instead of a null
        // pointer being used.
        return entry ? entry->GetIntValue() : -1;
    }
    std::vector<std::string> Lines() {
        // Refills the view from the monitor now, with no need for a time event or a paint.
        Page().ShowStatistics();
        std::vector<std::string> lines;
        auto* view = dynamic_cast<tTextView*>(mPage->ControlAt(P::kStatistics));
        if (!view) return lines;
        for (const tTextViewItem& item : view->mItems) lines.push_back(Text(item.text));
        return lines;
    }
    static void SetMonitor(double speed, const tTripComputer& trip) {
        // One lock covers the speed and the trip, so a reader that takes it can't pair the new
        // speed with the old trip.
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mValues.mValid = 1;
        NavigationMonitor().mValues.mSpeed = speed;
        NavigationMonitor().mTrip = trip;
        NavigationMonitor().mFixLostCountdown = 1000;
    }
};

TEST_F(TripCalculatorPageTest, TheThresholdIsEnteredInTheUsersUnitAndStoredInKnots) {
    // The knots are what 10 of each unit comes to: 10 * 1.609344 / 1.852 = 8.6898 for mph and 10 /
    // 1.852 = 5.3996 for kph.
    struct {
        int32_t unit;
        double knots;
        const char* label;
    } const cases[] = {
        {0, 8.68976241900648, "mph"},
        {1, 10.0, "kn"},
        {2, 5.39956803, "kph"},
    };
    for (const auto& c : cases) {
        UseUnit(c.unit);
        Open<P>();
        EXPECT_EQ(Text(mPage->ControlAt(P::kUnit)->mCaption), c.label);
        Type(P::kThreshold, "0010");
        tTripCalculatorSettings stored;
        tEventGeneratorClient().LoadTripCalculator(&stored);
        // The kph figure in the table has eight decimals and is about 5e-9 below the exact
        // quotient, which this tolerance still lets through.
        EXPECT_NEAR(stored.speedThreshold, c.knots, 1e-8) << c.label;
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            EXPECT_NEAR(NavigationMonitor().mTrip.mThreshold, c.knots, 1e-8) << c.label;
        }
        // A fresh page turns the stored knots back into the user's unit. The round trip has to end
        // at 10, not at a 9 left by a tiny rounding loss.
        Open<P>();
        EXPECT_EQ(ThresholdShown(), 10) << c.label;
    }
}

TEST_F(TripCalculatorPageTest, TheCheckBoxSwitchesTheTripAtOnce) {
    Open<P>();
    auto* active = dynamic_cast<tCheckBoxControl*>(mPage->ControlAt(P::kActive));
    ASSERT_TRUE(active);
    // This test saved no record, so the checked box is the default and the ENTER below switches
    // the trip off.
    EXPECT_TRUE(active->mChecked);
    Keys({kEventEnter});
    tTripCalculatorSettings stored;
    tEventGeneratorClient().LoadTripCalculator(&stored);
    EXPECT_FALSE(stored.on);
    tMutexLock lock(NavigationMonitor().Mutex());
    EXPECT_EQ(NavigationMonitor().mTrip.mOn, 0);
}

TEST_F(TripCalculatorPageTest, FiveLinesInTheUsersUnits) {
    tTripComputer trip;
    // More than a day: the hours must run on to 26 instead of wrapping at 24.
    trip.mMovingTime = 26 * 3600 + 3 * 60 + 4;
    trip.mTripDistance = 12.5;
    trip.mMaximumSpeed = 20.0;
    trip.mAverageSpeed = 8.25;
    SetMonitor(6.5, trip);
    // Unit 2 multiplies by 1.852, so 6.5 knots read 12.04 kph and 12.5 nautical miles read 23.15
    // km. The time line is the same in both units.
    struct {
        int32_t unit;
        std::vector<std::string> lines;
    } const cases[] = {
        {1,
         {"Speed: 6.50 kn", "Avg: 8.25 kn", "Max: 20.00 kn", "Dist: 12.50 nm",
          "Trip Time: 26:03:04"}},
        {2,
         {"Speed: 12.04 kph", "Avg: 15.28 kph", "Max: 37.04 kph", "Dist: 23.15 km",
          "Trip Time: 26:03:04"}},
    };
    for (const auto& c : cases) {
        UseUnit(c.unit);
        Open<P>();
        EXPECT_EQ(Lines(), c.lines) << c.unit;
    }
}

TEST_F(TripCalculatorPageTest, LargeValuesAreShortenedToTheFourDigitField) {
    // Decimals give way as the number grows: two for 1.234, one for 123.456, rounded to 123.5, and
    // none for 4321. A value too big for four digits is shown as 9999.
    struct {
        double knots;
        const char* speed;
    } const cases[] = {
        {1.234, "Speed: 1.23 kn"},
        {123.456, "Speed: 123.5 kn"},
        {4321.0, "Speed: 4321 kn"},
        {123456.0, "Speed: 9999 kn"},
    };
    UseUnit(1);
    Open<P>();
    for (const auto& c : cases) {
        SetMonitor(c.knots, tTripComputer());
        EXPECT_EQ(Lines().at(0), c.speed);
    }
}

TEST_F(TripCalculatorPageTest, BelowTheThresholdNothingCountsButTheSpeedShows) {
    navtest::tFakeLinks links;
    UseUnit(1);
    tEventGeneratorClient().SaveTripCalculator({true, 10.0});
    Open<P>();
    struct {
        double knots;
        const char* speed;
        const char* time;
    } const cases[] = {
        {3.0, "Speed: 3.00 kn", "Trip Time: 0:00:00"},
        {12.0, "Speed: 12.00 kn", "Trip Time: 0:00:30"},
    };
    for (const auto& c : cases) {
        SetMonitor(c.knots, tTripComputer());
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            // SetMonitor has just replaced the whole trip, threshold included, so the switch and
            // the threshold of 10 knots are applied again.
            NavigationMonitor().mTrip.Apply(true, 10.0);
        }
        // Thirty fixes one second apart: at 3 knots no second counts as moving time, at 12 knots
        // all thirty do.
        for (int32_t second = 1; second <= 30; ++second) {
            const tDateTime time(7200 + second);
            NavigationMonitor().OnGpsTime(time, time);
        }
        const std::vector<std::string> lines = Lines();
        EXPECT_EQ(lines.at(0), c.speed);
        EXPECT_EQ(lines.at(4), c.time);
    }
}

TEST_F(TripCalculatorPageTest, ResetKeepsTheDistanceTotal) {
    tTripComputer trip;
    trip.mMovingTime = 500;
    trip.mDistanceTotal = 321.5;
    trip.mTripDistance = 12.0;
    trip.mMaximumSpeed = 30.0;
    trip.mSamples = 40;
    trip.mAverageSpeed = 9.0;
    SetMonitor(5.0, trip);
    Open<P>();
    Keys({kEventUp, kEventEnter});  // up from the check box wraps to "Reset Trip"
    tTripData stored;
    // A value that the reset can't produce, so a load that left the struct untouched would fail
    // below.
    stored.distanceTotal = -1.0;
    tEventGeneratorClient().LoadTripData(&stored);
    EXPECT_EQ(stored.movingTime, 0);
    EXPECT_DOUBLE_EQ(stored.distanceTotal, 321.5);
    EXPECT_DOUBLE_EQ(stored.tripDistance, 0.0);
    EXPECT_DOUBLE_EQ(stored.maximumSpeed, 0.0);
    EXPECT_EQ(stored.speedSamples, 0);
    EXPECT_DOUBLE_EQ(stored.averageSpeed, 0.0);
    tMutexLock lock(NavigationMonitor().Mutex());
    // The reset has to reach the live trip as well as the saved one, and the distance total has to
    // survive in both.
    EXPECT_DOUBLE_EQ(NavigationMonitor().mTrip.mDistanceTotal, 321.5);
    EXPECT_EQ(NavigationMonitor().mTrip.mMovingTime, 0);
}

}  // namespace

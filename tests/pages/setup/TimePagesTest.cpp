// The time pages: the first opening's zone from the longitude, the date check on leaving, the
// rule chosen for a unit without one, the Daylight Saving page's choice and its texts.
#include <gtest/gtest.h>

#include <numbers>

#include "SetupPageFixture.h"
#include "graphics/controls/DropDownControl.h"
#include "pages/setup/DaylightSavingPage.h"
#include "pages/setup/TimeSettingsPage.h"

using namespace setuptest;

namespace {

// The first tests call the zone, region and rule-text functions directly, and the rest open the
// time pages on the fixture. The time page has two sources: the GPS time and position in the
// navigation monitor, and the unit clock in the fake services, whose userSet flag decides whether
// an opening counts as the first. The stored rule choice is a row of kDstPresets, or -2 for off
// and -1 for a manual rule. The Daylight Saving page lists the same rules one row lower, below
// "DST Off", so choice 9 is row 10 there. List selections count from 0: month 1 is February.
constexpr double kDegree = std::numbers::pi / 180.0;

tDateTime Utc(int16_t year, int16_t month, int16_t day, int16_t hour) {
    tDateTime time;
    time.mYear = year;
    time.mMonth = month;
    time.mDay = day;
    time.mHour = hour;
    return time;
}

TEST(TimeSettingsZoneTest, WholeHoursFromTheLongitude) {
    // A zone is 15 degrees wide and centred on its meridian, so the step comes at 7.5 degrees: 7.4
    // gives 0 and 7.6 gives 3600 seconds. 22.6 / 15 is about 1.51, which rounds to 2 hours, or
    // 7200. Western longitudes mirror this with a minus sign.
    const std::pair<double, int32_t> cases[] = {
        {7.4, 0}, {7.6, 3600},  {-7.6, -3600},  {-7.4, 0},
        {0.0, 0}, {22.6, 7200}, {179.9, 43200}, {-179.9, -43200},
    };
    for (const auto& [degrees, offset] : cases)
        EXPECT_EQ(ZoneOffsetOfLongitude(degrees * kDegree), offset) << degrees;
}

TEST(TimeSettingsZoneTest, RegionsGiveTheirRules) {
    struct tCase {
        double latitude, longitude;
        int32_t choice;
    };
    // A place in no region gets -2, as Honolulu and the point at 0, 0 do. Ottawa falls through to
    // the same rule as New York.
    const tCase cases[] = {
        {-42.0, 147.0, 6},   // Tasmania, before the rest of Australia
        {-33.9, 151.2, 5},   // Sydney
        {64.2, -51.7, 14},   // Nuuk
        {45.4, -75.7, 0},    // Ottawa lies south of the Canada box
        {51.5, -0.1, 2},     // London
        {48.9, 2.35, 1},     // Paris
        {21.3, -157.9, -2},  // Honolulu
        {40.7, -74.0, 0},    // New York
        {-41.3, 174.8, 20},  // Wellington
        {-18.1, 178.4, 12},  // Suva
        {0.0, 0.0, -2},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(RegionRuleChoice(tPosition(c.latitude * kDegree, c.longitude * kDegree)),
                  c.choice)
            << c.latitude << " " << c.longitude;
}

TEST(DaylightSavingTextTest, RulesAreWrittenOut) {
    struct tCase {
        int row;
        const char* begins;
        const char* ends;
    };
    // The rows cover the different wordings: a fixed date, the first or last weekday of a month, a
    // numbered weekday such as the second Saturday, and a weekday on or after a given day.
    const tCase cases[] = {
        {0, "Begins the first Sunday in April at 2 AM", "Ends the last Sunday in October at 2 AM"},
        {9, "Begins April 1st at 2 AM", "Ends the last Sunday in October at 2 AM"},
        {11, "Begins the first Sunday in September on or after the 8th at 2 AM",
         "Ends the first Sunday in April on or after the 6th at 2 AM"},
        {21, "Begins the first Friday in April on or after the 15th at 2 AM",
         "Ends the first Friday in October on or after the 15th at 2 AM"},
        {8, "Begins the second Saturday in October at 0 AM",
         "Ends the second Saturday in March at 0 AM"},
    };
    for (const tCase& c : cases) {
        const tDstRule& rule = kDstPresets[c.row].mRule;
        // Both ends of a rule share its single hour, and the flag selects between "Begins" and
        // "Ends".
        EXPECT_EQ(Text(DstTransitionText(rule.mStart, rule.mHour, true, 0)), c.begins);
        EXPECT_EQ(Text(DstTransitionText(rule.mEnd, rule.mHour, false, 0)), c.ends);
    }
}

TEST(DaylightSavingTextTest, DaySuffixes) {
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 31 go back to the
    // usual endings.
    const std::pair<int16_t, const char*> cases[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
        {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {31, "31st"},
    };
    for (const auto& [day, text] : cases) {
        // A rule for a plain calendar date: the day is the third value, and the month, 5, is
        // written as May.
        tDstTransitionRule date{6, 0, day, 5};
        EXPECT_EQ(Text(DstTransitionText(date, 2, true, 0)),
                  std::string("Begins May ") + text + " at 2 AM");
    }
}

class TimePagesTest : public tSetupPageTest {
protected:
    // Time and position are written under one lock, so that a reader holding it sees a matching
    // pair. The latitude stays at 46 degrees, as the tests vary only the longitude.
    void SetGpsTime(const tDateTime& utc, double longitude) {
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mUtcTime = utc;
        NavigationMonitor().mValues.mPosition = tPosition(46.0 * kDegree, longitude * kDegree);
    }
    tRefPtr<tWindow> OpenTime() {
        tRefPtr<tWindow> page = tTimeSettingsPage::Make(Args(tTimeSettingsPage::kKey));
        Open(page);
        return page;
    }
    static tDropDownControl& DropDown(const tRefPtr<tWindow>& page, int16_t slot) {
        return *dynamic_cast<tDropDownControl*>(page->mControls[slot].get());
    }
    void StoreZone(int32_t choice) {
        // The rule is that of preset 3 whatever the choice, so tests using this helper should rely
        // on the choice and not on the rule.
        SaveTimeZone(&mOwner, tTimeZoneSettings{choice, kDstPresets[3].mRule});
    }
    int32_t StoredChoice() {
        // 99 is a choice that none of these tests stores, so it cannot pass for a result.
        int32_t choice = 99;
        tDstRule rule;
        LoadTimeZone(&mOwner, &choice, &rule);
        return choice;
    }
};

TEST_F(TimePagesTest, TheFirstOpeningSetsTheClockFromTheLongitude) {
    // The clock is the GPS hour plus the zone of the longitude: 10 h UTC becomes 10, 11 and 9.
    const std::pair<double, int16_t> cases[] = {{7.4, 10}, {7.6, 11}, {-7.6, 9}};
    for (const auto& [longitude, hour] : cases) {
        // The fake raises this flag when the page sets the clock, so without the reset the second
        // pass would no longer be a first opening.
        mServices.userSet = false;
        mServices.clockSets.clear();
        SetGpsTime(Utc(2010, 6, 1, 10), longitude);
        // With daylight saving off, the June date adds no hour and the zone offset shows by
        // itself.
        StoreZone(-2);
        tRefPtr<tWindow> page = OpenTime();
        ASSERT_EQ(mServices.clockSets.size(), 1u) << longitude;
        EXPECT_EQ(mServices.clockSets[0].mHour, hour) << longitude;
        EXPECT_EQ(static_cast<tTimeSettingsPage&>(*page).Date().mHour, hour);
        mGroupManager->Take();
    }
}

TEST_F(TimePagesTest, WithoutARealGpsDateThePageClosesAtOnce) {
    // The last day of 2002 is not accepted as a GPS date. The clock has not been set by the user
    // either, so the page has no time to show.
    SetGpsTime(Utc(2002, 12, 31, 10), 0.0);
    tRefPtr<tWindow> page = OpenTime();
    EXPECT_TRUE(mServices.clockSets.empty());
    EXPECT_NE(mGroupManager->Take().find("close 1/2013"), std::string::npos);
}

TEST_F(TimePagesTest, AnImpossibleDateKeepsThePageOpen) {
    mServices.userSet = true;
    mServices.clock = Utc(2012, 1, 31, 8);
    StoreZone(1);
    tRefPtr<tWindow> page = OpenTime();
    mGroupManager->Take();
    {
        tWindowLock lock(page->Mutex());
        // The clock starts on 31 January, so this makes it 31 February, which Close must refuse
        // with a message box.
        DropDown(page, tTimeSettingsPage::kMonth).SetSelection(1);  // February
        page->OnControlChanged(tTimeSettingsPage::kMonth);
        page->Close();
    }
    std::string commands = mGroupManager->Take();
    EXPECT_EQ(commands.find("close 1/2013"), std::string::npos) << commands;
    EXPECT_NE(commands.find("push 1/2 "), std::string::npos) << commands;
    {
        tWindowLock lock(page->Mutex());
        page->OnMessageBoxAnswer(1);  // "Change"
    }
    EXPECT_EQ(mGroupManager->Take().find("close"), std::string::npos);
    EXPECT_EQ(DropDown(page, tTimeSettingsPage::kMonth).GetSelection(), 1);
    // The choices are left as they were for the user to correct: row 30 is still the 31st.
    EXPECT_EQ(DropDown(page, tTimeSettingsPage::kDay).GetSelection(), 30);
    EXPECT_TRUE(mServices.clockSets.empty());
    // A valid day then sets the clock on leaving.
    {
        tWindowLock lock(page->Mutex());
        // Row 28 is the 29th, a valid day in February because 2012 is a leap year.
        DropDown(page, tTimeSettingsPage::kDay).SetSelection(28);
        page->Close();
    }
    ASSERT_EQ(mServices.clockSets.size(), 1u);
    EXPECT_EQ(mServices.clockSets[0].mMonth, 2);
    EXPECT_EQ(mServices.clockSets[0].mDay, 29);
}

TEST_F(TimePagesTest, CancelOfTheDateBoxClosesWithoutSettingTheClock) {
    mServices.userSet = true;
    mServices.clock = Utc(2013, 4, 30, 8);
    StoreZone(1);
    tRefPtr<tWindow> page = OpenTime();
    {
        tWindowLock lock(page->Mutex());
        // From 30 April this gives 30 February. Answer 2 must then close the page without setting
        // the clock, where answer 1 would keep it open.
        DropDown(page, tTimeSettingsPage::kMonth).SetSelection(1);
        page->OnControlChanged(tTimeSettingsPage::kMonth);
        page->Close();
        page->OnMessageBoxAnswer(2);
    }
    EXPECT_NE(mGroupManager->Take().find("close 1/2013"), std::string::npos);
    EXPECT_TRUE(mServices.clockSets.empty());
}

TEST_F(TimePagesTest, AMissingZoneRecordTakesTheRuleOfTheRegion) {
    mServices.userSet = true;
    mServices.clock = Utc(2012, 1, 5, 8);
    // No zone is stored in this test and the base SetUp deleted the record, so the rule has to
    // come from this position in Tasmania.
    SetFix(tPosition(-42.0 * kDegree, 147.0 * kDegree));
    tRefPtr<tWindow> page = OpenTime();
    EXPECT_EQ(static_cast<tTimeSettingsPage&>(*page).RuleChoice(), 6);
    EXPECT_EQ(Text(static_cast<tTimeSettingsPage&>(*page).Status()), "Australia - Tasmania");
    // Stored by the opening alone, as the page is never closed here.
    EXPECT_EQ(StoredChoice(), 6);
}

// The country of the rule is named in the page's language.
TEST_F(TimePagesTest, TheRulesCountryIsNamedInThePagesLanguage) {
    struct tCase {
        int32_t language;
        const char* country;
    };
    // The German name is split into two literals because a hex escape takes in all the hex digits
    // that follow it, and the "b" of the second half is one.
    const tCase cases[] = {{0, "United Kingdom"},
                           {2, "Gro\xDF" "britannien"},
                           {1, "Royaume-Uni"},
                           // Russian in its glyph set's code page.
                           {7, "\xC2\xE5\xEB\xE8\xEA\xEE\xE1\xF0\xE8\xF2\xE0\xED\xE8\xFF"}};
    for (const tCase& c : cases) {
        mServices.userSet = true;
        mServices.clock = Utc(2012, 1, 5, 8);
        StoreZone(2);
        tWindowArgs args = Args(tTimeSettingsPage::kKey);
        // The language belongs to the arguments, so it has to be set before the page is made.
        args.language = c.language;
        tRefPtr<tWindow> page = tTimeSettingsPage::Make(args);
        Open(page);
        EXPECT_EQ(Text(static_cast<tTimeSettingsPage&>(*page).Status()), c.country) << c.language;
        mGroupManager->Take();
    }
}

TEST_F(TimePagesTest, TheYearListEndsAt2064) {
    // The list holds the 65 years from 2000 to 2064, so 2012 is row 12 and 2064 the last row, 64.
    // 2065 lies beyond the end and selects row 0.
    const std::pair<int16_t, int16_t> cases[] = {{2012, 12}, {2064, 64}, {2065, 0}};
    for (const auto& [year, selection] : cases) {
        mServices.userSet = true;
        mServices.clock = Utc(year, 3, 1, 8);
        StoreZone(1);
        tRefPtr<tWindow> page = OpenTime();
        EXPECT_EQ(DropDown(page, tTimeSettingsPage::kYear).mPopup.mCount, 65);
        EXPECT_EQ(DropDown(page, tTimeSettingsPage::kYear).GetSelection(), selection) << year;
        mGroupManager->Take();
    }
}

TEST_F(TimePagesTest, AManualRuleShowsAsManualAndDstOffAndIsStoredAsOff) {
    mServices.userSet = true;
    mServices.clock = Utc(2012, 1, 5, 8);
    StoreZone(-1);
    tRefPtr<tWindow> page = OpenTime();
    EXPECT_EQ(Text(static_cast<tTimeSettingsPage&>(*page).Status()), "manual configuration");
    tRefPtr<tWindow> dst = MakeRef<tDaylightSavingPage>(page);
    Open(dst);
    // The list has no row for a manual rule, so -1 is shown as row 0. Closing writes back what
    // that row means, -2, even though nothing was changed.
    EXPECT_EQ(DropDown(dst, tDaylightSavingPage::kCountry).GetSelection(), 0);
    EXPECT_EQ(Text(DropDown(dst, tDaylightSavingPage::kCountry).GetSelectedText()), "DST Off");
    EXPECT_FALSE(dst->mControls[tDaylightSavingPage::kBegins]->mVisible);
    {
        tWindowLock lock(dst->Mutex());
        dst->Close();
    }
    EXPECT_EQ(StoredChoice(), -2);
}

TEST_F(TimePagesTest, TheDaylightSavingPageStoresTheChosenCountry) {
    // The parent is only made and not opened, since opening it would store a rule for the region
    // and this test needs the record to be missing.
    tRefPtr<tWindow> parent = tTimeSettingsPage::Make(Args(tTimeSettingsPage::kKey));
    tRefPtr<tWindow> dst = MakeRef<tDaylightSavingPage>(parent);
    Open(dst);
    // No record: the United States.
    EXPECT_EQ(DropDown(dst, tDaylightSavingPage::kCountry).GetSelection(), 1);
    auto& page = static_cast<tDaylightSavingPage&>(*dst);
    EXPECT_EQ(Text(page.BeginsText()), "Begins the first Sunday in April at 2 AM");
    {
        tWindowLock lock(dst->Mutex());
        // Row 10 is preset 9, because row 0 is taken by "DST Off".
        DropDown(dst, tDaylightSavingPage::kCountry).SetSelection(10);  // Cuba
        dst->OnControlChanged(tDaylightSavingPage::kCountry);
    }
    EXPECT_EQ(Text(page.BeginsText()), "Begins April 1st at 2 AM");
    EXPECT_TRUE(dst->mControls[tDaylightSavingPage::kBegins]->mVisible);
    {
        tWindowLock lock(dst->Mutex());
        dst->Close();
    }
    int32_t choice = 0;
    tDstRule rule;
    // The record carries the choice and the full rule, and both must belong to the same preset.
    ASSERT_TRUE(LoadTimeZone(&mOwner, &choice, &rule));
    EXPECT_EQ(choice, 9);
    EXPECT_EQ(rule, kDstPresets[9].mRule);
}

}  // namespace

// The Alarm Clock page: its record shown in both time formats, edits saved and applied at
// once, the invalid-time box and its two answers, the ticking local time and the commit on
// close.
#include <gtest/gtest.h>

#include "ToolsPageFixture.h"
#include "events/generator/EventGeneratorClient.h"
#include "graphics/controls/CheckBoxControl.h"
#include "pages/tools/AlarmClockPage.h"
#include "storage/store/DataStore.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace toolstest;

namespace {

using P = tAlarmClockPage;

// Follows the alarm record between the settings, the page and the navigation monitor. Use stores a
// time format and a record and has to run before Open, so that the page comes up with them. The
// tests then edit through Type and Keys, read the saved record back through the event generator
// client, and read the live copy in the monitor's mTimers under the monitor's mutex.
class AlarmClockPageTest : public tToolsPageTest {
protected:
    void Use(int32_t timeFormat, const tAlarmClockSettings& record) {
        const tMailboxAddress client = kNoMailbox;
        SaveDateTimeFormats(&client, {timeFormat, 0});
        tEventGeneratorClient().SaveAlarmClock(record);
    }
    // Usable only after Open<P>, which fills mPage. The static_cast checks nothing, so the open
    // page has to be the Alarm Clock page.
    tAlarmClockPage& Page() { return static_cast<tAlarmClockPage&>(*mPage); }
    void SetLocalTime(int16_t hour, int16_t minute, int16_t second) {
        // One lock covers the three fields, so a reader that takes the same lock can't see the new
        // hour with the old minute.
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mLocalTime.mHour = hour;
        NavigationMonitor().mLocalTime.mMinute = minute;
        NavigationMonitor().mLocalTime.mSecond = second;
    }
};

TEST_F(AlarmClockPageTest, ShowsTheRecordInTheUsersTimeFormat) {
    // The record's braces run on, second, minute, hour: {true, 9, 5, 7} is 7:05:09 with the alarm
    // on. Format 0 shows 24 hours; format 1 shows 12, so hour 0 reads 12 AM and hour 13 reads 1
    // PM. A one-digit hour is padded with a space.
    struct {
        int32_t format;
        tAlarmClockSettings record;
        bool checked;
        const char* text;
    } const cases[] = {
        {0, {true, 9, 5, 7}, true, " 7:05:09"},
        {0, {false, 0, 30, 23}, false, "23:30:00"},
        {1, {true, 0, 0, 0}, true, "12:00:00 AM"},
        {1, {false, 59, 45, 13}, false, " 1:45:59 PM"},
    };
    for (const auto& c : cases) {
        Use(c.format, c.record);
        Open<P>();
        auto* on = dynamic_cast<tCheckBoxControl*>(mPage->ControlAt(P::kOn));
        ASSERT_TRUE(on);
        EXPECT_EQ(on->mChecked, c.checked) << c.text;
        EXPECT_EQ(EntryText(P::kAlarmTime), c.text);
        EXPECT_EQ(Page().TimeFormat(), c.format);
    }
}

TEST_F(AlarmClockPageTest, AValidTimeIsSavedAndAppliedAtOnce) {
    // Text is typed in the user's format but stored in 24-hour form: 12:05:00 AM becomes hour 0
    // and 07:00:00 PM becomes hour 19.
    struct {
        int32_t format;
        const char* typed;
        int16_t hour, minute, second;
    } const cases[] = {
        {0, "06:15:30", 6, 15, 30},
        {0, "23:59:59", 23, 59, 59},
        {1, "12:05:00 AM", 0, 5, 0},
        {1, "07:00:00 PM", 19, 0, 0},
    };
    for (const auto& c : cases) {
        // The alarm starts switched on at midnight, so the edit has to change the time and leave
        // the switch alone.
        Use(c.format, {true, 0, 0, 0});
        Open<P>();
        Type(P::kAlarmTime, c.typed);
        tAlarmClockSettings stored;
        tEventGeneratorClient().LoadAlarmClock(&stored);
        EXPECT_TRUE(stored.on);
        EXPECT_EQ(stored.hour, c.hour) << c.typed;
        EXPECT_EQ(stored.minute, c.minute) << c.typed;
        EXPECT_EQ(stored.second, c.second) << c.typed;
        // Taken after the page work and given back at the end of each pass, so the next Open and
        // Type run without the test holding the monitor's mutex.
        tMutexLock lock(NavigationMonitor().Mutex());
        const tUnitTimers& timers = NavigationMonitor().mTimers;
        EXPECT_EQ(timers.mAlarmClockOn, 1);
        EXPECT_EQ(timers.mAlarmTime.mHour, c.hour) << c.typed;
        EXPECT_EQ(timers.mAlarmTime.mMinute, c.minute);
        EXPECT_EQ(timers.mAlarmTime.mSecond, c.second);
    }
}

TEST_F(AlarmClockPageTest, TheCheckBoxSwitchesTheAlarmClockAtOnce) {
    Use(0, {false, 0, 0, 7});
    Open<P>();
    // The page opens with the focus on the check box, so ENTER toggles it without any move first.
    // The stored hour 7 has to survive that save.
    Keys({kEventEnter});
    tAlarmClockSettings stored;
    tEventGeneratorClient().LoadAlarmClock(&stored);
    EXPECT_TRUE(stored.on);
    EXPECT_EQ(stored.hour, 7);
    {
        // The inner block gives the mutex back before more keys are sent to the page.
        tMutexLock lock(NavigationMonitor().Mutex());
        EXPECT_EQ(NavigationMonitor().mTimers.mAlarmClockOn, 1);
    }
    // The focus alternates between the check box and the alarm time.
    Keys({kEventDown});
    EXPECT_EQ(mPage->mFocus, P::kAlarmTime);
    Keys({kEventDown});
    EXPECT_EQ(mPage->mFocus, P::kOn);
    Keys({kEventUp});
    EXPECT_EQ(mPage->mFocus, P::kAlarmTime);
}

TEST_F(AlarmClockPageTest, AnInvalidTimeAsksAndOnlyCancelCloses) {
    // Answer 1 goes back to the page, answer 2 closes it.
    struct {
        int16_t answer;
        bool closes;
    } const cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        Use(1, {true, 0, 0, 6});
        Open<P>();
        // Counted after Open and before the typing, so an equal count later shows that the
        // rejected time was not written.
        const int writes = mSettings.writes;
        // A 12-hour clock runs from 1 to 12, so hour 00 is invalid here.
        Type(P::kAlarmTime, "00:30:00 AM");
        const std::string commands = mGroupManager->Take();
        // The space after the key keeps longer keys that begin the same way, such as 1/2026, from
        // matching.
        EXPECT_NE(commands.find("push 1/2 "), std::string::npos) << commands;
        EXPECT_EQ(mSettings.writes, writes);
        EXPECT_EQ(Page().Record().hour, 6);
        mPage->DeliverMessageBoxAnswer(c.answer);
        // The commands up to the box were already taken above, so a close found here was caused by
        // the answer.
        const bool closed = mGroupManager->Take().find("close 1/2026") != std::string::npos;
        EXPECT_EQ(closed, c.closes) << c.answer;
    }
}

TEST_F(AlarmClockPageTest, TheLocalTimeFollowsTheClockEvent) {
    struct {
        int32_t format;
        const char* shown;
    } const cases[] = {{0, "13:04:05"}, {1, " 1:04:05 PM"}};
    for (const auto& c : cases) {
        Use(c.format, {});
        SetLocalTime(9, 0, 0);
        Open<P>();
        // The page opened at 9:00:00 and the time changes behind it. The event has to ask for a
        // redraw, and the paint has to show the new time.
        SetLocalTime(13, 4, 5);
        mPage->DeliverEvent(tNavigationMonitor::kTimeEvent);
        EXPECT_NE(mGroupManager->Take().find("redraw"), std::string::npos);
        mPage->Paint();
        EXPECT_EQ(EntryText(P::kLocalTime), c.shown);
    }
}

TEST_F(AlarmClockPageTest, ClosingCommitsTheRecord) {
    // The scratch store has to run before the settings are connected to it, and both come before
    // Use, so that the record goes into the store and not into the settings in memory.
    ASSERT_TRUE(wmtest::StartScratchStore());
    ConnectStoreSettingsAccess();
    Use(0, {false, 0, 0, 8});
    TheDataStore().CommitSettingsRecord(kAlarmClockRecord, 0);
    Open<P>();
    Keys({kEventEnter});
    // Read after the toggle and before EXIT, so a log that grows past this point was written by
    // the closing and not by the edit.
    const int32_t head = TheDataStore().Log().Head();
    Keys({kEventExit});
    EXPECT_NE(mGroupManager->Take().find("close 1/2026"), std::string::npos);
    EXPECT_GT(TheDataStore().Log().Head(), head);
}

}  // namespace

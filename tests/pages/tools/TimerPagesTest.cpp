// The Up Timer and Down Timer pages as one table of twins: the check boxes and the timer value
// saved and applied, the running count typed and reset, and the counting of the real
// navigation monitor on scripted clock seconds.
#include <gtest/gtest.h>

#include <algorithm>

#include "ToolsPageFixture.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationFake.h"
#include "graphics/controls/CheckBoxControl.h"
#include "pages/tools/DownTimerPage.h"
#include "pages/tools/UpTimerPage.h"

using namespace toolstest;

namespace {

using P = tTimerPage;

// Runs the same checks on both pages, with a bool choosing the twin. Store and Stored map the two
// settings types onto one tTimerRecord, while Count and SetCount reach the running count in the
// monitor's timers. A typical test stores a record, opens the page, acts through keys and then
// compares the settings with the monitor. Seconds feeds the monitor clock time, and mLinks
// collects the alarms this raises.
class TimerPagesTest : public tToolsPageTest {
protected:
    void OpenTwin(bool up) {
        if (up)
            Open<tUpTimerPage>();
        else
            Open<tDownTimerPage>();
    }
    // The third field differs in meaning: for the up timer it is the time at which the alarm
    // comes, for the down timer the value the count starts from.
    static tTimerRecord Stored(bool up) {
        tEventGeneratorClient client;
        if (up) {
            tUpTimerSettings s;
            client.LoadUpTimer(&s);
            return {s.running, s.alarmOn, s.alarmTime};
        }
        tDownTimerSettings s;
        client.LoadDownTimer(&s);
        return {s.running, s.alarmOn, s.start};
    }
    // Saves through the client, so the monitor's hooks apply the record to the running timers too.
    // That lets a test switch an alarm off without using the page.
    static void Store(bool up, const tTimerRecord& r) {
        tEventGeneratorClient client;
        if (up)
            client.SaveUpTimer({r.running, r.alarmOn, r.value});
        else
            client.SaveDownTimer({r.running, r.alarmOn, r.value});
    }
    // Elapsed seconds for the up timer, seconds left for the down timer.
    static int32_t Count(bool up) {
        tMutexLock lock(NavigationMonitor().Mutex());
        const tUnitTimers& t = NavigationMonitor().mTimers;
        return up ? t.mUpCount : t.mDownRemaining;
    }
    static void SetCount(bool up, int32_t value) {
        tMutexLock lock(NavigationMonitor().Mutex());
        tUnitTimers& t = NavigationMonitor().mTimers;
        (up ? t.mUpCount : t.mDownRemaining) = value;
    }
    // Clock seconds as the GPS sends them, one a fix; returns the timer alarms raised, each
    // with the second it came in.
    std::vector<std::pair<int32_t, int32_t>> Seconds(int32_t count) {
        std::vector<std::pair<int32_t, int32_t>> raised;
        for (int32_t second = 1; second <= count; ++second) {
            // Drops the alarms of the second before, so each alarm is listed once, with the second
            // that raised it.
            mLinks.Forget();
            // Each call starts over at 5:00:01, so a second call in one test goes back in time.
            // The tests still expect one count for each fix.
            const tDateTime time(3600 * 5 + second);
            NavigationMonitor().OnGpsTime(time, time);
            for (int32_t alarm : mLinks.mAlarms)
                if (alarm == tUnitTimers::kDownTimerAlarm || alarm == tUnitTimers::kUpTimerAlarm)
                    raised.push_back({second, alarm});
        }
        return raised;
    }

    navtest::tFakeLinks mLinks;
};

// The alarm number stands beside the flag, so a test can tell a twin's own alarm from that of the
// other.
constexpr struct {
    const char* name;
    bool up;
    int32_t alarm;
} kTwins[] = {
    {"up", true, tUnitTimers::kUpTimerAlarm},
    {"down", false, tUnitTimers::kDownTimerAlarm},
};

TEST_F(TimerPagesTest, CheckBoxesAreSavedAndAppliedAtOnce) {
    for (const auto& twin : kTwins) {
        Store(twin.up, {false, true, 90});
        OpenTwin(twin.up);
        Keys({kEventEnter});  // "Up Timer" / "Down Timer" on
        tTimerRecord stored = Stored(twin.up);
        EXPECT_TRUE(stored.running) << twin.name;
        EXPECT_TRUE(stored.alarmOn) << twin.name;
        EXPECT_EQ(stored.value, 90) << twin.name;
        // One step down leads from the timer's check box to the alarm's. Unchecking the alarm must
        // leave the timer running.
        Keys({kEventDown, kEventEnter});  // "Alarm On" off
        stored = Stored(twin.up);
        EXPECT_TRUE(stored.running) << twin.name;
        EXPECT_FALSE(stored.alarmOn) << twin.name;
        tMutexLock lock(NavigationMonitor().Mutex());
        const tUnitTimers& t = NavigationMonitor().mTimers;
        EXPECT_EQ(twin.up ? t.mUpRunning : t.mDownRunning, 1) << twin.name;
        EXPECT_EQ(twin.up ? t.mUpAlarmOn : t.mDownAlarmOn, 0) << twin.name;
    }
}

TEST_F(TimerPagesTest, OpeningShowsTheRecordAndTheFocusWrapsThroughTheSlots) {
    for (const auto& twin : kTwins) {
        // 12307 seconds, shown as 3:25:07 with a space in place of the leading zero.
        Store(twin.up, {true, false, 3 * 3600 + 25 * 60 + 7});
        OpenTwin(twin.up);
        EXPECT_TRUE(dynamic_cast<tCheckBoxControl*>(mPage->ControlAt(P::kRunning))->mChecked);
        EXPECT_FALSE(dynamic_cast<tCheckBoxControl*>(mPage->ControlAt(P::kAlarmOn))->mChecked);
        EXPECT_EQ(EntryText(P::kValue), " 3:25:07") << twin.name;
        std::vector<int16_t> walk;
        for (int32_t step = 0; step < 6; ++step) {
            Keys({kEventDown});
            walk.push_back(mPage->mFocus);
        }
        // The walk starts at slot 0, and DOWN wraps from 4 to 0, so the sixth step lands on 1. UP
        // from slot 0 wraps the other way, to kValue.
        EXPECT_EQ(walk, (std::vector<int16_t>{1, 2, 3, 4, 0, 1})) << twin.name;
        mPage->mFocus = P::kRunning;
        Keys({kEventUp});
        EXPECT_EQ(mPage->mFocus, P::kValue) << twin.name;
    }
}

TEST_F(TimerPagesTest, TheTypedValueIsStoredInSecondsAndShownAgain) {
    // 99:59:59 is the most the two-digit hours can hold: 99 * 3600 + 59 * 60 + 59 = 359999.
    struct {
        const char* typed;
        int32_t seconds;
        const char* shown;
    } const cases[] = {
        {"99:59:59", 359999, "99:59:59"},
        {"00:00:05", 5, " 0:00:05"},
        {"12:00:00", 43200, "12:00:00"},
    };
    for (const auto& twin : kTwins) {
        for (const auto& c : cases) {
            Store(twin.up, {false, true, 60});
            OpenTwin(twin.up);
            Type(P::kValue, c.typed);
            EXPECT_EQ(Stored(twin.up).value, c.seconds) << twin.name << " " << c.typed;
            EXPECT_EQ(EntryText(P::kValue), c.shown) << twin.name;
            tMutexLock lock(NavigationMonitor().Mutex());
            const tUnitTimers& t = NavigationMonitor().mTimers;
            // The same typed value is the alarm time of the up timer and the starting value of the
            // down timer.
            EXPECT_EQ(twin.up ? t.mUpAlarmTime : t.mDownStart, c.seconds) << twin.name;
        }
    }
}

TEST_F(TimerPagesTest, ATypedRunningValueSetsTheCountAndWritesNoRecord) {
    for (const auto& twin : kTwins) {
        Store(twin.up, {true, true, 60});
        OpenTwin(twin.up);
        // Taken after Store and Open, so their own writes don't count.
        const int writes = mSettings.writes;
        Type(P::kCount, "01:02:03");
        // 1 * 3600 + 2 * 60 + 3 = 3723. The running count goes straight to the monitor and is not
        // part of the saved record.
        EXPECT_EQ(Count(twin.up), 3723) << twin.name;
        EXPECT_EQ(mSettings.writes, writes) << twin.name;
        EXPECT_EQ(EntryText(P::kCount), " 1:02:03") << twin.name;
    }
}

TEST_F(TimerPagesTest, TheReadOutFollowsTheCountUnlessBeingEdited) {
    for (const auto& twin : kTwins) {
        Store(twin.up, {false, true, 60});
        OpenTwin(twin.up);
        // 4000 seconds are 1:06:40. The count changes behind the page, so only the time event and
        // the paint can bring it into the entry.
        SetCount(twin.up, 4000);
        mPage->DeliverEvent(tNavigationMonitor::kTimeEvent);
        EXPECT_NE(mGroupManager->Take().find("redraw"), std::string::npos);
        mPage->Paint();
        EXPECT_EQ(EntryText(P::kCount), " 1:06:40") << twin.name;
        // In edit mode the entry keeps what is being typed (its first cell now a digit).
        mPage->mFocus = P::kCount;
        Keys({kEventEnter});
        // A read-out that still followed the count would turn to 0:00:05 at the next paint and
        // wipe out the typing.
        SetCount(twin.up, 5);
        mPage->Paint();
        EXPECT_EQ(EntryText(P::kCount), "01:06:40") << twin.name;
    }
}

TEST_F(TimerPagesTest, ResetSetsElapsedToZeroOrRemainingToTheInitialValue) {
    // The stored 30 is the up timer's alarm time, which a reset ignores, and the down timer's
    // initial value, which a reset brings back. The count of 77 set below differs from both
    // results, so a reset that did nothing would show.
    struct {
        bool up;
        int32_t after;
    } const cases[] = {{true, 0}, {false, 30}};
    for (const auto& c : cases) {
        Store(c.up, {true, true, 30});
        OpenTwin(c.up);
        SetCount(c.up, 77);
        const int writes = mSettings.writes;
        mPage->mFocus = P::kReset;
        Keys({kEventEnter});
        EXPECT_EQ(Count(c.up), c.after) << c.up;
        EXPECT_EQ(mSettings.writes, writes);
        EXPECT_EQ(EntryText(P::kCount), c.up ? " 0:00:00" : " 0:00:30");
    }
}

TEST_F(TimerPagesTest, ADownTimerAtZeroStaysThereAndRaisesNothing) {
    Store(false, {false, true, 0});
    OpenTwin(false);
    SetCount(false, 0);
    Keys({kEventEnter});  // "Down Timer" on
    // The alarm belongs to arriving at zero. A timer that is already there must stay silent and
    // must not go negative.
    EXPECT_TRUE(Seconds(10).empty());
    EXPECT_EQ(Count(false), 0);
    // Only a reset (or a typed value) starts it again.
    Type(P::kValue, "00:00:02");
    mPage->mFocus = P::kReset;
    Keys({kEventEnter});
    // The timer is still switched on, and the reset loaded 2: the first fix leaves 1, the second
    // leaves 0 and raises the alarm, and the third adds nothing.
    const auto raised = Seconds(3);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, 2);
}

TEST_F(TimerPagesTest, AnUpTimerAlarmOfZeroNeverFires) {
    Store(true, {false, true, 60});
    OpenTwin(true);
    Type(P::kValue, "00:00:00");
    mPage->mFocus = P::kRunning;
    Keys({kEventEnter});
    // With an alarm time of zero the checked alarm box has no effect, although the count itself
    // starts at zero. An hour of fixes must still be counted in full.
    EXPECT_TRUE(Seconds(3600).empty());
    EXPECT_EQ(Count(true), 3600);
}

TEST_F(TimerPagesTest, EachTwinRaisesItsAlarmOnTheFixThatReachesTheValue) {
    for (const auto& twin : kTwins) {
        Store(twin.up, {false, true, 60});
        OpenTwin(twin.up);
        Type(P::kValue, "00:00:05");
        // The reset comes before the start, to put the up timer at 0 and the down timer at the
        // typed 5. Both then arrive on the fifth fix, one by 1, 2, 3, 4, 5 and the other by 4, 3,
        // 2, 1, 0.
        mPage->mFocus = P::kReset;
        Keys({kEventEnter});
        mPage->mFocus = P::kRunning;
        Keys({kEventEnter});
        // Three seconds more than needed, to show that the alarm comes once and doesn't repeat.
        const auto raised = Seconds(8);
        ASSERT_EQ(raised.size(), 1u) << twin.name;
        EXPECT_EQ(raised[0].first, 5) << twin.name;
        EXPECT_EQ(raised[0].second, twin.alarm) << twin.name;
        // The alarm off: the count goes on without it.
        Store(twin.up, {true, false, 5});
        // The first run moved the count, so it is put back by hand to the same starting point. The
        // only difference left is the alarm switch.
        SetCount(twin.up, twin.up ? 0 : 5);
        EXPECT_TRUE(Seconds(8).empty()) << twin.name;
    }
}

}  // namespace

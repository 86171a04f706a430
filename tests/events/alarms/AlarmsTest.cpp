/*
 * Exercises the alarm list from raise to removal, checking its order, time-outs, text, sound and
 * popup calls. The fixture registers fake links and timers, then runs the server's entry on its
 * own record; alarms go in through RaiseAlarm and leave through the client or through expiry
 * messages handed straight to the record's handler. No time-out happens by itself, as the fake
 * only notes the timers it is asked for. Alarms() and Audio() are shared between tests, so setup
 * resets the list and stops the sound first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "base/time/TimerMessage.h"
#include "events/alarms/Alarms.h"
#include "events/alarms/AlarmsClient.h"
#include "events/alarms/EventsLinks.h"
#include "events/audio/Audio.h"
#include "events/audio/FakeWaveOutput.h"
#include "events/audio/SettingsRecords.h"
#include "events/generator/EventsServices.h"
#include "kernel/servers/ServerRegistry.h"
#include "support/KernelHarness.h"

namespace {

// The window system's side: the interface-started state, the language and the alarm window.
class tFakeLinks : public tEventsLinks {
public:
    bool InterfaceStarted() override { return mStarted; }
    int32_t GetLanguage() override { return mLanguage; }
    // Counts requests rather than open windows: a new front alarm asks again without a close in
    // between.
    void OpenAlarmWindow() override { ++mOpens; }
    void CloseAlarmWindow() override { ++mCloses; }
    bool DemoModeOn() override { return mDemo; }

    bool mStarted = true;
    int32_t mLanguage = 0;
    bool mDemo = false;
    int32_t mOpens = 0;
    int32_t mCloses = 0;
};

// EventGenerator's timers: remembered, expired by the test.
class tFakeTimers : public tEventsServices {
public:
    void StartOneShotTimer(int32_t delay, int16_t timerId, const tMailboxAddress* owner) override {
        // The id is kept unsigned, and Expire casts it back to int16_t for the message, so ids
        // above 32767 survive the round trip.
        mTimers.push_back({delay, static_cast<uint16_t>(timerId), *owner});
    }
    struct tTimer {
        int32_t delay;
        uint16_t id;
        tMailboxAddress owner;
    };
    std::vector<tTimer> mTimers;
};

// Describes a sequence's first step: "t2048/100", "s512>1534/128", "L", or "-" for none.
std::string FirstStep(const tRefPtr<tToneSequence>& sequence) {
    if (!sequence || !sequence->First()) return "-";
    const tToneStep* step = sequence->First();
    // A repeating sequence begins with a loop marker that has no sound of its own, so the step
    // after it is described.
    if (step->mKind == kToneStepLoopStart) step = step->mNext.Get();
    if (step->mKind == kToneStepSweep)
        return "s" + std::to_string(step->mFrequency) + ">" + std::to_string(step->mEndFrequency) +
               "/" + std::to_string(step->mDuration);
    return "t" + std::to_string(step->mFrequency) + "/" + std::to_string(step->mDuration);
}

std::string Utf(const tString& text) {
    std::string out;
    // Each character becomes one byte, so only text whose codes fit in a char, such as the ASCII
    // strings compared here, comes out whole.
    for (int16_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

class AlarmsTest : public testing::Test {
protected:
    void SetUp() override {
        // Links and timers are registered before the task below runs, because the alarm code it
        // calls reaches them through these registrations.
        ServerRegistry().Clear();
        RegisterEventsLinks(&mLinks);
        RegisterEventServices(&mTimers);
        auto output = std::make_unique<tFakeWaveOutput>();
        mOutput = output.get();
        Audio().SetWaveOutput(std::move(output));
        // The record gets its mailbox before AlarmsEntry receives it. Expire depends on that entry
        // call, since no test sets mHandler itself.
        mRecord.mSharedMailbox = MakeRef<tMailbox>();
        RunInTask([this] {
            Alarms().Reset();
            AlarmsEntry(&mRecord);
            Audio().StopSequence(Audio().PlayHandle());
        });
    }
    void TearDown() override {
        // The list is emptied while the fakes are still registered; they are members of this
        // fixture and must be unregistered before it is destroyed.
        RunInTask([] { Alarms().Reset(); });
        RegisterEventServices(nullptr);
        RegisterEventsLinks(nullptr);
        ServerRegistry().Clear();
    }

    void Raise(int32_t id, const char* extra = "") {
        RunInTask([&] { RaiseAlarm(id, tString(extra)); });
    }
    // The ids of the list, front first.
    std::string List() {
        std::string text;
        RunInTask([&] {
            for (int16_t i = 0; i < Alarms().Count(); ++i)
                text += (text.empty() ? "" : " ") + std::to_string(Alarms().IdAt(i));
        });
        return text;
    }
    // EventGenerator's expiry message for the timer of a raise, through the server's handler.
    void Expire(uint16_t timerId) {
        RunInTask([&] {
            tRefPtr<tMessage> message = MakeRef<tTimerMessage>(static_cast<int16_t>(timerId));
            mRecord.mHandler(&message);
        });
    }
    // The timer id of the last raise of the alarm, found by the timer's delay order.
    uint16_t LastTimer() { return mTimers.mTimers.back().id; }

    tFakeLinks mLinks;
    tFakeTimers mTimers;
    tFakeWaveOutput* mOutput = nullptr;
    tStacklessServerRecord mRecord;
};

TEST_F(AlarmsTest, ListKeepsPriorityOrderAndClearLists) {
    // r<id> raise, c<id> clear, d dismiss the front, x<id> expire the timer of that id's last
    // raise.
    struct tCase {
        const char* name;
        std::vector<std::string> steps;
        std::string list;
    };
    // Each list is written front first. In the "acquired" row, raising 11 removes 18, 9, 10, 12
    // and 29 but leaves 17, and 11 queues behind it, giving "17 11". In the last row 0 is raised
    // first yet ends last, as 1 and 20 both go ahead of it.
    const tCase cases[] = {
        {"equal priorities keep their order", {"r17", "r14"}, "17 14"},
        {"the first leaves, the second fronts", {"r17", "r14", "c17"}, "14"},
        {"higher priority goes first", {"r17", "r10"}, "10 17"},
        {"time-out removes", {"r17", "r10", "x10"}, "17"},
        {"acquired clears the lost ones",
         {"r18", "r9", "r10", "r12", "r29", "r17", "r11"},
         "17 11"},
        {"lost clears the acquired", {"r11", "r13", "r30", "r10"}, "10"},
        {"no batteries replaces low battery", {"r20", "r21"}, "21"},
        {"sonar five minutes replaces ten", {"r7", "r8"}, "8"},
        {"sound-only alarms never stay", {"r17", "r27", "r28", "r3"}, "17"},
        {"the same alarm twice is one entry", {"r17", "r17"}, "17"},
        {"dismiss removes the front", {"r17", "r14", "d"}, "14"},
        {"an expiry of an entry gone is ignored", {"r10", "c10", "r17", "x10"}, "17"},
        {"ids outside the table are ignored", {"r-1", "r38", "r1000"}, ""},
        {"caller's text alarms stay", {"r34", "r32"}, "34 32"},
        {"shallow outranks deep", {"r0", "r1", "r20"}, "1 20 0"},
    };
    for (const tCase& c : cases) {
        // Only the alarm list starts afresh for each case. The fake's timers pile up over the
        // whole test, which is why the raise step compares sizes instead of expecting a fixed
        // count.
        RunInTask([] { Alarms().Reset(); });
        std::map<int32_t, uint16_t> timers;
        for (const std::string& step : c.steps) {
            // "r-1" parses to -1, which tests an id below the table; "d" carries no number and
            // gets an unused 0.
            const int32_t id = step.size() > 1 ? std::stoi(step.substr(1)) : 0;
            const size_t before = mTimers.mTimers.size();
            switch (step[0]) {
                case 'r':
                    // Ids 32 to 34 are raised with text from the caller;
                    // TextIsTheRowsTextThenTheCallersText shows 32 displaying that text alone.
                    Raise(id, id >= 32 && id <= 34 ? "Notice" : "");
                    // An alarm that starts no timer gets no entry here. Clearing an alarm keeps
                    // its entry, so "x10" after "c10" can deliver the expiry of an alarm already
                    // gone.
                    if (mTimers.mTimers.size() > before) timers[id] = LastTimer();
                    break;
                case 'c':
                    RunInTask([&] { tAlarmsClient().ClearAlarm(id); });
                    break;
                case 'd':
                    RunInTask([] { tAlarmsClient().DismissFrontAlarm(); });
                    break;
                case 'x':
                    // Stops a case that expires an alarm which never had a timer; otherwise
                    // timers[id] would quietly insert id 0.
                    ASSERT_TRUE(timers.count(id)) << c.name;
                    Expire(timers[id]);
                    break;
            }
        }
        EXPECT_EQ(List(), c.list) << c.name;
    }
}

TEST_F(AlarmsTest, TimeOutsRunOnEventGeneratorsTimers) {
    Raise(10);
    ASSERT_EQ(mTimers.mTimers.size(), 1u);
    EXPECT_EQ(mTimers.mTimers[0].delay, 5000);
    EXPECT_EQ(mTimers.mTimers[0].owner, Alarms().mAddress);
    Raise(17);  // stays until dismissed: no timer
    Raise(18);
    ASSERT_EQ(mTimers.mTimers.size(), 2u);
    EXPECT_EQ(mTimers.mTimers[1].delay, 3000);
    // The ids must differ because an expiry names its alarm only by timer id: expiring the first
    // one below removes 10 and leaves 18.
    EXPECT_NE(mTimers.mTimers[1].id, mTimers.mTimers[0].id);

    // Other messages at the server's mailbox change nothing.
    RunInTask([&] {
        // Neither of these two is a tTimerMessage, so the handler must not take them for expiries.
        tRefPtr<tMessage> other = MakeRef<tMessage>(kAlarmsId, 0);
        mRecord.mHandler(&other);
        tRefPtr<tMessage> tick = MakeRef<tMessage>(kEventGeneratorId, 1);
        mRecord.mHandler(&tick);
    });
    EXPECT_EQ(List(), "10 17 18");
    Expire(mTimers.mTimers[0].id);
    EXPECT_EQ(List(), "17 18");

    // With demo mode on, 14 gets a timer of 20000. Alarm 31 gets 5000 here and also with demo mode
    // off, in DemoModeAlarmIsShownWithoutSound.
    mLinks.mDemo = true;
    Raise(14);
    EXPECT_EQ(mTimers.mTimers.back().delay, 20000);
    Raise(31);
    EXPECT_EQ(mTimers.mTimers.back().delay, 5000);
}

TEST_F(AlarmsTest, FrontAlarmSoundsAndShowsItsWindow) {
    Raise(17);
    EXPECT_EQ(mLinks.mOpens, 1);
    EXPECT_EQ(FirstStep(Audio().PlayingSequence()), "t574/100");
    RunInTask([] { EXPECT_TRUE(Alarms().WindowOpen()); });

    // Position Lost takes the front and its sound; after its time-out the anchor returns.
    Raise(10);
    // The window is asked to open again for the new front alarm, and once more when 17 returns to
    // the front, so the count reaches 3.
    EXPECT_EQ(mLinks.mOpens, 2);
    EXPECT_EQ(FirstStep(Audio().PlayingSequence()), "t2048/100");
    Expire(LastTimer());
    EXPECT_EQ(mLinks.mOpens, 3);
    EXPECT_EQ(FirstStep(Audio().PlayingSequence()), "t574/100");

    // The same alarm again: no new entry, no new window.
    Raise(17);
    EXPECT_EQ(mLinks.mOpens, 3);

    // A device signal sounds over it and leaves; the anchor stays shown.
    Raise(27);
    EXPECT_EQ(FirstStep(Audio().PlayingSequence()), "s512>1534/128");
    EXPECT_EQ(List(), "17");
    EXPECT_EQ(mLinks.mOpens, 3);
    // Replacing the front never closed the window; only emptying the list does.
    EXPECT_EQ(mLinks.mCloses, 0);

    // The list empties: the sound stops and the window closes.
    RunInTask([] { tAlarmsClient().ClearAlarm(17); });
    EXPECT_EQ(mLinks.mCloses, 1);
    EXPECT_FALSE(Audio().PlayingSequence());
    RunInTask([] { EXPECT_FALSE(Alarms().WindowOpen()); });
}

TEST_F(AlarmsTest, AlarmsWaitForTheInterfaceToStart) {
    mLinks.mStarted = false;
    // The alarm joins the list at once, but its window and sound are held back until the interface
    // has started.
    Raise(23);
    EXPECT_EQ(mLinks.mOpens, 0);
    EXPECT_FALSE(Audio().PlayingSequence());
    EXPECT_EQ(List(), "23");
    mLinks.mStarted = true;
    // Setting the flag tells the alarm code nothing, so Reevaluate is called to make it look at
    // the front alarm again.
    RunInTask([] { tAlarmsClient().Reevaluate(); });
    EXPECT_EQ(mLinks.mOpens, 1);
    EXPECT_EQ(FirstStep(Audio().PlayingSequence()), "t1534/128");
}

TEST_F(AlarmsTest, TextIsTheRowsTextThenTheCallersText) {
    mLinks.mLanguage = 2;
    // The caller's text is appended as it is, so it brings its own leading space.
    Raise(17, " 0.1 nm");
    RunInTask([] { EXPECT_EQ(Utf(Alarms().FrontText()), "Ankeralarm 0.1 nm"); });
    // Alarm 32 queues behind 17, so the front text stays the same until 17 is cleared.
    Raise(32, "Use with care");
    RunInTask([] { EXPECT_EQ(Utf(Alarms().FrontText()), "Ankeralarm 0.1 nm"); });
    RunInTask([] { tAlarmsClient().ClearAlarm(17); });
    RunInTask([] { EXPECT_EQ(Utf(Alarms().FrontText()), "Use with care"); });
    // An out-of-range language reads the first.
    mLinks.mLanguage = 40;
    // Alarm 1 goes ahead of 32, so the front text is its own, in the language at index 0.
    Raise(1);
    RunInTask([] { EXPECT_EQ(Utf(Alarms().FrontText()), "Shallow Alarm"); });
}

TEST_F(AlarmsTest, SoundComesFromTheUserRecordOrTheStyleOrIsSilent) {
    tRecords records;
    tAudioSettings options;
    options.soundStyle = 1;
    mLinks.SetAudioOptions(options);
    // The records are still empty, so the read callback finds nothing and the sound comes from
    // style 1.
    Raise(9);
    EXPECT_EQ(FirstStep(Audio().PlayingSequence()), "s2048>1024/100");
    EXPECT_EQ(Audio().PlayingSequence()->Count(), 1);

    RunInTask([] { tAlarmsClient().ClearAlarm(9); });

    // Record 57 holds a sound for the anchor alarm: {tone 440 Hz 200 ms, end}.
    records.mRecords[57] = {0, 0, 0xB8, 0x01, 0xC8, 0x00, 5, 0};
    Raise(17);
    EXPECT_EQ(FirstStep(Audio().PlayingSequence()), "t440/200");
    RunInTask([] { tAlarmsClient().ClearAlarm(17); });

    options.alarmSounds = 0;
    mLinks.SetAudioOptions(options);
    Raise(15);
    // Silence is a sequence too: a single step of frequency 0 and duration 1, not an absent
    // sequence.
    EXPECT_EQ(FirstStep(Audio().PlayingSequence()), "t0/1");
    EXPECT_EQ(Audio().PlayingSequence()->Count(), 1);
}

TEST_F(AlarmsTest, DemoModeAlarmIsShownWithoutSound) {
    // Taken before the raise; finding the same handle afterwards shows that no new sequence was
    // started.
    const int32_t handle = Audio().PlayHandle();
    Raise(31);
    EXPECT_EQ(List(), "31");
    EXPECT_EQ(mLinks.mOpens, 1);
    EXPECT_EQ(Audio().PlayHandle(), handle);
    EXPECT_EQ(mTimers.mTimers.back().delay, 5000);
}

TEST_F(AlarmsTest, DisabledAlarmsAreNotRaisedButStillClear) {
    Raise(17);
    uint16_t counter = 0;
    // The counter is read after 17 went in. It must not move for 20, so a raise while disabled is
    // dropped before it is counted.
    RunInTask([&] { counter = Alarms().RaiseCounter(); });
    EventServices().SetAlarmsEnabled(false);
    Raise(20);
    EXPECT_EQ(List(), "17");
    RunInTask([&] { EXPECT_EQ(Alarms().RaiseCounter(), counter); });
    RunInTask([] { tAlarmsClient().ClearAlarm(17); });
    EXPECT_EQ(List(), "");
    // Enabling does not bring back the dropped alarm; 20 has to be raised again to enter the list.
    EventServices().SetAlarmsEnabled(true);
    Raise(20);
    EXPECT_EQ(List(), "20");
}

TEST_F(AlarmsTest, PlayIfIdleAlarmDoesNotInterruptASound) {
    Raise(23);
    // Holding a reference keeps this sequence alive, so a replacement cannot reuse its address and
    // pass for it.
    const tRefPtr<tToneSequence> playing = Audio().PlayingSequence();
    Raise(2);  // priority 1, play mode 1, no text
    EXPECT_EQ(Audio().PlayingSequence(), playing);
    // Alarm 2 does not stay in the list either, so a sound that gives way is not kept for later.
    EXPECT_EQ(List(), "23");
}

}  // namespace

// The tick's sleep over quiet passes, checked against the every-pass schedule: the same
// scripted interrupts, tasks and jobs, run once pass by pass and once with the tick sleeping
// until the first due pass, must give the same trace of what the unit sees and when.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/EventServices.h"
#include "kernel/servers/GpsServices.h"
#include "kernel/tasks/HostTick.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/Scheduler.h"
#include "support/KernelHarness.h"

namespace {

constexpr uint32_t kStart = 1000;
constexpr uint32_t kEnd = kStart + 4000;

std::atomic<uint32_t> gNow{kStart};

// What the unit sees, in order, with the clock at each step; the fakes and tasks append to it
// (one at a time: tasks run one at a time and the tick waits until they are quiet).
struct tRun {
    std::vector<std::string> trace;
    int32_t supplySamples = 0;
    int32_t eventTicks = 0;
    int32_t waits = 0;
    void Note(const std::string& what) { trace.push_back(what + "@" + std::to_string(gNow)); }
};
tRun* gRun = nullptr;

// EventGenerator's tick with one software timer served from it.
class tFakeEvents : public tEventServices {
public:
    void PostTick() override {
        ++gRun->eventTicks;
        if (mTimerTicks > 0 && --mTimerTicks == 0) gRun->Note("timer");
    }
    void StartTimer(int32_t ticks) { mTimerTicks = ticks; }

private:
    int32_t mTimerTicks = 0;  // the tick thread and the test thread, one at a time
};

// The GPS clock, starting 400 ms into a second.
class tFakeGps : public tGpsServices {
public:
    void AdvanceClock(int32_t elapsedMs) override {
        const int32_t before = mClockMs / 1000;
        mClockMs += elapsedMs;
        if (mClockMs / 1000 != before) gRun->Note("second");
    }
    int32_t MillisecondsToNextSecond() override { return 1000 - mClockMs % 1000; }

private:
    int32_t mClockMs = 400;
};

// One serial write pause, counted down by the 10 ms poll.
std::atomic<int32_t> gSerialPause{-1};

struct tScriptStep {
    uint32_t time;
    std::function<void()> action;
};

class HostTickSkipTest : public testing::Test {
protected:
    void TearDown() override {
        RegisterEventServices(nullptr);
        RegisterGpsServices(nullptr);
        SetSerialPollHook(nullptr);
        SetSerialPendingHook(nullptr);
        SetStoragePollHook(nullptr);
        SetSupplySampleHook(nullptr);
        gRun = nullptr;
    }

    // Runs the scenario and returns what the unit saw; skipping selects Step over Pass.
    tRun RunScenario(bool skipping, bool withEvents) {
        tRun run;
        gRun = &run;
        gNow = kStart;
        gSerialPause = -1;
        tFakeEvents events;
        tFakeGps gps;
        RegisterEventServices(withEvents ? &events : nullptr);
        RegisterGpsServices(&gps);
        SetSupplySampleHook([](int32_t, int32_t) { ++gRun->supplySamples; });
        SetSerialPollHook([] {
            if (gSerialPause < 0) return;
            gSerialPause -= 10;
            if (gSerialPause <= 0) {
                gRun->Note("serial");
                gSerialPause = -1;
            }
        });
        SetSerialPendingHook([] { return gSerialPause >= 0; });
        if (withEvents)
            SetStoragePollHook([] { gRun->Note("poll"); });
        else
            SetStoragePollHook(nullptr);

        tKernelHarness harness;
        tKernelEventFlags sleeperGo(1);
        tKernelEventFlags busyGo(1);
        tMailbox mailbox;
        auto busy = [&](const char* name) {
            busyGo.Wait();
            for (int turn = 0; turn < 3; ++turn) {
                run.Note(name);
                TaskHostSleep(kUntilSwitchedBack);
            }
        };
        harness.Start(250, "Init", [&] {
            MakeTaskReady(harness.Create(100, "Sleeper", [&] {
                sleeperGo.Wait();
                TaskDelay(250);
                run.Note("delay");
                run.Note(mailbox.Wait(300) == kMailboxTimeout ? "timeout" : "message");
                sleeperGo.Wait();
                run.Note("go");
                TaskDelay(1000);
                run.Note("long-delay");
            }));
            MakeTaskReady(harness.Create(50, "A", [&] { busy("A"); }));
            MakeTaskReady(harness.Create(50, "B", [&] { busy("B"); }));
        });

        auto interrupt = [](const std::function<void()>& fn) {
            IrqEnter();
            fn();
            IrqLeave();
        };
        std::vector<tScriptStep> script = {
            {kStart + 37, [&] { interrupt([&] { sleeperGo.Set(1); }); }},
            {kStart + 640, [&] { interrupt([&] { busyGo.Set(1); }); }},
            {kStart + 1210, [&] { interrupt([&] { events.StartTimer(7); }); }},
            {kStart + 1503, [&] { interrupt([&] { sleeperGo.Set(1); }); }},
            {kStart + 2333,
             [&] {
                 // As a port does when a write with a pause comes first in its queue.
                 gSerialPause = 40;
                 WakeHostTick();
             }},
            {kStart + 3100, [&] { interrupt([&] { sleeperGo.Set(1); }); }},
            {kEnd, [&] { interrupt([] {}); }},
        };
        size_t nextStep = 0;
        // Advances the clock to target, running the script on the way; a skipping wait returns
        // as soon as something has woken the tick.
        auto advance = [&](int32_t ms, bool stopOnWake) {
            const uint32_t target = gNow + static_cast<uint32_t>(ms);
            for (;;) {
                harness.WaitQuiet();
                if (stopOnWake && HostTickWakePending()) return;
                if (nextStep == script.size() || script[nextStep].time > target) break;
                gNow = script[nextStep].time;
                script[nextStep++].action();
            }
            harness.WaitQuiet();
            if (!(stopOnWake && HostTickWakePending())) gNow = target;
        };
        tHostTick tick({[] { return gNow.load(); },
                        [&](int32_t ms) {
                            if (ms > 0) advance(ms, false);
                        },
                        [&](int32_t ms) {
                            ++run.waits;
                            advance(ms, true);
                        }});
        tick.Start();
        while (gNow != kEnd) {
            if (skipping)
                tick.Step();
            else
                tick.Pass();
        }
        harness.WaitQuiet();
        harness.Finish();
        return run;
    }
};

std::string _Joined(const std::vector<std::string>& trace) {
    std::string text;
    for (const std::string& step : trace) text += (text.empty() ? "" : " ") + step;
    return text;
}

}  // namespace

TEST_F(HostTickSkipTest, SkippedPassesChangeNothingTheUnitSees) {
    for (bool withEvents : {true, false}) {
        SCOPED_TRACE(withEvents ? "with EventGenerator" : "kernel only");
        const tRun everyPass = RunScenario(false, withEvents);
        const tRun skipping = RunScenario(true, withEvents);
        EXPECT_EQ(_Joined(skipping.trace), _Joined(everyPass.trace));
        EXPECT_EQ(skipping.supplySamples, everyPass.supplySamples);
        EXPECT_EQ(skipping.supplySamples, 800);
        EXPECT_EQ(skipping.eventTicks, everyPass.eventTicks);
        EXPECT_EQ(skipping.eventTicks, withEvents ? 40 : 0);
        // The scenario's own landmarks, so that the comparison cannot pass on an empty trace.
        const std::string trace = _Joined(everyPass.trace);
        for (const char* step :
             {"delay@1200", "timeout@1500", "go@2503", "long-delay@3500", "serial@3370",
              "second@1600", "second@4600", "A@1640", "B@1700", "A@1800", "B@2100"})
            EXPECT_NE(trace.find(step), std::string::npos) << step << " in " << trace;
        EXPECT_EQ(trace.find("timer@2900") != std::string::npos, withEvents) << trace;
    }
}

TEST_F(HostTickSkipTest, TheTickWakesOnlyForDuePasses) {
    const tRun withEvents = RunScenario(true, true);
    const tRun kernelOnly = RunScenario(true, false);
    // EventGenerator's tick alone needs 40 passes in 4 s; the kernel-only run sleeps over every
    // pass while the tasks wait without a time-out and the clock is not near a second.
    EXPECT_LT(withEvents.waits, 120);
    EXPECT_LT(kernelOnly.waits, withEvents.waits);
}

TEST_F(HostTickSkipTest, AnInterruptEntryWakesTheTick) {
    tKernelHarness harness;
    tHostTick tick({[] { return gNow.load(); }, [](int32_t) {}, [](int32_t) {}});
    tick.Start();
    EXPECT_FALSE(HostTickWakePending());
    IrqEnter();
    IrqLeave();
    EXPECT_TRUE(HostTickWakePending());
}

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EventGeneratorRig.h"
#include "events/generator/EventGeneratorClient.h"
#include "storage/flash/StorageNotices.h"
#include "support/KernelHarness.h"
#include "windows/base/Window.h"
#include "windows/base/WindowEventLink.h"
#include "windows/groups/GroupManagerMessages.h"

namespace {

using egtest::tRig;

std::vector<std::string> gLog;
int32_t gDestroyed = 0;

// A page that wants the events of its list, notes each one it gets as "name:event", and may
// run an action from inside its event operation.
class tListeningWindow : public tWindow {
public:
    tListeningWindow(const char* name, std::vector<int32_t> events, const tMailboxAddress& owner,
                     tKernelMutex* mutex)
        : tWindow({kCategoryPage, 100}, {0, 0, 10, 10}, 0, owner, mutex, tDrawingContext(), nullptr,
                  0),
          mName(name),
          mEvents(std::move(events)) {
        mEventCount = static_cast<int16_t>(mEvents.size());
        mEventList = mEvents.data();
    }
    ~tListeningWindow() override { ++gDestroyed; }

    void OnEvent(int32_t event) override {
        gLog.push_back(mName + ":" + std::to_string(event));
        if (mAction) mAction();
    }
    void Paint() override {}
    void PaintAll() override {}

    std::function<void()> mAction;

private:
    std::string mName;
    std::vector<int32_t> mEvents;
};

// The window base's subscriptions go to the rig's generator.
class tRigLink : public tWindowEventLink {
public:
    explicit tRigLink(tEventGenerator* generator) : mGenerator(generator) {
        RegisterWindowEventLink(this);
    }
    ~tRigLink() override { RegisterWindowEventLink(nullptr); }
    void AddEventSubscriber(tWindow* window) override { mGenerator->AddEventSubscriber(window); }
    void RemoveEventSubscriber(tWindow* window) override {
        mGenerator->RemoveEventSubscriber(window);
    }

private:
    tEventGenerator* mGenerator;
};

// GroupManager's mailbox: the redraw levels it was asked for.
class tRedraws {
public:
    tRedraws() {
        const tMailboxAddress address = mMailbox.Address();
        const tServerInfo info{1, 0};
        ServerRegistry().Register(kGroupManagerId, kServerPriority, &address, &info);
    }
    std::string Take() {
        std::vector<std::string> items;
        tRefPtr<tMessage> message;
        while (mMailbox.Get(&message) == kMailboxOk) {
            if (message->mId == kGmRequestRedraw)
                items.push_back(std::to_string(static_cast<tGmValueMessage&>(*message).mValue));
            else
                items.push_back("command " + std::to_string(message->mId));
        }
        return egtest::Joined(items);
    }

private:
    tMailbox mMailbox;
};

constexpr tMailboxAddress kOwnerA{70, 1};
constexpr tMailboxAddress kOwnerB{71, 1};

class EventBroadcastTest : public testing::Test {
protected:
    void SetUp() override {
        ServerRegistry().Clear();
        gLog.clear();
        gDestroyed = 0;
    }
    void TearDown() override { ServerRegistry().Clear(); }

    // Runs body in a task with a rig, its window link, GroupManager's mailbox and a window
    // mutex.
    void Run(const std::function<void(tRig&, tRedraws&, tKernelMutex&)>& body) {
        RunInTask([&] {
            tRig rig;
            tRigLink link(rig.generator.get());
            tRedraws redraws;
            tKernelMutex mutex;
            body(rig, redraws, mutex);
        });
    }
};

tRefPtr<tListeningWindow> Open(const char* name, std::vector<int32_t> events,
                               const tMailboxAddress& owner, tKernelMutex& mutex) {
    tRefPtr<tListeningWindow> window =
        MakeRef<tListeningWindow>(name, std::move(events), owner, &mutex);
    window->HandleEvent(kEventOpen);
    return window;
}

TEST_F(EventBroadcastTest, OneRedrawPerOwnerAtTheEventsLevel) {
    struct tCase {
        int32_t event;
        const char* delivered;
        const char* redraws;
    };
    const tCase cases[] = {
        {5, "", ""},                // nobody wants it: GroupManager hears nothing
        {8, "a1:8 a2:8", "0"},      // two windows of one owner: one request
        {9, "a1:9 b:9", "0 0"},     // two owners: two requests
        {13, "a2:13 b:13", "2 2"},  // a finished plot asks for level 2
        {2, "b:2", "1"},            // event 2 asks for level 1
    };
    Run([&](tRig& rig, tRedraws& redraws, tKernelMutex& mutex) {
        auto a1 = Open("a1", {8, 9}, kOwnerA, mutex);
        auto a2 = Open("a2", {8, 13}, kOwnerA, mutex);
        auto b = Open("b", {9, 13, 2}, kOwnerB, mutex);
        redraws.Take();
        for (const tCase& c : cases) {
            SCOPED_TRACE(c.event);
            gLog.clear();
            rig.generator->PostEvent(c.event);
            EXPECT_EQ(egtest::Joined(gLog), c.delivered);
            EXPECT_EQ(redraws.Take(), c.redraws);
        }
        for (auto* window : {a1.Get(), a2.Get(), b.Get()}) window->Detach();
    });
}

TEST_F(EventBroadcastTest, AnEventListedTwiceArrivesOncePerEntry) {
    Run([&](tRig& rig, tRedraws&, tKernelMutex& mutex) {
        auto twice = Open("w", {34, 34}, kOwnerA, mutex);
        rig.generator->PostEvent(34);
        EXPECT_EQ(egtest::Joined(gLog), "w:34");
        // Added a second time, the window stands in the list twice and hears it twice.
        gLog.clear();
        EXPECT_TRUE(rig.generator->AddEventSubscriber(twice.Get()));
        rig.generator->PostEvent(34);
        EXPECT_EQ(egtest::Joined(gLog), "w:34 w:34");
        // One removal takes every entry of it.
        rig.generator->RemoveEventSubscriber(twice.Get());
        EXPECT_EQ(rig.generator->SubscriberCount(), 0);
    });
}

TEST_F(EventBroadcastTest, TheFortySixthSubscriberHearsNothingUntilAPlaceIsFree) {
    Run([&](tRig& rig, tRedraws&, tKernelMutex& mutex) {
        std::vector<tRefPtr<tListeningWindow>> windows;
        for (int i = 0; i < 45; ++i) windows.push_back(Open("w", {20}, kOwnerA, mutex));
        auto late = Open("late", {20}, kOwnerA, mutex);
        EXPECT_EQ(rig.generator->SubscriberCount(), 45);
        EXPECT_FALSE(rig.generator->AddEventSubscriber(late.Get()));
        rig.generator->PostEvent(20);
        EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "late:20"), 0);
        windows.front()->Detach();
        EXPECT_TRUE(rig.generator->AddEventSubscriber(late.Get()));
        gLog.clear();
        rig.generator->PostEvent(20);
        EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "late:20"), 1);
        for (auto& window : windows) window->Detach();
        late->Detach();
        rig.generator->RemoveEventSubscriber(late.Get());
    });
}

TEST_F(EventBroadcastTest, ASubscribedWindowIsNeverFreedAndAClosedOneHearsNothing) {
    int32_t destroyedWhileSubscribed = -1;
    int32_t destroyedDuringBroadcast = -1;
    Run([&](tRig& rig, tRedraws&, tKernelMutex& mutex) {
        // The list's reference keeps a window whose maker let go.
        Open("kept", {30}, kOwnerA, mutex);
        destroyedWhileSubscribed = gDestroyed;
        rig.generator->PostEvent(30);

        // A window closes another from inside its event operation: the other is neither
        // served nor freed while the broadcast still holds it.
        tRefPtr<tListeningWindow> victim = Open("victim", {31}, kOwnerA, mutex);
        auto closer = Open("closer", {31}, kOwnerA, mutex);
        tListeningWindow* raw = victim.Get();
        victim = nullptr;
        closer->mAction = [&] {
            raw->Detach();
            destroyedDuringBroadcast = gDestroyed;
        };
        rig.generator->PostEvent(31);
        closer->mAction = nullptr;
        closer->Detach();
        rig.generator->PostEvent(30);
    });
    EXPECT_EQ(destroyedWhileSubscribed, 0);
    EXPECT_EQ(destroyedDuringBroadcast, 0);
    EXPECT_EQ(gDestroyed, 3);  // all freed once the list let go
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "kept:30"), 2);
    // Whichever of "closer" and "victim" the list order put first, the victim never hears 31
    // after it was closed, and hears it at most once before.
    EXPECT_LE(std::count(gLog.begin(), gLog.end(), "victim:31"), 1);
}

TEST_F(EventBroadcastTest, PostEventAsyncRunsAfterWhatIsAlreadyQueued) {
    Run([&](tRig& rig, tRedraws&, tKernelMutex& mutex) {
        auto window = Open("w", {1, 34}, kOwnerA, mutex);
        tEventGeneratorClient client;
        rig.generator->PostTick();  // the first tick changes the blink phase: event 1
        client.PostEventAsync(34);
        EXPECT_TRUE(gLog.empty());
        rig.Serve();
        EXPECT_EQ(egtest::Joined(gLog), "w:1 w:34");
        window->Detach();
    });
}

TEST_F(EventBroadcastTest, LowLoadIsAnnouncedEveryFiveTicksWhileTheMeasureIsBelowForty) {
    Run([&](tRig& rig, tRedraws&, tKernelMutex& mutex) {
        auto window = Open("w", {39}, kOwnerA, mutex);
        for (int i = 0; i < 10; ++i) rig.Tick();
        EXPECT_EQ(egtest::Joined(gLog), "w:39 w:39");  // ticks 1 and 6
        // The idle task never runs: the measure climbs from 10 by one per update and the
        // event stops at 40, after 29 updates of the 40 in 200 ticks.
        gLog.clear();
        for (int i = 10; i < 200; ++i) rig.Tick();
        EXPECT_EQ(gLog.size(), 27u);
        EXPECT_EQ(rig.generator->LoadMeasure(), 50);
        window->Detach();
    });
}

TEST_F(EventBroadcastTest, StorageNoticesRefreshTheDisplayOrReachTheStoragePages) {
    Run([&](tRig& rig, tRedraws& redraws, tKernelMutex& mutex) {
        auto window = Open("w", {27}, kOwnerA, mutex);
        redraws.Take();
        // A removed medium: refresh, close the icon notice {1, 20}, alarm 28.
        rig.generator->Dispatch(tStorageDeviceChangeNotice(0, 3));
        EXPECT_EQ(redraws.Take(), "command 13 command 4");
        EXPECT_EQ(egtest::Joined(egtest::gWorld.alarms), "+28");
        EXPECT_TRUE(gLog.empty());
        // Notice 29 keeps its values and tells the windows with event 27.
        rig.generator->Dispatch(tStorageNotice29Message(5, -6, 7));
        EXPECT_EQ(egtest::Joined(gLog), "w:27");
        EXPECT_EQ(rig.generator->StorageNotice29Value(1), -6);
        EXPECT_EQ(rig.generator->StorageNotice29Value(2), 7);
        window->Detach();
    });
}

TEST_F(EventBroadcastTest, RequestsOfEventZeroCollapseIntoOne) {
    Run([&](tRig& rig, tRedraws&, tKernelMutex& mutex) {
        auto window = Open("w", {0}, kOwnerA, mutex);
        for (int i = 0; i < 3; ++i) rig.generator->RequestEventZero(100);
        rig.Tick();  // the expiries arrive at the mailbox
        rig.Serve();
        EXPECT_EQ(egtest::Joined(gLog), "w:0");

        gLog.clear();
        for (int i = 0; i < 3; ++i) rig.generator->RequestEventZero(100);
        rig.generator->CancelEventZero();
        rig.Tick();
        rig.Serve();
        EXPECT_TRUE(gLog.empty());

        // A longer earlier request that expires later is ignored.
        rig.generator->RequestEventZero(500);
        rig.generator->RequestEventZero(100);
        for (int i = 0; i < 6; ++i) rig.Tick();
        EXPECT_EQ(egtest::Joined(gLog), "w:0");

        // Superseded and cancelled requests leave the timer list, so a burst of them does not
        // crowd out the timers of other tasks.
        gLog.clear();
        for (int i = 0; i < 80; ++i) rig.generator->RequestEventZero(3000);
        EXPECT_EQ(rig.generator->TimerCount(), 1);
        rig.generator->CancelEventZero();
        EXPECT_EQ(rig.generator->TimerCount(), 0);
        for (int i = 0; i < 80; ++i) rig.generator->RequestEventZero(100);
        rig.Tick();
        rig.Serve();
        EXPECT_EQ(egtest::Joined(gLog), "w:0");
        EXPECT_EQ(rig.generator->TimerCount(), 0);
        window->Detach();
    });
}

}  // namespace

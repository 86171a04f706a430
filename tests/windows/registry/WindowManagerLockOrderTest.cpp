// A window's event operation that opens a child window takes the window mutex, then the window
// manager's; a key event for the same window, sent by another task at that moment, must take
// them in the same order, or the two tasks wait for each other for ever.
#include "kernel/tasks/Scheduler.h"
#include "support/KernelHarness.h"
#include "windows/menus/WindowManagerMenuFixture.h"
#include "windows/registry/WindowFactory.h"

using wmtest::tMenuTest;

namespace {

tKernelHarness* gHarness = nullptr;

// Opens a child window from its broadcast-event operation, after sleeping two ticks with the
// window mutex held.
class tOpeningPage : public tWindow {
public:
    explicit tOpeningPage(const tWindowArgs& args)
        : tWindow(args.key, args.rect, 0, args.owner, args.mutex, args.context, args.manager,
                  args.language) {}
    static tRefPtr<tWindow> Make(const tWindowArgs& args) {
        return tRefPtr<tWindow>(MakeRef<tOpeningPage>(args));
    }
    void OnEvent(int32_t) override {
        TaskDelay(200);
        tRefPtr<tWindow> self(this);
        tRefPtr<tWindow> child =
            MakeRef<tWindow>(self, tWindowKey{kCategoryPage, 7}, tWindowRect{0, 0, 50, 50}, 1);
        gHarness->Note(child && child->mIdentity.mSerial > 0 ? "child registered" : "no child");
    }
    void OnUpKey(bool) override { gHarness->Note("key handled"); }
};

class WindowManagerLockOrderTest : public tMenuTest {
protected:
    void TearDown() override {
        TheWindowFactory().Clear();
        tMenuTest::TearDown();
    }
};

TEST_F(WindowManagerLockOrderTest, KeyEventWaitsForAWindowOpeningAChildFromItsEvent) {
    ASSERT_TRUE(TheWindowFactory().Register(0, 2010, 2010, &tOpeningPage::Make));
    tKernelHarness harness;
    gHarness = &harness;
    tWindow* page = nullptr;
    tCountedHandle handle;
    harness.Start(100, "Broadcaster", [&] {
        page = Make({0, 2010});
        handle = mHandles.back();
        page->mSubscribed = 1;
        // The key arrives one tick into the event operation's two-tick sleep.
        MakeTaskReady(harness.Create(110, "Keys", [&] {
            TaskDelay(100);
            TheWindowManager().SendWindowEvent(handle, kEventUp);
        }));
        page->DeliverEvent(7);
    });
    ASSERT_NE(page, nullptr);
    harness.Tick();
    harness.Tick();
    harness.Finish();
    EXPECT_EQ(harness.Trace(), "child registered key handled");
    gHarness = nullptr;
}

}  // namespace

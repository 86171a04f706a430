// The WindowCalculation worker: requests from a user-interface task are computed on the
// low-priority worker once that task is idle, in route-then-slot order, on counted copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kernel/tasks/Scheduler.h"
#include "support/KernelHarness.h"
#include "windows/base/Window.h"
#include "windows/base/WindowCalculation.h"

namespace {

class tCalcWindow : public tWindow, public tWindowCalculationItem {
public:
    tCalcWindow(std::string name, tKernelHarness* harness, tTask* const* worker)
        : tWindow(tWindowKey{kCategoryApplication, 3002}, {0, 0, 180, 240}, 0, kNoMailbox, nullptr,
                  tDrawingContext(), nullptr, 0),
          mName(std::move(name)),
          mHarness(harness),
          mWorker(worker) {}
    ~tCalcWindow() override { mHarness->Note(mName + " destroyed"); }

    void RunCalculation() override {
        if (during) during();
        ++results;  // the read-out the next paint shows
        mHarness->Note(mName + (CurrentTask() == *mWorker ? " on worker" : " on another task") +
                       " result " + std::to_string(results));
    }

    std::function<void()> during;
    int32_t results = 0;

private:
    std::string mName;
    tKernelHarness* mHarness;
    tTask* const* mWorker;
};

class WindowCalculationTest : public testing::Test {
protected:
    tRefPtr<tCalcWindow> Make(const char* name) {
        return MakeRef<tCalcWindow>(name, &mHarness, &mWorker);
    }
    // From the first task: the worker task, ready below it.
    void RunWorker(int32_t passes) {
        mWorker = mHarness.Create(62, "WindowCalculation", [this, passes] {
            for (int32_t i = 0; i < passes; ++i) mCalculation.WaitAndRunOnce();
        });
        MakeTaskReady(mWorker);
    }

    tKernelHarness mHarness;
    tTask* mWorker = nullptr;
    tWindowCalculation mCalculation;
};

TEST_F(WindowCalculationTest, RequestsRunOnTheWorkerOnceTheInterfaceIsIdleRouteFirst) {
    tRefPtr<tCalcWindow> route = Make("route");
    tRefPtr<tCalcWindow> map0 = Make("map0");
    tRefPtr<tCalcWindow> map3 = Make("map3");
    mHarness.Start(100, "GroupManager", [&] {
        RunWorker(1);
        mCalculation.RequestCursorReadout(3, map3, map3.Get());
        mCalculation.RequestRouteLegs(route, route.Get());
        mCalculation.RequestCursorReadout(0, map0, map0.Get());
        mCalculation.RequestCursorReadout(5, map0, map0.Get());  // no such slot
        mHarness.Note("requests posted");
    });
    mHarness.Finish();
    EXPECT_EQ(mHarness.Trace(),
              "requests posted route on worker result 1 map0 on worker result 1 "
              "map3 on worker result 1");
    mCalculation.WithdrawRouteLegs();
    for (int16_t slot = 0; slot < tWindowCalculation::kCursorSlots; ++slot)
        mCalculation.WithdrawCursorReadout(slot);
}

TEST_F(WindowCalculationTest, AWithdrawnWindowFinishesItsRunningPassAndIsSkippedNextTime) {
    tRefPtr<tCalcWindow> map0 = Make("map0");
    tRefPtr<tCalcWindow> route = Make("route");
    // While its read-out runs the map window closes (withdraws and drops its last reference)
    // and the route page asks: that signal is kept for one more pass.
    map0->during = [&] {
        mCalculation.WithdrawCursorReadout(0);
        map0 = nullptr;
        mCalculation.RequestRouteLegs(route, route.Get());
        mHarness.Note("map0 closed");
    };
    mHarness.Start(100, "GroupManager", [&] {
        RunWorker(2);
        tRefPtr<tCalcWindow> own = map0;
        mCalculation.RequestCursorReadout(0, own, own.Get());
    });
    mHarness.Finish();
    EXPECT_EQ(mHarness.Trace(),
              "map0 closed map0 on worker result 1 map0 destroyed route on worker result 1");
    mCalculation.WithdrawRouteLegs();
}

}  // namespace

// The simulator page and its steering overlay: the step rules of the arrow keys, what leaving
// the page stores, the restart at a picked start, the overlay's removal and the hold flags.
#include <gtest/gtest.h>

#include <cmath>

#include "GpsPageFixture.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/gps/SimulatorOverlay.h"
#include "pages/gps/SimulatorPage.h"
#include "windows/registry/PageRegistry.h"

using namespace gpstest;

namespace {

// Drives the simulator page and its steering overlay against one settings object,
// mServices.simulator. The overlay applies each arrow press at once, with steps that grow while a
// key is held, whereas the page stores its edits when it closes. Every store is also appended to
// simulatorStores, so the tests can check how many there were and in which order. Leg hold is a
// separate service, whose calls collect in legHolds. Courses are stored in radians and checked in
// degrees, hence this factor.
constexpr double kRadiansPerDegree = 0.017453292519943295;

class SimulatorTest : public tGpsPageTest {
protected:
    void SetUp() override {
        tGpsPageTest::SetUp();
        SetUnits(1, 0);  // knots and feet: the shown values are the stored ones
        // This is the last known position, where a simulator switched on without a picked start
        // must begin.
        WithMonitor([](tNavigationMonitor& m) { m.mValues.mPosition = tPosition(0.6, 0.1); });
    }
    void TearDown() override {
        // Some tests install a selectPoint maker of their own. Putting back an empty set keeps it
        // from answering in later tests.
        PageRegistry().SetMakers(tPageRegistry::tMakers());
        tGpsPageTest::TearDown();
    }
    tRefPtr<tWindow> OpenOverlay() {
        tRefPtr<tWindow> overlay = tSimulatorOverlay::Make(Args(tSimulatorOverlay::kKey));
        Open(overlay);
        return overlay;
    }
    tRefPtr<tWindow> OpenPage() {
        tRefPtr<tWindow> page = tSimulatorPage::Make(Args(tSimulatorPage::kKey));
        Open(page);
        return page;
    }
    // Sets the box without calling OnControlChanged, so these tests rely on the page reading the
    // box itself when it is left.
    static void Check(const tRefPtr<tWindow>& page, int16_t slot, bool on) {
        tWindowLock lock(page->Mutex());
        dynamic_cast<tCheckBoxControl*>(page->mControls[slot].get())->mChecked = on;
    }
    int32_t ShownSpeed() { return static_cast<int32_t>(std::lround(mServices.simulator.mSpeed)); }
    // Rounds because a whole degree turned into radians and back may come out slightly below
    // itself.
    int32_t Track() {
        return static_cast<int32_t>(std::lround(mServices.simulator.mCourse / kRadiansPerDegree));
    }
};

TEST_F(SimulatorTest, StepsFollowTheirRules) {
    // A step goes to the next multiple of its size, not by its size: 3 up by 10 gives 10, and 25
    // down by 10 gives 20. The result stays within 0 to 999, so 950 up by 100 stops at 999 and 5
    // down by 10 at 0.
    const struct {
        int32_t shown, step;
        bool up;
        int32_t result;
    } speeds[] = {{0, 1, true, 1},       {3, 10, true, 10},   {10, 10, true, 20},
                  {25, 10, false, 20},   {20, 10, false, 10}, {0, 1, false, 0},
                  {950, 100, true, 999}, {999, 1, true, 999}, {5, 10, false, 0}};
    for (const auto& c : speeds)
        EXPECT_EQ(tSimulatorOverlay::StepSpeed(c.shown, c.step, c.up), c.result)
            << c.shown << " " << c.step;
    // Unlike the speed, the track adds the plain step and wraps at 360: 355 + 15 = 370 gives 10,
    // and 3 - 5 = -2 gives 358.
    const struct {
        int32_t track, step;
        bool right;
        int32_t result;
    } tracks[] = {{355, 15, true, 10}, {3, 5, false, 358}, {0, 1, false, 359}, {359, 1, true, 0}};
    for (const auto& c : tracks)
        EXPECT_EQ(tSimulatorOverlay::StepTrack(c.track, c.step, c.right), c.result);
}

TEST_F(SimulatorTest, HoldingUpStepsByOneThenTensThenHundreds) {
    mServices.simulator.mSpeed = 0.0;
    tRefPtr<tWindow> overlay = OpenOverlay();
    // Five presses step by 1, the next five by 10, and later ones by 100. From 50 the first step
    // of 100 goes to the next multiple, 100, not to 150.
    const int32_t expected[] = {1, 2, 3, 4, 5, 10, 20, 30, 40, 50, 100, 200};
    for (int32_t value : expected) {
        overlay->HandleEvent(kEventUp);  // auto-repeat presses while held
        EXPECT_EQ(ShownSpeed(), value);
        EXPECT_TRUE(mServices.simulator.mAutoMove);  // hold
    }
    // Seven of these presses reach 900; the eighth would give 1000 and stops at 999, where the
    // rest stay.
    for (int i = 0; i < 10; ++i) overlay->HandleEvent(kEventUp);
    EXPECT_EQ(ShownSpeed(), 999);
    overlay->HandleEvent(ReleaseEvent(kEventUp));
    // With the count started again this is a step of 1. A step still at 100 would have dropped to
    // 900.
    overlay->HandleEvent(kEventDown);
    EXPECT_EQ(ShownSpeed(), 998);  // the release started the count again
}

TEST_F(SimulatorTest, TrackKeysStepAndStopLegHold) {
    mServices.simulator.mCourse = 355 * kRadiansPerDegree;
    tRefPtr<tWindow> overlay = OpenOverlay();
    Key(overlay, kEventRight);
    EXPECT_EQ(Track(), 356);
    // One false entry means that the key switched leg hold off, and did so once.
    EXPECT_EQ(mServices.legHolds, (std::vector<bool>{false}));
    // No release comes between these presses, so they count as one held key. The count begins
    // afresh after the Right key.
    for (int i = 0; i < 10; ++i) overlay->HandleEvent(kEventLeft);
    // Five steps of 1, five of 5: 356 - 5 - 25.
    EXPECT_EQ(Track(), 326);
    // The eleventh press takes the third step size, 15: 326 - 15 = 311.
    overlay->HandleEvent(kEventLeft);
    EXPECT_EQ(Track(), 311);
}

TEST_F(SimulatorTest, SwitchingOnStartsAtTheLastPositionWithNavigationSteering) {
    mServices.simulator.mOn = false;
    // Starts set so that the cleared flag in the store shows a change made by switching on.
    mServices.simulator.mAutoMove = true;
    tRefPtr<tWindow> page = OpenPage();
    Check(page, tSimulatorPage::kOn, true);
    Key(page, kEventExit);
    ASSERT_EQ(mServices.simulatorStores.size(), 1u);
    const tGpsSimulatorSettings& stored = mServices.simulatorStores[0];
    EXPECT_TRUE(stored.mOn);
    EXPECT_FALSE(stored.mAutoMove);  // hold cleared
    EXPECT_NEAR(stored.mLatitude, 0.6, 1e-6);
    EXPECT_NEAR(stored.mLongitude, 0.1, 1e-6);
    EXPECT_EQ(mServices.legHolds, (std::vector<bool>{true}));
}

TEST_F(SimulatorTest, APickedStartReplacesTheLastPosition) {
    tPageRegistry::tMakers makers;
    // Stands in for the point picker and answers at once, calling back from inside the maker. It
    // must hand back the request's own requester, since that is how the answer finds the page.
    makers.selectPoint = [](const tRefPtr<tWindow>&, const tPointRequest& request, int32_t) {
        EXPECT_EQ(Text(request.actionLabel), "Set As Start");
        request.positionCallback(request.requester, tMercatorPoint(tPosition(-0.3, 0.4)),
                                 tString());
    };
    // The maker has to be in place before Enter presses the button that asks for a point.
    PageRegistry().SetMakers(makers);
    tRefPtr<tWindow> page = OpenPage();
    Check(page, tSimulatorPage::kOn, true);
    {
        tWindowLock lock(page->Mutex());
        // Puts the focus on the button so that Enter presses it.
        page->mFocus = tSimulatorPage::kSelectStart;
    }
    Key(page, kEventEnter);
    EXPECT_TRUE(dynamic_cast<tSimulatorPage*>(page.Get())->StartPicked());
    page->Close();
    ASSERT_EQ(mServices.simulatorStores.size(), 1u);
    // The picked point wins over the monitor's 0.6 and 0.1. It has passed through tMercatorPoint,
    // and the tolerance is 1e-5 here against 1e-6 for the monitor's position.
    EXPECT_NEAR(mServices.simulatorStores[0].mLatitude, -0.3, 1e-5);
    EXPECT_NEAR(mServices.simulatorStores[0].mLongitude, 0.4, 1e-5);
}

TEST_F(SimulatorTest, APickedStartRestartsARunningSimulator) {
    mServices.simulator.mOn = true;
    tPageRegistry::tMakers makers;
    makers.selectPoint = [](const tRefPtr<tWindow>&, const tPointRequest& request, int32_t) {
        request.positionCallback(request.requester, tMercatorPoint(tPosition(-0.3, 0.4)),
                                 tString());
    };
    PageRegistry().SetMakers(makers);
    tRefPtr<tWindow> page = OpenPage();
    {
        tWindowLock lock(page->Mutex());
        page->OnButtonPressed(tSimulatorPage::kSelectStart);
    }
    page->Close();
    // A running simulator is moved with two stores: first off with hold set, then on at the new
    // start. The order matters, since the last store is the one that leaves it running.
    ASSERT_EQ(mServices.simulatorStores.size(), 2u);
    EXPECT_FALSE(mServices.simulatorStores[0].mOn);
    EXPECT_TRUE(mServices.simulatorStores[0].mAutoMove);
    EXPECT_TRUE(mServices.simulatorStores[1].mOn);
    EXPECT_NEAR(mServices.simulatorStores[1].mLatitude, -0.3, 1e-5);
}

TEST_F(SimulatorTest, SimulatorOnClearedRemovesTheOverlay) {
    mServices.simulator.mOn = true;
    tRefPtr<tWindow> page = OpenPage();
    Check(page, tSimulatorPage::kOn, false);
    page->Close();
    // The overlay, 3/0, is closed before the page itself, and the settings are stored once as off.
    EXPECT_EQ(mGroupManager->Take(), "close 3/0, close 1/2014");
    ASSERT_EQ(mServices.simulatorStores.size(), 1u);
    EXPECT_FALSE(mServices.simulatorStores[0].mOn);
}

TEST_F(SimulatorTest, SteerWithArrowsSwitchesOnAndOpensTheOverlay) {
    tRefPtr<tWindow> page = OpenPage();
    {
        tWindowLock lock(page->Mutex());
        page->OnButtonPressed(tSimulatorPage::kSteer);
    }
    // The page closes before the overlay opens. The simulator is stored as on although the test
    // ticked no box, so the button itself switches it on.
    EXPECT_EQ(mGroupManager->Take(), "close 1/2014, open 3/0");
    ASSERT_EQ(mServices.simulatorStores.size(), 1u);
    EXPECT_TRUE(mServices.simulatorStores[0].mOn);
    EXPECT_NE(mLinks.Take().find("close menus"), std::string::npos);
}

TEST_F(SimulatorTest, EditingTheTrackSetsHoldAndClearsLegHold) {
    mServices.simulator.mOn = true;
    mServices.simulator.mAutoMove = false;
    tRefPtr<tWindow> page = OpenPage();
    {
        tWindowLock lock(page->Mutex());
        dynamic_cast<tNumberEntryControl*>(page->mControls[tSimulatorPage::kTrack].get())
            ->SetIntValue(90);
        // Reports the edit to the page. Leaving then stores hold as set and switches leg hold off,
        // so that navigation does not steer away from the typed track.
        page->OnControlChanged(tSimulatorPage::kTrack);
    }
    page->Close();
    ASSERT_EQ(mServices.simulatorStores.size(), 1u);
    EXPECT_TRUE(mServices.simulatorStores[0].mAutoMove);
    // The entry is in degrees and the store in radians: 90 becomes about 1.5708.
    EXPECT_NEAR(mServices.simulatorStores[0].mCourse, 90 * kRadiansPerDegree, 1e-9);
    EXPECT_EQ(mServices.legHolds, (std::vector<bool>{false}));
}

}  // namespace

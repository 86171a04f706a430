// The Map Orientation page in its map and compass modes: which buttons it offers, what it
// selects and what each choice stores.
#include "MapSetupFixture.h"
#include "events/navigation/NavigationState.h"
#include "graphics/controls/RadioButtonControl.h"
#include "graphics/controls/TextControl.h"
#include "pages/mapsetup/MapOrientationPage.h"

namespace {

using namespace mapsetuptest;
using P = tMapOrientationPage;

// Tests the orientation page, which serves either a map window or the compass, depending on a flag
// in the fake links. A test stores the starting settings and sets that flag before opening the
// page, since the page picks its buttons and its selection on opening. It then chooses a button by
// key and reads the stored orientation back. Opening again first detaches the earlier page.
class MapOrientationPageTest : public tMapSetupTest {
protected:
    void OpenPage() {
        if (mPage) mPage->Detach();
        Open(&P::Make, P::kKey);
    }
    P& Page() { return static_cast<P&>(*mPage); }
    tMapWindowSettings Settings(int16_t window) {
        tMapWindowSettings settings;
        LoadMapWindowSettings(nullptr, window, &settings);
        return settings;
    }
    void StoreRotation(int16_t window, int32_t orientation) {
        // Starts from the stored settings so that the other fields survive the save. The rotation
        // flag is set to true so that a test can see a choice clear it.
        tMapWindowSettings settings = Settings(window);
        settings.orientation = orientation;
        settings.rotateAtAllRanges = true;
        SaveMapWindowSettings(nullptr, window, settings);
    }
    // ENT on a slot, as the user chooses it.
    void Choose(int16_t slot) {
        mPage->mFocus = slot;
        // The page's focus and the controls' own focus flags must agree before ENT is sent, so the
        // flag is set on the chosen slot and cleared on the others. Slots without a text control
        // give null and are passed over.
        for (int16_t i = 0; i < P::kSlotCount; ++i)
            if (tTextControl* control = mPage->TextControlAt(i)) control->mFocused = i == slot;
        Tap(kEventEnter);
    }
    int32_t CompassValue() {
        int32_t value = -1;
        LoadCompassSettings(nullptr, &value);
        return value;
    }
};

TEST_F(MapOrientationPageTest, OnlyTrackUpKeepsTheRotationAtEveryRange) {
    // In map mode the button slots have the same numbers as the stored orientations, which is why
    // the test compares the orientation directly with the slot.
    const std::pair<int16_t, bool> cases[] = {
        {P::kNorthUp, false}, {P::kTrackUp, true}, {P::kCourseUp, false}, {P::kHeadingUp, false}};
    for (bool linked : {false, true}) {
        for (const auto& [slot, kept] : cases) {
            SaveMapsLinked(nullptr, linked);
            // Both windows are put back to Track Up with rotation on in each of the eight runs. An
            // unlinked window 1 must still hold exactly that afterwards.
            StoreRotation(0, kTrackUp);
            StoreRotation(1, kTrackUp);
            OpenPage();
            Choose(slot);
            EXPECT_EQ(Settings(0).orientation, slot) << linked;
            EXPECT_EQ(Settings(0).rotateAtAllRanges, kept) << slot << " " << linked;
            // The other window changes only while the windows are linked.
            EXPECT_EQ(Settings(1).orientation, linked ? slot : int32_t{kTrackUp}) << slot;
            EXPECT_EQ(Settings(1).rotateAtAllRanges, linked ? kept : true) << slot;
            // The refresh command is expected in all eight runs, even when Track Up is chosen over
            // Track Up.
            EXPECT_NE(mGroupManager->Take().find("refresh"), std::string::npos);
        }
    }
}

TEST_F(MapOrientationPageTest, OpensOnTheStoredOrientationOfTheCurrentWindow) {
    // Window 0 is left at its default, North Up, so a page reading the wrong window would fail
    // both checks.
    StoreRotation(1, kCourseUp);
    mSetup.mapWindow = 1;
    OpenPage();
    EXPECT_EQ(Page().Chosen(), P::kCourseUp);
    EXPECT_EQ(mPage->mFocus, P::kCourseUp);
}

TEST_F(MapOrientationPageTest, DownChoosesAsItMoves) {
    StoreRotation(0, kNorthUp);
    OpenPage();
    // No ENT follows: the move itself selects Track Up and stores it.
    Key(kEventDown, true);
    EXPECT_EQ(Page().Chosen(), P::kTrackUp);
    EXPECT_EQ(Settings(0).orientation, kTrackUp);
}

TEST_F(MapOrientationPageTest, HeadingUpHiddenWithoutACompass) {
    for (bool compass : {true, false}) {
        mSetup.hasCompass = compass;
        OpenPage();
        EXPECT_EQ(mPage->ControlAt(P::kHeadingUp)->mVisible, compass);
        const int16_t courseBottom = mPage->ControlAt(P::kCourseUp)->GetRect().bottom;
        if (!compass) {
            // With the last button hidden the window ends 5 pixels below Course Up, leaving no gap
            // where Heading Up was.
            EXPECT_EQ(mPage->mBottom, courseBottom + 5);
        }
    }
}

TEST_F(MapOrientationPageTest, CompassModeChoosesTheCompassOrientation) {
    mSetup.compassMode = true;
    tNavigationState navigation;
    // An active navigation state makes Bearing Up available; without it the button is disabled.
    navigation.mActive = 1;
    SaveNavigationState(navigation);
    SaveCompassSettings(nullptr, kCompassBearingUp);
    OpenPage();
    EXPECT_FALSE(mPage->ControlAt(P::kTrackUp)->mVisible);
    // The Course Up slot is reused for Bearing Up, so slots and compass values are paired
    // explicitly below.
    EXPECT_TRUE(Shows(P::kCourseUp, "Bearing Up"));
    EXPECT_EQ(Text(mPage->mTitle), "Compass Orientation");
    EXPECT_EQ(Page().Chosen(), P::kCourseUp);
    // Bearing Up is already selected on opening, so it comes last; that way each choice is a real
    // change.
    const std::pair<int16_t, int32_t> cases[] = {{P::kNorthUp, kCompassNorthUp},
                                                 {P::kHeadingUp, kCompassHeadingUp},
                                                 {P::kCourseUp, kCompassBearingUp}};
    for (const auto& [slot, value] : cases) {
        Choose(slot);
        EXPECT_EQ(CompassValue(), value) << slot;
    }
    // The map window's orientation is not touched.
    EXPECT_EQ(Settings(0).orientation, kNorthUp);
}

TEST_F(MapOrientationPageTest, BearingUpCannotBeChosenWithoutADestination) {
    mSetup.compassMode = true;
    SaveNavigationState(tNavigationState());
    SaveCompassSettings(nullptr, kCompassNorthUp);
    OpenPage();
    EXPECT_TRUE(mPage->ControlAt(P::kCourseUp)->mVisible);
    // The button stays visible but disabled, so ENT on it neither stores a value nor moves the
    // selection from North Up.
    EXPECT_FALSE(mPage->ControlAt(P::kCourseUp)->mEnabled);
    Choose(P::kCourseUp);
    EXPECT_EQ(CompassValue(), kCompassNorthUp);
    EXPECT_EQ(Page().Chosen(), P::kNorthUp);
}

}  // namespace

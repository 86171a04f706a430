#include <gtest/gtest.h>

#include "GroupManagerFakeServices.h"
#include "base/servers/KeyServer.h"
#include "windows/base/Window.h"

namespace {

const tWindowKey kMap{0, 5};
const tWindowKey kCompass{0, 6};

std::vector<tFakeItem> _OneWindow() { return {{kMap, {0, 0}, {180, 240}}}; }
std::vector<tFakeItem> _TwoWindows() {
    return {{kMap, {0, 0}, {180, 120}}, {kCompass, {0, 120}, {180, 120}}};
}

TEST(KeyRouter, HeldArrowRepeatsAtTheWindowsPeriodAfterHalfASecond) {
    tGroupManagerRig rig(_OneWindow());
    rig.manager.Keys().SetKeyRepeat(kMap, kKeyUp, 1, 200);
    rig.Press(kKeyUp);
    rig.At(1000);
    rig.Release(kKeyUp);
    EXPECT_EQ(rig.services.KeyEvents("0.5"), "0:1 500:1 700:1 900:1 1000:2");
    // The repeat stops with the release.
    rig.At(2000);
    EXPECT_EQ(rig.services.KeyEvents("0.5"), "0:1 500:1 700:1 900:1 1000:2");
}

TEST(KeyRouter, ZoomKeysAreHeldBackForTheChord) {
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, int32_t>> script;  // time, +key press / -(key+1) release
        const char* events;
    } cases[] = {
        {"ZIN tapped", {{0, kKeyZoomIn}, {100, -(kKeyZoomIn + 1)}}, "100:21 100:22"},
        {"ZIN held 1 s", {{0, kKeyZoomIn}, {1000, -(kKeyZoomIn + 1)}}, "300:21 1000:21 1000:22"},
        {"chord within 300 ms",
         {{0, kKeyZoomIn}, {200, kKeyZoomOut}, {400, -(kKeyZoomIn + 1)}, {600, -(kKeyZoomOut + 1)}},
         "200:25 600:26"},
        {"ZIN pressed while ZOUT is held past 300 ms",
         {{0, kKeyZoomOut}, {350, kKeyZoomIn}, {400, -(kKeyZoomIn + 1)}, {500, -(kKeyZoomOut + 1)}},
         "300:23 350:25 500:26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tGroupManagerRig rig(_OneWindow());
        for (const auto& [t, key] : c.script) {
            rig.At(t);
            if (key >= 0) {
                rig.Press(key);
            } else {
                rig.Release(-key - 1);
            }
        }
        rig.At(3000);
        EXPECT_EQ(rig.services.KeyEvents("0.5"), c.events);
    }
}

TEST(KeyRouter, PowerTogglesTheBacklightUnlessHeldForASecond) {
    {
        tGroupManagerRig rig(_OneWindow());
        rig.Press(kKeyPower);
        rig.At(500);
        rig.Release(kKeyPower);
        rig.At(3000);
        EXPECT_TRUE(rig.services.mBacklight);
        EXPECT_EQ(rig.services.mPowerOffs, 0);
        EXPECT_EQ(rig.services.KeyEvents("0.5"), "0:27 500:28");
    }
    {
        tGroupManagerRig rig(_OneWindow());
        rig.Press(kKeyPower);
        rig.At(1000);
        EXPECT_EQ(rig.services.mPowerOffs, 1);
        EXPECT_FALSE(rig.services.mBacklight);
    }
}

TEST(KeyRouter, PopupHelpShowsThreeSecondsAfterTheLastReleaseUntilTheNextKey) {
    tGroupManagerRig rig(_TwoWindows());
    rig.Press(kKeyEnter);
    rig.At(100);
    rig.Release(kKeyEnter);
    rig.At(3099);
    EXPECT_FALSE(rig.manager.Keys().PopupHelpShown());
    rig.At(3100);
    EXPECT_TRUE(rig.manager.Keys().PopupHelpShown());
    EXPECT_EQ(rig.services.LastPaint("0.5"), kEventPaintHelp);
    EXPECT_EQ(rig.services.LastPaint("0.6"), kEventPaintInactive);
    rig.At(4000);
    rig.Press(kKeyDown);
    EXPECT_FALSE(rig.manager.Keys().PopupHelpShown());
    EXPECT_EQ(rig.services.LastPaint("0.5"), kEventPaintActive);

    // Switched off, no help comes.
    rig.manager.SetPopupHelp(0);
    rig.Release(kKeyDown);
    rig.At(10000);
    EXPECT_FALSE(rig.manager.Keys().PopupHelpShown());
}

TEST(KeyRouter, SecondKeyReachesOnlyWindowsThatAcceptHeldKeys) {
    tGroupManagerRig rig(_OneWindow());
    rig.Press(kKeyUp);
    rig.At(100);
    rig.Press(kKeyRight);
    rig.At(200);
    rig.Release(kKeyUp);
    rig.At(300);
    rig.Release(kKeyRight);
    EXPECT_EQ(rig.services.KeyEvents("0.5"), "0:1 200:2 300:8");
}

TEST(KeyRouter, EnterAndExitReachTheAlarmWindowOtherKeysPassIt) {
    tGroupManagerRig rig(_OneWindow());
    rig.manager.OpenWindow({1, 0});
    rig.manager.OpenWindow({2, 0});
    rig.services.Drain(rig.manager);
    rig.Press(kKeyEnter);
    rig.Release(kKeyEnter);
    rig.Press(kKeyUp);
    rig.Release(kKeyUp);
    EXPECT_EQ(rig.services.KeyEvents("2.0"), "0:9 0:10");
    EXPECT_EQ(rig.services.KeyEvents("1.0"), "0:1 0:2");
    EXPECT_EQ(rig.services.KeyEvents("0.5"), "");
    // Hidden popups take no keys.
    rig.manager.SetKeyInputAll(0);
    rig.Press(kKeyEnter);
    EXPECT_EQ(rig.services.KeyEvents("0.5"), "0:9");
}

TEST(KeyRouter, EmptyGroupDropsKeysAndNeighbourSearchBeepsAtTheEdge) {
    tGroupManagerRig empty({});
    empty.Press(kKeyEnter);
    EXPECT_EQ(empty.services.mEvents.size(), 0u);

    tGroupManagerRig rig(_TwoWindows());
    ASSERT_EQ(rig.manager.GetActiveWindowIndex(), 0);
    rig.manager.Keys().BeginActiveWindowChoice();
    rig.services.Drain(rig.manager);
    ASSERT_TRUE(rig.manager.Keys().ChoiceOn());
    rig.Press(kKeyRight);  // nothing to the right
    EXPECT_EQ(rig.services.mBeeps, 1);
    EXPECT_EQ(rig.manager.GetActiveWindowIndex(), 0);
    rig.Release(kKeyRight);
    rig.Press(kKeyDown);
    EXPECT_EQ(rig.manager.GetActiveWindowIndex(), 1);
    rig.Release(kKeyDown);
    rig.Press(kKeyEnter);
    rig.Release(kKeyEnter);
    EXPECT_FALSE(rig.manager.Keys().ChoiceOn());
    EXPECT_EQ(rig.services.mStoredActive, 1);
    // The mode took the keys: no window saw them.
    EXPECT_EQ(rig.services.KeyEvents("0.6"), "");
}

TEST(KeyRouter, CustomiseChoiceWithOneCandidateOpensTheCustomizePageAtOnce) {
    std::vector<tFakeItem> items = _TwoWindows();
    items[1].customisable = 1;
    tGroupManagerRig rig(items);
    rig.manager.Keys().BeginCustomisedWindowChoice({0, 120});
    rig.services.Drain(rig.manager);
    EXPECT_FALSE(rig.manager.Keys().ChoiceOn());
    ASSERT_NE(rig.manager.Popups().Top(), nullptr);
    EXPECT_TRUE(SameKey(rig.manager.Popups().Top()->mKey, {1, 28}));
    EXPECT_EQ(rig.manager.GetActiveWindowIndex(), 1);
}

}  // namespace

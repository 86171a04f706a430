#include <gtest/gtest.h>

#include "GroupManagerFakeServices.h"
#include "base/servers/KeyMessages.h"
#include "base/servers/KeyServer.h"
#include "windows/base/Window.h"
#include "windows/groups/GroupManagerTask.h"

namespace {

const tWindowKey kMap{0, 5};
const tWindowKey kCompass{0, 6};

std::vector<tFakeItem> _TwoWindows() {
    return {{kMap, {0, 0}, {180, 120}}, {kCompass, {0, 120}, {180, 120}}};
}

TEST(Composition, ThreeLevelZeroRequestsGiveOneCompositionAfter200Ms) {
    tGroupManagerRig rig(_TwoWindows());
    rig.services.mPresents.clear();
    rig.At(100);
    for (uint32_t t : {100u, 150u, 250u}) {
        rig.At(t);
        rig.manager.RequestRedraw(0);
        rig.services.Drain(rig.manager);
    }
    rig.At(1000);
    EXPECT_EQ(rig.services.mPresents, std::vector<uint32_t>{300});

    // A level-2 request while a level-0 one waits is drawn at once; its timer then does nothing.
    rig.manager.RequestRedraw(2);
    rig.services.Drain(rig.manager);
    rig.At(1100);
    rig.manager.RequestRedraw(0);
    rig.services.Drain(rig.manager);
    rig.At(1150);
    rig.manager.RequestRedraw(2);
    rig.services.Drain(rig.manager);
    rig.At(2000);
    EXPECT_EQ(rig.services.mPresents, (std::vector<uint32_t>{300, 1000, 1150}));
}

TEST(Composition, LevelOneOverTwoPopupsWaitsForTheTimer) {
    tGroupManagerRig rig(_TwoWindows());
    rig.manager.OpenWindow({1, 3});
    rig.services.Drain(rig.manager);
    rig.At(100);
    rig.services.mPresents.clear();
    rig.manager.RequestRedraw(1);
    rig.services.Drain(rig.manager);
    EXPECT_EQ(rig.services.mPresents, std::vector<uint32_t>{100});
    rig.manager.OpenWindow({1, 4});
    rig.services.Drain(rig.manager);
    rig.At(200);
    rig.services.mPresents.clear();
    rig.manager.RequestRedraw(1);
    rig.services.Drain(rig.manager);
    rig.At(1000);
    EXPECT_EQ(rig.services.mPresents, std::vector<uint32_t>{400});
}

TEST(Composition, FullScreenPopupCoversTheGroupAndHiddenPopupsAreNotPainted) {
    tGroupManagerRig rig(_TwoWindows());
    rig.services.mFullScreen["1.7"] = 1;
    rig.manager.OpenWindow({1, 3});
    rig.manager.OpenWindow({1, 7});
    rig.manager.OpenWindow({1, 9});
    rig.services.mEvents.clear();
    rig.manager.RequestRedraw(2);
    rig.services.Drain(rig.manager);
    EXPECT_EQ(rig.services.LastPaint("0.5"), kEventCovered);
    EXPECT_EQ(rig.services.LastPaint("0.6"), kEventCovered);
    EXPECT_EQ(rig.services.LastPaint("1.3"), 0);
    EXPECT_EQ(rig.services.LastPaint("1.7"), kEventPaintCovered);
    EXPECT_EQ(rig.services.LastPaint("1.9"), kEventPaintActive);

    // Hidden, the full-screen popup is no cover: the group and the lowest popup paint again.
    rig.manager.SetKeyInput({1, 7}, 0);
    rig.services.mEvents.clear();
    rig.services.Drain(rig.manager);
    EXPECT_EQ(rig.services.LastPaint("0.5"), kEventPaintCovered);
    EXPECT_EQ(rig.services.LastPaint("0.6"), kEventPaintInactive);
    EXPECT_EQ(rig.services.LastPaint("1.3"), kEventPaintCovered);
    EXPECT_EQ(rig.services.LastPaint("1.7"), 0);
}

TEST(ScreenGroups, GroupShowsAtMostThirtyWindowsAndEmptyGroupsAreNotSelected) {
    std::vector<tFakeItem> items;
    for (int32_t i = 0; i < 31; ++i)
        items.push_back({{0, 100 + i}, {int16_t(i % 6 * 30), int16_t(i / 6 * 40)}, {30, 40}});
    tGroupManagerRig rig(items);
    EXPECT_EQ(rig.manager.Group().Count(), 30);
    EXPECT_TRUE(rig.manager.InterfaceStarted());
    rig.manager.SelectGroup(1, 7);  // no windows
    EXPECT_EQ(rig.manager.Group().Count(), 30);
    EXPECT_EQ(rig.manager.CurrentGroup(), 0);
}

TEST(ScreenGroups, InterfaceWaitsForStorageModesAndTheStorageNotice) {
    tFakeGroupServices services;
    services.mGroups[{1, 0}] = _TwoWindows();
    tGroupManager manager(&services);
    manager.OnServerLocated(kDataStorageId);
    manager.PostedRestartInterface();
    manager.OnServerLocated(kModeServerId);
    EXPECT_EQ(manager.Group().Count(), 0);
    manager.OnStorageNotice();
    EXPECT_EQ(manager.Group().Count(), 2);
    EXPECT_EQ(manager.GetActiveWindowIndex(), 0);
}

TEST(ScreenGroups, VanishedActiveWindowBecomesAPlaceholderAndHandsOverTheKeys) {
    tGroupManagerRig rig(_TwoWindows());
    static_cast<tFakeWindow*>(rig.manager.Group().Entry(0).mWindow.Object())->mAlive = false;
    rig.Press(kKeyEnter);
    EXPECT_TRUE(rig.manager.Group().Entry(0).mPlaceholder);
    EXPECT_TRUE(SameKey(rig.manager.Group().Entry(0).mKey, kMap));
    EXPECT_EQ(rig.manager.GetActiveWindowIndex(), 1);
    EXPECT_EQ(rig.services.mStoredActive, 1);
    // The placeholder was opened and got the key that found it gone.
    EXPECT_EQ(rig.services.KeyEvents("0.0"), "0:9");
}

TEST(PopupStack, AlarmWindowStaysOnTopAndClosingRemovesTheUpperOfTwo) {
    tGroupManagerRig rig(_TwoWindows());
    rig.manager.OpenWindow({1, 3});
    rig.manager.OpenWindow({2, 0});
    rig.manager.OpenWindow({1, 4});  // goes under the alarm window
    rig.manager.OpenWindow({2, 0});  // replaces the alarm window on top
    rig.manager.OpenWindow({1, 3});
    tPopupStack& popups = rig.manager.Popups();
    ASSERT_EQ(popups.Count(), 4);
    const int32_t expected[][2] = {{1, 3}, {1, 4}, {1, 3}, {2, 0}};
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(popups.Entry(i).mKey.mCategory, expected[i][0]) << i;
        EXPECT_EQ(popups.Entry(i).mKey.mWindowId, expected[i][1]) << i;
    }
    const int32_t firstSerial = popups.Entry(0).mIdentity.mSerial;
    rig.manager.CloseWindow({1, 3});
    ASSERT_EQ(popups.Count(), 3);
    EXPECT_EQ(popups.Entry(0).mIdentity.mSerial, firstSerial);
    EXPECT_EQ(popups.Entry(2).mKey.mCategory, 2);
    // A window the factory cannot build leaves no slot.
    rig.services.mUnbuildable["1.1015"] = 1;
    rig.manager.OpenWindow({1, 1015});
    EXPECT_EQ(popups.Count(), 3);
}

TEST(StartupModes, EachModeShowsItsScreen) {
    const struct {
        int32_t mode;
        int32_t shownMode;
        const char* topPopup;  // "" for none
    } cases[] = {
        {kStartupNormal, 1, ""},
        {kStartupFactoryTest, 4, ""},
        {kStartupLcdTest, 1, "1.14"},
        {kStartupTuningTest, 1, ""},  // the factory builds no window (1, 1015)
        {kStartupSoftwareUpdate, 5, "1.14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        tFakeGroupServices services;
        services.mGroups[{1, 0}] = _TwoWindows();
        services.mGroups[{4, 0}] = {{{0, 40}, {0, 0}, {180, 240}}};
        services.mGroups[{5, 0}] = {{{0, 50}, {0, 0}, {180, 240}}};
        services.mUnbuildable["1.1015"] = 1;
        tGroupManager manager(&services);
        manager.SetStartupMode(c.mode);
        manager.OnServerLocated(kModeServerId);
        manager.OnServerLocated(kDataStorageId);
        manager.PostedRestartInterface();
        manager.OnStorageNotice();
        EXPECT_EQ(manager.CurrentMode(), c.shownMode);
        tGroupEntry* top = manager.Popups().Top();
        const std::string shown =
            top ? std::to_string(top->mKey.mCategory) + "." + std::to_string(top->mKey.mWindowId)
                : "";
        EXPECT_EQ(shown, c.topPopup);
        // Test screens are shown without being remembered.
        EXPECT_EQ(services.mMode, 1);
        EXPECT_EQ(manager.InterfaceStarted(), c.mode == kStartupNormal);
    }
}

}  // namespace

namespace {

TEST(GroupManagerMessages, CommandsKeysAndTimersReachTheirHandlers) {
    tGroupManagerRig rig(std::vector<tFakeItem>{{{0, 5}, {0, 0}, {180, 240}}});
    const auto handle = [&](tRefPtr<tMessage> message) {
        HandleGroupManagerMessage(rig.manager, *message);
        rig.services.Drain(rig.manager);
    };
    handle(MakeRef<tGmWindowKeyMessage>(kGmOpenWindow, tWindowKey{1, 3}));
    EXPECT_EQ(rig.manager.Popups().Count(), 1);
    handle(MakeRef<tGmSetKeyRepeatMessage>(tWindowKey{1, 3}, kKeyUp, 1, 200));
    EXPECT_EQ(rig.manager.Popups().Entry(0).RepeatPeriod(kKeyUp), 200);
    handle(MakeRef<tKeyPressMessage>(0, kKeyUp));
    handle(MakeRef<tKeyReleaseMessage>(0, kKeyUp));
    EXPECT_EQ(rig.services.KeyEvents("1.3"), "0:1 0:2");
    handle(MakeRef<tGmValueMessage>(kGmKeyEvent, 9));
    EXPECT_EQ(rig.services.KeyEvents("1.3"), "0:1 0:2 0:9");
    // Ids past the command table are ignored.
    handle(MakeRef<tGroupManagerMessage>(24));
    handle(MakeRef<tGroupManagerMessage>(25));
    handle(MakeRef<tGmWindowKeyMessage>(kGmCloseWindow, tWindowKey{1, 3}));
    EXPECT_EQ(rig.manager.Popups().Count(), 0);
    // The same language again changes nothing.
    handle(MakeRef<tGmValueMessage>(kGmSetLanguage, 0));
    EXPECT_EQ(rig.manager.Language(), 0);
    handle(MakeRef<tGroupManagerMessage>(kGmPowerOff));
    EXPECT_EQ(rig.services.mPowerOffs, 1);
}

TEST(GroupManagerCommands, LanguageChangeRebuildsAndPowerOffSavesFirst) {
    tGroupManagerRig rig(_TwoWindows());
    const auto notes = [&] {
        std::string text;
        for (const std::string& note : rig.services.mNotes)
            text += (text.empty() ? "" : ", ") + note;
        rig.services.mNotes.clear();
        return text;
    };
    notes();
    rig.manager.ChangeLanguage(0);
    EXPECT_EQ(notes(), "");
    rig.manager.ChangeLanguage(7);
    EXPECT_EQ(rig.manager.Language(), 7);
    EXPECT_EQ(notes(), "commit language, close menus, rebuild groups, restart");
    // A language outside the eleven counts as the first.
    rig.manager.ChangeLanguage(11);
    EXPECT_EQ(rig.manager.Language(), 0);
    EXPECT_EQ(notes(), "commit language, close menus, rebuild groups, restart");

    rig.manager.OpenWindow({1, 3});
    rig.manager.QueueKeyPress(kKeyUp);
    rig.services.Drain(rig.manager);
    rig.manager.PowerOff();
    EXPECT_EQ(notes(), "close menus, save state, save all, power off");
    EXPECT_EQ(rig.manager.Popups().Count(), 0);
    EXPECT_FALSE(rig.manager.Keys().AnyKeyHeld());
}

}  // namespace

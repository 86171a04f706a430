// Fakes around the window base: a GroupManager mailbox registered as server 11 whose commands
// the test reads back as text, and recording stand-ins for the event, menu, registry, alarm
// and marking links. tWindowTest gives each test a screen surface, a window mutex and all of
// them connected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/engine/GraphicsFixture.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerRegistry.h"
#include "windows/base/Window.h"
#include "windows/base/WindowAlarmLink.h"
#include "windows/base/WindowEventLink.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowMarkingLink.h"
#include "windows/base/WindowMenuLink.h"
#include "windows/base/WindowRegistryLink.h"
#include "windows/groups/GroupManagerMessages.h"

namespace windowtest {

inline std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : ", ") + line;
    return text;
}

inline std::string KeyText(const tWindowKey& key) {
    return std::to_string(key.mCategory) + "/" + std::to_string(key.mWindowId);
}

// One command as text: its name and payload.
inline std::string CommandText(const tMessage& message) {
    const auto value = [&] { return static_cast<const tGmValueMessage&>(message).mValue; };
    const auto key = [&] { return KeyText(static_cast<const tGmWindowKeyMessage&>(message).mKey); };
    switch (message.mId) {
        case kGmRestartInterface:
            return "restart";
        case kGmSelectGroup: {
            const auto& m = static_cast<const tGmSelectGroupMessage&>(message);
            return "select " + std::to_string(m.mMode) + "/" + std::to_string(m.mGroup);
        }
        case kGmOpenWindow:
            return "open " + key();
        case kGmPushWindow: {
            const auto& m = static_cast<const tGmPushWindowMessage&>(message);
            return "push " + KeyText(m.mKey) + " serial " +
                   std::to_string(m.mRegistration.mIdentity.mSerial) + " full " +
                   std::to_string(m.mFullScreen);
        }
        case kGmCloseWindow:
            return "close " + key();
        case kGmCloseAllWindows:
            return "close all";
        case kGmSetKeyInput: {
            const auto& m = static_cast<const tGmSetKeyInputMessage&>(message);
            return "key input " + std::to_string(m.mCategory) + "/" + std::to_string(m.mWindowId) +
                   " " + std::to_string(m.mOn);
        }
        case kGmSetKeyInputAll:
            return "key input all " +
                   std::to_string(static_cast<const tGmFlagMessage&>(message).mOn);
        case kGmBeginActiveWindowChoice:
            return "choose active";
        case kGmBeginWindowChoice: {
            const auto& m = static_cast<const tGmWindowChoiceMessage&>(message);
            return "choose " + std::to_string(m.mX) + "," + std::to_string(m.mY);
        }
        case kGmRequestRedraw:
            return "redraw " + std::to_string(value());
        case kGmSetSoundParameters: {
            const auto& p = static_cast<const tGmSoundParametersMessage&>(message).mParameters;
            return "sound " + std::to_string(p.keySounds) + " " + std::to_string(p.alarmSounds) +
                   " " + std::to_string(p.soundStyle) + " " + std::to_string(p.volume);
        }
        case kGmBeep:
            return "beep";
        case kGmRefreshDisplay:
            return "refresh";
        case kGmSetKeyRepeat: {
            const auto& m = static_cast<const tGmSetKeyRepeatMessage&>(message);
            return "repeat " + KeyText(m.mKey) + " key " + std::to_string(m.mKeyCode) + " " +
                   std::to_string(m.mOn) + " " + std::to_string(m.mPeriodMs);
        }
        case kGmSetAcceptHeldKeys: {
            const auto& m = static_cast<const tGmSetAcceptHeldKeysMessage&>(message);
            return "held " + KeyText(m.mKey) + " " + std::to_string(m.mOn);
        }
        case kGmSetPopupHelp:
            return "popup help " + std::to_string(static_cast<const tGmFlagMessage&>(message).mOn);
        case kGmKeyEvent:
            return "key event " + std::to_string(value());
        case kGmPowerOff:
            return "power off";
        case kGmSetLanguage:
            return "language " + std::to_string(value());
        case kGmKeyClick:
            return "click";
        case kGmNextActiveWindow:
            return "next active";
        case kGmInvalidateWindow: {
            const auto& m = static_cast<const tGmInvalidateWindowMessage&>(message);
            return "invalidate " + std::to_string(m.mIdentity.mSerial) + " " +
                   std::to_string(m.mLevel);
        }
        case kGmReopenGroup:
            return "reopen";
        default:
            return "command " + std::to_string(message.mId);
    }
}

// A mailbox standing in for GroupManager while it lives.
class tFakeGroupManager {
public:
    tFakeGroupManager() {
        const tMailboxAddress address = mMailbox.Address();
        const tServerInfo info{1, 0};
        ServerRegistry().Register(kGroupManagerId, kServerPriority, &address, &info);
    }
    ~tFakeGroupManager() { ServerRegistry().Clear(); }

    // The commands posted since the last call, oldest first.
    std::string Take() {
        std::vector<std::string> lines;
        tRefPtr<tMessage> message;
        while (mMailbox.Get(&message) == kMailboxOk) {
            EXPECT_EQ(message->mFamily, kGroupManagerId);
            lines.push_back(CommandText(*message));
        }
        return Join(lines);
    }
    // The next command itself, for payload checks; empty when none is queued.
    tRefPtr<tMessage> Next() {
        tRefPtr<tMessage> message;
        mMailbox.Get(&message);
        return message;
    }

private:
    tMailbox mMailbox;
};

// Records what the window base asks of the later services.
class tRecordingLinks : public tWindowEventLink,
                        public tWindowMenuLink,
                        public tWindowRegistryLink,
                        public tWindowAlarmLink,
                        public tWindowMarkingLink {
public:
    tRecordingLinks() {
        RegisterWindowEventLink(this);
        RegisterWindowMenuLink(this);
        RegisterWindowRegistryLink(this);
        RegisterWindowAlarmLink(this);
        RegisterWindowMarkingLink(this);
    }
    ~tRecordingLinks() override {
        RegisterWindowEventLink(nullptr);
        RegisterWindowMenuLink(nullptr);
        RegisterWindowRegistryLink(nullptr);
        RegisterWindowAlarmLink(nullptr);
        RegisterWindowMarkingLink(nullptr);
    }

    void AddEventSubscriber(tWindow* window) override {
        subscribers.push_back(window);
        Note("subscribe");
    }
    void RemoveEventSubscriber(tWindow* window) override {
        std::erase(subscribers, window);
        Note("unsubscribe");
    }
    void PushMenu(const tMailboxAddress&, int32_t menuId) override {
        Note("menu " + std::to_string(menuId));
    }
    void CloseAllMenus(const tMailboxAddress&) override { Note("close menus"); }
    int32_t RegisterWindow(tWindow* window, tCountedHandle* handle) override {
        if (!registrable) return kWindowNotRegistrable;
        if (CreateWindowHandle(window, handle) != kWindowHandleOk) return kWindowNoHandle;
        window->mIdentity = {kNoMailbox, ++serial};
        Note("register " + std::to_string(serial));
        return kWindowRegistered;
    }
    void DismissFrontAlarm(const tMailboxAddress&) override { Note("dismiss alarm"); }
    void OnMainEnterKey(tWindow&, bool pressed) override {
        Note(std::string("main enter ") + (pressed ? "press" : "release"));
    }
    void OnBothZoomKeys(tWindow&, bool pressed) override {
        Note(std::string("both zoom ") + (pressed ? "press" : "release"));
    }
    void OnHomeAnswer(tWindow&, int16_t answer) override {
        Note("home answer " + std::to_string(answer));
    }
    bool ResizeScreenWindows(tWindow&, int16_t delta, int16_t minimum, uint8_t axis) override {
        Note("resize " + std::to_string(delta) + " " + std::to_string(minimum) + " " +
             std::to_string(axis));
        return resizeDone;
    }
    void DrawNotice(tWindow&) override { Note("notice"); }
    void DrawResizeArrows(tWindow&) override { Note("arrows"); }

    std::string Take() {
        std::string text = Join(notes);
        notes.clear();
        return text;
    }
    void Note(std::string line) { notes.push_back(std::move(line)); }

    std::vector<tWindow*> subscribers;
    std::vector<std::string> notes;
    bool registrable = true;
    bool resizeDone = true;
    int32_t serial = 0;
};

// The screen surface, the window mutex, the GroupManager mailbox and the links.
class tWindowTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        ServerRegistry().Clear();
        mGroupManager = std::make_unique<tFakeGroupManager>();
        mHandle = Make({kLcdWidth, kLcdHeight}, true);
        mContext.AttachSurface(mHandle);
        SetResizeWindowMode(false);
    }
    void TearDown() override {
        SetResizeWindowMode(false);
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        mGroupManager.reset();
        tGraphicsTest::TearDown();
    }

    tSurfaceHandle mHandle;
    tDrawingContext mContext;
    tKernelMutex mMutex;
    tRecordingLinks mLinks;
    std::unique_ptr<tFakeGroupManager> mGroupManager;
};

}  // namespace windowtest

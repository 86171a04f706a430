// The commands that every task posts to GroupManager (server 11): one message family whose
// message id is the command number, each command with its payload class. The window identity
// and registration that windows and GroupManager exchange are defined here as well.
#pragma once

#include <cstdint>

#include "kernel/memory/CountedHandle.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"
#include "storage/userdata/GroupStore.h"

enum tGroupManagerCommand : int16_t {
    kGmRestartInterface = 0,
    kGmSelectGroup = 1,
    kGmOpenWindow = 2,
    kGmPushWindow = 3,
    kGmCloseWindow = 4,
    kGmCloseAllWindows = 5,
    kGmSetKeyInput = 6,
    kGmSetKeyInputAll = 7,
    kGmBeginActiveWindowChoice = 8,
    kGmBeginWindowChoice = 9,
    kGmRequestRedraw = 10,
    kGmSetSoundParameters = 11,
    kGmBeep = 12,
    kGmRefreshDisplay = 13,
    kGmSetKeyRepeat = 14,
    kGmSetAcceptHeldKeys = 15,
    kGmSetPopupHelp = 16,
    kGmKeyEvent = 17,
    kGmPowerOff = 18,
    kGmSetLanguage = 19,
    kGmKeyClick = 20,
    kGmNextActiveWindow = 21,
    kGmInvalidateWindow = 22,
    kGmReopenGroup = 23,
};
// Message ids at or above this are not commands; the task ignores them.
inline constexpr int16_t kGroupManagerCommandCount = 24;

// The name a window gets when the window manager registers it: the manager's mailbox and a
// serial number. {-1, 0, 0} before registration.
struct tWindowIdentity {
    tMailboxAddress mManager = kNoMailbox;
    int32_t mSerial = 0;
    bool operator==(const tWindowIdentity& other) const = default;
};

// A registered window as handed to GroupManager with a push: its handle and identity.
struct tWindowRegistration {
    tCountedHandle mHandle;
    tWindowIdentity mIdentity;
};

// The sound switches GroupManager keeps for the key click and the error beep (the fields of
// the audio settings record).
struct tGroupManagerSoundParameters {
    uint8_t keySounds = 1;
    uint8_t alarmSounds = 1;
    int32_t soundStyle = 0;
    int32_t volume = 1024;
};

// Commands 0, 5, 8, 12, 13, 18, 20, 21, 23: no payload.
class tGroupManagerMessage : public tMessage {
public:
    explicit tGroupManagerMessage(int16_t command) : tMessage(kGroupManagerId, command) {}
};

// Command 1.
class tGmSelectGroupMessage : public tGroupManagerMessage {
public:
    tGmSelectGroupMessage(int32_t mode, int32_t group)
        : tGroupManagerMessage(kGmSelectGroup), mMode(mode), mGroup(group) {}
    int32_t mMode;
    int32_t mGroup;
};

// Commands 2 and 4.
class tGmWindowKeyMessage : public tGroupManagerMessage {
public:
    tGmWindowKeyMessage(int16_t command, const tWindowKey& key)
        : tGroupManagerMessage(command), mKey(key) {}
    tWindowKey mKey;
};

// Command 3: the handle in the message holds one use of the window's handle.
class tGmPushWindowMessage : public tGroupManagerMessage {
public:
    tGmPushWindowMessage(const tWindowKey& key, const tWindowRegistration& registration,
                         uint8_t fullScreen)
        : tGroupManagerMessage(kGmPushWindow),
          mKey(key),
          mRegistration(registration),
          mFullScreen(fullScreen) {}
    tWindowKey mKey;
    tWindowRegistration mRegistration;
    uint8_t mFullScreen;
};

// Command 6.
class tGmSetKeyInputMessage : public tGroupManagerMessage {
public:
    tGmSetKeyInputMessage(int32_t category, int32_t windowId, uint8_t on)
        : tGroupManagerMessage(kGmSetKeyInput), mCategory(category), mWindowId(windowId), mOn(on) {}
    int32_t mCategory;
    int32_t mWindowId;
    uint8_t mOn;
};

// Commands 7 and 16: one flag.
class tGmFlagMessage : public tGroupManagerMessage {
public:
    tGmFlagMessage(int16_t command, uint8_t on) : tGroupManagerMessage(command), mOn(on) {}
    uint8_t mOn;
};

// Command 9.
class tGmWindowChoiceMessage : public tGroupManagerMessage {
public:
    tGmWindowChoiceMessage(int16_t x, int16_t y)
        : tGroupManagerMessage(kGmBeginWindowChoice), mX(x), mY(y) {}
    int16_t mX;
    int16_t mY;
};

// Commands 10 (redraw level), 17 (window event) and 19 (language index): one int32.
class tGmValueMessage : public tGroupManagerMessage {
public:
    tGmValueMessage(int16_t command, int32_t value)
        : tGroupManagerMessage(command), mValue(value) {}
    int32_t mValue;
};

// Command 11.
class tGmSoundParametersMessage : public tGroupManagerMessage {
public:
    explicit tGmSoundParametersMessage(const tGroupManagerSoundParameters& parameters)
        : tGroupManagerMessage(kGmSetSoundParameters), mParameters(parameters) {}
    tGroupManagerSoundParameters mParameters;
};

// Command 14.
class tGmSetKeyRepeatMessage : public tGroupManagerMessage {
public:
    tGmSetKeyRepeatMessage(const tWindowKey& key, int32_t keyCode, uint8_t on, int32_t periodMs)
        : tGroupManagerMessage(kGmSetKeyRepeat),
          mKey(key),
          mKeyCode(keyCode),
          mOn(on),
          mPeriodMs(periodMs) {}
    tWindowKey mKey;
    int32_t mKeyCode;
    uint8_t mOn;
    int32_t mPeriodMs;
};

// Command 15.
class tGmSetAcceptHeldKeysMessage : public tGroupManagerMessage {
public:
    tGmSetAcceptHeldKeysMessage(const tWindowKey& key, uint8_t on)
        : tGroupManagerMessage(kGmSetAcceptHeldKeys), mKey(key), mOn(on) {}
    tWindowKey mKey;
    uint8_t mOn;
};

// Command 22.
class tGmInvalidateWindowMessage : public tGroupManagerMessage {
public:
    tGmInvalidateWindowMessage(const tWindowIdentity& identity, int32_t level)
        : tGroupManagerMessage(kGmInvalidateWindow), mIdentity(identity), mLevel(level) {}
    tWindowIdentity mIdentity;
    int32_t mLevel;
};

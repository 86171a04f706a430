// The client of GroupManager (server 11): one-way commands posted to its mailbox, which the
// GroupManager task carries out later, and the language and popup-help settings, read and
// written in the caller's task. Build one on the stack where a command is needed.
#pragma once

#include <cstdint>

#include "kernel/servers/ServerProxy.h"
#include "windows/groups/GroupManagerMessages.h"

inline constexpr int32_t kLanguageRecord = 64;
inline constexpr int32_t kPopupHelpRecord = 44;

// Key codes of the arrow and zoom keys, as GroupManager's key repeat names them.
enum tArrowKeyCode : int32_t {
    kKeyCodeUp = 0,
    kKeyCodeDown = 1,
    kKeyCodeLeft = 2,
    kKeyCodeRight = 3,
    kKeyCodeZoomOut = 9,
    kKeyCodeZoomIn = 10
};

class tGroupManagerClient : public tServerProxy {
public:
    // owner: the reply address of the caller (kept for the caller's bookkeeping; commands
    // need no reply).
    explicit tGroupManagerClient(const tMailboxAddress& owner = kNoMailbox);

    // Every Post builds its command and posts it with the system time-out; a command that
    // cannot be queued is lost.
    void PostRestartInterface();                        // 0
    void PostSelectGroup(int32_t mode, int32_t group);  // 1
    void PostOpenWindow(const tWindowKey& key);         // 2
    void PostPushWindow(const tWindowKey& key, const tWindowRegistration& registration,
                        uint8_t fullScreen);                                      // 3
    void PostCloseWindow(const tWindowKey& key);                                  // 4
    void PostCloseAllWindows();                                                   // 5
    void PostSetKeyInput(int32_t category, int32_t windowId, uint8_t on);         // 6
    void PostSetKeyInputAll(uint8_t on);                                          // 7
    void PostBeginActiveWindowChoice();                                           // 8
    void PostBeginWindowChoice(int16_t x, int16_t y);                             // 9
    void PostRequestRedraw(int32_t level);                                        // 10
    void PostSetSoundParameters(const tGroupManagerSoundParameters& parameters);  // 11
    void PostBeep();                                                              // 12
    void PostRefreshDisplay();                                                    // 13
    void PostSetKeyRepeat(const tWindowKey& key, int32_t keyCode, uint8_t on,
                          int32_t periodMs);                                    // 14
    void PostSetAcceptHeldKeys(const tWindowKey& key, uint8_t on);              // 15
    void PostKeyEvent(int32_t event);                                           // 17
    void PostPowerOff();                                                        // 18
    void PostKeyClick();                                                        // 20
    void PostNextActiveWindow();                                                // 21
    void PostInvalidateWindow(const tWindowIdentity& identity, int32_t level);  // 22
    void PostReopenGroup();                                                     // 23

    // Settings record 64: the language index 0..10. A stored value outside that range reads
    // as 0; a missing or short record gets 0 written back.
    void GetLanguage(int32_t* out);
    // Writes record 64, then posts command 19.
    void SetLanguage(int32_t index);
    // Settings record 44: popup help on or off, 1 by default (written back when missing).
    void GetPopupHelp(uint8_t* out);
    // Writes record 44, then posts command 16.
    void SetPopupHelp(uint8_t on);

    const tMailboxAddress& Owner() const { return mOwner; }

private:
    void _Post(tRefPtr<tMessage> message);

    tMailboxAddress mOwner;
};

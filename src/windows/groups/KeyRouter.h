// GroupManager's key routing: turns queued key presses, releases and timer expiries into window
// events for the topmost popup that takes keys, or else the active window of the group. It
// holds back a zoom key 300 ms for the both-zoom-keys chord, repeats held keys per window,
// switches the backlight or the unit off with POWER, shows popup help 3 s after the last key
// and runs the window-choice modes. Runs in the GroupManager task only.
#pragma once

#include <cstdint>

#include "windows/groups/ScreenGroupEntry.h"

class tGroupManager;

// The window-choice modes: 22 picks the active window, 23 a window to customise.
enum tWindowChoiceKind : int32_t {
    kChooseActiveWindow = 22,
    kChooseCustomisedWindow = 23,
};

struct tKeyEventRow {
    int32_t keyCode;
    int32_t pressEvent;
    int32_t releaseEvent;
};

class tKeyRouter {
public:
    static constexpr int16_t kRows = 19;
    static constexpr int32_t kRepeatDelay = 500;
    static constexpr int32_t kZoomChordDelay = 300;
    static constexpr int32_t kPowerHoldDelay = 1000;
    static constexpr int32_t kPopupHelpDelay = 3000;
    static constexpr int32_t kBlinkPeriod = 500;
    static constexpr uint16_t kNoTimer = 0xFFFF;

    explicit tKeyRouter(tGroupManager& manager) : mManager(manager) {}

    void OnKeyPressed(int32_t keyCode);
    void OnKeyReleased(int32_t keyCode);
    // False when the id is none of the key routing's timers.
    bool OnTimer(uint16_t timerId);
    void DeliverKeyEvent(int32_t event);

    void SetKeyRepeat(const tWindowKey& key, int32_t keyCode, uint8_t on, int32_t period);
    void SetAcceptHeldKeys(const tWindowKey& key, uint8_t on);
    // Kind 22 (command 8) or kind 23 (command 9, the position of the window to customise).
    void BeginActiveWindowChoice();
    void BeginCustomisedWindowChoice(tScreenPoint position);
    int16_t FindNeighbour(int16_t dx, int16_t dy);

    static int16_t FindKeyRow(int32_t keyCode);
    static const tKeyEventRow& Row(int16_t row);

    void SetPopupHelpOn(uint8_t on) { mPopupHelpOn = on; }
    uint8_t PopupHelpOn() const { return mPopupHelpOn; }
    bool PopupHelpShown() const { return mPopupHelpShown != 0; }
    void HidePopupHelp() { mPopupHelpShown = 0; }
    bool ChoiceOn() const { return mChoiceOn != 0; }
    bool BlinkPhase() const { return mBlinkPhase != 0; }
    bool AnyKeyHeld() const;
    void ClearKeysDown();

private:
    // The key target: a popup index, or a group index with popup false.
    struct tTarget {
        bool popup = false;
        int16_t index = -1;
    };

    void _PressKey(int32_t keyCode);
    tTarget _FindKeyTarget(int32_t event);
    tGroupEntry* _TargetEntry(const tTarget& target);
    void _SendToKeyTarget(int32_t event);
    bool _ChoiceTakesKeys() const;
    void _ChoiceEvent(int32_t event);
    void _FinishChoice(int32_t event);
    void _BeginWindowChoice(int32_t kind);
    tGroupEntry* _FindWindow(const tWindowKey& key);
    bool _Qualifies(int16_t index) const;
    bool _Held(int32_t keyCode) const;

    tGroupManager& mManager;
    uint8_t mKeyDown[kRows] = {};
    int32_t mFirstKey = -1;
    uint8_t mRepeatArmed = 0;
    int32_t mRepeatPeriod = kRepeatDelay;
    uint8_t mZoomChordOn = 0;
    uint8_t mPopupHelpShown = 0;
    uint8_t mPopupHelpOn = 1;
    uint8_t mChoiceOn = 0;
    int32_t mChoiceKind = kChooseActiveWindow;
    uint8_t mBlinkPhase = 0;
    int16_t mSavedActive = -1;
    uint16_t mBlinkTimer = kNoTimer;
    uint16_t mRepeatTimer = kNoTimer;
    uint16_t mPopupHelpTimer = kNoTimer;
    uint16_t mPowerTimer = kNoTimer;
    uint16_t mZoomInTimer = kNoTimer;
    uint16_t mZoomOutTimer = kNoTimer;
};

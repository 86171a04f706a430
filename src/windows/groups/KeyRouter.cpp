#include "windows/groups/KeyRouter.h"

#include <cstdlib>

#include "base/servers/KeyServer.h"
#include "windows/base/Window.h"
#include "windows/groups/GroupManager.h"

namespace {

// clang-format off
// key code        press  release
constexpr tKeyEventRow kKeyEventTable[tKeyRouter::kRows] = {
    {kKeyUp,           1,  2},
    {kKeyDown,         3,  4},
    {kKeyLeft,         5,  6},
    {kKeyRight,        7,  8},
    {kKeyMenu,        17, 18},
    {kKeyExit,        11, 12},
    {kKeyEnter,        9, 10},
    {kKeyZoomOut,     23, 24},
    {kKeyZoomIn,      21, 22},
    {kKeyPages,       15, 16},
    {kKeyWaypoint,    13, 14},
    {kKeyPower,       27, 28},
    {13,              29, 30},  // no key produces it
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
};
// clang-format on

constexpr int16_t kFilledRows = 13;

bool _IsEnterOrExit(int32_t event) { return event >= 9 && event <= 12; }

// The simulator overlay takes only the arrows and EXIT.
bool _OverlayTakes(int32_t event) {
    return (event >= 1 && event <= 8) || event == 11 || event == 12;
}

}  // namespace

int16_t tKeyRouter::FindKeyRow(int32_t keyCode) {
    for (int16_t row = 0; row < kFilledRows; ++row)
        if (kKeyEventTable[row].keyCode == keyCode) return row;
    return -1;
}

const tKeyEventRow& tKeyRouter::Row(int16_t row) { return kKeyEventTable[row]; }

bool tKeyRouter::AnyKeyHeld() const {
    for (uint8_t down : mKeyDown)
        if (down) return true;
    return false;
}

void tKeyRouter::ClearKeysDown() {
    for (uint8_t& down : mKeyDown) down = 0;
}

bool tKeyRouter::_Held(int32_t keyCode) const {
    const int16_t row = FindKeyRow(keyCode);
    return row >= 0 && mKeyDown[row];
}

bool tKeyRouter::_ChoiceTakesKeys() const { return mChoiceOn && mManager.mPopups.Count() == 0; }

void tKeyRouter::OnKeyPressed(int32_t keyCode) {
    if (mPopupHelpShown) mManager.MarkForRedraw();
    mPopupHelpShown = 0;
    mPopupHelpTimer = kNoTimer;
    if (keyCode == kKeyPower) {
        mPowerTimer = mManager.StartTimer(kPowerHoldDelay);
    } else {
        mManager.Services().WakeBacklight();
    }
    if (mManager.mGroup.Count() == 0) {
        mManager.Beep();
        return;
    }
    mManager.KeyClick();
    if (!AnyKeyHeld()) mFirstKey = keyCode;
    if (mManager.mCurrentMode == kStartupScreenMode) {
        _PressKey(keyCode);
        return;
    }
    if (keyCode == kKeyZoomIn || keyCode == kKeyZoomOut) {
        const bool zoomIn = keyCode == kKeyZoomIn;
        const int32_t other = zoomIn ? kKeyZoomOut : kKeyZoomIn;
        if (_Held(other)) {
            if (!_ChoiceTakesKeys()) _SendToKeyTarget(kEventBothZoom);
            mZoomChordOn = 1;
            (zoomIn ? mZoomOutTimer : mZoomInTimer) = kNoTimer;
        } else {
            (zoomIn ? mZoomInTimer : mZoomOutTimer) = mManager.StartTimer(kZoomChordDelay);
        }
        mKeyDown[FindKeyRow(keyCode)] = 1;
        return;
    }
    _PressKey(keyCode);
}

void tKeyRouter::_PressKey(int32_t keyCode) {
    const int16_t row = FindKeyRow(keyCode);
    if (row < 0) return;
    mKeyDown[row] = 1;
    const int32_t press = kKeyEventTable[row].pressEvent;
    const tGroupEntry* entry = _TargetEntry(_FindKeyTarget(press));
    if (!mRepeatArmed && entry) {
        const int32_t period = entry->RepeatPeriod(keyCode);
        if (period > 0) {
            mRepeatTimer = mManager.StartTimer(kRepeatDelay);
            mRepeatPeriod = period;
        }
    }
    mRepeatArmed = 1;
    // A key pressed while another is held reaches only windows that accept held keys.
    if ((entry && entry->mAcceptsHeldKeys) || keyCode == mFirstKey) DeliverKeyEvent(press);
}

void tKeyRouter::OnKeyReleased(int32_t keyCode) {
    tGroupManagerServices& services = mManager.Services();
    if (keyCode == kKeyPower && !mManager.PowerOffRequested() && mManager.ScreenExists()) {
        if (services.BacklightOn() && services.BacklightAutoOff()) {
            services.WakeBacklight();
        } else {
            services.SetBacklight(!services.BacklightOn());
        }
        mManager.RequestRedraw(2);
    }
    if (keyCode == kKeyPower) mPowerTimer = kNoTimer;
    if (mManager.mGroup.Count() == 0) return;
    const int16_t row = FindKeyRow(keyCode);
    if (row >= 0) {
        mKeyDown[row] = 0;
        const bool zoomKey = keyCode == kKeyZoomIn || keyCode == kKeyZoomOut;
        if (mZoomChordOn && zoomKey) {
            // A chord gives no zoom events of its own keys.
            if (!_Held(kKeyZoomIn) && !_Held(kKeyZoomOut)) {
                if (!_ChoiceTakesKeys()) _SendToKeyTarget(ReleaseEvent(kEventBothZoom));
                mZoomChordOn = 0;
            }
        } else if (keyCode == kKeyZoomIn) {
            mZoomInTimer = kNoTimer;
            DeliverKeyEvent(kEventZoomIn);
            DeliverKeyEvent(ReleaseEvent(kEventZoomIn));
        } else if (keyCode == kKeyZoomOut) {
            mZoomOutTimer = kNoTimer;
            DeliverKeyEvent(kEventZoomOut);
            DeliverKeyEvent(ReleaseEvent(kEventZoomOut));
        } else {
            DeliverKeyEvent(kKeyEventTable[row].releaseEvent);
        }
    }
    if (!AnyKeyHeld()) {
        mRepeatArmed = 0;
        mRepeatTimer = kNoTimer;
        mRepeatPeriod = kRepeatDelay;
        if (mPopupHelpOn) mPopupHelpTimer = mManager.StartTimer(kPopupHelpDelay);
        return;
    }
    for (int16_t held = 0; held < kRows; ++held) {
        if (!mKeyDown[held]) continue;
        mFirstKey = kKeyEventTable[held].keyCode;
        const int32_t press = kKeyEventTable[held].pressEvent;
        const tGroupEntry* entry = _TargetEntry(_FindKeyTarget(press));
        if (entry && entry->mAcceptsHeldKeys) DeliverKeyEvent(press);
        break;
    }
}

bool tKeyRouter::OnTimer(uint16_t timerId) {
    if (timerId == kNoTimer) return false;
    if (timerId == mPopupHelpTimer) {
        mPopupHelpTimer = kNoTimer;
        if (!mChoiceOn) {
            mPopupHelpShown = 1;
            mManager.MarkForRedraw();
        }
    } else if (timerId == mRepeatTimer) {
        mRepeatTimer = kNoTimer;
        mPopupHelpTimer = kNoTimer;
        bool delivered = false;
        const int16_t firstRow = FindKeyRow(mFirstKey);
        const tGroupEntry* entry =
            firstRow >= 0 ? _TargetEntry(_FindKeyTarget(kKeyEventTable[firstRow].pressEvent))
                          : nullptr;
        if (entry && !entry->mAcceptsHeldKeys) {
            if (mKeyDown[firstRow] && entry->RepeatPeriod(mFirstKey) == mRepeatPeriod) {
                DeliverKeyEvent(kKeyEventTable[firstRow].pressEvent);
                delivered = true;
            }
        } else if (entry) {
            for (int16_t row = 0; row < kRows; ++row) {
                if (!mKeyDown[row]) continue;
                const tKeyEventRow& r = kKeyEventTable[row];
                const tGroupEntry* target = _TargetEntry(_FindKeyTarget(r.pressEvent));
                if (target && target->RepeatPeriod(r.keyCode) == mRepeatPeriod) {
                    DeliverKeyEvent(r.pressEvent);
                    delivered = true;
                }
            }
        }
        if (delivered) mRepeatTimer = mManager.StartTimer(mRepeatPeriod);
    } else if (timerId == mBlinkTimer) {
        mBlinkTimer = kNoTimer;
        mBlinkPhase = !mBlinkPhase;
        if (mChoiceOn) mBlinkTimer = mManager.StartTimer(kBlinkPeriod);
        mManager.MarkForRedraw();
    } else if (timerId == mPowerTimer) {
        mPowerTimer = kNoTimer;
        mManager.RequestPowerOff();
    } else if (timerId == mZoomInTimer) {
        mZoomInTimer = kNoTimer;
        _PressKey(kKeyZoomIn);
    } else if (timerId == mZoomOutTimer) {
        mZoomOutTimer = kNoTimer;
        _PressKey(kKeyZoomOut);
    } else {
        return false;
    }
    return true;
}

tKeyRouter::tTarget tKeyRouter::_FindKeyTarget(int32_t event) {
    tPopupStack& popups = mManager.mPopups;
    for (int16_t i = popups.Count() - 1; i >= 0; --i) {
        const tGroupEntry& entry = popups.Entry(i);
        if (!entry.mKeyInput) continue;
        if (_IsEnterOrExit(event)) return {true, i};
        if (entry.mKey.mCategory == kCategoryAlarm) continue;
        if (entry.mKey.mCategory == kCategorySimulator && !_OverlayTakes(event)) break;
        return {true, i};
    }
    const int16_t active = mManager.mGroup.Active();
    return {false, active >= 0 ? active : int16_t{0}};
}

tGroupEntry* tKeyRouter::_TargetEntry(const tTarget& target) {
    if (target.popup) return &mManager.mPopups.Entry(target.index);
    if (target.index < mManager.mGroup.Count()) return &mManager.mGroup.Entry(target.index);
    return nullptr;
}

void tKeyRouter::_SendToKeyTarget(int32_t event) {
    const tTarget target = _FindKeyTarget(event);
    if (target.popup) {
        mManager.SendPopupEvent(target.index, event);
    } else if (target.index < mManager.mGroup.Count()) {
        tGroupEntry& entry = mManager.mGroup.Entry(target.index);
        if (entry.mKey.mCategory == 0) {
            mManager.SendGroupEvent(target.index, event);
        } else if (entry.HasWindow()) {
            mManager.Services().SendWindowEvent(entry.mWindow, event);
        }
    }
}

void tKeyRouter::DeliverKeyEvent(int32_t event) {
    if (_ChoiceTakesKeys()) {
        _ChoiceEvent(event);
        return;
    }
    _SendToKeyTarget(event);
}

tGroupEntry* tKeyRouter::_FindWindow(const tWindowKey& key) {
    const int16_t inGroup = mManager.mGroup.Find(key);
    if (inGroup >= 0) return &mManager.mGroup.Entry(inGroup);
    const int16_t inPopups = mManager.mPopups.FindFromTop(key);
    return inPopups >= 0 ? &mManager.mPopups.Entry(inPopups) : nullptr;
}

void tKeyRouter::SetKeyRepeat(const tWindowKey& key, int32_t keyCode, uint8_t on, int32_t period) {
    tGroupEntry* entry = _FindWindow(key);
    if (!entry) return;
    std::vector<tKeyRepeatSetting>& list = entry->mRepeats;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->mKeyCode != keyCode) continue;
        if (on) {
            it->mPeriod = period;
        } else {
            list.erase(it);
        }
        return;
    }
    if (on) list.push_back({keyCode, period});
}

void tKeyRouter::SetAcceptHeldKeys(const tWindowKey& key, uint8_t on) {
    if (tGroupEntry* entry = _FindWindow(key)) entry->mAcceptsHeldKeys = on;
}

// ---- Window-choice modes ----------------------------------------------------------------------

bool tKeyRouter::_Qualifies(int16_t index) const {
    const tGroupEntry& entry = mManager.mGroup.Entry(index);
    return mChoiceKind == kChooseActiveWindow ? entry.mSelectable : entry.mCustomisable;
}

void tKeyRouter::BeginActiveWindowChoice() { _BeginWindowChoice(kChooseActiveWindow); }

void tKeyRouter::BeginCustomisedWindowChoice(tScreenPoint position) {
    tScreenGroup& group = mManager.mGroup;
    mSavedActive = group.Active();
    group.SetActive(-1);
    for (int16_t i = 0; i < group.Count(); ++i) {
        const tGroupEntry& entry = group.Entry(i);
        if (entry.mPosition.x == position.x && entry.mPosition.y == position.y &&
            entry.mCustomisable) {
            group.SetActive(i);
            break;
        }
    }
    _BeginWindowChoice(kChooseCustomisedWindow);
}

void tKeyRouter::_BeginWindowChoice(int32_t kind) {
    tPopupStack& popups = mManager.mPopups;
    for (int16_t i = popups.Count() - 1; i >= 0; --i)
        if (popups.Entry(i).mKey.mCategory != kCategorySimulator) popups.Remove(i);
    mChoiceKind = kind;
    tScreenGroup& group = mManager.mGroup;
    int16_t qualifying = 0, first = -1;
    for (int16_t i = 0; i < group.Count(); ++i) {
        if (!_Qualifies(i)) continue;
        if (first < 0) first = i;
        ++qualifying;
    }
    if (group.Active() < 0) group.SetActive(first);
    if (qualifying < 2) {
        _FinishChoice(ReleaseEvent(kEventEnter));
    } else {
        mChoiceOn = 1;
        mBlinkPhase = 1;
        mBlinkTimer = mManager.StartTimer(kBlinkPeriod);
    }
    mManager.MarkForRedraw();
}

void tKeyRouter::_ChoiceEvent(int32_t event) {
    switch (event) {
        case kEventUp:
        case kEventDown:
        case kEventLeft:
        case kEventRight: {
            const int16_t dx = event == kEventLeft ? -1 : event == kEventRight ? 1 : 0;
            const int16_t dy = event == kEventUp ? -1 : event == kEventDown ? 1 : 0;
            mManager.mGroup.SetActive(FindNeighbour(dx, dy));
            _FinishChoice(event);
            mManager.RequestRedraw(2);
            break;
        }
        case ReleaseEvent(kEventEnter):
        case ReleaseEvent(kEventExit):
        case ReleaseEvent(kEventPages):
            _FinishChoice(event);
            break;
        case kEventWaypoint:
        case kEventMenu:
        case kEventZoomIn:
        case kEventZoomOut:
        case kEventRow12:
        case kEventSpare:
            mManager.Beep();
            break;
        default:
            break;
    }
}

void tKeyRouter::_FinishChoice(int32_t event) {
    const bool arrow =
        event == kEventUp || event == kEventDown || event == kEventLeft || event == kEventRight;
    if (mChoiceKind == kChooseActiveWindow) {
        if (arrow) {
            mManager.ReactivateGroup();
        } else {
            mChoiceOn = 0;
            mManager.StoreActiveWindow();
        }
        return;
    }
    if (arrow) return;
    if (event == ReleaseEvent(kEventEnter)) {
        mChoiceOn = 0;
        mManager.StoreActiveWindow();
        mManager.OpenWindow({1, 28});
    } else {
        mManager.mGroup.SetActive(mSavedActive);
        mChoiceOn = 0;
        mManager.StoreActiveWindow();
        mManager.SelectGroup(mManager.mCurrentMode, mManager.mCurrentGroup);
    }
}

int16_t tKeyRouter::FindNeighbour(int16_t dx, int16_t dy) {
    tScreenGroup& group = mManager.mGroup;
    const int16_t active = group.Active();
    if (active < 0 || active >= group.Count()) return active;
    const tScreenPoint from = group.Entry(active).mPosition;
    int32_t best = std::abs(dy) * kLcdHeight + std::abs(dx) * kLcdWidth;
    int16_t result = active;
    for (int16_t i = 0; i < group.Count(); ++i) {
        if (!_Qualifies(i)) continue;
        const tScreenPoint at = group.Entry(i).mPosition;
        int32_t d;
        if (dy == 0) {
            if (at.y != from.y) continue;
            d = (at.x - from.x) * dx;
        } else {
            d = (at.y - from.y) * dy;
            if (at.x != from.x) d -= kLcdHeight;
        }
        if (d > 0 && d < best) {
            best = d;
            result = i;
        }
    }
    if (result == active) mManager.Beep();
    return result;
}

#include "windows/groups/PagesPopup.h"

#include "base/text/TextCatalogue.h"
#include "graphics/text/TextBox.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/groups/ModeServer.h"
#include "windows/menus/MenuLinks.h"
#include "windows/registry/WindowManagerProduct.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr int32_t kPopupFont = 11;
constexpr int16_t kPopupTop = 68;
constexpr int32_t kRepeatMs = 200;
constexpr int32_t kTextPlain = 0x800;
constexpr int32_t kTextActive = 0x804;
constexpr int32_t kTextSelected = 0x814;

// The service access sequence, one key per step.
enum : int32_t { kZoomIn = 0, kZoomOut = 1, kWaypoint = 2 };
constexpr int32_t kServiceSequence[3] = {kZoomIn, kZoomOut, kWaypoint};

constexpr tUiText kPagesAgain =
    TranslatedText("Press the PAGES key again to change the active window.");

}  // namespace

tPagesWindow::tPagesWindow(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 1, 1}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    SetResizeWindowMode(false);
}

void tPagesWindow::_SetGeometry() {
    tModeServer& server = TheModeServer();
    const int16_t extra = UiKindExtra();
    mW = server.PopupWidth();
    mH = static_cast<int16_t>((mMode >= 0 ? server.ModeAt(mMode).listHeight : 0) + 36 + extra);
    mX = static_cast<int16_t>((mSurfaceWidth - mW) >> 1);
    mY = kPopupTop;
    mRight = static_cast<int16_t>(mX + mW - 1);
    mBottom = static_cast<int16_t>(mY + mH - 1);
}

// The mode becomes current with the group of its active screen, else its first group.
void tPagesWindow::_SetMode(int16_t mode) {
    tModeServer& server = TheModeServer();
    mMode = mode;
    mGroup = -1;
    if (mode < 0 || mode >= server.ModeCount()) {
        mMode = -1;
        _SetGeometry();
        return;
    }
    const tModeEntry& entry = server.ModeAt(mode);
    if (entry.groupCount > 0) mGroup = 0;
    int32_t slot = -1;
    if (tDataStorageClient().GetGroupActiveWindow(entry.key, &slot) == 0)
        for (int16_t i = 0; i < entry.groupCount; ++i)
            if (entry.groups[i].key == slot) mGroup = i;
    _SetGeometry();
}

// ModeServer may have been refilled since: a mode or group no longer listed falls back to
// the first mode or group.
void tPagesWindow::_Revalidate() {
    tModeServer& server = TheModeServer();
    if (mMode >= server.ModeCount()) _SetMode(server.ModeCount() > 0 ? 0 : -1);
    if (mMode >= 0 && mGroup >= server.ModeAt(mMode).groupCount)
        mGroup = server.ModeAt(mMode).groupCount > 0 ? 0 : -1;
}

void tPagesWindow::_Select() {
    _Revalidate();
    if (mMode < 0 || mGroup < 0) return;
    const tModeEntry& entry = TheModeServer().ModeAt(mMode);
    tGroupManagerClient(mOwner).PostSelectGroup(entry.key, entry.groups[mGroup].key);
}

void tPagesWindow::InitControls() {
    mStep = 0;
    tModeServer& server = TheModeServer();
    int32_t current = -1;
    int16_t mode = server.ModeCount() > 0 ? 0 : -1;
    if (tDataStorageClient().GetCurrentGroup(&current) == 0 && server.FindMode(current) >= 0)
        mode = server.FindMode(current);
    _SetMode(mode);
    if (ProductFlags().altMainGroup) {
        OnLeftKey(true);
        OnLeftKey(false);
        Close();
    } else if (server.ModeCount() == 1) {
        OnDownKey(true);
        OnDownKey(false);
        Close();
    }
}

void tPagesWindow::_StepGroup(int16_t delta) {
    _Revalidate();
    if (mMode < 0 || mGroup < 0 || TheModeServer().ModeAt(mMode).groupCount <= 1) return Beep();
    const int16_t count = TheModeServer().ModeAt(mMode).groupCount;
    mGroup = static_cast<int16_t>((mGroup + delta + count) % count);
    _Select();
    Invalidate();
}

void tPagesWindow::_StepMode(int16_t delta) {
    _Revalidate();
    const int16_t count = TheModeServer().ModeCount();
    if (count == 0) return Beep();
    const int16_t from = mMode < 0 ? 0 : mMode;
    _SetMode(static_cast<int16_t>((from + delta + count) % count));
    _Select();
    Invalidate();
}

void tPagesWindow::OnUpKey(bool pressed) {
    if (pressed) _StepGroup(-1);
}

void tPagesWindow::OnDownKey(bool pressed) {
    if (pressed) _StepGroup(+1);
}

void tPagesWindow::OnLeftKey(bool pressed) {
    if (pressed) _StepMode(-1);
}

void tPagesWindow::OnRightKey(bool pressed) {
    if (pressed) _StepMode(+1);
}

void tPagesWindow::OnEnterKey(bool pressed) {
    if (!pressed) Close();
}

void tPagesWindow::OnExitKey(bool pressed) {
    if (!pressed) Close();
}

void tPagesWindow::OnPagesKey(bool pressed) {
    if (pressed) return;
    if (!mManyWindows) return Beep();
    Close();
    tGroupManagerClient(mOwner).PostNextActiveWindow();
}

void tPagesWindow::_ServiceKey(int32_t key, bool pressed) {
    if (!pressed) {
        mRepeatBeep = 0;
        return;
    }
    BeepOnce();
    if (key != kServiceSequence[mStep]) {
        mStep = key == kServiceSequence[0] ? 1 : 0;
        return;
    }
    if (++mStep < 3) return;
    mStep = 0;
    Close();
    tGroupManagerClient(mOwner).PostOpenWindow(kServiceKey);
}

void tPagesWindow::OnZoomInKey(bool pressed) { _ServiceKey(kZoomIn, pressed); }

void tPagesWindow::OnZoomOutKey(bool pressed) { _ServiceKey(kZoomOut, pressed); }

void tPagesWindow::OnWaypointKey(bool pressed) { _ServiceKey(kWaypoint, pressed); }

void tPagesWindow::StartKeyRepeat() {
    tGroupManagerClient client(mOwner);
    for (int32_t code : {kKeyCodeUp, kKeyCodeDown, kKeyCodeLeft, kKeyCodeRight})
        client.PostSetKeyRepeat(mKey, code, 1, kRepeatMs);
}

void tPagesWindow::Paint() {
    _Revalidate();
    tModeServer& server = TheModeServer();
    const int16_t e = UiKindExtra();
    const int32_t activeFlags = mActive ? kTextActive : kTextSelected;
    mContext.SetClipRect({mX, mY, mRight, mBottom});
    mContext.SelectFont(kPopupFont);
    int32_t tabX = mX;
    int32_t currentTabX = mX;
    if (server.ModeCount() > 1) {
        int32_t x = mX;
        for (int16_t i = 0; i < server.ModeCount(); ++i) {
            const tModeEntry& mode = server.ModeAt(i);
            const int32_t right = x + mode.tabWidth - 1;
            if (i == mMode) {
                currentTabX = x;
                mContext.DrawBox(x, mY, right, mY + 30 + e, 24, 0);
                mContext.DrawBox(x + 7, mY + 7, x + mode.tabWidth - 8, mY + 23 + e, mActive ? 2 : 3,
                                 0);
                mContext.DrawText(x + 8 + e / 2, mY + 8 + e / 2, mode.name, activeFlags, 0);
            } else {
                mContext.DrawBox(x, mY, right, mY + 30 + e, 4, 0);
                mContext.DrawText(x + 8 + e / 2, mY + 8 + e / 2, mode.name, kTextPlain, 0);
            }
            x += mode.tabWidth;
        }
        tabX = currentTabX;
    }
    if (mMode >= 0 && server.ModeAt(mMode).groupCount > 1) {
        const tModeEntry& mode = server.ModeAt(mMode);
        const int32_t line = mY + 26 + e;
        mContext.DrawBox(mX, line, mRight, mBottom, 24, 0);
        if (server.ModeCount() > 1) {
            // Join the current tab to the list box.
            mContext.SetPaletteColor(0, 1);
            mContext.SetPixel(tabX + 1, line);
            mContext.SetPixel(tabX + mode.tabWidth - 4, line);
            mContext.SetPaletteColor(0, 4);
            mContext.SetPixel(tabX + 3, line);
            mContext.SetPixel(tabX + mode.tabWidth - 2, line);
        }
        const int32_t textX = mX + 8 + e / 2;
        int32_t y = mY + 31 + e;
        for (int16_t i = 0; i < mode.groupCount; ++i, y += UiRowPitch()) {
            if (i == mGroup) {
                mContext.DrawBox(mX + 5, y, mRight - 5, y + 16 + e, mActive ? 2 : 3, 0);
                mContext.DrawText(textX, y + 1 + e / 2, mode.groups[i].name, activeFlags, 0);
            } else {
                mContext.DrawText(textX, y + 1 + e / 2, mode.groups[i].name, kTextPlain, 0);
            }
        }
    }
    mManyWindows = MenuLinks().CountSelectableWindows() > 1 ? 1 : 0;
    if (mManyWindows) {
        mContext.SetClipRect({0, 0, static_cast<int16_t>(mSurfaceWidth - 1),
                              static_cast<int16_t>(mSurfaceHeight - 1)});
        DrawCenteredTextBox(mContext, UiText(kPagesAgain, mLanguage), 90, mBottom + 10);
    }
}

tRefPtr<tWindow> tPagesWindow::Make(const tWindowArgs& args) {
    return tRefPtr<tWindow>(MakeRef<tPagesWindow>(args));
}

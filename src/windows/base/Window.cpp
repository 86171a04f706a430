#include "windows/base/Window.h"

#include <atomic>

#include "graphics/controls/ButtonControl.h"
#include "graphics/controls/FieldControl.h"
#include "graphics/controls/TextControl.h"
#include "graphics/engine/DrawingStateGuard.h"
#include "graphics/text/TextProbe.h"
#include "kernel/tasks/KernelLock.h"
#include "windows/base/WindowAlarmLink.h"
#include "windows/base/WindowEventLink.h"
#include "windows/base/WindowMarkingLink.h"
#include "windows/base/WindowMenuLink.h"
#include "windows/base/WindowRegistryLink.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

std::atomic<bool> gResizeWindowMode{false};

constexpr tWindowKey kPagesPopup{kCategoryPage, 1};
constexpr int32_t kKeyRepeatMs = 200;
constexpr int16_t kResizeStep = 5;
constexpr int16_t kResizeMinimum = 45;
constexpr int32_t kMenuMain = 0;
constexpr int32_t kMenuWaypoint = 8;
constexpr int32_t kRedrawNow = 2;

// Who draws, for the text observer of tests: the window and the part of it.
tTextScope _TextScope(const tWindow& window, int32_t part, int32_t controlType) {
    return {&window, window.mKey.mCategory, window.mKey.mWindowId, part, controlType};
}

int32_t _ValidLanguage(int32_t language) {
    return language >= 0 && language < kLanguageCount ? language : 0;
}

// While a window is being built, registration may hand out and drop counted references to it;
// this reference keeps those from destroying it, and its release leaves the window to whoever
// made it.
class _ConstructionReference {
public:
    explicit _ConstructionReference(tWindow* window) : mWindow(window) {
        tKernelLock lock;
        RefAddRef(mWindow);
    }
    ~_ConstructionReference() {
        KernelEnter();
        RefRelease(mWindow, [](void*) {});
    }
    _ConstructionReference(const _ConstructionReference&) = delete;
    _ConstructionReference& operator=(const _ConstructionReference&) = delete;

private:
    tWindow* mWindow;
};

}  // namespace

bool ResizeWindowMode() { return gResizeWindowMode.load(std::memory_order_relaxed); }
void SetResizeWindowMode(bool on) { gResizeWindowMode.store(on, std::memory_order_relaxed); }

// ---- Construction -----------------------------------------------------------------------------

tWindow::tWindow(const tWindowKey& key, const tWindowRect& rect, uint8_t centred,
                 const tMailboxAddress& owner, tKernelMutex* mutex, const tDrawingContext& context,
                 tWindowManager* manager, int32_t language)
    : mKey(key),
      mOwner(owner),
      mLanguage(_ValidLanguage(language)),
      mWindowManager(manager),
      mContext(context),
      mX(rect.x),
      mY(rect.y),
      mW(rect.w),
      mH(rect.h),
      mCentred(centred),
      mMutex(mutex) {
    _CommonInit();
}

tWindow::tWindow(const tRefPtr<tWindow>& parent, const tWindowKey& key, const tWindowRect& rect,
                 uint8_t centred)
    : mKey(key),
      mX(rect.x),
      mY(rect.y),
      mW(rect.w),
      mH(rect.h),
      mCentred(centred),
      mParent(parent) {
    if (parent) {
        mOwner = parent->mOwner;
        mLanguage = _ValidLanguage(parent->mLanguage);
        mWindowManager = parent->mWindowManager;
        mContext = parent->mContext;
        mMutex = parent->mMutex;
    }
    _CommonInit();

    _ConstructionReference keep(this);
    tWindowRegistration registration;
    if (WindowRegistryLink().RegisterWindow(this, &registration.mHandle) != kWindowRegistered)
        return;
    registration.mIdentity = mIdentity;
    tGroupManagerClient(mOwner).PostPushWindow(mKey, registration, mFullScreen);
}

void tWindow::_CommonInit() {
    mRegistrable = 1;
    mOwnAnswer = 0;
    tScreenSize surface;
    mContext.GetSurfaceSize(&surface);
    mSurfaceWidth = surface.w;
    mSurfaceHeight = surface.h;
    if (mCentred) {
        mX = static_cast<int16_t>((mSurfaceWidth - mW) >> 1);
        mY = static_cast<int16_t>((mSurfaceHeight - mH) >> 1);
    }
    mRight = static_cast<int16_t>(mX + mW - 1);
    mBottom = static_cast<int16_t>(mY + mH - 1);
    mFullScreen = mW == mSurfaceWidth && mH == mSurfaceHeight;
}

tWindow::~tWindow() {
    if (mSubscribed || mEventCount > 0) WindowEventLink().RemoveEventSubscriber(this);
}

// ---- Events -------------------------------------------------------------------------------------

void tWindow::HandleEvent(int32_t event, int32_t, int32_t) {
    tWindowLock lock(mMutex);
    _Dispatch(event);
}

void tWindow::_Dispatch(int32_t event) {
    const bool pressed = (event & 1) != 0;
    const bool resize = ResizeWindowMode();
    if (resize && event >= kEventUp && event <= kEventRight + 1) {
        if (!pressed) {
            mRepeatBeep = 0;
            return;
        }
        const int32_t key = (event - 1) / 2;  // 0 up, 1 down, 2 left, 3 right
        const int16_t delta = key == 0 || key == 2 ? -kResizeStep : kResizeStep;
        const uint8_t axis = key >= 2 ? 1 : 0;
        if (!ResizeScreenWindows(delta, kResizeMinimum, axis)) BeepOnce();
        return;
    }
    if (resize && event >= kEventEnter && event <= kEventExit + 1) {
        if (!pressed) SetResizeWindowMode(false);
        return;
    }
    switch (event) {
        case kEventOpen:
            mCovered = 0;
            Open();
            return;
        case kEventUp:
        case kEventUp + 1:
            OnUpKey(pressed);
            return;
        case kEventDown:
        case kEventDown + 1:
            OnDownKey(pressed);
            return;
        case kEventLeft:
        case kEventLeft + 1:
            OnLeftKey(pressed);
            return;
        case kEventRight:
        case kEventRight + 1:
            OnRightKey(pressed);
            return;
        case kEventEnter:
        case kEventEnter + 1:
            OnEnterKey(pressed);
            return;
        case kEventExit:
        case kEventExit + 1:
            OnExitKey(pressed);
            return;
        case kEventWaypoint:
        case kEventWaypoint + 1:
            OnWaypointKey(pressed);
            return;
        case kEventPages:
        case kEventPages + 1:
            SetResizeWindowMode(false);
            OnPagesKey(pressed);
            return;
        case kEventMenu:
        case kEventMenu + 1:
            SetResizeWindowMode(false);
            OnMenuKey(pressed);
            return;
        case kEventSpare:
        case kEventSpare + 1:
            OnSpareKey(pressed);
            return;
        case kEventZoomIn:
        case kEventZoomIn + 1:
            OnZoomInKey(pressed);
            return;
        case kEventZoomOut:
        case kEventZoomOut + 1:
            OnZoomOutKey(pressed);
            return;
        case kEventBothZoom:
        case kEventBothZoom + 1:
            OnBothZoomKeys(pressed);
            return;
        case kEventPower:
        case kEventPower + 1:
            OnPowerKey(pressed);
            return;
        case kEventCovered:
            mCovered = 1;
            return;
        case kEventActivated:
            OnActivated();
            return;
        case kEventReloadSettings:
            ReloadSettings();
            return;
        default:
            break;
    }
    if (event >= kEventPaintInactive && event <= kEventPaintChoiceOther) {
        _SetPaintFlags(event);
        const bool quick = event == kEventPaintActiveQuick || event == kEventPaintHelpQuick;
        if (quick) mQuickPaint = 1;
        {
            // The paint leaves the drawing state as it found it: rows painted by a menu list
            // start from the list's state, and nothing leaks to the next window.
            tDrawingStateGuard keep(mContext);
            tTextScopeGuard scope(_TextScope(*this, tTextScope::kWindowPart, -1));
            if (tTextObserver* observer = TextObserver()) observer->PaintBegins(CurrentTextScope());
            PaintAll();
        }
        if (quick || event == kEventPaintHelp) mQuickPaint = 0;
    }
}

void tWindow::_SetPaintFlags(int32_t event) {
    struct tPaintFlags {
        uint8_t active, selected, showHelp, choiceMode;
        int8_t chosen;  // -1 unchanged
        bool clearNotices;
    };
    static constexpr tPaintFlags kFlags[] = {
        {0, 0, 0, 0, -1, false},  // 41
        {1, 1, 0, 0, -1, false},  // 42
        {1, 1, 0, 0, -1, false},  // 43
        {0, 1, 0, 0, -1, true},   // 44
        {1, 1, 1, 0, -1, false},  // 45
        {1, 1, 1, 0, -1, false},  // 46
        {1, 1, 0, 1, 1, true},    // 47
        {1, 1, 0, 1, 0, true},    // 48
    };
    const tPaintFlags& flags = kFlags[event - kEventPaintInactive];
    mCovered = 0;
    mActive = flags.active;
    mSelected = flags.selected;
    mShowHelp = flags.showHelp;
    mChoiceMode = flags.choiceMode;
    if (flags.chosen >= 0) mChosen = static_cast<uint8_t>(flags.chosen);
    if (flags.clearNotices) mWaypointNotice = mIconNotice = 0;
}

void tWindow::DeliverEvent(int32_t event) {
    tWindowLock lock(mMutex);
    if (!mSubscribed) return;
    if (mWaypointNotice && event == kEventOpen) {
        mWaypointNotice = 0;
        mIconNotice = 1;
        Invalidate();
        return;
    }
    OnEvent(event);
}

void tWindow::Open() {
    CreateControls();
    InitControls();
    if (tTextControl* focused = TextControlAt(mFocus)) focused->mFocused = true;

    int32_t takesFocus = 0;
    for (int16_t slot = 0; slot < mControlCount && takesFocus < 2; ++slot) {
        const tControl* control = ControlAt(slot);
        if (control && control->mInteractive) ++takesFocus;
    }
    mSingleField = takesFocus == 1;
    if (mSingleField) {
        if (tFieldControl* field = FieldControlAt(mFocus)) {
            mEditing = 1;
            field->SetEditing(true);
        }
    }
    StartKeyRepeat();

    // Application windows also take event 0, the delayed refresh. A window opened again keeps
    // the list it made the first time.
    if (mKey.mCategory == kCategoryApplication &&
        (!mOwnEventList || mEventList != mOwnEventList.Get())) {
        tRefArray<int32_t> own = tRefArray<int32_t>::Make(mEventCount + 1);
        if (own) {
            for (int16_t i = 0; i < mEventCount; ++i) own[i] = mEventList[i];
            own[mEventCount] = kEventOpen;
            mOwnEventList = own;
            mEventList = mOwnEventList.Get();
            ++mEventCount;
        }
    }
    // The subscriber list keeps plain pointers: one entry per window, however often it opens.
    if (mEventCount > 0 && !mSubscribed) {
        WindowEventLink().AddEventSubscriber(this);
        mSubscribed = 1;
    }
    AfterOpen();
}

void tWindow::_Unsubscribe() {
    if (mEventCount > 0) {
        mEventCount = 0;
        WindowEventLink().RemoveEventSubscriber(this);
    } else if (mSubscribed) {
        WindowEventLink().RemoveEventSubscriber(this);
    }
    mSubscribed = 0;
}

// ---- Default virtual operations ---------------------------------------------------------------

void tWindow::Detach() {
    tWindowLock lock(mMutex);
    _Unsubscribe();
    OnClose();
}

void tWindow::Close() {
    if (mCloseRequested) return;
    mCloseRequested = 1;
    tGroupManagerClient(mOwner).PostCloseWindow(mKey);
}

void tWindow::OnMessageBoxAnswer(int16_t) {}
void tWindow::OnUpKey(bool pressed) { MoveFocus(kFocusUp, pressed); }
void tWindow::OnDownKey(bool pressed) { MoveFocus(kFocusDown, pressed); }
void tWindow::OnLeftKey(bool pressed) { MoveFocus(kFocusLeft, pressed); }
void tWindow::OnRightKey(bool pressed) { MoveFocus(kFocusRight, pressed); }

void tWindow::OnEnterKey(bool pressed) {
    if (mKey.mCategory == kCategoryApplication)
        WindowMarkingLink().OnMainEnterKey(*this, pressed);
    else
        _EnterOnControl(pressed);
}

void tWindow::OnExitKey(bool pressed) {
    if (pressed) return;
    if (!mEditing) {
        CloseOrDismiss();
        return;
    }
    if (!mNeighbours) return;
    mEditing = 0;
    if (tFieldControl* field = FieldControlAt(mFocus)) field->SetEditing(false);
    OnControlChanged(mFocus);
    if (mSingleField)
        CloseOrDismiss();
    else
        RequestRedraw();
}

void tWindow::OnPagesKey(bool pressed) {
    if (pressed) return;
    if (mKey.mCategory == kCategoryApplication)
        tGroupManagerClient(mOwner).PostOpenWindow(kPagesPopup);
    else
        Beep();
}

// MENU and WAYPOINT open their menu over an application window or the pages popup, which
// closes first; other windows beep.
void tWindow::_OpenMenuFromKey(int32_t menuId) {
    const bool pagesPopup = SameWindowKey(mKey, kPagesPopup);
    if (mKey.mCategory != kCategoryApplication && !pagesPopup) {
        Beep();
        return;
    }
    if (pagesPopup) tGroupManagerClient(mOwner).PostCloseWindow(kPagesPopup);
    OpenMenu(menuId);
}

void tWindow::OnMenuKey(bool pressed) {
    if (!pressed) _OpenMenuFromKey(kMenuMain);
}

void tWindow::OnZoomInKey(bool pressed) {
    if (pressed)
        BeepOnce();
    else
        mRepeatBeep = 0;
}

void tWindow::OnZoomOutKey(bool pressed) { tWindow::OnZoomInKey(pressed); }

void tWindow::OnBothZoomKeys(bool pressed) { WindowMarkingLink().OnBothZoomKeys(*this, pressed); }

void tWindow::OnWaypointKey(bool pressed) {
    if (!pressed) _OpenMenuFromKey(kMenuWaypoint);
}

void tWindow::OnSpareKey(bool) {}
void tWindow::OnPowerKey(bool) {}
void tWindow::OnActivated() {}
void tWindow::ReloadSettings() {}

void tWindow::StartKeyRepeat() {
    if (!mNeighbours) return;
    tGroupManagerClient client(mOwner);
    for (int32_t code : {kKeyCodeUp, kKeyCodeDown, kKeyCodeLeft, kKeyCodeRight})
        client.PostSetKeyRepeat(mKey, code, 1, kKeyRepeatMs);
}

void tWindow::OnControlChanged(int16_t) {}
void tWindow::OnButtonPressed(int16_t) {}
void tWindow::OnFieldEnter(int16_t) {}
void tWindow::CreateControls() {}
void tWindow::InitControls() {}
void tWindow::AfterOpen() { ReloadSettings(); }
void tWindow::OnClose() {}

void tWindow::Paint() {
    DrawFrame(1, 0, -1, 0);
    DrawControls();
}

void tWindow::PaintAll() {
    Paint();
    if (mWaypointNotice || mIconNotice) WindowMarkingLink().DrawNotice(*this);
    if (ResizeWindowMode() && mKey.mCategory == kCategoryApplication)
        WindowMarkingLink().DrawResizeArrows(*this);
}

void tWindow::OnEvent(int32_t) {}
void tWindow::OnLeftEdge() { BeepOnce(); }
void tWindow::OnRightEdge() { BeepOnce(); }
void tWindow::OnUpEdge() { BeepOnce(); }
void tWindow::OnDownEdge() { BeepOnce(); }
void tWindow::Spare(int32_t) {}

// ---- Closing, redraws, beeps, menus -------------------------------------------------------------

void tWindow::CloseLocked() {
    tWindowLock lock(mMutex);
    Close();
}

void tWindow::CloseChain(bool baseClose) {
    if (baseClose)
        tWindow::Close();
    else
        Close();
    for (tRefPtr<tWindow> ancestor = mParent;
         ancestor && ancestor->mKey.mCategory == kCategoryPage;) {
        {
            tWindowLock lock(ancestor->mMutex);
            ancestor->Close();
        }
        tRefPtr<tWindow> next = ancestor->mParent;
        ancestor = next;
    }
    WindowMenuLink().CloseAllMenus(mOwner);
}

void tWindow::CloseOrDismiss() {
    if (mKey.mCategory == kCategoryApplication)
        Beep();
    else if (mKey.mCategory == kCategoryAlarm)
        WindowAlarmLink().DismissFrontAlarm(mOwner);
    else
        Close();
}

void tWindow::RequestRedraw() { tGroupManagerClient(mOwner).PostRequestRedraw(kRedrawNow); }

void tWindow::Invalidate() {
    tGroupManagerClient(mOwner).PostInvalidateWindow(mIdentity, kRedrawNow);
}

void tWindow::Beep() { tGroupManagerClient(mOwner).PostBeep(); }

void tWindow::BeepOnce() {
    if (!mRepeatBeep) Beep();
    mRepeatBeep = 1;
}

void tWindow::OpenMenu(int32_t menuId) { WindowMenuLink().PushMenu(mOwner, menuId); }

void tWindow::SetFocusNeighbours(int16_t slot, int16_t up, int16_t down, int16_t left,
                                 int16_t right) {
    if (!mNeighbours || slot < 0 || slot >= mControlCount) return;
    mNeighbours[slot] = {up, down, left, right};
}

void tWindow::QuickSaveWaypoint() { WindowMarkingLink().QuickSaveWaypoint(*this); }

void tWindow::DeliverMessageBoxAnswer(int16_t answer) {
    tWindowLock lock(mMutex);
    if (mKey.mCategory != kCategoryApplication || mOwnAnswer)
        OnMessageBoxAnswer(answer);
    else
        WindowMarkingLink().OnHomeAnswer(*this, answer);
}

bool tWindow::ResizeScreenWindows(int16_t delta, int16_t minimum, uint8_t axis) {
    return WindowMarkingLink().ResizeScreenWindows(*this, delta, minimum, axis);
}

// ---- Controls -----------------------------------------------------------------------------------

tControl* tWindow::ControlAt(int16_t slot) const {
    if (!mControls || slot < 0 || slot >= mControlCount) return nullptr;
    return mControls[slot].get();
}

tTextControl* tWindow::TextControlAt(int16_t slot) const {
    return dynamic_cast<tTextControl*>(ControlAt(slot));
}

tFieldControl* tWindow::FieldControlAt(int16_t slot) const {
    return dynamic_cast<tFieldControl*>(ControlAt(slot));
}

void tWindow::MoveFocus(tFocusDirection direction, bool pressed) {
    if (mEditing) {
        tFieldControl* field = FieldControlAt(mFocus);
        uint8_t unused = 1;  // an empty focused slot refuses the key
        if (field) {
            switch (direction) {
                case kFocusUp:
                    unused = field->OnUpKey(pressed);
                    break;
                case kFocusDown:
                    unused = field->OnDownKey(pressed);
                    break;
                case kFocusLeft:
                    unused = field->OnLeftKey(pressed);
                    break;
                case kFocusRight:
                    unused = field->OnRightKey(pressed);
                    break;
            }
        }
        if (unused) {
            BeepOnce();
            return;
        }
        mRepeatBeep = 0;
        if (pressed) {
            OnControlChanged(mFocus);
            Invalidate();
        }
        return;
    }
    if (!pressed) {
        mRepeatBeep = 0;
        return;
    }
    if (!mNeighbours) {
        BeepOnce();
        return;
    }
    const int16_t from = mFocus;
    int16_t to = from;
    switch (WalkFocus(mNeighbours, mControls, mControlCount, from, direction, &to)) {
        case kFocusEdge:
            switch (direction) {
                case kFocusUp:
                    OnUpEdge();
                    break;
                case kFocusDown:
                    OnDownEdge();
                    break;
                case kFocusLeft:
                    OnLeftEdge();
                    break;
                case kFocusRight:
                    OnRightEdge();
                    break;
            }
            return;
        case kFocusStuck:
            BeepOnce();
            return;
        case kFocusMoved:
            break;
    }
    mRepeatBeep = 0;
    mFocus = to;
    if (tTextControl* old = TextControlAt(from)) {
        old->mFocused = false;
        // A held button is let go when the focus leaves it.
        if (old->mPushStyle) old->Press(false);
    }
    if (tTextControl* now = TextControlAt(to)) now->mFocused = true;
    Invalidate();
}

void tWindow::_EnterOnControl(bool pressed) {
    tControl* control = ControlAt(mFocus);
    auto* text = dynamic_cast<tTextControl*>(control);
    // No controls, an empty focused slot, a disabled control, or one that takes no focus.
    if (!mNeighbours || !text || !text->mEnabled) {
        if (!pressed) Beep();
        return;
    }
    auto* field = dynamic_cast<tFieldControl*>(text);
    const int16_t slot = mFocus;
    if (!field && text->mRadioGroup >= 0) {
        const int16_t group = text->mRadioGroup;
        for (int16_t i = 0; i < mControlCount; ++i) {
            tTextControl* member = TextControlAt(i);
            if (member && member->mRadioGroup == group) member->Press(pressed);
        }
        if (!pressed) {
            for (int16_t i = 0; i < mControlCount; ++i) {
                tTextControl* member = TextControlAt(i);
                if (member && member->mRadioGroup == group) OnControlChanged(i);
            }
        }
        Invalidate();
        return;
    }
    if (!field && text->mPushStyle) {
        auto* button = static_cast<tButtonControl*>(text);
        if (pressed) {
            button->Press(true);
        } else if (button->mPressed) {
            button->Press(false);
            button->mFocused = false;
            OnButtonPressed(slot);
            // The handler may have rebuilt the controls.
            if (ControlAt(slot) == control) button->mFocused = true;
        } else {
            button->Press(false);
        }
        Invalidate();
        return;
    }
    if (!field) {
        text->Press(pressed);
        if (!pressed) OnControlChanged(slot);
        Invalidate();
        return;
    }
    if (pressed) {
        Invalidate();
        return;
    }
    if (mEditing && field->mConfirmOnEnter) {
        OnFieldEnter(slot);
        Invalidate();
        return;
    }
    if (!field->mEditOnEnter) {
        Beep();
        Invalidate();
        return;
    }
    if (field->PressOnEnter()) {
        field->Press(false);
        Invalidate();
        return;
    }
    field->SetEditing(!mEditing);
    if (field->mEditing == (mEditing != 0)) {
        Beep();
        Invalidate();
        return;
    }
    mEditing = field->mEditing ? 1 : 0;
    if (mEditing) {
        Invalidate();
        return;
    }
    OnControlChanged(slot);
    if (mSingleField)
        CloseOrDismiss();
    else
        RequestRedraw();
    Invalidate();
}

// ---- Painting -----------------------------------------------------------------------------------

void tWindow::DrawFrame(uint8_t plain, uint8_t, int16_t bottom, int32_t) {
    const int16_t b = bottom < mY ? mBottom : bottom;
    if (plain) {
        mContext.DrawBox(mX, mY, mRight, b, 4, 0);
    } else {
        mContext.DrawBox(mX, mY, mRight, b, 5, 0);
        mContext.SetPaletteColor(0, 3);
        mContext.DrawBox(mX + 2, mY + 2, mRight - 2, b - 2, 14, 0);
    }
    if (!mTitle.IsEmpty()) {
        tTextScopeGuard scope(_TextScope(*this, tTextScope::kTitlePart, -1));
        int32_t style = 2, flags = kTextHighlight;
        if (mChoiceMode) {
            if (!mChosen) style = 0, flags = 0;
        } else if (!mActive && mSelectable) {
            style = 3, flags = kTextHighlight | kTextHighlightInactive;
        }
        if (mVerticalTitle) {
            const tScreenRect bar{static_cast<int16_t>(mX + 3), static_cast<int16_t>(mY + 3),
                                  static_cast<int16_t>(mX + 14), static_cast<int16_t>(b - 3)};
            mContext.SelectFont(mTitleFont);
            mContext.SetClipRect(bar);
            mContext.DrawBox(bar.left, bar.top, bar.right, bar.bottom, style, 0);
            mContext.DrawText(mX + 8, b - 5, mTitle, flags | kTextBlockCentreY | 0x8, 90);
        } else {
            if (!plain) mContext.DrawBox(mX + 2, mY + 2, mRight - 2, mY + 15, 14, 0);
            const tScreenRect bar{static_cast<int16_t>(mX + 3), static_cast<int16_t>(mY + 3),
                                  static_cast<int16_t>(mRight - 3), static_cast<int16_t>(mY + 14)};
            mContext.SelectFont(mTitleFont);
            mContext.SetClipRect(bar);
            mContext.DrawBox(bar.left, bar.top, bar.right, bar.bottom, style, 0);
            mContext.DrawText(mX + 4, mY + 8, mTitle, flags | kTextBlockCentreY, 0);
        }
        if (mTitleFont != 11) mContext.SelectFont(11);
    }
    mContext.SetClipRect({mX, mY, mRight, b});
}

void tWindow::DrawControls() {
    auto paintOne = [this](int16_t slot, tControl* control) {
        tTextScopeGuard scope(_TextScope(*this, slot, control->GetType()));
        mContext.SetClipRect(control->GetRect());
        control->Paint(mActive != 0);
    };
    for (int16_t slot = 0; slot < mControlCount; ++slot) {
        tControl* control = ControlAt(slot);
        if (control && slot != mFocus) paintOne(slot, control);
    }
    if (tControl* focused = ControlAt(mFocus)) {
        paintOne(mFocus, focused);
        if (mShowHelp) {
            tTextScopeGuard scope(_TextScope(*this, tTextScope::kHelpPart, focused->GetType()));
            if (auto* text = dynamic_cast<tTextControl*>(focused)) text->DrawHelp();
        }
    }
}

// The base class of every page, dialog, popup, menu row and application window. A window is
// named by its window key, draws through a drawing context on the screen surface, builds its
// controls from a static layout table, and gets numbered window events from the window manager
// (HandleEvent) and broadcast events from EventGenerator (DeliverEvent). Every default key,
// focus, edit, paint and close behaviour lives here; pages override what they handle.
// Windows are counted unit-heap objects (MakeRef); every operation runs under the window's
// mutex, which a child window shares with its parent.
#pragma once

#include <cstdint>
#include <memory>

#include "base/text/String.h"
#include "graphics/controls/Control.h"
#include "graphics/controls/WindowLayoutRecord.h"
#include "graphics/engine/DrawingContext.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/tasks/KernelMutex.h"
#include "storage/userdata/GroupStore.h"
#include "windows/base/FocusWalk.h"
#include "windows/groups/GroupManagerMessages.h"

class tWindowManager;
class tFieldControl;
class tTextControl;

// Window categories (the first word of the window key).
enum tWindowCategory : int32_t {
    kCategoryApplication = 0,  // windows of a screen group
    kCategoryPage = 1,         // pages and dialogs; {1, 0} menu list, {1, 1} pages popup
    kCategoryAlarm = 2,        // the alarm popup
    kCategorySimulator = 3,
    kCategoryMenuRow = 4,  // id = the menu item id
};

// Window events. Key events come in pairs: the odd one is the press, the even one the release.
enum tWindowEvent : int32_t {
    kEventOpen = 0,
    kEventUp = 1,
    kEventDown = 3,
    kEventLeft = 5,
    kEventRight = 7,
    kEventEnter = 9,
    kEventExit = 11,
    kEventWaypoint = 13,
    kEventPages = 15,
    kEventMenu = 17,
    kEventSpare = 19,
    kEventZoomIn = 21,
    kEventZoomOut = 23,
    kEventBothZoom = 25,
    kEventPower = 27,
    kEventRow12 = 29,          // the last row of the key table, which no key produces
    kEventPaintInactive = 41,  // other windows of the screen group
    kEventPaintActive = 42,    // the active window
    kEventPaintActiveQuick = 43,
    kEventPaintCovered = 44,  // a covered active window, stacked windows below the top
    kEventPaintHelp = 45,     // the active window with its popup help
    kEventPaintHelpQuick = 46,
    kEventPaintChoiceChosen = 47,  // window-choice mode, this window chosen
    kEventPaintChoiceOther = 48,
    kEventCovered = 49,  // a full-screen popup hides the window
    kEventActivated = 50,
    kEventReloadSettings = 51,
};

// The release event of a key's press event.
constexpr int32_t ReleaseEvent(int32_t press) { return press + 1; }

// The rectangle a window is built with.
struct tWindowRect {
    int16_t x = 0;
    int16_t y = 0;
    int16_t w = 0;
    int16_t h = 0;
};

inline bool SameWindowKey(const tWindowKey& a, const tWindowKey& b) {
    return a.mCategory == b.mCategory && a.mWindowId == b.mWindowId;
}

// The global resize mode: while set, the arrow keys move the split between the two windows of
// the current screen instead of reaching a window.
bool ResizeWindowMode();
void SetResizeWindowMode(bool on);

// Holds a window's mutex, when it has one (every window made by the factory or as a child
// does).
class tWindowLock {
public:
    explicit tWindowLock(tKernelMutex* mutex) : mMutex(mutex) {
        if (mMutex) mMutex->Lock();
    }
    ~tWindowLock() {
        if (mMutex) mMutex->Unlock();
    }
    tWindowLock(const tWindowLock&) = delete;
    tWindowLock& operator=(const tWindowLock&) = delete;

private:
    tKernelMutex* mMutex;
};

class tWindow {
public:
    // The window factory's constructor. A language outside 0..10 counts as 0.
    tWindow(const tWindowKey& key, const tWindowRect& rect, uint8_t centred,
            const tMailboxAddress& owner, tKernelMutex* mutex, const tDrawingContext& context,
            tWindowManager* manager, int32_t language);
    // A child window (dialogs, message boxes, pickers): takes the parent's owner, language,
    // window manager, drawing context and mutex, registers itself and, when registered, asks
    // GroupManager to push it on the window stack.
    tWindow(const tRefPtr<tWindow>& parent, const tWindowKey& key, const tWindowRect& rect,
            uint8_t centred);
    tWindow(const tWindow&) = delete;
    tWindow& operator=(const tWindow&) = delete;

    // ---- The virtual operations, in table order --------------------------------------------
    virtual ~tWindow();
    // The window's last counted handle went: unsubscribe, then OnClose.
    virtual void Detach();
    // Asks GroupManager once to close the window; later calls post nothing.
    virtual void Close();
    virtual void OnMessageBoxAnswer(int16_t answer);
    virtual void OnUpKey(bool pressed);
    virtual void OnDownKey(bool pressed);
    virtual void OnLeftKey(bool pressed);
    virtual void OnRightKey(bool pressed);
    virtual void OnEnterKey(bool pressed);
    virtual void OnExitKey(bool pressed);
    virtual void OnPagesKey(bool pressed);
    virtual void OnMenuKey(bool pressed);
    virtual void OnZoomInKey(bool pressed);
    virtual void OnZoomOutKey(bool pressed);
    virtual void OnBothZoomKeys(bool pressed);
    virtual void OnWaypointKey(bool pressed);
    virtual void OnSpareKey(bool pressed);
    virtual void OnPowerKey(bool pressed);
    virtual void OnActivated();
    virtual void ReloadSettings();
    virtual void StartKeyRepeat();
    virtual void OnControlChanged(int16_t slot);
    virtual void OnButtonPressed(int16_t slot);
    virtual void OnFieldEnter(int16_t slot);
    // A subclass with controls points mControls, mNeighbours and mControlCount at its own
    // arrays and calls BuildControls with its layout table.
    virtual void CreateControls();
    virtual void InitControls();
    virtual void AfterOpen();
    virtual void OnClose();
    virtual void Paint();
    virtual void PaintAll();
    virtual void OnEvent(int32_t event);
    virtual void OnLeftEdge();
    virtual void OnRightEdge();
    virtual void OnUpEdge();
    virtual void OnDownEdge();
    virtual void Spare(int32_t value);

    // ---- Entries ----------------------------------------------------------------------------
    // The single entry of window events; the two arguments are not used.
    void HandleEvent(int32_t event, int32_t first = 0, int32_t second = 0);
    // A broadcast event: OnEvent under the mutex while the window is subscribed.
    void DeliverEvent(int32_t event);

    void CloseLocked();
    // Closes this window, then its category-1 ancestors, then every menu.
    void CloseChain(bool baseClose);
    // EXIT's close: category 0 beeps, category 2 dismisses the front alarm, others Close.
    void CloseOrDismiss();

    void RequestRedraw();
    void Invalidate();
    void Beep();
    // Beeps unless the key already beeped since its last release.
    void BeepOnce();
    void OpenMenu(int32_t menuId);
    void SetFocusNeighbours(int16_t slot, int16_t up, int16_t down, int16_t left, int16_t right);
    void SetTitleFont(int32_t font) { mTitleFont = font; }

    // The frame and title; bottom below mY means the window's bottom.
    void DrawFrame(uint8_t plain, uint8_t ignored = 0, int16_t bottom = -1, int32_t unused = 0);
    void DrawControls();
    // Builds the first mControlCount rows of the table into mControls and mNeighbours.
    void BuildControls(const tWindowLayoutRecord* table);

    void QuickSaveWaypoint();
    void DeliverMessageBoxAnswer(int16_t answer);
    bool ResizeScreenWindows(int16_t delta, int16_t minimum, uint8_t axis);

    // Focus movement of one arrow key (the focused field's key operation while editing).
    void MoveFocus(tFocusDirection direction, bool pressed);

    // A slot's control, as any control, a text control or a field control; null when the slot
    // is empty or out of range or the control is of another kind.
    tControl* ControlAt(int16_t slot) const;
    tTextControl* TextControlAt(int16_t slot) const;
    tFieldControl* FieldControlAt(int16_t slot) const;

    tKernelMutex* Mutex() const { return mMutex; }
    const tRefPtr<tWindow>& Parent() const { return mParent; }

    // ---- Fields -------------------------------------------------------------------------------
    tWindowKey mKey;
    tMailboxAddress mOwner = kNoMailbox;
    uint8_t mSelectable = 0;
    uint8_t mCustomizable = 0;
    uint8_t mFullScreen = 0;
    uint8_t mRequested = 0;
    int16_t mEventCount = 0;
    const int32_t* mEventList = nullptr;  // the subclass's event numbers, set before opening
    int32_t mLanguage = 0;
    tWindowIdentity mIdentity;
    int32_t mTitleFont = 9;
    uint8_t mRegistrable = 1;
    tWindowManager* mWindowManager = nullptr;
    tDrawingContext mContext;

    std::unique_ptr<tControl>* mControls = nullptr;  // the subclass's array, one per slot
    tFocusNeighbours* mNeighbours = nullptr;         // the subclass's array, one per slot
    int16_t mFocus = 0;
    int16_t mControlCount = 0;
    uint8_t mEditing = 0;
    uint8_t mQuickPaint = 0;
    uint8_t mActive = 0;
    uint8_t mSelected = 0;
    uint8_t mShowHelp = 0;
    uint8_t mChoiceMode = 0;
    uint8_t mChosen = 0;
    int16_t mX = 0, mY = 0, mW = 0, mH = 0;
    int16_t mRight = 0, mBottom = 0;
    int16_t mSurfaceWidth = 0, mSurfaceHeight = 0;
    uint8_t mCentred = 0;
    tString mTitle;
    uint8_t mVerticalTitle = 0;
    uint8_t mRepeatBeep = 0;
    uint8_t mSubscribed = 0;
    uint8_t mCloseRequested = 0;
    uint8_t mCovered = 0;
    uint8_t mOwnAnswer = 0;
    uint8_t mSingleField = 0;
    uint8_t mWaypointNotice = 0;
    uint8_t mIconNotice = 0;
    int32_t mIconX = 0, mIconY = 0;
    tRefArray<int32_t> mOwnEventList;

protected:
    // Event 0: controls, focus, single-field edit mode, key repeat, event subscription.
    void Open();

private:
    void _CommonInit();
    void _Dispatch(int32_t event);
    void _SetPaintFlags(int32_t event);
    void _EnterOnControl(bool pressed);
    void _Unsubscribe();
    void _OpenMenuFromKey(int32_t menuId);

    tKernelMutex* mMutex = nullptr;
    tRefPtr<tWindow> mParent;
};

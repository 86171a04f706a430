#include "windows/menus/MenuListWindow.h"

#include <algorithm>

#include "base/text/SentenceFields.h"
#include "base/text/TextCatalogue.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuServer.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/WindowManager.h"
#include "windows/registry/WindowManagerProduct.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr int32_t kMenuGroup = 0;
constexpr int32_t kPageMenu = 0;
constexpr int32_t kMainMenu = 1;
constexpr int32_t kFindMenu = 7;
constexpr int32_t kWaypointMenu = 8;
constexpr int16_t kListWidth = kLcdWidth;
constexpr int32_t kListFont = 11;
constexpr int32_t kUpArrow = 8;
constexpr int32_t kDownArrow = 9;
constexpr int32_t kRepeatMs = 200;

// Translators: {page} is the name of the page whose menu this is ("Map Menu").
constexpr tUiText kPageMenuTitle = TranslatedText("{page} Menu");

}  // namespace

tMenuListWindow::tMenuListWindow(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 1, 1}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mW = kListWidth;
    mRight = static_cast<int16_t>(mX + mW - 1);
    mPageLast[0] = -1;
}

tMenuListWindow::~tMenuListWindow() = default;

int16_t tMenuListWindow::_RowHeight() const { return ProductFlags().kind == 4 ? 19 : 17; }

int16_t tMenuListWindow::_FirstRowOfPage(int16_t page) const {
    return page == 0 ? 0 : static_cast<int16_t>(mPageLast[page - 1] + 1);
}

bool tMenuListWindow::_HasNextPage() const {
    return mCurrentPage + 1 < mPageCount && mPageLast[mCurrentPage + 1] != -1;
}

void tMenuListWindow::_SetHeight(int16_t height) {
    mH = std::min(height, kLcdHeight);
    mBottom = static_cast<int16_t>(mY + mH - 1);
}

void tMenuListWindow::_SendToRow(int16_t row, int32_t event) {
    if (row < 0 || row >= mRowCount || !mRows[row].Object()) return;
    tWindowManager& manager = mWindowManager ? *mWindowManager : TheWindowManager();
    manager.SendWindowEvent(mRows[row], event);
}

void tMenuListWindow::InitControls() {
    tMenuServer& server = TheMenuServer();
    int32_t menu = server.GetTopMenu();
    {
        tMutexLock lock(server.Mutex());
        if (menu == kPageMenu && server.RegistrationCount() == 0) menu = kMainMenu;
    }
    bool flag = true;
    tString text;
    server.GetContextTitle(&flag, &text);
    mContextFlag = flag ? 1 : 0;
    LoadMenu(menu);
}

void tMenuListWindow::LoadMenu(int32_t menuId) {
    tMenuServer& server = TheMenuServer();
    tDataStorageClient store;
    tWindowManager& manager = mWindowManager ? *mWindowManager : TheWindowManager();
    {
        tMutexLock lock(server.Mutex());
        server.SetTopMenu(menuId);

        int32_t source = menuId;
        int32_t first = 0;
        int16_t registrations = 0;
        uint16_t value = 0;
        if (menuId == kWaypointMenu) {
            source = kFindMenu;
            first = 1;
            store.GetGroupSlotName(kMenuGroup, source, &mTitle, &value);
        } else if (menuId == kPageMenu) {
            int32_t group = 0;
            int32_t slot = 0;
            store.GetCurrentGroup(&group);
            store.GetGroupActiveWindow(group, &slot);
            store.GetGroupSlotName(group, slot, &mTitle, &value);
            mTitle = FillSentence(UiText(kPageMenuTitle, mLanguage), {{"page", mTitle}});
            registrations = server.RegistrationCount();
        } else {
            store.GetGroupSlotName(kMenuGroup, source, &mTitle, &value);
        }
        mMargin = static_cast<int16_t>(3 + (mTitle.IsEmpty() ? 0 : 13));

        uint16_t items = 0;
        store.GetGroupSlotItemCount(kMenuGroup, source, &items);
        const int32_t count = std::min<int32_t>(items + registrations, kMaxRows);

        mRowCount = 0;
        mSelectedRow = 0;
        mPageCount = 0;
        mCurrentPage = 0;
        mPageLast[0] = -1;
        mPreviousRow = -1;

        const int16_t rowHeight = _RowHeight();
        const int16_t e = ProductFlags().kind == 4 ? 4 : 2;
        tSurfaceHandle surface;
        mContext.GetSurface(&surface);
        int16_t y = static_cast<int16_t>(mY + mMargin);
        for (int32_t i = first; i < count; ++i) {
            tWindowKey key;
            if (i < items) {
                int16_t x, top, w, h, option;
                if (store.ReadGroupSlotItem(kMenuGroup, source, static_cast<int16_t>(i), &key, &x,
                                            &top, &w, &h, &option) != 0)
                    continue;
            } else {
                key = server.RegistrationAt(static_cast<int16_t>(i - items)).key;
            }
            tCountedHandle handle;
            uint8_t selectable = 0, customisable = 0, fullScreen = 0;
            const int32_t made = manager.CreateWindowById(
                surface, key,
                tWindowRect{static_cast<int16_t>(mX + 3), y, static_cast<int16_t>(mW - 4),
                            rowHeight},
                mLanguage, mOwner, &handle, &selectable, &customisable, &fullScreen);
            mRows[mRowCount] = handle;
            if (made != 0) continue;
            manager.SendWindowEvent(handle, kEventOpen);
            ++mRowCount;
            y = static_cast<int16_t>(y + rowHeight);
            // The page ends when the next row and the down arrow would not fit below this row,
            // or, with one row left, that row alone. y already counts the top margin: counting
            // it again sent the last row of a menu that fits (the 13 rows of GPS Setup) to a
            // page of its own.
            if ((i < count - 2 && y + e + 21 > kLcdHeight) ||
                (i < count - 1 && y + e + 13 > kLcdHeight)) {
                mPageLast[mPageCount] = static_cast<int16_t>(mRowCount - 1);
                ++mPageCount;
                mPageLast[mPageCount] = -1;
                y = static_cast<int16_t>(mY + mMargin + 6);
            }
        }
        for (int16_t i = mRowCount; i < kMaxRows && mRows[i].Object(); ++i)
            mRows[i] = tCountedHandle();
        if (mPageCount == 0 || mPageLast[mPageCount - 1] != mRowCount - 1) {
            mPageLast[mPageCount] = static_cast<int16_t>(mRowCount - 1);
            ++mPageCount;
            mPageLast[mPageCount] = -1;
        }
    }
    if (mRowCount == 0) tMenuServerClient(mOwner).PopMenu();
    _SetHeight(static_cast<int16_t>((mPageLast[0] + 1) * _RowHeight() + mMargin + 4 +
                                    (mPageCount > 1 ? 6 : 0)));
}

void tMenuListWindow::MoveSelection(int32_t delta) {
    if (mRowCount == 0) return;
    mPreviousRow = mSelectedRow;
    int32_t selected = mSelectedRow + delta;
    if (selected >= mRowCount) selected = 0;
    if (selected < 0) selected = mRowCount - 1;
    mSelectedRow = static_cast<int16_t>(selected);
    const int16_t oldPage = mCurrentPage;
    while (mCurrentPage + 1 < mPageCount && mSelectedRow > mPageLast[mCurrentPage]) ++mCurrentPage;
    while (mCurrentPage > 0 && mSelectedRow <= mPageLast[mCurrentPage - 1]) --mCurrentPage;
    if (mCurrentPage != oldPage) {
        const int16_t rows =
            static_cast<int16_t>(mPageLast[mCurrentPage] - _FirstRowOfPage(mCurrentPage) + 1);
        _SetHeight(static_cast<int16_t>(rows * _RowHeight() + mMargin + 4 +
                                        (_HasNextPage() ? 6 : 0) + (mCurrentPage > 0 ? 6 : 0)));
    }
    Invalidate();
}

void tMenuListWindow::Paint() {
    if (!mFullRepaint && mQuickPaint) {
        mContext.SetClipRect({mX, mY, mRight, mBottom});
        mContext.SelectFont(kListFont);
        if (mPreviousRow >= 0) _SendToRow(mPreviousRow, kEventPaintInactive);
        mPreviousRow = -1;
    } else {
        mPreviousRow = -1;
        mFullRepaint = 0;
        DrawFrame(1, 0, -1, 0);
        mContext.SelectFont(kListFont);
        const int32_t arrowX = mX + (mW >> 1) - 3;
        if (mCurrentPage > 0) mContext.DrawSymbol(arrowX, mY + mMargin + 1, kUpArrow, false, false);
        if (_HasNextPage()) mContext.DrawSymbol(arrowX, mBottom - 7, kDownArrow, false, false);
        if (mRowCount > 0)
            for (int16_t row = _FirstRowOfPage(mCurrentPage); row <= mPageLast[mCurrentPage]; ++row)
                if (row != mSelectedRow) _SendToRow(row, kEventPaintInactive);
    }
    if (mRowCount == 0) return;
    int32_t event = kEventPaintActive;
    if (mShowHelp)
        event = kEventPaintHelp;
    else if (mSelected && !mActive)
        event = kEventPaintCovered;
    _SendToSelected(event);
}

void tMenuListWindow::OnUpKey(bool pressed) {
    if (pressed) MoveSelection(-1);
}

void tMenuListWindow::OnDownKey(bool pressed) {
    if (pressed) MoveSelection(+1);
}

void tMenuListWindow::OnLeftKey(bool pressed) {
    if (TheMenuServer().GetMenuDepth() > 1) {
        if (pressed) tMenuServerClient(mOwner).PopMenu();
        return;
    }
    _SendToSelected(pressed ? kEventLeft : kEventLeft + 1);
}

void tMenuListWindow::OnRightKey(bool pressed) {
    _SendToSelected(pressed ? kEventRight : kEventRight + 1);
}

void tMenuListWindow::OnEnterKey(bool pressed) {
    // The row acts when ENTER is released: it gets the key with its sense reversed.
    _SendToSelected(pressed ? kEventEnter + 1 : kEventEnter);
}

void tMenuListWindow::OnExitKey(bool pressed) {
    if (!pressed) tMenuServerClient(mOwner).PopMenu();
}

void tMenuListWindow::OnPagesKey(bool pressed) {
    if (!pressed) tMenuServerClient(mOwner).CloseAllMenus();
}

void tMenuListWindow::OnMenuKey(bool pressed) {
    if (pressed) return;
    const int32_t top = TheMenuServer().GetTopMenu();
    if (top == kPageMenu && mContextFlag) {
        LoadMenu(kMainMenu);
        RequestRedraw();
    } else if (top == kMainMenu) {
        LoadMenu(kPageMenu);
        RequestRedraw();
    } else {
        Beep();
    }
}

void tMenuListWindow::OnWaypointKey(bool pressed) {
    if (TheMenuServer().GetTopMenu() == kFindMenu && mSelectedRow == 0) return OnEnterKey(pressed);
    tWindow::OnWaypointKey(pressed);
}

void tMenuListWindow::ReloadSettings() {
    mFullRepaint = 1;
    if (mRowCount == 0) return;
    for (int16_t row = _FirstRowOfPage(mCurrentPage); row <= mPageLast[mCurrentPage]; ++row)
        _SendToRow(row, kEventReloadSettings);
}

void tMenuListWindow::StartKeyRepeat() {
    tGroupManagerClient client(mOwner);
    for (int32_t code : {kKeyCodeUp, kKeyCodeDown, kKeyCodeLeft, kKeyCodeRight})
        client.PostSetKeyRepeat(mKey, code, 1, kRepeatMs);
}

tRefPtr<tWindow> tMenuListWindow::Make(const tWindowArgs& args) {
    return tRefPtr<tWindow>(MakeRef<tMenuListWindow>(args));
}

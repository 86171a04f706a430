// The menu list window {1, 0}: one open menu, a popup at the top of the screen 180 pixels wide
// listing the menu's rows (menu item windows {4, item id}). It pages through rows that do not
// fit and passes the keys on to the selected row. Menu n is slot n of store group 0; menu 0
// adds the rows the active page registered, menu 8 is menu 7 without its first row.
#pragma once

#include <cstdint>

#include "kernel/memory/CountedHandle.h"
#include "windows/registry/WindowFactory.h"

class tMenuListWindow : public tWindow {
public:
    static constexpr int16_t kMaxRows = 40;
    // One entry per possible page plus the closing -1, so even a list of 40 one-row pages
    // fits.
    static constexpr int16_t kPageEntries = kMaxRows + 1;

    explicit tMenuListWindow(const tWindowArgs& args);
    ~tMenuListWindow() override;

    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void ReloadSettings() override;
    void StartKeyRepeat() override;
    void InitControls() override;
    void Paint() override;

    // Builds the rows, the page table and the height of menu menuId.
    void LoadMenu(int32_t menuId);
    // Moves the selection by -1 or +1, wrapping at both ends, and follows it with the page.
    void MoveSelection(int32_t delta);

    int16_t RowCount() const { return mRowCount; }
    int16_t SelectedRow() const { return mSelectedRow; }
    int16_t CurrentPage() const { return mCurrentPage; }
    int16_t PageCount() const { return mPageCount; }
    // The last row index of page p, -1 after the last page.
    int16_t PageLastRow(int16_t page) const { return mPageLast[page]; }
    const tCountedHandle& Row(int16_t index) const { return mRows[index]; }

    static tRefPtr<tWindow> Make(const tWindowArgs& args);

private:
    int16_t _RowHeight() const;
    int16_t _FirstRowOfPage(int16_t page) const;
    bool _HasNextPage() const;
    void _SendToRow(int16_t row, int32_t event);
    void _SendToSelected(int32_t event) { _SendToRow(mSelectedRow, event); }
    void _SetHeight(int16_t height);

    int16_t mSelectedRow = 0;
    int16_t mRowCount = 0;
    tCountedHandle mRows[kMaxRows];
    int16_t mPageLast[kPageEntries];
    int16_t mCurrentPage = 0;
    int16_t mPageCount = 0;
    uint8_t mContextFlag = 1;
    uint8_t mFullRepaint = 0;
    int16_t mPreviousRow = -1;
    int16_t mMargin = 3;
};

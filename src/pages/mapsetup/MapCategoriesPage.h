// "Map Categories" (the browser) switches map categories, their subcategories and the user's
// own layers (waypoints, icons, trails) on and off for drawing; the category chooser ("Map
// Places", also a child of the Select Point page) picks a category and subcategory and opens
// the Find By page for it. Both reopen at the row they were left at. Leaving a changed browser
// stores the categories and has the Database apply them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"
#include "windows/registry/WindowFactory.h"

class tColumnList;
class tSelectorControl;

class tMapCategoriesPage : public tWindow {
public:
    static constexpr tWindowKey kBrowserKey{kCategoryPage, 2035};
    static constexpr tWindowKey kChooserKey{kCategoryPage, 2036};
    enum tSlot : int16_t {
        kList = 0,
        kTitle = 1,
        kSelector = 2,
    };
    static constexpr int16_t kSlotCount = 3;
    // The browser's rows before the categories.
    enum tFixedRow : int16_t {
        kWaypointsRow = 0,
        kIconsRow = 1,
        kTrailsRow = 2,
        kFixedRowCount = 3,
    };
    static constexpr int32_t kCategoriesChangedEvent = 34;

    // The factory's constructor: the browser or the chooser by the key.
    explicit tMapCategoriesPage(const tWindowArgs& args);
    // The chooser as a child of the Select Point page, with the request it hands on.
    tMapCategoriesPage(const tRefPtr<tWindow>& parent, const tPointRequest& request,
                       int32_t flag);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static void MakeChild(const tRefPtr<tWindow>& parent, const tPointRequest& request,
                          int32_t flag);
    // Forgets the remembered rows of both uses (tests).
    static void ResetRememberedRows();

    void Close() override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void CreateControls() override;
    void InitControls() override;
    void AfterOpen() override;

    bool IsChooser() const { return mChooser; }
    bool Changed() const { return mChanged; }
    // The names behind the rows (the fixed rows' texts first in the browser).
    const std::vector<tString>& RowNames() const { return mRowNames; }
    tColumnList* List() const;
    tSelectorControl* Selector() const;
    // Rebuilds the list and the selector from the stored categories and options.
    void Rebuild();
    // ENT on the current row and choice.
    void Activate();

private:
    void _FillSelector(int32_t row, bool sameRow, int16_t previousChoice);
    void _ToggleFixedRow(int32_t row, int16_t choice);
    void _UpdateHighlight();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    bool mChooser = false;
    bool mChanged = false;
    bool mFirstRebuild = true;
    tPointRequest mRequest;
    int32_t mFlag = 0;
    std::vector<tString> mRowNames;
    std::vector<tString> mSubNames;  // behind the selector's choices after the first
    tString mSelectorRow;            // the row whose choices the selector shows
    int32_t mCategoryRows = 0;
};

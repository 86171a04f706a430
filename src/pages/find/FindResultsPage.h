// The find results page: the places nearest to the unit (or to the map cursor) with the
// distance and bearing of the selected one - the user's stored waypoints, the map items of one
// category (narrowed by a subcategory or a typed part of the name, filled in as partial results
// stream in), or the recent finds. ENTER opens the information page of the chosen row. The
// searches go through the query broker; their results come back as the events 21 and 22.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/geo/MagneticModel.h"
#include "base/geo/Position.h"
#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "search/records/RecentFindList.h"
#include "search/records/ResultLists.h"
#include "windows/base/Window.h"
#include "windows/registry/PageRegistry.h"

class tColumnList;

class tFindResultsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2038};
    enum tSlot : int16_t {
        kNameFilter = 0,
        kSubcategory = 1,
        kList = 2,
        kTitle = 3,
        kDistance = 4,
        kBearing = 5,
        kUnused = 6,
    };
    static constexpr int16_t kSlotCount = 7;
    static constexpr int32_t kNearestWaypointsEvent = 21;
    static constexpr int32_t kNearestItemsEvent = 22;
    static constexpr int32_t kUserDataChangedEvent = 34;
    static constexpr uint16_t kResultLimit = 40;

    tFindResultsPage(const tRefPtr<tWindow>& parent, const tFindResultsValues& values);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The page registry's maker.
    static void Make(const tRefPtr<tWindow>& parent, const tFindResultsValues& values);

    void Close() override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnControlChanged(int16_t slot) override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    // Sends the search of the page's kind (or takes the recent finds) and fills the list.
    void StartSearch();
    // Rebuilds the rows from the results held; may restart the search or close the page.
    void FillList();
    // The selected row's distance and bearing in the labels.
    void ShowDistanceAndBearing();
    // ENTER on the list: the information page of the selected row.
    void OpenSelected();

    bool Busy() const { return mBusy; }
    bool SymbolColumn() const { return mSymbolColumn; }
    const tPosition& SearchPosition() const { return mSearchPosition; }
    const tString& NameFilterText() const { return mFilterText; }
    const tString& Subcategory() const { return mValues.subcategory; }
    tColumnList* List() const;
    // Each row's texts, the cells of one row joined by a tab; a symbol cell shows as
    // "[set:symbol]".
    std::vector<tString> RowTexts() const;
    tString LabelText(int16_t slot) const;

private:
    bool _ForWaypoints() const { return mValues.userWaypoints && !mValues.recentFinds; }
    bool _ForCategory() const { return !mValues.userWaypoints && !mValues.recentFinds; }
    // The name-filter entry's text, or the given name.
    tString _SearchText() const;
    void _ReadRegionTexts();
    // Opens the information page of the recent find at index.
    void _OpenRecent(int32_t index);
    void _ShowEmptyMessage();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tFindResultsValues mValues;
    tString mFilterText;  // the name-filter entry's text
    tPosition mSearchPosition;
    int32_t mUnits[6] = {};
    tMagneticModel mMagnetic;
    bool mBusy = false;
    bool mWaypointsReady = false;
    tNearWaypointList mWaypoints;
    bool mItemsReady = false;
    tFindResult mItems;
    bool mRecentReady = false;
    tRecentFindList mRecent;
    std::vector<tString> mRegions;  // per item of mItems, "Cities" only
    bool mSymbolColumn = true;
    std::vector<tString> mSubcategoryNames;  // behind the chooser's entries after the first
    int32_t mResultRows = 0;                 // rows that stand for results
};

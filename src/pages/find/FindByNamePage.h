// "Find By Name": one name picked out of a long sorted list by entering it letter by letter.
// The entry shows the name being entered, the list below the sorted names around it. Mode 0
// lists the user's stored waypoints, mode 1 the names of one map category (through the query
// broker's name search, event 36), modes 2 to 4 the street names, cities and highways of the
// map indexes (DataSearch, in the page's task), which go back to the asking page's callback.
// Built as a child of the Find By page (modes 0, 1), the street and city pages and the Find
// Exit page's highway chooser (modes 2 to 4).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/text/String.h"
#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "kernel/memory/RefPtr.h"
#include "search/records/ResultLists.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"

class tColumnList;
class tTextEntryControl;

using tStreetChosenFn = void (*)(const tRefPtr<tWindow>& parent, tStreetName street);
using tCityChosenFn = void (*)(const tRefPtr<tWindow>& parent, tSearchName city);

// What the asking page hands over; the page keeps a copy.
struct tFindByNameSetup {
    enum tMode : int32_t {
        kWaypoints = 0,
        kCategoryNames = 1,
        kStreetNames = 2,
        kCities = 3,
        kHighways = 4,
    };
    int32_t mode = kWaypoints;
    tPointRequest request;
    int32_t searchKind = 0;
    tString category;
    tString subcategory;
    uint8_t subcategoryGiven = 0;
    tStreetChosenFn streetCallback = nullptr;  // modes 2 and 4
    uint8_t streetChosen = 0;                  // 1: streetKey holds the requester's street
    tStreetName streetKey;
    tCityChosenFn cityCallback = nullptr;  // mode 3
    uint8_t anyCity = 1;                   // 1: no city chosen yet
    tSearchName cityKey;
};

class tFindByNamePage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2039};
    enum tSlot : int16_t { kEntry = 0, kList = 1, kTitle = 2 };
    static constexpr int16_t kSlotCount = 3;
    static constexpr int32_t kLastTextRecord = 82;
    static constexpr int32_t kUserDataEvent = 34;
    static constexpr int32_t kNameSearchEvent = 36;
    static constexpr int32_t kVirtualRows = 200;

    tFindByNamePage(const tRefPtr<tWindow>& parent, const tFindByNameSetup& setup,
                    int16_t unused = 0);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The page registry's findByName maker (modes 0 and 1).
    static void MakeForSearch(const tRefPtr<tWindow>& parent, int32_t mode,
                              const tPointRequest& request, int32_t searchKind,
                              const tString& category, const tString& subcategory,
                              bool hasSubcategory);
    // The Find Exit page's highway chooser: mode 4 starting at the current highway.
    static void OpenHighwayChooser(const tRefPtr<tWindow>& parent, const tStreetName& current,
                                   tStreetChosenFn chosen);

    void CreateControls() override;
    void InitControls() override;
    void AfterOpen() override;
    void OnClose() override;
    void OnEvent(int32_t event) override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;

    // Rebuilds the list from the mode's source.
    void FillList();
    // The text of a list row, as drawn.
    tString RowText(int32_t row) const;

    tColumnList* List() const;
    tTextEntryControl* Entry() const;
    const tFindByNameSetup& Setup() const { return mSetup; }
    const tNameSearchResult& NameResult() const { return mResult; }
    int32_t WindowStart() const { return mWindowStart; }
    int32_t WindowShift() const { return mShift; }
    int32_t CacheStart() const { return mCacheStart; }
    int16_t SavedCursor() const { return mCursor; }

private:
    struct tNamedWaypoint {
        tString name;
        int16_t slot = 0;
    };

    static void _RowSource(void* page, int32_t row, tString* text, bool* enabled);
    // Mode 1 with the category "Aviation": the match's symbol.
    static void _SymbolSource(void* page, int32_t row, int32_t* symbolSet, int32_t* symbol);
    static void _FetchWaypointName(void* page, int32_t index, tString* out);

    bool _EntryEditing() const;
    bool _ListEditing() const;
    void _SetEntryText(const tString& text);
    tString _EntryText() const;
    int32_t _Selection() const;
    // The plain name of a row, as put into the entry.
    tString _PlainName(int32_t row) const;

    void _FillWaypoints();
    void _FillCategory();
    void _FillIndex();
    void _StartNameSearch();
    // Modes 2 to 4: reads the cache around the entry at position p and shows it selected.
    bool _ShowIndexEntry(const tIndexRef& entry, int32_t position);
    // Modes 2 to 4: the index entry of a cached row; false outside the cache.
    bool _CachedRef(int32_t row, tIndexRef* out) const;
    int32_t _CacheCount() const;
    void _RelistAroundWindow();
    // Steps the character at position (modes 0, 2 to 4); false with a beep when no other
    // name fits.
    void _OnStepKey(bool up, bool pressed);
    bool _Step(bool up, int32_t position);
    void _SelectWaypointRow(int32_t row);
    void _ResetSearch();
    void _OnNameSearchResult();
    void _ReadRegions();
    void _SlideResult(int32_t moved, bool up);
    void _Choose();
    void _Fail(const tString& text);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tFindByNameSetup mSetup;
    // Mode 0.
    std::vector<tNamedWaypoint> mWaypoints;
    // Mode 1: the result window within the 200 virtual rows.
    tNameSearchResult mResult;
    std::vector<tString> mRegions;
    bool mHasResult = false;
    int32_t mWindowStart = 0;
    int32_t mShift = 0;
    // Modes 2 to 4.
    int32_t mIndexCount = 0;
    tNameIndexEntryList mNames;
    tCityIndexEntryList mCities;
    int32_t mCacheStart = 0;

    int32_t mVisiblePlusOne = 1;
    int16_t mCursor = 0;
    bool mAviation = false;
    tString mLastText;
};

/*
 * Shows a list of places and opens the information page of the chosen one. InitControls settles
 * the chooser, units and search position, then calls StartSearch, which queries the broker or, for
 * recent finds, needs no query. Replies arrive through OnEvent, are copied into the page and
 * become rows in FillList, which may in turn start another search or close the page. A list row
 * number is used directly as an index into the held results, so rows and results have to change
 * together; mResultRows says how many rows may be used that way.
 */
#include "pages/find/FindResultsPage.h"

#include <algorithm>

#include "base/settings/BaseSettings.h"
#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/SentenceFields.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "map/catalogue/MapObjectInfo.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "plotter/helpers/HeadingText.h"
#include "search/client/DataSearchClient.h"
#include "search/records/CountedResult.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"
#include "windows/actions/DestinationInformation.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kSubcategoryText = TranslatedText("Sub-Category");
constexpr tLanguageTexts kSubcategoryHelp = TranslatedText("Select the category to search under.");
constexpr tLanguageTexts kNameFilterText = TranslatedText("Name Filter");
constexpr tLanguageTexts kNameFilterHelp = TranslatedText(
    "Find the name by selecting one letter at a time. Press enter to choose a name from the "
    "list.");
constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kTitleText = TranslatedText("Find By Nearest");

using P = tFindResultsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot             up               down             left             right            param font pct x   y    w    h    caption            help
    {kLayoutDropDown,   P::kSubcategory, P::kNameFilter,  P::kList,        P::kSubcategory, P::kSubcategory, 0,    10,  0,  9,  63,  161, 41,  &kSubcategoryText, &kSubcategoryHelp},
    {kLayoutTextEntry,  P::kNameFilter,  P::kNameFilter,  P::kSubcategory, P::kNameFilter,  P::kNameFilter,  0,    9,   0,  9,  17,  156, 41,  &kNameFilterText,  &kNameFilterHelp},
    {kLayoutLabel,      P::kUnused,      -1,              -1,              -1,              -1,              0,    11,  0,  5,  221, 173, 17,  &kEmptyText,       nullptr},
    {kLayoutColumnList, P::kList,        P::kSubcategory, P::kList,        P::kList,        P::kList,        1,    11,  0,  3,  109, 174, 111, &kEmptyText,       nullptr},
    {kLayoutLabel,      P::kDistance,    -1,              -1,              -1,              -1,              0,    11,  0,  5,  223, 88,  15,  &kEmptyText,       nullptr},
    {kLayoutTitle,      P::kTitle,       -1,              -1,              -1,              -1,              0,    11,  0,  0,  0,   0,   0,   &kTitleText,       nullptr},
    {kLayoutLabel,      P::kBearing,     -1,              -1,              -1,              -1,              0,    11,  0,  95, 223, 79,  15,  &kEmptyText,       nullptr},
};
// clang-format on

constexpr tUiText kFindRecent = NeutralText("Find Recent");
constexpr tUiText kEntireCategory = TranslatedText("Entire Category");
constexpr tUiText kCalculating = TranslatedText("(Calculating nearest)");
constexpr tUiText kBusy = NeutralText("(Busy)");
constexpr tUiText kRecentTitle = NeutralText("Recent Finds");
constexpr tUiText kNotNavigated = NeutralText("You have not navigated anywhere yet.");
constexpr tUiText kErrorTitle = TranslatedText("Error");
// The "no items" messages, each a whole sentence around its name, subcategory and category.
constexpr tUiText kNoItemsNamed = TranslatedText("No items found with the name {name}.");
constexpr tUiText kNoSubcategoryItems =
    TranslatedText("No {subcategory} items found in the {category} category.");
constexpr tUiText kNoCategoryItems = TranslatedText("No items found in the {category} category.");
constexpr tUiText kDistancePrefix = TranslatedText("Dst: ");
constexpr tUiText kBearingPrefix = TranslatedText("Brg: ");

constexpr int32_t kNoticeSymbol = 70;
constexpr int32_t kErrorSymbol = 71;
constexpr int32_t kNoticeTimeMs = 5000;
constexpr int32_t kListFont = 11;
// The symbol column ends at 19 and the names start at 20, so the two do not overlap. Without
// symbols the names start at 0 instead.
constexpr int16_t kSymbolRowHeight = 22;
constexpr int16_t kSymbolRight = 19;
constexpr int16_t kNameLeft = 20;
constexpr int16_t kNameRight = 360;
constexpr int32_t kBusyFont = 11;
// The last pixel row of the 240 high window, as the busy text is placed by its bottom edge.
constexpr int16_t kBusyBottom = 239;
// Stored waypoints take their symbols from this one set, while map items bring their own set
// number in mKindCode.
constexpr int32_t kWaypointSymbolSet = 0;
constexpr int32_t kRegionLength = 2;
constexpr int32_t kMagneticReference = 1;
// Compared with the category's text as it stands, so a category under any other spelling gets no
// region texts and keeps its symbols.
const tString kCities("Cities");

// Distance units (units value 0): factor from nautical miles.
constexpr double kDistanceFactors[] = {
    1.15077944802, 1.0, 1.8519999999942989, 6076.1154855456, 6076.1154855456, 1851.9999999942988};

// The events this page asks for; each one needs its branch in OnEvent.
constexpr int32_t kEvents[] = {P::kNearestWaypointsEvent, P::kNearestItemsEvent,
                               P::kUserDataChangedEvent};

tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }

// Swaps each carriage return and line feed for one blank, so the length stays the same:
// "Mall\nNorth" becomes "Mall North", and a "\r\n" pair leaves two blanks.
tString _WithoutLineBreaks(const tString& text) {
    tString copy = text;
    copy.ReplaceCell(tChar16::Make('\r'), tChar16::Make(' '));
    copy.ReplaceCell(tChar16::Make('\n'), tChar16::Make(' '));
    return copy;
}

}  // namespace

// Recent finds have no symbol column from the start; the other kinds begin with one, which OnEvent
// drops later for cities.
tFindResultsPage::tFindResultsPage(const tRefPtr<tWindow>& parent, const tFindResultsValues& values)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1),
      mValues(values),
      mSymbolColumn(!values.recentFinds) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

std::span<const tWindowLayoutRecord> tFindResultsPage::LayoutTable() { return kLayout; }

// Does nothing without a parent. The reference that MakeRef returns is not kept here.
void tFindResultsPage::Make(const tRefPtr<tWindow>& parent, const tFindResultsValues& values) {
    if (!parent) return;
    MakeRef<tFindResultsPage>(parent, values);
}

// BuildControls is given just the layout, so the slot array, the focus rows and the count must be
// in place before it runs.
void tFindResultsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Null when the slot is empty or holds another kind of control, which is why callers test the
// result before using it.
tColumnList* tFindResultsPage::List() const {
    return dynamic_cast<tColumnList*>(mSlots[kList].get());
}

// Runs when the page opens and again when the user's data changes, so it must be repeatable: names
// and chooser entries are cleared before they are filled. StartSearch comes last because it reads
// the position and entry text set up here, and its FillList needs the units.
void tFindResultsPage::InitControls() {
    auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kNameFilter].get());
    auto* chooser = dynamic_cast<tDropDownControl*>(mSlots[kSubcategory].get());
    tColumnList* list = List();
    if (!entry || !chooser || !list) return;
    entry->SetText(mFilterText);

    mSubcategoryNames.clear();
    // Only a category search without a given name can be narrowed by the user; the other kinds
    // hide both controls.
    if (_ForCategory() && !mValues.nameFilterGiven) {
        chooser->Clear();
        chooser->AddItem(UiText(kEntireCategory, mLanguage));
        int16_t chosen = 0;
        tDataStorageClient store(&mOwner);
        uint16_t count = 0;
        store.GetCategorySubCount(mValues.category, &count);
        for (int16_t position = 0; position < static_cast<int16_t>(count); ++position) {
            tString name;
            uint8_t on = 0, present = 0, offered = 0;
            if (store.GetSubcategoryAt(mValues.category, position, &name, &on, &present,
                                       &offered) != 0)
                continue;
            // Skipped subcategories go into neither the chooser nor mSubcategoryNames, which keeps
            // the two in step: entry n of the chooser is name n - 1, because "Entire Category"
            // holds entry 0.
            if (!on || !present) continue;
            chooser->AddItem(name);
            mSubcategoryNames.push_back(name);
            if (mValues.subcategoryGiven && name == mValues.subcategory)
                chosen = static_cast<int16_t>(mSubcategoryNames.size());
        }
        chooser->SetSelection(chosen);
        chooser->mPopup.mVBar.mHidden = true;
    } else {
        // The list takes the place of the entry and the chooser.
        entry->mVisible = false;
        chooser->mVisible = false;
        // Moves the top left corner up to the entry's and leaves the bottom right one alone. By
        // the layout table the list then starts at y 17 instead of 109.
        list->SetCorners(tScreenPoint{entry->mLeft, entry->mTop},
                         tScreenPoint{list->mRight, list->mBottom});
    }
    list->SetEditing(true);
    list->mConfirmOnEnter = true;

    LoadUnitsSettings(&mOwner, mUnits);
    bool cursor = false;
    tMercatorPoint atCursor;
    {
        // The cursor flag and its coordinates are read under one lock so that they belong
        // together. This lock is released before the navigation monitor's is taken, so the two are
        // never held at once here.
        tMutexLock lock(EventGenerator().Mutex());
        cursor = EventGenerator().mMapCursorFlag != 0;
        atCursor = tMercatorPoint(EventGenerator().mMapCursor[0], EventGenerator().mMapCursor[1]);
    }
    int32_t seconds = 0;
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        // The unit's own position is the fallback; with a map cursor active the search is centred
        // on the cursor instead.
        if (!cursor) mSearchPosition = NavigationMonitor().mValues.mPosition;
        seconds = NavigationMonitor().mUtcTime.ToSeconds();
    }
    if (cursor) mSearchPosition = tPosition(atCursor);
    // The model needs both date and place, as magnetic variation changes with each. It is set once
    // for the search position, and all rows share it.
    mMagnetic.SetTime(seconds);
    mMagnetic.SetPosition(mSearchPosition);

    // The old control's focus mark is taken away before the list gets it, otherwise two controls
    // would be marked as focused.
    if (tTextControl* old = TextControlAt(mFocus)) old->mFocused = false;
    mFocus = kList;
    list->mFocused = true;
    StartSearch();
}

// Resets the state for the page's kind, sends the query and redraws. The ready flag is lowered
// before the request goes out, so rows of an earlier search cannot be shown or opened while the
// new one runs.
void tFindResultsPage::StartSearch() {
    if (mValues.recentFinds) {
        mTitle = UiText(kFindRecent, mLanguage);
        // Nothing has to be awaited here: FillList loads the recent finds itself, so the page is
        // ready at once.
        mRecentReady = true;
        mBusy = false;
    } else if (_ForWaypoints()) {
        tQueryBroker& broker = Broker();
        broker.ClearSingleResult(tQueryBroker::kRecent);
        tSearchQuery query;
        query.mPosition = mSearchPosition;
        query.mLimit = kResultLimit;
        mWaypointsReady = false;
        mBusy = true;
        broker.RequestSingle(tQueryBroker::kRecent, query);
    } else {
        tQueryBroker& broker = Broker();
        // The running search is cancelled and its kept reply cleared before the new query, so that
        // OnEvent does not take an old reply for the new one.
        broker.CancelNearest();
        broker.ClearSingleResult(tQueryBroker::kNearest);
        tSearchQuery query;
        query.mListIndex = mValues.searchKind;
        query.mCategory = mValues.category;
        query.mSubcategory = mValues.subcategory;
        query.mSubcategoryGiven = mValues.subcategoryGiven != 0;
        query.mNameFilter = _SearchText();
        // A name handed in by the caller is searched as an exact name; text typed on this page is
        // not.
        query.mExactName = mValues.nameFilterGiven != 0;
        query.mPosition = mSearchPosition;
        query.mLimit = kResultLimit;
        mItemsReady = false;
        mItems = tFindResult();
        // Regions are matched to items by index, so those of the previous result must go together
        // with its items.
        mRegions.clear();
        mBusy = true;
        broker.FindNearest(query, static_cast<uint8_t>(mValues.nameFilterGiven != 0));
    }
    // With a search under way this puts up the "(Calculating nearest)" row; for recent finds it
    // fills in the real rows.
    FillList();
}

// A given name wins over the entry, which is hidden in that case. Otherwise the text is read from
// the control and not from mFilterText, so the entry must be updated before a search is started.
tString tFindResultsPage::_SearchText() const {
    if (mValues.nameFilterGiven) return mValues.nameFilter;
    tString text;
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kNameFilter].get()))
        entry->GetText(&text);
    return text;
}

// Builds the columns and rows anew each time, since the waiting row needs one column and results
// may need two. The paths that close the page or restart the search return early, because the list
// has then been dealt with elsewhere or is no longer wanted.
void tFindResultsPage::FillList() {
    tColumnList* list = List();
    if (!list) return;
    // Remembered because partial results rebuild the list while the user may already be moving
    // through it.
    const int32_t top = list->mTopRow;
    const int32_t selection = list->mSelection;
    list->Clear();
    list->mVBar.mHidden = true;
    // Stays 0 until real results are added, which keeps the waiting row from being opened or
    // measured.
    mResultRows = 0;

    const bool ready = mValues.recentFinds ? mRecentReady
                       : _ForWaypoints()   ? mWaypointsReady
                                           : mItemsReady;
    const bool symbols = ready && mSymbolColumn;
    if (symbols) {
        list->AddColumn(1, 0, kSymbolRight, kListFont, nullptr, nullptr, nullptr);
        // Index 0 is the symbol column only because it was added first; nameColumn below relies on
        // the same order.
        list->mColumns[0].alignRight = true;
        list->mRowHeight = std::max<int16_t>(list->mRowHeight, kSymbolRowHeight);
        list->AddColumn(0, kNameLeft, kNameRight, kListFont, nullptr, nullptr, nullptr);
    } else {
        list->AddColumn(0, 0, kNameRight, kListFont, nullptr, nullptr, nullptr);
    }
    const int32_t nameColumn = symbols ? 1 : 0;

    if (mValues.recentFinds) {
        tDataSearchClient().LoadRecentFinds(&mRecent);
        if (mRecent.Count() == 0) {
            ShowMessageBox(tRefPtr<tWindow>(this), UiText(kRecentTitle, mLanguage),
                           UiText(kNotNavigated, mLanguage), kNoticeSymbol, kNoticeTimeMs, 1, 0,
                           tString());
            Close();
            return;
        }
        for (int32_t i = 0; i < mRecent.Count(); ++i)
            list->AddTextCell(nameColumn, mRecent.At(i).mName, true);
        mResultRows = mRecent.Count();
    } else if (!ready) {
        list->AddTextCell(0, UiText(kCalculating, mLanguage), true);
    } else if (_ForWaypoints()) {
        // An empty waypoint list closes the page without a message, unlike an empty category
        // search.
        if (mWaypoints.mCount <= 0) {
            Close();
            return;
        }
        for (int32_t i = 0; i < mWaypoints.mCount; ++i) {
            const tNearWaypoint& waypoint = mWaypoints[i];
            if (symbols) list->AddSymbolCell(0, kWaypointSymbolSet, waypoint.mSymbol);
            list->AddTextCell(nameColumn, waypoint.mName, true);
        }
        mResultRows = mWaypoints.mCount;
    } else if (mItems.mCount > 0) {
        const bool cities = mValues.category == kCities;
        for (int32_t i = 0; i < mItems.mCount; ++i) {
            const tFoundItem& item = mItems[i];
            if (symbols) list->AddSymbolCell(0, item.mKindCode, item.mDefinition);
            tString name = item.mName;
            const auto index = static_cast<size_t>(i);
            // The index test covers the case that no regions have been read for these items; the
            // name is then shown alone.
            if (cities && index < mRegions.size() && !mRegions[index].IsEmpty())
                name += tString(", ") + mRegions[index];
            list->AddTextCell(nameColumn, name, true);
        }
        mResultRows = mItems.mCount;
    } else {
        tString text = _SearchText();
        if (!mValues.nameFilterGiven && !text.IsEmpty()) {
            // Nothing holds the typed text: try again with one letter less.
            text.DeleteRange(text.Length() - 1, text.Length() - 1);
            // The shortened text must reach the entry before StartSearch, which reads it from
            // there. "MAIX" without a match leads to a search for "MAI", and so on; once the text
            // is empty the whole category is searched, and if that finds nothing too, the message
            // below ends the chain.
            mFilterText = text;
            if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kNameFilter].get()))
                entry->SetText(text);
            StartSearch();
            return;
        }
        _ShowEmptyMessage();
        Close();
        return;
    }

    // At least 0, because std::clamp needs an upper bound no lower than its lower one. If row 7
    // was selected and the new result has 5 rows, last is 4 and the selection moves to row 4.
    const int32_t last = std::max(0, list->mRowCount - 1);
    list->SetSelection(std::clamp(selection, 0, last), false);
    list->ScrollTo(std::clamp(top, 0, last));
    ShowDistanceAndBearing();
    Invalidate();
}

// Picks the narrowest condition that applied: a given name first, then the subcategory, then the
// category alone.
void tFindResultsPage::_ShowEmptyMessage() {
    tString text;
    if (mValues.nameFilterGiven) {
        text = FillSentence(UiText(kNoItemsNamed, mLanguage), {{"name", mValues.nameFilter}});
    } else if (mValues.subcategoryGiven) {
        text = FillSentence(UiText(kNoSubcategoryItems, mLanguage),
                            {{"subcategory", mValues.subcategory}, {"category", mValues.category}});
    } else {
        text = FillSentence(UiText(kNoCategoryItems, mLanguage), {{"category", mValues.category}});
    }
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kErrorTitle, mLanguage), text, kErrorSymbol, 0, 1,
                   0, tString());
}

// Runs after each rebuild and each move in the list. The texts start out empty and are written in
// any case, so a row without values also clears what the last one left behind.
void tFindResultsPage::ShowDistanceAndBearing() {
    tColumnList* list = List();
    if (!list) return;
    if (list->mRowCount == 0) {
        Close();
        return;
    }
    tString distanceText, bearingText;
    const int32_t row = list->mSelection;
    // Recent finds, and a list that holds no result yet, show neither.
    if (!mValues.recentFinds && row >= 0 && row < mResultRows) {
        double distance = 0.0, bearing = 0.0;
        if (_ForWaypoints()) {
            distance = mWaypoints[row].mDistance;
            bearing = mWaypoints[row].mBearing;
        } else {
            distance = mItems[row].mDistance;
            bearing = mItems[row].mBearing;
        }
        // Keeps the index within the six factors whatever the setting holds. With unit 0 a
        // distance of 2.5 nautical miles becomes 2.5 * 1.15077944802, about 2.877 statute miles;
        // with unit 2 it becomes 4.63 kilometres.
        const int32_t unit = std::clamp(mUnits[0], 0, 5);
        tString number;
        FormatNumberFitted(&number, distance * kDistanceFactors[unit], 4, 2);
        distanceText = UiText(kDistancePrefix, mLanguage) + number;
        // Bearings are held as true ones and converted only for display, so a change of reference
        // needs no new search.
        if (mUnits[4] == kMagneticReference) bearing = mMagnetic.TrueToMagnetic(bearing);
        tInterfaceModes modes;
        tWindowManagerClient::LoadInterfaceModes(&modes);
        bearingText =
            UiText(kBearingPrefix, mLanguage) + FormatAngle(bearing, modes.variant, tString());
    }
    if (mSlots[kDistance]) mSlots[kDistance]->SetText(distanceText);
    if (mSlots[kBearing]) mSlots[kBearing]->SetText(bearingText);
}

void tFindResultsPage::_ReadRegionTexts() {
    // Every item gets an empty text first, so an item whose details cannot be read is skipped
    // without shifting the regions of those after it.
    mRegions.assign(static_cast<size_t>(std::max<int32_t>(0, mItems.mCount)), tString());
    for (int32_t i = 0; i < mItems.mCount; ++i) {
        tMapObjectInfo info;
        if (WaypointInfoServices().ItemDetails(mItems[i].mItem, &info) != 0) continue;
        tString& region = mRegions[static_cast<size_t>(i)];
        // A two-letter state is preferred, so a city may read "Salina, KS". With a state text of
        // any other length the country is used, and if that is empty too the city stays without a
        // region.
        if (info.state.Length() == kRegionLength)
            region = info.state;
        else if (!info.country.IsEmpty())
            region = info.country;
    }
}

// Takes replies from the broker and changes of user data. A page that is closing ignores them, and
// each reply branch first checks the page's kind, because an event alone does not say that the
// result is meant for this page.
void tFindResultsPage::OnEvent(int32_t event) {
    if (mCloseRequested) return;
    if (event == kNearestWaypointsEvent) {
        if (!_ForWaypoints()) return;
        tQueryBroker& broker = Broker();
        {
            // The reply is copied while the lock is held, as it belongs to the broker. FillList
            // runs after the lock is released, since it can come back to the broker through Close.
            tMutexLock lock(broker.Mutex());
            const tQueryBroker::tKept& kept = broker.SingleResult(tQueryBroker::kRecent);
            mWaypointsReady = kept.ready != 0;
            // Emptied first, so a ready result without a usable reply counts as an empty list and
            // not as the previous one.
            mWaypoints = tNearWaypointList();
            if (kept.ready && kept.reply) {
                if (const auto* list = ResultOf<tNearWaypointList>(*kept.reply)) mWaypoints = *list;
            }
        }
        mBusy = false;
        FillList();
    } else if (event == kNearestItemsEvent) {
        if (!_ForCategory()) return;
        tQueryBroker& broker = Broker();
        uint8_t final = 0;
        {
            tMutexLock lock(broker.Mutex());
            const tQueryBroker::tKept& kept = broker.SingleResult(tQueryBroker::kNearest);
            // Without a ready result the rows, the items and the busy mark stay as they are.
            if (!kept.ready) return;
            mItemsReady = true;
            mItems = tFindResult();
            final = kept.flag;
            if (kept.reply) {
                if (const auto* result = ResultOf<tFindResult>(*kept.reply)) {
                    mItems = *result;
                    // Either sign is enough to end the search: the broker's flag or the result's
                    // own mark. Until one is set the page stays busy while it shows what has come
                    // so far.
                    final = static_cast<uint8_t>(final | result->mFinal);
                }
            }
        }
        if (mValues.category == kCities) {
            // Must follow the copy of mItems, whose handles it looks up, and come before FillList,
            // which appends the texts to the names.
            _ReadRegionTexts();
            mSymbolColumn = false;
        }
        mBusy = final == 0;
        FillList();
    } else if (event == kUserDataChangedEvent) {
        // A waypoint may have been added, changed or removed, so the held indices can be out of
        // date; the page is set up again and searches afresh.
        if (mValues.userWaypoints) InitControls();
    }
}

// Moving in the list just refreshes the labels. Changes of the entry or the chooser start a
// search, but not while a field is still being edited.
void tFindResultsPage::OnControlChanged(int16_t slot) {
    if (slot == kList) {
        ShowDistanceAndBearing();
        return;
    }
    if (mEditing) return;
    if (slot == kNameFilter) {
        if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kNameFilter].get()))
            entry->GetText(&mFilterText);
        StartSearch();
    } else if (slot == kSubcategory) {
        auto* chooser = dynamic_cast<tDropDownControl*>(mSlots[kSubcategory].get());
        if (!chooser) return;
        const int16_t choice = chooser->GetSelection();
        // Entry 0 is "Entire Category"; it and any number beyond the names remove the subcategory.
        // Choice 2, for example, stands for mSubcategoryNames[1].
        if (choice <= 0 || choice > static_cast<int16_t>(mSubcategoryNames.size())) {
            const bool wasSet = mValues.subcategoryGiven != 0;
            mValues.subcategory = tString();
            mValues.subcategoryGiven = 0;
            // Choosing what is already in force does not restart the search, so the results on
            // show are kept.
            if (wasSet) StartSearch();
            return;
        }
        const tString& name = mSubcategoryNames[static_cast<size_t>(choice - 1)];
        const bool changed = !mValues.subcategoryGiven || !(name == mValues.subcategory);
        mValues.subcategory = name;
        mValues.subcategoryGiven = 1;
        if (changed) StartSearch();
    }
}

// The list handles the key itself only when it has the focus and there is a row above. Press and
// release both go to the same handler, but the labels are refreshed on the press alone.
void tFindResultsPage::OnUpKey(bool pressed) {
    tColumnList* list = List();
    if (mFocus != kList || mEditing || !list) {
        tWindow::OnUpKey(pressed);
        return;
    }
    if (list->mSelection <= 0) {
        // On the first row the focus moves up to the entry or the chooser.
        tWindow::OnUpKey(pressed);
        return;
    }
    list->OnUpKey(pressed);
    if (pressed) {
        OnControlChanged(kList);
        Invalidate();
    }
}

void tFindResultsPage::OnDownKey(bool pressed) {
    tColumnList* list = List();
    if (mFocus != kList || mEditing || !list) {
        tWindow::OnDownKey(pressed);
        return;
    }
    list->OnDownKey(pressed);
    if (pressed) {
        OnControlChanged(kList);
        Invalidate();
    }
}

void tFindResultsPage::OnEnterKey(bool pressed) {
    if (mFocus != kList || mEditing) {
        tWindow::OnEnterKey(pressed);
        return;
    }
    // The page opens on release and the press is ignored, so one stroke of the key opens one page.
    if (!pressed) OnFieldEnter(kList);
}

void tFindResultsPage::OnFieldEnter(int16_t slot) {
    if (slot == kList) OpenSelected();
}

void tFindResultsPage::OpenSelected() {
    tColumnList* list = List();
    if (!list) return;
    const int32_t row = list->mSelection;
    // Turns away the waiting row and an empty selection, for which there is no result behind the
    // row number.
    if (row < 0 || row >= mResultRows) return;
    const tRefPtr<tWindow> self(this);
    if (mValues.recentFinds) {
        _OpenRecent(row);
    } else if (_ForWaypoints()) {
        // A stored waypoint is passed by its storage index with an empty handle; a map item is
        // passed by its handle with index 0.
        MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kStoredWaypoint, mWaypoints[row].mIndex,
                                   tCountedHandle(), 0, mValues.request, 1);
    } else {
        MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kMapObject, 0, mItems[row].mItem, 0,
                                   mValues.request, 1);
    }
}

// Tries three sources in turn: a stored waypoint with the same position and name, then a map item
// of that name near the position, and last the bare position and name. The first match opens its
// page and ends the search.
void tFindResultsPage::_OpenRecent(int32_t index) {
    const tRecentFind& entry = mRecent.At(index);
    // Cleaned before it is used, because the same text is compared with stored names, searched for
    // and displayed.
    const tString name = _WithoutLineBreaks(entry.mName);
    const tRefPtr<tWindow> self(this);

    tDataStorageClient store(&mOwner);
    uint16_t count = 0;
    store.GetWaypointCount(&count);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t slot = 0;
        // The loop counts positions in the waypoint list, while reading and opening need the
        // storage slot found there. An entry that cannot be looked up or read is passed over and
        // the search goes on.
        if (store.GetWaypointIndexAt(static_cast<int16_t>(i), &slot) != 0) continue;
        tWaypoint waypoint;
        if (store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0) continue;
        if (waypoint.mPosition == entry.mPosition && waypoint.mName == name) {
            MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kStoredWaypoint, slot,
                                       tCountedHandle(), 1, mValues.request, 1);
            return;
        }
    }
    tCountedHandle item;
    if (tDataSearchClient().FindNamedItemNear(entry.mPosition, name, &item) == 0) {
        MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kMapObject, 0, item, 1, mValues.request,
                                   1);
        return;
    }
    ShowDestinationInfo(mOwner, *this, entry.mPosition, false, name, 1);
}

void tFindResultsPage::Paint() {
    // The window is painted first so that the busy text lies on top of it.
    tWindow::Paint();
    if (!mBusy) return;
    mContext.SelectFont(kBusyFont);
    mContext.DrawText(0, kBusyBottom, UiText(kBusy, mLanguage), kTextBottomAtY, 0);
}

// Does its work once: a call after closing has been requested returns at the top. That matters
// because FillList and ShowDistanceAndBearing can both ask for it.
void tFindResultsPage::Close() {
    if (mCloseRequested) return;
    tWindow::Close();
    tQueryBroker& broker = Broker();
    // Both kinds of search are dropped whichever one the page used, so no reply is left behind for
    // a page opened later.
    broker.ClearSingleResult(tQueryBroker::kRecent);
    broker.CancelNearest();
    // Lets a caller have its own page go away together with this one.
    if (mValues.closeParent) {
        if (const tRefPtr<tWindow>& parent = Parent()) parent->CloseLocked();
    }
}

std::vector<tString> tFindResultsPage::RowTexts() const {
    std::vector<tString> rows;
    const tColumnList* list = List();
    if (!list) return rows;
    for (int32_t row = 0; row < list->mRowCount; ++row) {
        tString text;
        for (size_t column = 0; column < list->mColumns.size(); ++column) {
            const tListColumn& cells = list->mColumns[column];
            // The tab is added even when the cell after it is missing, so columns stay countable.
            // A waypoint with symbol 12 named Home gives "[0:12]", a tab and "Home".
            if (column > 0) text.AppendChar('\t');
            const auto at = static_cast<size_t>(row);
            if (cells.kind == 0) {
                if (at < cells.textCells.size()) text += cells.textCells[at].text;
            } else if (at < cells.symbolCells.size()) {
                text += tString("[");
                text.AppendInt(cells.symbolCells[at].symbolSet);
                text.AppendChar(':');
                text.AppendInt(cells.symbolCells[at].symbol);
                text += tString("]");
            }
        }
        rows.push_back(text);
    }
    return rows;
}

// Gives an empty text for a slot that has no control.
tString tFindResultsPage::LabelText(int16_t slot) const {
    const tControl* control = ControlAt(slot);
    return control ? control->mCaption : tString();
}

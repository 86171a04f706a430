/*
 * Finds an item by name with a text entry above a list, drawing on one of three kinds of source.
 * Stored waypoints are read whole, a category search answers later through the query broker with a
 * window of matches, and the street, city and highway indexes are read in short stretches around
 * the selection. FillList starts each source, and the list asks for its texts through RowText.
 * Keys in the entry lead to another row, and keys in the list write the row's name back to the
 * entry. _Choose opens a page for the row or hands it to a callback.
 */
#include "pages/find/FindByNamePage.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "base/containers/SortedList.h"
#include "base/streams/ByteStream.h"
#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/SentenceFields.h"
#include "base/text/TextCatalogue.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/exits/StreetNameText.h"
#include "pages/find/FindResultsPage.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "search/client/DataSearchClient.h"
#include "search/records/CountedResult.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kListText = TranslatedText("Find In List");
constexpr tLanguageTexts kEntryText = TranslatedText("Find By Name");
constexpr tLanguageTexts kTitleText = NeutralText("");

using P = tFindByNamePage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot      up        down      left      right     param font pct x   y    w    h  caption      help
    {kLayoutColumnList, P::kList,  P::kEntry, P::kList,  P::kList,  P::kList,  0,    11,  0, 5, 49, 170, 186, &kListText,  nullptr},
    {kLayoutTextEntry,  P::kEntry, P::kEntry, P::kList,  P::kEntry, P::kEntry, 0,    11,  0, 5,  5, 170,  39, &kEntryText, nullptr},
    {kLayoutTitle,      P::kTitle, -1,        -1,        -1,        -1,        0,    11,  0, 0,  0,   0,   0, &kTitleText, nullptr},
};
// clang-format on

constexpr int32_t kEvents[] = {P::kUserDataEvent, P::kNameSearchEvent};

constexpr tUiText kErrorTitle = TranslatedText("Error");
constexpr tUiText kNoStreetData = TranslatedText("No street data is present.");
constexpr tUiText kNoCityData =
    NeutralText("You must load a map with city streets to search for streets in specific cities.");
constexpr tUiText kNoMapData = NeutralText("No map with the required data.");
constexpr tUiText kWorking = TranslatedText("Working...");
constexpr tUiText kStreetHint = TranslatedText(" (St, Ave, Pl...)");
constexpr tUiText kItems = TranslatedText("({count} items)");
constexpr int32_t kErrorSymbol = 71;
constexpr int32_t kUserWaypointKind = 0;
constexpr int32_t kRowFont = 11;
constexpr int16_t kRowRight = 360;
constexpr int16_t kEntryLength = 100;
constexpr int32_t kZeroCell = tChar16::Make('0');
constexpr int16_t kSymbolRight = 19;
constexpr int16_t kSymbolRowHeight = 15;
// Where a window of matches starts when more names may lie on both sides. Being away from row 0
// and from the last virtual row, it lets the list scroll either way, which is what makes
// _SlideResult fetch more.
constexpr int32_t kMiddleRow = 100;
// Sent with the query as the number of rows wanted above the match. An answer whose match sits
// lower than this is taken as lying at the end of the names.
constexpr uint16_t kRowsAboveMatch = 2;
constexpr uint16_t kNoMatchRow = 65535;

tString _Number(int32_t value) { return tString(std::to_string(value).c_str()); }

// Compares with the exact English word, for RowText and _ReadRegions: only this category shows a
// state or country after the name.
bool _IsCities(const tString& category) { return category == tString("Cities"); }

}  // namespace

tFindByNamePage::tFindByNamePage(const tRefPtr<tWindow>& parent, const tFindByNameSetup& setup,
                                 int16_t /*unused*/)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1), mSetup(setup) {
    // The base gets a pointer to the events, so the array must outlive the page, as a constant at
    // namespace level does.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

std::span<const tWindowLayoutRecord> tFindByNamePage::LayoutTable() { return kLayout; }

void tFindByNamePage::MakeForSearch(const tRefPtr<tWindow>& parent, int32_t mode,
                                    const tPointRequest& request, int32_t searchKind,
                                    const tString& category, const tString& subcategory,
                                    bool hasSubcategory) {
    if (!parent) return;
    tFindByNameSetup setup;
    // Any mode but the category search becomes the waypoint list, so the index modes cannot be
    // opened this way.
    setup.mode = mode == tFindByNameSetup::kCategoryNames ? mode : tFindByNameSetup::kWaypoints;
    setup.request = request;
    setup.searchKind = searchKind;
    setup.category = category;
    setup.subcategory = subcategory;
    setup.subcategoryGiven = hasSubcategory ? 1 : 0;
    MakeRef<tFindByNamePage>(parent, setup);
}

void tFindByNamePage::OpenHighwayChooser(const tRefPtr<tWindow>& parent, const tStreetName& current,
                                         tStreetChosenFn chosen) {
    if (!parent) return;
    tFindByNameSetup setup;
    setup.mode = tFindByNameSetup::kHighways;
    setup.streetCallback = chosen;
    // Makes _FillIndex look up the current highway and open the list there. Without this flag the
    // list would start at the first entry.
    setup.streetChosen = 1;
    setup.streetKey = current;
    MakeRef<tFindByNamePage>(parent, setup);
}

void tFindByNamePage::CreateControls() {
    // The arrays and the count are set first because BuildControls is given only the layout.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tColumnList* tFindByNamePage::List() const {
    return dynamic_cast<tColumnList*>(mSlots[kList].get());
}

tTextEntryControl* tFindByNamePage::Entry() const {
    return dynamic_cast<tTextEntryControl*>(mSlots[kEntry].get());
}

void tFindByNamePage::InitControls() {
    if (tTextEntryControl* entry = Entry()) {
        entry->mHighlightCaption = false;
        entry->mLanguage = mLanguage;
        // Leading zeros of a name ("001") show as the zero digits they are.
        const tEntrySegment segment{0, kEntryLength, 0, kEntryLength, kZeroCell};
        entry->SetSegments(&segment, 1);
    }
    if (tColumnList* list = List()) {
        list->mHighlightCaption = false;
        list->mAccelerate = false;
    }
    // _FillCategory adds the symbol column according to this flag, so it has to be settled before
    // the first FillList.
    mAviation = mSetup.category == tString("Aviation");
    mFocus = kEntry;
}

void tFindByNamePage::AfterOpen() {
    tWindow::AfterOpen();
    mCacheStart = 0;
    FillList();
    // FillList may have closed the page already, for want of waypoints or index entries. The ENTER
    // pair is then left out.
    if (mCloseRequested) return;
    // The entry starts in edit mode.
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

void tFindByNamePage::OnClose() {
    // Done in every mode, though only the category search starts such a query.
    StartupSequenceHooks().QueryBroker().CancelNameSearch();
    if (mSetup.mode == tFindByNameSetup::kCategoryNames) {
        tByteStream stream;
        // Saves the text for the next category search, where _FillCategory reads it back. The
        // record is committed only after its write succeeded.
        _EntryText().WriteTo(stream);
        tDataStorageClient store(&mOwner);
        if (store.WriteSettingsRecord(kLastTextRecord, 0, stream) == 0)
            store.CommitSettingsRecord(kLastTextRecord, 0);
    }
    tWindow::OnClose();
}

// ---- Entry and list helpers ---------------------------------------------------------------

bool tFindByNamePage::_EntryEditing() const { return mFocus == kEntry && mEditing; }

// The page has one editing flag for all its controls, so the focus tells whose mode it is.
bool tFindByNamePage::_ListEditing() const { return mFocus == kList && mEditing; }

void tFindByNamePage::_SetEntryText(const tString& text) {
    // Kept beside the control so that _EntryText still has an answer when there is no entry
    // control.
    mLastText = text;
    if (tTextEntryControl* entry = Entry()) entry->SetText(text);
}

tString tFindByNamePage::_EntryText() const {
    // The cells as entered: GetText would pad them to the segment's width.
    if (const tTextEntryControl* entry = Entry()) return entry->mText;
    return mLastText;
}

int32_t tFindByNamePage::_Selection() const {
    const tColumnList* list = List();
    return list ? list->mSelection : 0;
}

void tFindByNamePage::_RowSource(void* page, int32_t row, tString* text, bool* enabled) {
    // The untyped pointer is the page that was passed to AddColumn along with this function. The
    // lock guards the row data, which the page's fillers and event handler replace.
    auto* self = static_cast<tFindByNamePage*>(page);
    tWindowLock lock(self->Mutex());
    *text = self->RowText(row);
    *enabled = true;
}

void tFindByNamePage::_SymbolSource(void* page, int32_t row, int32_t* symbolSet, int32_t* symbol) {
    auto* self = static_cast<tFindByNamePage*>(page);
    tWindowLock lock(self->Mutex());
    *symbolSet = 0;
    *symbol = 0;
    // Turns a list row into an index of the result. With the window at row 100 and no shift, row
    // 103 is match 3. RowText, _PlainName and _Choose use the same sum, so a change to it has to
    // be made in all of them. A row outside the result keeps the zeros set above.
    const int32_t k = row - self->mWindowStart + self->mShift;
    if (!self->mHasResult || k < 0 ||
        k >= std::min<int32_t>(self->mResult.mCount, self->mResult.mItems.Count()))
        return;
    *symbolSet = self->mResult[k].mKindCode;
    *symbol = self->mResult[k].mDefinition;
}

void tFindByNamePage::_FetchWaypointName(void* page, int32_t index, tString* out) {
    // Serves StepEntryCharacter during _Step and takes no lock, unlike the two row sources. An
    // index outside the waypoints yields an empty name.
    const auto* self = static_cast<const tFindByNamePage*>(page);
    *out = index >= 0 && index < static_cast<int32_t>(self->mWaypoints.size())
               ? self->mWaypoints[index].name
               : tString();
}

int32_t tFindByNamePage::_CacheCount() const {
    // Limits the reported count to what the array holds. The figure has a meaning in the index
    // modes only, the ones that fill these two lists.
    if (mSetup.mode == tFindByNameSetup::kCities)
        return std::clamp<int32_t>(mCities.mCount, 0, mCities.mItems.Count());
    return std::clamp<int32_t>(mNames.mCount, 0, mNames.mItems.Count());
}

bool tFindByNamePage::_CachedRef(int32_t row, tIndexRef* out) const {
    // Cached rows run from mCacheStart for _CacheCount rows. A row outside them gives false and
    // leaves the output untouched.
    const int32_t k = row - mCacheStart;
    if (k < 0 || k >= _CacheCount()) return false;
    if (mSetup.mode == tFindByNameSetup::kCities)
        *out = tIndexRef{mCities[k].mMap, mCities[k].mEntry};
    else
        *out = tIndexRef{mNames[k].mMap, mNames[k].mEntry};
    return true;
}

tString tFindByNamePage::RowText(int32_t row) const {
    switch (mSetup.mode) {
        case tFindByNameSetup::kWaypoints:
            return row >= 0 && row < static_cast<int32_t>(mWaypoints.size()) ? mWaypoints[row].name
                                                                             : tString();
        case tFindByNameSetup::kCategoryNames: {
            const int32_t k = row - mWindowStart + mShift;
            const int32_t count = std::clamp<int32_t>(mResult.mCount, 0, mResult.mItems.Count());
            // Until a result arrives, row 0 reads "Working..." and the other rows are blank.
            if (!mHasResult || k < 0 || k >= count)
                return row == 0 ? UiText(kWorking, mLanguage) : tString();
            const tNameMatch& match = mResult[k];
            tString text = match.mName;
            // A name shared by 3 entries reads "name (3 items)". A state or country is added only
            // to a name with a single entry, as the entries of a shared name may lie in different
            // places.
            if (match.mEntryCount > 1) {
                text += tString(" ");
                text += FillSentence(UiText(kItems, mLanguage),
                                     {{"count", _Number(match.mEntryCount)}});
            } else if (_IsCities(mSetup.category) && k < static_cast<int32_t>(mRegions.size()) &&
                       !mRegions[k].IsEmpty()) {
                text += tString(", ");
                text += mRegions[k];
            }
            return text;
        }
        case tFindByNameSetup::kCities: {
            const int32_t k = row - mCacheStart;
            if (k < 0 || k >= _CacheCount()) return tString();
            const tSearchName& place = mCities[k].mPlace;
            tString text = place.mCity;
            // Only a state of exactly two characters is shown, as in "Springfield, IL"; any other
            // length is left out.
            if (place.mState.Length() == 2) {
                text += tString(", ");
                text += place.mState;
            }
            return text;
        }
        default: {
            const int32_t k = row - mCacheStart;
            if (k < 0 || k >= _CacheCount()) return tString();
            const tStreetName& street = mNames[k].mName;
            tString text = FormatStreetName(street, mLanguage);
            // The hint depends on the prefix and suffix indexes alone: when both are 0 it is
            // added, whatever the street type.
            if (street.mPrefix == 0 && street.mSuffix == 0) text += UiText(kStreetHint, mLanguage);
            return text;
        }
    }
}

// The bare name, without item count, state, hint or road prefix. It is what goes into the entry,
// so that a cursor position there counts characters of the name itself. Rows with no data give an
// empty text.
tString tFindByNamePage::_PlainName(int32_t row) const {
    switch (mSetup.mode) {
        case tFindByNameSetup::kWaypoints:
            return RowText(row);
        case tFindByNameSetup::kCategoryNames: {
            const int32_t k = row - mWindowStart + mShift;
            if (!mHasResult || k < 0 ||
                k >= std::min<int32_t>(mResult.mCount, mResult.mItems.Count()))
                return tString();
            return mResult[k].mName;
        }
        case tFindByNameSetup::kCities: {
            const int32_t k = row - mCacheStart;
            return k >= 0 && k < _CacheCount() ? mCities[k].mPlace.mCity : tString();
        }
        default: {
            const int32_t k = row - mCacheStart;
            return k >= 0 && k < _CacheCount() ? mNames[k].mName.mName : tString();
        }
    }
}

// ---- Filling ------------------------------------------------------------------------------

void tFindByNamePage::FillList() {
    tColumnList* list = List();
    // The three fillers fetch the list again and use it without a test, so this check stands for
    // all of them.
    if (!list) return;
    switch (mSetup.mode) {
        case tFindByNameSetup::kWaypoints:
            _FillWaypoints();
            break;
        case tFindByNameSetup::kCategoryNames:
            _FillCategory();
            break;
        default:
            _FillIndex();
            break;
    }
    Invalidate();
}

void tFindByNamePage::_FillWaypoints() {
    tColumnList* list = List();
    // The old selection, top row and slot are read before the list and the waypoints are cleared,
    // because a user data event refills a page already in use and the user's place has to survive.
    const bool hadList = !mWaypoints.empty();
    const int32_t oldRow = list->mSelection;
    const int32_t oldTop = list->mTopRow;
    int16_t oldSlot = -1;
    if (hadList && oldRow >= 0 && oldRow < static_cast<int32_t>(mWaypoints.size()))
        oldSlot = mWaypoints[oldRow].slot;

    list->Clear();
    list->SetVScrollAllowed(false);
    list->AddColumn(0, 0, kRowRight, kRowFont, &_RowSource, nullptr, this);
    // One more than the rows in view. This is the number of rows asked of the searches, and the
    // code that places the list takes 1 off again to get the visible ones.
    mVisiblePlusOne = list->VisibleRows() + 1;

    mWaypoints.clear();
    tDataStorageClient store(&mOwner);
    uint16_t count = 0;
    // A failed count is treated as an empty store, which closes the page below.
    if (store.GetWaypointCount(&count) != 0) count = 0;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t slot = 0;
        // Entries that cannot be read and waypoints of another kind are passed over, so the list
        // may be shorter than the store's count.
        if (store.GetWaypointIndexAt(static_cast<int16_t>(i), &slot) != 0) continue;
        tWaypoint waypoint;
        if (store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0) continue;
        if (waypoint.mKind != kUserWaypointKind) continue;
        mWaypoints.push_back({waypoint.mName, static_cast<int16_t>(slot)});
    }
    // Also reached later, when a user data event finds that the last waypoint has gone.
    if (mWaypoints.empty()) {
        list->SetRowCount(0);
        Close();
        return;
    }
    // Stable, so waypoints with equal names keep the order in which the store lists them.
    std::stable_sort(mWaypoints.begin(), mWaypoints.end(),
                     [](const tNamedWaypoint& a, const tNamedWaypoint& b) {
                         return a.name.CompareN(b.name, kWholeText) < 0;
                     });
    const int32_t rows = static_cast<int32_t>(mWaypoints.size());
    list->SetRowCount(rows);
    // The selection follows the slot and not the row. A waypoint renamed from row 4 to row 2 stays
    // selected at row 2. If it was deleted, row 4 is kept and limited to the new length, so with 4
    // rows left it becomes row 3.
    int32_t row = oldRow;
    for (int32_t i = 0; i < rows; ++i)
        if (mWaypoints[i].slot == oldSlot) row = i;
    row = std::clamp(row, 0, rows - 1);
    list->SetSelection(row, false);
    // The scroll position is restored only when the selected row kept its number; otherwise the
    // scrolling is left to SetSelection.
    if (hadList && row == oldRow) list->ScrollTo(std::min(oldTop, rows - 1));
    _SetEntryText(mWaypoints[row].name);
}

void tFindByNamePage::_FillCategory() {
    tColumnList* list = List();
    list->Clear();
    list->SetVScrollAllowed(false);
    int16_t nameLeft = 0;
    if (mAviation) {
        list->AddColumn(1, 0, kSymbolRight, kRowFont, nullptr, &_SymbolSource, this);
        list->mColumns.back().alignRight = true;
        // Raised before VisibleRows is asked, so that the number of visible rows fits the taller
        // symbol rows.
        list->mRowHeight = std::max(list->mRowHeight, kSymbolRowHeight);
        nameLeft = kSymbolRight + 1;
    }
    list->AddColumn(0, nameLeft, kRowRight, kRowFont, &_RowSource, nullptr, this);
    mVisiblePlusOne = list->VisibleRows() + 1;
    // Only an empty entry takes the saved text. A refill after a user data event therefore keeps
    // what the user has entered.
    if (_EntryText().IsEmpty()) {
        tByteStream stream;
        tString last(" ");
        tDataStorageClient store(&mOwner);
        // A record that cannot be read is created with the single space. One that reads but runs
        // past its data is left as it is, and the space is used for this search.
        if (store.ReadSettingsRecord(kLastTextRecord, 0, stream) == 0) {
            tString read;
            read.ReadFrom(stream);
            if (!stream.Overflowed()) last = read;
        } else {
            tByteStream fresh;
            last.WriteTo(fresh);
            if (store.WriteSettingsRecord(kLastTextRecord, 0, fresh) == 0)
                store.CommitSettingsRecord(kLastTextRecord, 0);
        }
        _SetEntryText(last);
    }
    // The search returns a window of matches and no total, so the list gets a fixed number of
    // virtual rows until an answer shows that fewer will do.
    list->SetRowCount(kVirtualRows);
    mResult.Clear();
    mRegions.clear();
    mHasResult = false;
    mWindowStart = 0;
    mShift = 0;
    list->SetSelection(0, false);
    // Comes last because the query takes the entry's text and the visible row count, both settled
    // above.
    _StartNameSearch();
}

// Only sends the query; the answer arrives as kNameSearchEvent. When a key in the entry calls
// this, the previous matches stay in the list until then.
void tFindByNamePage::_StartNameSearch() {
    tSearchQuery query;
    query.mListIndex = mSetup.searchKind;
    query.mCategory = mSetup.category;
    query.mSubcategory = mSetup.subcategory;
    query.mSubcategoryGiven = mSetup.subcategoryGiven != 0;
    query.mNameFilter = _EntryText();
    query.mPageSize = static_cast<uint16_t>(mVisiblePlusOne);
    query.mRowsAbove = kRowsAboveMatch;
    StartupSequenceHooks().QueryBroker().StartNameSearch(query);
}

// The list gets as many rows as the whole index has entries, while only the stretch around the
// selection is read. The starting entry is the first of the index, or the one found for the key in
// the setup, and its position in the index serves as its row number.
void tFindByNamePage::_FillIndex() {
    tColumnList* list = List();
    list->Clear();
    list->SetVScrollAllowed(false);
    list->AddColumn(0, 0, kRowRight, kRowFont, &_RowSource, nullptr, this);
    mVisiblePlusOne = list->VisibleRows() + 1;
    mNames.Clear();
    mCities.Clear();

    tDataSearchClient search;
    const int32_t mode = mSetup.mode;
    int32_t count = 0;
    if (mode == tFindByNameSetup::kStreetNames)
        search.CountStreetNames(&count);
    else if (mode == tFindByNameSetup::kCities)
        search.CountCities(&count);
    else
        search.CountHighways(&count);
    mIndexCount = std::max(0, count);
    // Highways share the street message; cities have their own. The page closes in either case.
    if (mIndexCount == 0) {
        _Fail(UiText(mode == tFindByNameSetup::kCities ? kNoCityData : kNoStreetData, mLanguage));
        return;
    }
    list->SetRowCount(mIndexCount);

    tIndexRef start;
    int32_t result = 0;
    if (mode == tFindByNameSetup::kStreetNames)
        result = search.FirstStreetName(&start);
    else if (mode == tFindByNameSetup::kCities)
        result = search.FirstCity(&start);
    else
        result = search.FirstHighway(&start);
    if (result != 0) start = tIndexRef();
    tIndexRef found;
    if (mode == tFindByNameSetup::kCities) {
        // The key is looked up only when a certain city was asked for. If the lookup fails, the
        // list opens at the first entry, as it does for streets and highways below.
        if (!mSetup.anyCity && search.LookupCity(mSetup.cityKey, &found) == 0) start = found;
    } else if (mSetup.streetChosen) {
        const int32_t looked = mode == tFindByNameSetup::kStreetNames
                                   ? search.LookupStreetName(mSetup.streetKey, &found)
                                   : search.LookupHighway(mSetup.streetKey, &found);
        if (looked == 0) start = found;
    }
    int32_t position = 0;
    if (mode == tFindByNameSetup::kStreetNames)
        search.GetStreetNamePosition(start, &position);
    else if (mode == tFindByNameSetup::kCities)
        search.GetCityPosition(start, &position);
    else
        search.GetHighwayPosition(start, &position);
    _ShowIndexEntry(start, position);
}

bool tFindByNamePage::_ShowIndexEntry(const tIndexRef& entry, int32_t position) {
    tColumnList* list = List();
    if (!list || mIndexCount <= 0) return false;
    // Limits the position to the rows of the list. With 20 entries a position of 25 becomes 19.
    position = std::clamp(position, 0, mIndexCount - 1);
    tDataSearchClient search;
    // Asks for one row above the entry when there is one: none at position 0, one from position 1
    // on.
    const int32_t before = std::min(position, 1);
    int16_t rowCount = 0;
    int16_t anchorRow = 0;
    int32_t result = 0;
    if (mSetup.mode == tFindByNameSetup::kCities)
        result = search.ListCities(entry, mVisiblePlusOne, before, &mCities, &rowCount, &anchorRow);
    else if (mSetup.mode == tFindByNameSetup::kStreetNames)
        result =
            search.ListStreetNames(entry, mVisiblePlusOne, before, &mNames, &rowCount, &anchorRow);
    else
        result =
            search.ListHighwayNames(entry, mVisiblePlusOne, before, &mNames, &rowCount, &anchorRow);
    if (result != 0) return false;
    // The search tells at which of the returned rows the entry stands. For position 7 at returned
    // row 1 the cache starts at row 6, so list row 7 finds the entry again.
    mCacheStart = position - anchorRow;
    const int32_t visible = mVisiblePlusOne - 1;
    // Shows one row above the selection, except near the end, where the last page is kept full.
    // With 20 entries and 8 visible rows, position 7 puts row 6 on top. Position 18 would give 17,
    // but 17 + 8 passes 20, so the top becomes 12.
    int32_t top = std::max(position - 1, 0);
    if (top + visible > mIndexCount) top = std::max(mIndexCount - visible, 0);
    list->mTopRow = top;
    list->mSelection = position;
    list->Relayout();
    // _PlainName reads through the cache, so this must follow the new mCacheStart.
    _SetEntryText(_PlainName(position));
    return true;
}

void tFindByNamePage::_RelistAroundWindow() {
    tColumnList* list = List();
    const int32_t count = _CacheCount();
    if (!list || count <= 0) return;
    const int32_t selection = list->mSelection;
    // As long as the selected row is cached nothing is read.
    if (selection >= mCacheStart && selection < mCacheStart + count) return;
    // Anchor the new cache on the cached row nearest to the list's top row.
    const int32_t top = list->mTopRow;
    // Example with 9 cached rows from row 6 on. Scrolled down to top row 8 with row 15 selected,
    // the anchor is row 8 with 0 rows before it, and the new cache covers rows 8 to 16. Scrolled
    // up to top row 5, the anchor is row 6 with 1 row before it, and the new cache starts at row
    // 5.
    const int32_t anchorRow = std::clamp(top, mCacheStart, mCacheStart + count - 1);
    tIndexRef anchor;
    if (!_CachedRef(anchorRow, &anchor)) return;
    const int32_t before = std::clamp(anchorRow - top, 0, mVisiblePlusOne - 1);
    tDataSearchClient search;
    int16_t rowCount = 0;
    int16_t at = 0;
    int32_t result = 0;
    if (mSetup.mode == tFindByNameSetup::kCities) {
        // Read into a local list first, here and for the names below, so that after a failed
        // search the old rows and mCacheStart still belong together.
        tCityIndexEntryList cities;
        result = search.ListCities(anchor, mVisiblePlusOne, before, &cities, &rowCount, &at);
        if (result == 0) mCities = cities;
    } else {
        tNameIndexEntryList names;
        result =
            mSetup.mode == tFindByNameSetup::kStreetNames
                ? search.ListStreetNames(anchor, mVisiblePlusOne, before, &names, &rowCount, &at)
                : search.ListHighwayNames(anchor, mVisiblePlusOne, before, &names, &rowCount, &at);
        if (result == 0) mNames = names;
    }
    if (result == 0) mCacheStart = anchorRow - at;
}

// ---- Stepping -----------------------------------------------------------------------------

void tFindByNamePage::_SelectWaypointRow(int32_t row) {
    tColumnList* list = List();
    if (!list) return;
    // Keeps one row in view above the selection, so row 5 puts row 4 on top. The caller must pass
    // a row inside the waypoints, as the name is read without a test.
    list->ScrollTo(std::max(row - 1, 0));
    list->mSelection = row;
    list->Relayout();
    _SetEntryText(mWaypoints[row].name);
}

bool tFindByNamePage::_Step(bool up, int32_t position) {
    // Moves from the selected name to one that differs at the given character position, and shows
    // it in both list and entry. Gives true only when another name was reached; otherwise it
    // beeps, unless there is no list or no waypoint. The category search does not come here: its
    // callers handle that mode themselves.
    tColumnList* list = List();
    if (!list) return false;
    const int32_t selection = list->mSelection;
    if (mSetup.mode == tFindByNameSetup::kWaypoints) {
        if (mWaypoints.empty()) return false;
        const tString text = RowText(selection);
        tEntryStep step;
        step.up = up;
        step.count = static_cast<int32_t>(mWaypoints.size());
        step.currentIndex = selection;
        // Points at a local text, so the step must not be kept beyond this call.
        step.entry = &text;
        step.position = position;
        step.context = this;
        step.fetch = &_FetchWaypointName;
        const int32_t row = StepEntryCharacter(step);
        // A negative row, the same row and a row past the end all mean that there was no name to
        // step to.
        if (row < 0 || row == selection || row >= step.count) {
            Beep();
            return false;
        }
        _SelectWaypointRow(row);
        return true;
    }
    tIndexRef from;
    // The index searches start from a map and entry pair and not from a row number, and only
    // cached rows have one.
    if (!_CachedRef(selection, &from)) {
        Beep();
        return false;
    }
    tDataSearchClient search;
    tIndexRef to;
    int32_t result = 0;
    const int32_t direction = up ? 1 : 0;
    if (mSetup.mode == tFindByNameSetup::kStreetNames)
        result = search.StepStreetName(direction, from, position, &to);
    else if (mSetup.mode == tFindByNameSetup::kCities)
        result = search.StepCity(direction, from, position, &to);
    else
        result = search.StepHighway(direction, from, position, &to);
    if (result != 0 || to == from) {
        Beep();
        return false;
    }
    int32_t at = 0;
    if (mSetup.mode == tFindByNameSetup::kStreetNames)
        search.GetStreetNamePosition(to, &at);
    else if (mSetup.mode == tFindByNameSetup::kCities)
        search.GetCityPosition(to, &at);
    else
        search.GetHighwayPosition(to, &at);
    // The step returns a reference, so its position had to be asked for before the list could be
    // moved to it.
    return _ShowIndexEntry(to, at);
}

void tFindByNamePage::_ResetSearch() {
    switch (mSetup.mode) {
        case tFindByNameSetup::kCategoryNames:
            // The entry is not left empty here, and a new search is enough: the list keeps its
            // columns and rows.
            _SetEntryText(tString(" "));
            _StartNameSearch();
            return;
        case tFindByNameSetup::kCities:
            mSetup.cityKey = tSearchName();
            mSetup.cityKey.mCity = tString("A");
            // Cleared because _FillIndex ignores the city key while any city will do. For streets
            // and highways streetChosen is set for the same purpose. If the lookup of "A" fails,
            // the list falls back to the first entry.
            mSetup.anyCity = 0;
            break;
        case tFindByNameSetup::kWaypoints:
            break;
        default:
            mSetup.streetChosen = 1;
            mSetup.streetKey = tStreetName();
            mSetup.streetKey.mName = tString("A");
            break;
    }
    FillList();
}

// ---- Keys ---------------------------------------------------------------------------------

void tFindByNamePage::OnUpKey(bool pressed) { _OnStepKey(true, pressed); }

void tFindByNamePage::OnDownKey(bool pressed) { _OnStepKey(false, pressed); }

// UP and DOWN: in the entry they step the letter under the cursor (a category search starts
// again), in the list they move the selection (beeping at either end) and keep the entry on it.
void tFindByNamePage::_OnStepKey(bool up, bool pressed) {
    const auto base = [&](bool down) {
        if (up)
            tWindow::OnUpKey(down);
        else
            tWindow::OnDownKey(down);
    };
    if (_EntryEditing()) {
        if (!pressed) {
            base(false);
        } else {
            // In a category search the control changes its own letter and the new text is searched
            // for. In the other modes the control never sees the press: _Step picks an existing
            // name and writes it whole, so the entry always holds a name from the list.
            if (mSetup.mode == tFindByNameSetup::kCategoryNames) {
                base(true);
                _StartNameSearch();
            } else {
                _Step(up, mCursor);
            }
            Invalidate();
        }
        // Read back after each key, as the next _Step needs the position of the letter to change.
        if (const tTextEntryControl* entry = Entry()) mCursor = entry->GetCursor();
        return;
    }
    if (_ListEditing()) {
        tColumnList* list = List();
        if (!list) return;
        if (!pressed) {
            base(false);
            return;
        }
        // Remembered so that the move made by the base can be measured afterwards.
        const int32_t top = list->mTopRow;
        const int32_t selection = list->mSelection;
        base(true);
        if (list->mSelection == selection) return;
        // Matches are fetched only when the list scrolled, by the number of rows it scrolled: a
        // top row going from 100 to 101 asks for a move of 1.
        if (mSetup.mode == tFindByNameSetup::kCategoryNames && list->mTopRow != top)
            _SlideResult(list->mTopRow - top, up);
        else if (mSetup.mode >= tFindByNameSetup::kStreetNames)
            _RelistAroundWindow();
        // Has to follow the slide or relisting, which may replace the rows and, in a slide, also
        // change the selection.
        _SetEntryText(_PlainName(list->mSelection));
        return;
    }
    base(pressed);
}

void tFindByNamePage::OnLeftKey(bool pressed) {
    tTextEntryControl* entry = Entry();
    if (_EntryEditing() && entry) {
        // LEFT at the first character has nowhere to go and so starts the search over. Only the
        // press does this; the release goes to the base.
        if (pressed && entry->GetCursor() == 0) {
            _ResetSearch();
            Invalidate();
        } else {
            tWindow::OnLeftKey(pressed);
        }
        mCursor = entry->GetCursor();
        return;
    }
    tWindow::OnLeftKey(pressed);
}

void tFindByNamePage::OnRightKey(bool pressed) {
    tTextEntryControl* entry = Entry();
    if (!_EntryEditing() || !entry) {
        tWindow::OnRightKey(pressed);
        return;
    }
    // In a category search the user writes freely, so the cursor is not held to the length of an
    // existing name.
    if (!pressed || mSetup.mode == tFindByNameSetup::kCategoryNames) {
        tWindow::OnRightKey(pressed);
        mCursor = entry->GetCursor();
        return;
    }
    const int32_t cursor = entry->GetCursor();
    const tString name = _PlainName(_Selection());
    // With "Oak" selected, the cursor moves from 1 to 2 as the name has a third letter. At 2 it
    // would leave the name, so _Step looks for another name at position 3, such as "Oakland". If
    // there is none, the step has beeped and the cursor stays.
    if (cursor + 1 < name.Length()) {
        tWindow::OnRightKey(true);
    } else if (_Step(true, cursor + 1)) {
        // The chosen name continues past the cursor: move on to the new character.
        tWindow::OnRightKey(true);
    }
    mCursor = entry->GetCursor();
    Invalidate();
}

void tFindByNamePage::OnEnterKey(bool pressed) {
    if (_EntryEditing()) {
        // The press is swallowed and the release does the whole change: ENTER ends the entry's
        // mode, DOWN moves the focus to the list and ENTER starts its selection. The keys go to
        // the base directly, as this page's own handlers would take them as new input.
        if (pressed) return;
        // Out of the entry into the list's selection.
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
        tWindow::OnDownKey(true);
        tWindow::OnDownKey(false);
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
        return;
    }
    if (_ListEditing()) {
        if (!pressed) _Choose();
        return;
    }
    tWindow::OnEnterKey(pressed);
}

void tFindByNamePage::OnExitKey(bool pressed) {
    if (pressed) return;
    // The first EXIT in the list goes back to editing the entry, the reverse of OnEnterKey; only
    // an EXIT outside the list closes the page.
    if (mFocus == kList) {
        tWindow::OnExitKey(false);  // ends the list's selection
        tWindow::OnUpKey(true);
        tWindow::OnUpKey(false);
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
        mCursor = 0;
        return;
    }
    Close();
}

// ---- Choosing -----------------------------------------------------------------------------

void tFindByNamePage::_Choose() {
    const int32_t row = _Selection();
    // Serves as the parent of the page that is opened, and holds this page until the method ends,
    // through the callback and Close.
    const tRefPtr<tWindow> self(this);
    switch (mSetup.mode) {
        case tFindByNameSetup::kWaypoints:
            if (row < 0 || row >= static_cast<int32_t>(mWaypoints.size())) {
                Beep();
                return;
            }
            MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kStoredWaypoint,
                                       static_cast<uint16_t>(mWaypoints[row].slot),
                                       tCountedHandle(), 0, mSetup.request, 1);
            return;
        case tFindByNameSetup::kCategoryNames: {
            const int32_t k = row - mWindowStart + mShift;
            if (!mHasResult || k < 0 ||
                k >= std::min<int32_t>(mResult.mCount, mResult.mItems.Count())) {
                Beep();
                return;
            }
            const tNameMatch& match = mResult[k];
            // A name with one entry opens that item at once. For a name shared by several, the
            // results page lists them, filtered by the chosen name and not by the text in the
            // entry.
            if (match.mEntryCount <= 1) {
                MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kMapObject, 0, match.mItem, 0,
                                           mSetup.request, 1);
                return;
            }
            tFindResultsValues values;
            values.userWaypoints = 0;
            values.recentFinds = 0;
            values.searchKind = mSetup.searchKind;
            values.category = mSetup.category;
            values.subcategory = mSetup.subcategory;
            values.subcategoryGiven = mSetup.subcategoryGiven;
            values.nameFilter = match.mName;
            values.nameFilterGiven = 1;
            values.request = mSetup.request;
            values.closeParent = 0;
            tFindResultsPage::Make(self, values);
            return;
        }
        case tFindByNameSetup::kCities: {
            const int32_t k = row - mCacheStart;
            if (k < 0 || k >= _CacheCount()) {
                Beep();
                return;
            }
            // Copied out of the cache, so the value handed to the callback does not depend on the
            // list.
            const tSearchName city = mCities[k].mPlace;
            // The answer goes to the parent, the window that asked, before this page closes.
            // Without a callback the choice just closes the page. Streets and highways work the
            // same way below.
            if (mSetup.cityCallback) mSetup.cityCallback(Parent(), city);
            Close();
            return;
        }
        default: {
            const int32_t k = row - mCacheStart;
            if (k < 0 || k >= _CacheCount()) {
                Beep();
                return;
            }
            const tStreetName street = mNames[k].mName;
            if (mSetup.streetCallback) mSetup.streetCallback(Parent(), street);
            Close();
            return;
        }
    }
}

void tFindByNamePage::_Fail(const tString& text) {
    // The page closes behind the message, so callers return at once and do not go on filling the
    // list.
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kErrorTitle, mLanguage), text, kErrorSymbol, 0, 1,
                   0, tString());
    Close();
}

// ---- Events -------------------------------------------------------------------------------

void tFindByNamePage::OnEvent(int32_t event) {
    // Drops events that come in after closing was asked for, so a page that _Fail has closed is
    // not filled again.
    if (mCloseRequested) return;
    if (event == kUserDataEvent) {
        // Refills in every mode. A category search is sent again with the text now in the entry.
        FillList();
    } else if (event == kNameSearchEvent && mSetup.mode == tFindByNameSetup::kCategoryNames) {
        _OnNameSearchResult();
    }
}

void tFindByNamePage::_OnNameSearchResult() {
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    tNameSearchResult result;
    int32_t index = 0;
    bool taken = false;
    {
        // The lock is held only while the reply is copied. Filling the list and looking up the
        // regions happen after its release, so the broker is not held up by them.
        tMutexLock lock(broker.Mutex());
        const tQueryBroker::tKept& kept = broker.NameSearchResult();
        if (kept.ready && kept.reply) {
            // A kept reply that holds no name search result is left alone, and the page stays as
            // it is.
            if (const tNameSearchResult* rows = ResultOf<tNameSearchResult>(*kept.reply)) {
                result = *rows;
                taken = true;
            }
            index = kept.reply->mExtra[1] == kNoMatchRow ? 0 : kept.reply->mExtra[1];
        }
    }
    if (!taken) return;
    tColumnList* list = List();
    if (!list) return;
    // Limited once here, so that the placing below and _ReadRegions can rely on a count within the
    // array.
    result.mCount =
        static_cast<int16_t>(std::clamp<int32_t>(result.mCount, 0, result.mItems.Count()));
    const int32_t n = result.mCount;
    if (n == 0) {
        _Fail(UiText(kNoMapData, mLanguage));
        return;
    }
    mResult = result;
    mHasResult = true;
    index = std::clamp(index, 0, n - 1);
    const int32_t visible = mVisiblePlusOne - 1;
    int32_t selection = 0;
    // Everything fits in view, so the list gets exactly n rows and the virtual rows are not
    // needed.
    if (n <= visible) {
        list->SetRowCount(n);
        mWindowStart = 0;
        mShift = 0;
        selection = index;
    } else if (index > static_cast<int32_t>(kRowsAboveMatch)) {
        // The result lies at the end of the names.
        list->SetRowCount(kVirtualRows);
        // Lines up the last match with the last virtual row. With 9 matches the window starts 8
        // rows before the end and the shift of 1 makes its first row match 1, so the last row is
        // match 8. Match 0 lies one row above the window.
        mWindowStart = kVirtualRows - n + 1;
        mShift = 1;
        selection = index + kVirtualRows - n;
    } else {
        list->SetRowCount(kVirtualRows);
        // With the match at index 2, the window starts at row 100 and row 102 is selected.
        mWindowStart = kMiddleRow;
        mShift = 0;
        selection = kMiddleRow + index;
    }
    list->ScrollTo(mWindowStart);
    list->SetSelection(selection, false);
    _ReadRegions();
    Invalidate();
}

void tFindByNamePage::_SlideResult(int32_t scrolled, bool up) {
    tColumnList* list = List();
    if (!list || !mHasResult) return;
    tNameSearchResult page;
    int16_t moved = 0;
    // Asks, from the matches now held, for the window that lies the scrolled number of rows away,
    // negative when going up. This call answers directly, with no event. The distance really moved
    // tells whether an end of the names was reached.
    tDataSearchClient().RunNameSearch(mSetup.searchKind, mSetup.category, mSetup.subcategory,
                                      mSetup.subcategoryGiven != 0, mResult,
                                      static_cast<int16_t>(scrolled), &page, &moved);
    page.mCount = static_cast<int16_t>(std::clamp<int32_t>(page.mCount, 0, page.mItems.Count()));
    // With no matches in the answer, the present ones and their regions stay in use.
    if (page.mCount <= 0) return;
    mResult = page;
    const int32_t count = mResult.mCount;
    if (moved == scrolled) {
        // A full move: the window goes back to the middle so that the next key slides again.
        mWindowStart = kMiddleRow;
        mShift = 0;
        list->mTopRow = kMiddleRow;
        list->mSelection = up ? kMiddleRow + 1 : kMiddleRow + count - 2;
        // With 9 matches and 8 visible rows the selection is row 107 and the top row 107 - 7 =
        // 100, so the selection is the last row in view and the next DOWN scrolls again.
        if (!up) list->mTopRow = std::max(kMiddleRow, list->mSelection - (mVisiblePlusOne - 2));
    } else if (up) {
        // A shorter move upwards means that the first name was reached. With the window at row 0
        // the list itself stops there.
        mWindowStart = 0;
        mShift = 0;
        list->mTopRow = 0;
        list->mSelection = 0;
    } else {
        // The end of the names was reached, so the last match goes on the last virtual row, placed
        // as in _OnNameSearchResult, and the list cannot go further down.
        mWindowStart = kVirtualRows - count + 1;
        mShift = 1;
        list->mSelection = kVirtualRows - 1;
        list->mTopRow = std::max(0, kVirtualRows - (mVisiblePlusOne - 1));
    }
    list->Relayout();
    _ReadRegions();
}

void tFindByNamePage::_ReadRegions() {
    // One text for each match, all blank at first, so nothing is left over from the result before.
    // The indexes must match those of mResult, which is why this runs after each change of it.
    mRegions.assign(static_cast<size_t>(std::max<int32_t>(mResult.mCount, 0)), tString());
    if (!_IsCities(mSetup.category)) return;
    for (int32_t k = 0; k < mResult.mCount; ++k) {
        const tNameMatch& match = mResult[k];
        // A shared name shows its item count instead of a region, and an empty handle has nothing
        // to look up.
        if (match.mEntryCount > 1 || match.mItem == tCountedHandle()) continue;
        tMapObjectInfo details;
        if (WaypointInfoServices().ItemDetails(match.mItem, &details) != 0) continue;
        // A two-character state such as "IL" is preferred. With any other state text the country
        // is used if there is one, and otherwise the name stands alone.
        if (details.state.Length() == 2)
            mRegions[k] = details.state;
        else if (!details.country.IsEmpty())
            mRegions[k] = details.country;
    }
}

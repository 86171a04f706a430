/*
 * Lists the exits of one highway around a search position and opens the page of the exit the user
 * picks. InitControls settles the position and a starting highway, and MakeHighwayCurrent loads
 * that highway's exits into mExits and the list; a highway picked in the chooser comes back
 * through OnHighwayChosen to the same method. ChooseExit only sends a query, and the answer
 * arrives later as an event, upon which OnEvent opens the highway exit page. The list may show
 * mExits in reverse, so mReversed must be applied whenever a list row is turned into an index or
 * back.
 */
#include "pages/exits/FindExitPage.h"

#include <algorithm>
#include <iterator>

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/exits/HighwayChooser.h"
#include "pages/exits/HighwayExitPage.h"
#include "pages/exits/StreetNameText.h"
#include "search/client/DataSearchClient.h"
#include "search/records/CountedResult.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kExitText = TranslatedText("Exit");
constexpr tLanguageTexts kHighwayText = TranslatedText("Highway");
constexpr tLanguageTexts kTitleText = TranslatedText("Find Exit");

using P = tFindExitPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot        up          down        left        right       param font pct x   y    w    h  caption        help
    {kLayoutColumnList,  P::kExits,  P::kHighway, P::kExits, P::kExits,  P::kExits,  0,    11,  0, 5,  61, 170, 174, &kExitText,    nullptr},
    {kLayoutTextEntry,   P::kHighway, P::kHighway, P::kExits, P::kHighway, P::kHighway, 0,  11,  0, 5,  16, 170,  39, &kHighwayText, nullptr},
    {kLayoutTitle,       P::kTitle,  -1,          -1,        -1,         -1,          0,    11,  0, 0,   0,   0,   0, &kTitleText,   nullptr},
};
// clang-format on

constexpr int32_t kEvents[] = {P::kExitEvent};

constexpr tUiText kExitPrefix = TranslatedText("Exit ");
constexpr tUiText kMilePrefix = TranslatedText("Mile ");
constexpr tUiText kErrorTitle = TranslatedText("Error");
// The same English text in every language.
constexpr tUiText kNoHighwayData = NeutralText("No highway exit data present.");
constexpr int32_t kErrorIcon = 71;
constexpr int32_t kRowFont = 10;
constexpr int16_t kRowRight = 500;
constexpr int16_t kHighwayLength = 100;

// The exits the list holds: its count, never beyond its array.
int32_t _ExitCount(const tHighwayResultList& exits) {
    // A negative count becomes 0, so the loops and row checks that use it see an empty list.
    return std::clamp(exits.mCount, 0, exits.mItems.Count());
}

}  // namespace

tFindExitPage::tFindExitPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    // The page keeps a pointer to kEvents, which has static storage and so outlives it.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

// Opened from a parent page, it carries a request that OnEvent hands on to the highway exit page.
tFindExitPage::tFindExitPage(const tRefPtr<tWindow>& parent, const tPointRequest& request)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0), mRequest(request) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tFindExitPage::Make(const tWindowArgs& args) {
    return MakeRef<tFindExitPage>(args);
}

std::span<const tWindowLayoutRecord> tFindExitPage::LayoutTable() { return kLayout; }

// The chooser's callback. It gets a plain window reference, so a page of another type is ignored,
// and it takes the window lock because MakeHighwayCurrent changes the list and mExits.
void tFindExitPage::OnHighwayChosen(const tRefPtr<tWindow>& page, tStreetName highway) {
    auto* findExit = dynamic_cast<tFindExitPage*>(page.Get());
    if (!findExit) return;
    tWindowLock lock(findExit->Mutex());
    findExit->MakeHighwayCurrent(highway);
}

void tFindExitPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tColumnList* tFindExitPage::List() const {
    return dynamic_cast<tColumnList*>(mSlots[kExits].get());
}

void tFindExitPage::InitControls() {
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kHighway].get())) {
        entry->mLanguage = 0;
        const tEntrySegment segment{0, kHighwayLength, 0, kHighwayLength, 0};
        entry->SetSegments(&segment, 1);
    }
    bool cursor = false;
    tMercatorPoint atCursor;
    {
        tMutexLock generator(EventGenerator().Mutex());
        cursor = EventGenerator().mMapCursorFlag != 0;
        atCursor = tMercatorPoint(EventGenerator().mMapCursor[0], EventGenerator().mMapCursor[1]);
        // Both locks are held together, the generator's first; code that takes both must keep this
        // order or risk a deadlock. They are released at the end of the block, before the searches
        // start.
        tMutexLock navigation(NavigationMonitor().Mutex());
        mFromCursor = cursor;
        mSearchPosition =
            cursor ? atCursor : tMercatorPoint(NavigationMonitor().mValues.mPosition);
        // The heading comes from the navigation values even when the position is the map cursor's.
        mHeading = NavigationMonitor().mValues.mCourse;
    }

    tDataSearchClient search;
    tStreetName highway;
    // The starting highway is sought in three steps: the one found for the search position, then
    // one made current earlier, then the first in the index. A result of 0 means success.
    if (search.GetHighwayExitInfo(mSearchPosition, &highway) == 0) {
        MakeHighwayCurrent(highway);
        return;
    }
    if (mHighwayChosen) {
        // The temporary copy keeps the reference parameter from aliasing mHighway, which the
        // method assigns to.
        MakeHighwayCurrent(tStreetName(mHighway));
        return;
    }
    tIndexRef first;
    if (search.FirstHighway(&first) != 0) {
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kErrorTitle, mLanguage),
                       UiText(kNoHighwayData, mLanguage), kErrorIcon, 0, 1, 0, tString());
        Close();
        return;
    }
    tNameIndexEntryList rows;
    int16_t rowCount = 0;
    int16_t anchorRow = 0;
    // The reported count and the array's own size are both checked before rows[0] is read.
    if (search.ListHighwayNames(first, 1, 0, &rows, &rowCount, &anchorRow) != 0 ||
        rows.mCount < 1 || rows.mItems.Count() < 1) {
        Close();
        return;
    }
    MakeHighwayCurrent(rows[0].mName);
}

// Replaces the highway, its exits and the list's contents in one go. A failed search closes the
// page, and the list is not cleared until both searches have succeeded.
void tFindExitPage::MakeHighwayCurrent(const tStreetName& highway) {
    mHighway = highway;
    mHighwayChosen = true;
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kHighway].get()))
        entry->SetText(FormatStreetName(mHighway, mLanguage));

    tDataSearchClient search;
    tExitKey nearest;
    tString number, second, mile;
    uint8_t behind = 0;
    if (search.ListHighwayExits(mSearchPosition, mFromCursor ? 0 : 1, mHeading, mHighway,
                                &nearest, &number, &second, &mile, &behind) != 0) {
        Close();
        return;
    }
    mReversed = behind != 0;
    int16_t nearestRow = 0;
    int32_t total = 0;
    if (search.ListExitsAround(nearest, kRowsAround, kRowsAround, &mExits, &nearestRow, &total) !=
        0) {
        Close();
        return;
    }

    tColumnList* list = List();
    if (!list) return;
    list->Clear();
    list->SetVScrollAllowed(false);
    list->mConfirmOnEnter = true;
    list->AddColumn(0, 0, kRowRight, kRowFont, nullptr, nullptr, nullptr);
    const int32_t count = _ExitCount(mExits);
    for (int32_t i = 0; i < count; ++i) {
        // With 5 exits in reverse, list row 0 shows mExits[4] and row 4 shows mExits[0]; mExits
        // itself keeps the order of the search.
        const tHighwayResult& exit = mExits[mReversed ? count - 1 - i : i];
        // An exit without a first text is named by its number after "Mile ".
        tString row = exit.mFirstText.IsEmpty()
                          ? UiText(kMilePrefix, mLanguage) + exit.mNumberText
                          : UiText(kExitPrefix, mLanguage) + exit.mFirstText;
        row += tString(" ");
        row += exit.mSecondText;
        list->AddTextCell(0, row, true);
    }
    // The same mirroring for the selection: with 5 exits and nearestRow 1, row 5 - 1 - 1 = 3 is
    // selected, which shows mExits[1].
    const int32_t selection = mReversed ? count - nearestRow - 1 : nearestRow;
    list->SetSelection(selection, true);
    Invalidate();
}

void tFindExitPage::ChooseExit() {
    tColumnList* list = List();
    const int32_t count = _ExitCount(mExits);
    if (!list || count <= 0) return;
    int32_t row = list->mSelection;
    // Undoes the mirroring, so list row 3 of 5 becomes index 1 again. mChosenRow is thus an index
    // into mExits and not a list row.
    if (mReversed) row = count - row - 1;
    if (row < 0 || row >= count) return;
    mChosenRow = row;
    tSearchQuery query;
    query.mExit = mExits[row].mExit;
    // The number returned here is what OnEvent compares with the reply to recognise its own
    // answer.
    mRequestSequence = StartupSequenceHooks().QueryBroker().FindHighwayExits(kBrokerSlot, query);
}

void tFindExitPage::OnEvent(int32_t event) {
    if (event != kExitEvent) return;
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    tObjectInfoResult information;
    bool taken = false;
    {
        // The result is copied out under the broker's lock, and the new page is created after the
        // lock is released.
        tMutexLock lock(broker.Mutex());
        const tQueryBroker::tKept& kept = broker.ExitList(kBrokerSlot);
        if (kept.ready && kept.reply &&
            static_cast<int16_t>(kept.reply->mNumber) == mRequestSequence) {
            --mRequestSequence;  // the same answer is never used twice
            // A reply holding another type of result leaves taken false, and no page opens.
            if (const tObjectInfoResult* result = ResultOf<tObjectInfoResult>(*kept.reply)) {
                information = *result;
                taken = true;
            }
        }
    }
    // MakeHighwayCurrent can refill mExits between the request and the answer, so the index is
    // checked against the present count before use.
    const int32_t count = _ExitCount(mExits);
    if (!taken || mChosenRow < 0 || mChosenRow >= count) return;
    MakeRef<tHighwayExitPage>(tRefPtr<tWindow>(this), mExits[mChosenRow].mExit, information,
                              mHighway, mRequest, uint8_t{1});
}

void tFindExitPage::OnDownKey(bool pressed) {
    if (pressed && mFocus == kHighway && !mEditing) {
        // Into the list, in its selection mode.
        tWindow::OnDownKey(true);
        tWindow::OnDownKey(false);
        // The base class is named so that this ENTER cannot reach the page's own OnEnterKey, which
        // opens the chooser while the highway has the focus. The moves rely on the layout, where
        // down from the highway is the list.
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
        return;
    }
    tWindow::OnDownKey(pressed);
}

void tFindExitPage::OnExitKey(bool pressed) {
    if (!pressed && mFocus == kExits) {
        // Out of the list's selection mode (or the page closes), back to the highway.
        tWindow::OnExitKey(true);
        tWindow::OnExitKey(false);
        // Up from the list is the highway in the layout table.
        tWindow::OnUpKey(true);
        tWindow::OnUpKey(false);
        return;
    }
    tWindow::OnExitKey(pressed);
}

// The release on the highway opens the chooser and is not passed to the base class; presses and
// strokes in the list are.
void tFindExitPage::OnEnterKey(bool pressed) {
    if (mFocus == kHighway && !pressed) {
        OpenHighwayChooser(tRefPtr<tWindow>(this), mHighway, &tFindExitPage::OnHighwayChosen);
        return;
    }
    tWindow::OnEnterKey(pressed);
}

// Acts on the release, and neither half of the stroke reaches the base class.
void tFindExitPage::OnWaypointKey(bool pressed) {
    if (!pressed) ChooseExit();
}

void tFindExitPage::OnFieldEnter(int16_t slot) {
    if (slot == kExits) ChooseExit();
}

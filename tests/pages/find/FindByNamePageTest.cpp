// The Find By Name page on the window base with the real record store, the landed query broker
// posting to a recording DataSearch link, and fake name indexes behind the synchronous
// DataSearch works: the five lists, the entry's letter keys, the list keys and what ENTER
// hands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/containers/SortedList.h"
#include "base/text/Char16.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/exits/HighwayChooser.h"
#include "pages/find/FindByNamePage.h"
#include "pages/find/FindPages.h"
#include "pages/find/FindResultsPage.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/server/DataSearchWork.h"
#include "storage/store/DataStorageClient.h"
#include "support/NumberedHandle.h"
#include "support/PlainText.h"
#include "windows/base/MessageBox.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;

namespace {

tStreetName Street(const char* name, const char* type = "", int32_t prefix = 0,
                   int32_t suffix = 0) {
    tStreetName street;
    street.mName = tString(name);
    street.mType = tString(type);
    street.mPrefix = prefix;
    street.mSuffix = suffix;
    return street;
}

tSearchName City(const char* name, const char* state) {
    tSearchName city;
    city.mCity = tString(name);
    city.mState = tString(state);
    return city;
}

// One sorted fake index serves the street names and highways, another the cities; entry i of
// map 0 is row i of the merged order.
std::vector<tStreetName> gStreets;
// The lookups below take the first entry that is not less than the key, so a test must fill both
// vectors in sorted order.
std::vector<tSearchName> gCities;
// The step and list calls in the order they came, written as text. Street steps are logged and
// city steps are not; list calls are logged for both indexes.
std::vector<std::string> gCalls;

// Hands out the bare name. Prefix, type and suffix therefore play no part when a step compares
// entries.
void FetchStreet(void*, int32_t index, tString* out) { *out = gStreets[index].mName; }
void FetchCity(void*, int32_t index, tString* out) { *out = gCities[index].mCity; }

// Like the other fake works, returns 0 for success; those that can find nothing return 1 then.
int32_t CountStreets(int32_t* count) {
    *count = static_cast<int32_t>(gStreets.size());
    return 0;
}
int32_t CountCities(int32_t* count) {
    *count = static_cast<int32_t>(gCities.size());
    return 0;
}
// Answers map 0, entry 0 even when the vector is empty, so an empty index shows only in the count.
int32_t First(tIndexRef* first) {
    *first = tIndexRef{0, 0};
    return 0;
}
// With a single map the position in the merged order is the entry number itself.
int32_t Position(int16_t, int32_t entry, int32_t* position) {
    *position = entry;
    return 0;
}
// Runs the real StepEntryCharacter over the fake vector, so the tests cover the true stepping rule
// and not a copy of it. A negative result means that no other entry fits at this cursor position;
// it becomes the failure code 1 and leaves the output untouched.
int32_t StepIn(int32_t count, tFetchText fetch, uint8_t direction, int32_t entry, int16_t at,
               tIndexRef* out) {
    tString text;
    fetch(nullptr, entry, &text);
    tEntryStep step;
    step.up = direction != 0;
    step.count = count;
    step.currentIndex = entry;
    step.entry = &text;
    step.position = at;
    step.fetch = fetch;
    const int32_t found = StepEntryCharacter(step);
    if (found < 0) return 1;
    *out = tIndexRef{0, found};
    return 0;
}
int32_t StepStreet(uint8_t direction, int16_t, int32_t entry, int16_t at, tIndexRef* out) {
    gCalls.push_back("step " + std::to_string(direction) + " " + std::to_string(entry) + " " +
                     std::to_string(at));
    return StepIn(static_cast<int32_t>(gStreets.size()), FetchStreet, direction, entry, at, out);
}
int32_t StepCity(uint8_t direction, int16_t, int32_t entry, int16_t at, tIndexRef* out) {
    return StepIn(static_cast<int32_t>(gCities.size()), FetchCity, direction, entry, at, out);
}
// Finds the first name at or after the key. In the sixteen names of SomeStreets the key "Fir"
// gives entry 7. A key after the last name gives 1 and leaves the output untouched.
int32_t LookupStreet(const tStreetName& key, tIndexRef* out) {
    for (size_t i = 0; i < gStreets.size(); ++i)
        if (gStreets[i].mName.CompareN(key.mName, kWholeText) >= 0) {
            *out = tIndexRef{0, static_cast<int32_t>(i)};
            return 0;
        }
    return 1;
}
int32_t LookupCity(const tSearchName& key, tIndexRef* out) {
    for (size_t i = 0; i < gCities.size(); ++i)
        if (gCities[i].mCity.CompareN(key.mCity, kWholeText) >= 0) {
            *out = tIndexRef{0, static_cast<int32_t>(i)};
            return 0;
        }
    return 1;
}
// Cuts a window of rows out of the source and tells where the asked entry lies in it. For entry 7
// with one row before it, the window starts at 6 and the anchor row is 1. For entry 0 nothing can
// come before, so the start stays 0 and the anchor row is 0.
template <class tList, class tRow, class tSource, class tFill>
int32_t ListAround(const std::vector<tSource>& source, int32_t entry, int16_t rows, int16_t before,
                   tList* list, int16_t* rowCount, int16_t* anchorRow, tFill fill) {
    gCalls.push_back("list " + std::to_string(entry) + " " + std::to_string(rows) + " " +
                     std::to_string(before));
    const int32_t start = std::max(entry - before, 0);
    // Near the end of the source the window gets shorter instead of moving back, so fewer rows
    // than asked may come out.
    const int32_t end = std::min<int32_t>(start + rows, static_cast<int32_t>(source.size()));
    list->mCount = static_cast<int16_t>(end - start);
    // At least one element is made even when the window has no rows; mCount holds the real number.
    list->mItems = tRefArray<tRow>::Make(std::max(end - start, 1));
    for (int32_t i = start; i < end; ++i) {
        tRow& row = list->mItems[i - start];
        fill(&row, source[i]);
        row.mMap = 0;
        // The entry number counts from the start of the source, not from the start of the window.
        row.mEntry = i;
        row.mCount = 1;
    }
    *rowCount = list->mCount;
    *anchorRow = static_cast<int16_t>(entry - start);
    return 0;
}
int32_t ListStreets(int16_t, int32_t entry, int16_t rows, int16_t before, tNameIndexEntryList* list,
                    int16_t* rowCount, int16_t* anchorRow) {
    return ListAround<tNameIndexEntryList, tNameIndexEntry>(
        gStreets, entry, rows, before, list, rowCount, anchorRow,
        [](tNameIndexEntry* row, const tStreetName& street) { row->mName = street; });
}
int32_t ListCities(int16_t, int32_t entry, int16_t rows, int16_t before, tCityIndexEntryList* list,
                   int16_t* rowCount, int16_t* anchorRow) {
    return ListAround<tCityIndexEntryList, tCityIndexEntry>(
        gCities, entry, rows, before, list, rowCount, anchorRow,
        [](tCityIndexEntry* row, const tSearchName& city) { row->mPlace = city; });
}

// The name-search slide: answers a page of matches and how far it moved.
struct tSlide {
    bool full = false;  // moved as far as asked
    // Tests read this to see whether a key press stayed inside the loaded window (no call) or had
    // to fetch another page.
    int32_t calls = 0;
    // The step last asked for: negative towards the start of the names, positive towards the end.
    int16_t step = 0;
};
tSlide gSlide;
std::vector<tNameMatch> gSlidePage;

// The array is one element longer than the matches, so an empty result still has an array behind
// it. Code that reads the result must go by mCount.
tNameSearchResult ResultOf(const std::vector<tNameMatch>& matches) {
    tNameSearchResult result;
    result.mCount = static_cast<int16_t>(matches.size());
    result.mItems = tRefArray<tNameMatch>::Make(static_cast<int32_t>(matches.size()) + 1);
    for (size_t i = 0; i < matches.size(); ++i) result.mItems[static_cast<int32_t>(i)] = matches[i];
    return result;
}

// Ignores the page it is given and answers gSlidePage. The distance moved is either the whole step
// or 0, and 0 stands for having reached an end of the names.
int32_t Slide(int32_t, const tString&, const tString&, bool, const tNameSearchResult&, int16_t step,
              tNameSearchResult* page, int16_t* moved) {
    ++gSlide.calls;
    gSlide.step = step;
    *page = ResultOf(gSlidePage);
    *moved = gSlide.full ? step : 0;
    return 0;
}

// The item number goes into a handle from which tFakeDetails reads it back, so a test links a
// match to its details by this number.
tNameMatch Match(const char* name, int32_t item, int32_t entries = 1) {
    tNameMatch match;
    match.mName = tString(name);
    match.mItem = MakeNumberedHandle(item);
    match.mEntryCount = entries;
    return match;
}

// Numbers start at 10 so that the first ninety names have two digits and sort as text in the same
// order as by number. Match i is called stem plus 10 + i, so index 4 gives "Name14".
std::vector<tNameMatch> Matches(int32_t count, const char* stem = "Name") {
    std::vector<tNameMatch> matches;
    for (int32_t i = 0; i < count; ++i)
        matches.push_back(Match((std::string(stem) + std::to_string(10 + i)).c_str(), 100 + i));
    return matches;
}

// Records what the broker sends and never replies. A search therefore stays open until a test
// plays the answer itself through Answer.
class tRecordingSearch : public tDataSearchLinks {
public:
    void StartNameSearch(int16_t, const tSearchQuery& query, const tMailboxAddress&) override {
        searches.push_back(PlainText(query.mNameFilter));
        last = query;
    }
    void CancelNameSearch() override { ++cancels; }
    void PostSearch(int16_t, int16_t, const tSearchQuery& query, const tMailboxAddress&) override {
        // The mark " exact" shows that the query was limited to the full name and does not just
        // begin with it.
        nearest.push_back(PlainText(query.mNameFilter) + (query.mExactName ? " exact" : ""));
    }
    std::vector<std::string> searches;
    std::vector<std::string> nearest;
    tSearchQuery last;
    int cancels = 0;
};

class tFakeDetails : public tWaypointInfoServices {
public:
    // Fails with 1 for an item that has no entry in the map, which lets a test show a row whose
    // details can't be had.
    int32_t ItemDetails(const tCountedHandle& handle, tMapObjectInfo* info) override {
        const auto found = details.find(HandleNumber(handle));
        if (found == details.end()) return 1;
        *info = found->second;
        return 0;
    }
    std::map<int32_t, tMapObjectInfo> details;
};

// What the callbacks of modes 2 to 4 received.
std::vector<std::string> gChosen;
void StreetChosen(const tRefPtr<tWindow>&, tStreetName street) {
    gChosen.push_back("street " + PlainText(street.mName));
}
void CityChosen(const tRefPtr<tWindow>&, tSearchName city) {
    gChosen.push_back("city " + PlainText(city.mCity));
}

// Sets up the store, the links and the fake works for each test. A test opens a page with Open,
// presses keys with Key, answers name searches with Answer, and reads the posted messages through
// Drain or the helpers built on it.
class FindByNamePageTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        // Waypoints and the last search text outlive a page, so both are removed before and after
        // each test. Otherwise a category search would begin with the text of an earlier test.
        mStore.DeleteAllWaypoints();
        mStore.DeleteSettingsRecord(tFindByNamePage::kLastTextRecord);
        RegisterDataSearchLinks(&mSearch);
        RegisterWaypointInfoServices(&mDetails);
        // No name search is left running from an earlier test.
        Broker().SetReplyAddress(kNoMailbox);
        // Cleared after the broker's address is reset, so that nothing recorded during that call
        // counts as a search of this test.
        mSearch.searches.clear();
        // Starts from the built table and replaces the entries for names, so the works not set
        // here keep their built functions.
        mWork = BuiltDataSearchWork();
        mWork.countStreetNames = &CountStreets;
        mWork.firstStreetName = &First;
        mWork.getStreetNamePosition = &Position;
        mWork.stepStreetName = &StepStreet;
        mWork.lookupStreetName = &LookupStreet;
        mWork.listStreetNames = &ListStreets;
        // Highways share the street functions and so also gStreets. A test fills that vector for
        // either mode.
        mWork.countHighways = &CountStreets;
        mWork.firstHighway = &First;
        mWork.getHighwayPosition = &Position;
        mWork.stepHighway = &StepStreet;
        mWork.lookupHighway = &LookupStreet;
        mWork.listHighwayNames = &ListStreets;
        mWork.countCities = &CountCities;
        mWork.firstCity = &First;
        mWork.getCityPosition = &Position;
        mWork.stepCity = &StepCity;
        mWork.lookupCity = &LookupCity;
        mWork.listCities = &ListCities;
        mWork.scrollNameList = &Slide;
        // The table is passed by address and belongs to the fixture, which is why TearDown takes
        // it out again before the fixture goes.
        SetDataSearchWork(&mWork);
        gStreets.clear();
        gCities.clear();
        gCalls.clear();
        gChosen.clear();
        gSlide = tSlide();
        gSlidePage.clear();
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2037}, tWindowRect{0, 0, 131, 82}, 1,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    void TearDown() override {
        // The windows and the held messages go first, while the works, links and services they may
        // use are still registered.
        mPage = nullptr;
        mParent = nullptr;
        mPushed.clear();
        mHeld.clear();
        SetDataSearchWork(nullptr);
        RegisterWaypointInfoServices(nullptr);
        RegisterDataSearchLinks(nullptr);
        // The registration test installs a chooser through RegisterFindPages; it must not reach
        // the next test.
        RegisterHighwayChooser(nullptr);
        mStore.DeleteAllWaypoints();
        mStore.DeleteSettingsRecord(tFindByNamePage::kLastTextRecord);
        PageRegistry().Clear();
        tWindowTest::TearDown();
    }
    tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }

    // Empties the queue between making the page and opening it. What a test drains afterwards then
    // comes from the open event and later steps, not from the constructor.
    void Open(const tFindByNameSetup& setup) {
        mPage = MakeRef<tFindByNamePage>(mParent, setup);
        Drain();
        mPage->HandleEvent(kEventOpen);
    }
    // Both callbacks are set in every mode, so a test that expects one of them would also notice a
    // call to the other.
    tFindByNameSetup Mode(int32_t mode) {
        tFindByNameSetup setup;
        setup.mode = mode;
        setup.streetCallback = &StreetChosen;
        setup.cityCallback = &CityChosen;
        return setup;
    }
    tFindByNameSetup Category(const char* category) {
        tFindByNameSetup setup = Mode(tFindByNameSetup::kCategoryNames);
        setup.category = tString(category);
        return setup;
    }
    // Sends the press and its release, as a full key stroke does.
    void Key(int32_t press) {
        mPage->HandleEvent(press);
        mPage->HandleEvent(ReleaseEvent(press));
    }
    // Takes every waiting message out of the queue and returns the commands as text. Windows
    // pushed on the way are collected in mPushed, so they can still be found after the queue is
    // empty.
    std::vector<std::string> Drain() {
        std::vector<std::string> lines;
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next()) {
            if (message->mId == kGmPushWindow) {
                const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
                if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle))
                    mPushed.push_back(window);
            }
            // Redraw and key repeat messages are left out of the text, so a test can look at the
            // commands that matter without listing those.
            if (message->mId != kGmInvalidateWindow && message->mId != kGmRequestRedraw &&
                message->mId != kGmSetKeyRepeat)
                lines.push_back(CommandText(*message));
            // Each message stays referenced until TearDown, or until a test clears mHeld to let go
            // of a page before opening the next.
            mHeld.push_back(message);
        }
        return lines;
    }
    // Empties the whole queue, so a second question about the same messages finds nothing. To ask
    // about several commands, call Drain once and search its lines.
    bool Posted(const std::string& command) {
        const std::vector<std::string> lines = Drain();
        return std::find(lines.begin(), lines.end(), command) != lines.end();
    }
    // Counts the beeps since the queue was last emptied. Tests call Drain before the key presses
    // they want to count.
    int Beeps() {
        const std::vector<std::string> lines = Drain();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "beep"));
    }
    // Searches from the newest window back through all those pushed so far and gives null when
    // none has the type. A window of an earlier step can be found again, so the type alone doesn't
    // prove that the last key opened it.
    template <class tWindowType>
    tWindowType* LastPushed() {
        Drain();
        for (auto it = mPushed.rbegin(); it != mPushed.rend(); ++it)
            if (auto* window = dynamic_cast<tWindowType*>(it->Get())) return window;
        return nullptr;
    }
    std::string BoxText() {
        tMessageBox* box = LastPushed<tMessageBox>();
        if (!box) return "";
        // The box is opened before its layout is read.
        box->HandleEvent(kEventOpen);
        std::string text = PlainText(box->Layout().text);
        // Line breaks become blanks, so the expected texts don't depend on where the box wraps its
        // lines.
        std::replace(text.begin(), text.end(), '\n', ' ');
        return PlainText(box->mTitle) + ": " + text;
    }
    std::string EntryText() { return PlainText(mPage->Entry()->mText); }
    std::string Row(int32_t row) { return PlainText(mPage->RowText(row)); }
    std::string Selected() { return Row(mPage->List()->mSelection); }
    int32_t Visible() { return mPage->List()->VisibleRows(); }
    void StoreWaypoint(const char* name, int32_t kind = 0) {
        tWaypoint waypoint;
        waypoint.mName = tString(name);
        waypoint.mKind = kind;
        uint16_t slot = 0;
        ASSERT_EQ(mStore.CreateWaypoint(waypoint, &slot), 0);
    }
    // Plays the server's side of a name search. The broker takes the reply first, and then the
    // page is told to handle it. The selected index counts within this page of matches, not within
    // the rows of the list.
    void Answer(const std::vector<tNameMatch>& matches, uint16_t selected) {
        tRefPtr<tNameSearchReply> reply = MakeRef<tNameSearchReply>();
        reply->mValue = 0;
        reply->mExtra[0] = static_cast<uint16_t>(matches.size());
        reply->mExtra[1] = selected;
        SetResult(reply.Get(), ResultOf(matches));
        Broker().OnReply(*reply);
        mPage->DeliverEvent(tFindByNamePage::kNameSearchEvent);
    }
    std::string LastText() {
        tByteStream stream;
        if (mStore.ReadSettingsRecord(tFindByNamePage::kLastTextRecord, 0, stream) != 0)
            return "<none>";
        tString text;
        text.ReadFrom(stream);
        return PlainText(text);
    }

    tDataStorageClient mStore;
    tRecordingSearch mSearch;
    tFakeDetails mDetails;
    tDataSearchWork mWork;
    tRefPtr<tWindow> mParent;
    tRefPtr<tFindByNamePage> mPage;
    std::vector<tRefPtr<tWindow>> mPushed;
    std::vector<tRefPtr<tMessage>> mHeld;
};

// ---- Mode 0: stored waypoints -----------------------------------------------------------------

TEST_F(FindByNamePageTest, WaypointsAreSortedAndOnlyTheUsersOwnAreListed) {
    // Stored out of order on purpose. The waypoint of kind 3 must be missing from the list, which
    // leaves three rows.
    StoreWaypoint("LAKE");
    StoreWaypoint("CAMP");
    StoreWaypoint("GEOCACHE", 3);
    StoreWaypoint("HOME");
    Open(Mode(tFindByNameSetup::kWaypoints));
    ASSERT_EQ(mPage->List()->mRowCount, 3);
    EXPECT_EQ(Row(0), "CAMP");
    EXPECT_EQ(Row(1), "HOME");
    EXPECT_EQ(Row(2), "LAKE");
    EXPECT_EQ(EntryText(), "CAMP");
    // The entry is in edit mode at once.
    EXPECT_EQ(mPage->mFocus, tFindByNamePage::kEntry);
    EXPECT_EQ(mPage->mEditing, 1);
}

TEST_F(FindByNamePageTest, UpAndDownStepToTheNextNameAndBeepWhenNoneFits) {
    StoreWaypoint("CAMP");
    StoreWaypoint("CAVE");
    StoreWaypoint("HOME");
    Open(Mode(tFindByNameSetup::kWaypoints));
    Drain();
    // The cursor is on the first letter, so the step goes from "C" to "H" and passes over CAVE.
    // Down then returns to the first name with "C", which is CAMP and not CAVE.
    Key(kEventUp);
    EXPECT_EQ(EntryText(), "HOME");
    EXPECT_EQ(mPage->List()->mSelection, 2);
    Key(kEventDown);
    EXPECT_EQ(EntryText(), "CAMP");
    Drain();
    // Only one name begins with "H"; stepping on the second letter finds nothing else.
    Key(kEventUp);
    Key(kEventRight);
    EXPECT_EQ(mPage->SavedCursor(), 1);
    Key(kEventUp);
    EXPECT_EQ(EntryText(), "HOME");
    // One beep for the three keys since Drain: the first Up and the Right succeed, and just the
    // last Up finds no name.
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(FindByNamePageTest, RightAtTheEndOfANameContinuesWithALongerOne) {
    StoreWaypoint("AB");
    StoreWaypoint("ABC");
    Open(Mode(tFindByNameSetup::kWaypoints));
    // Moves within "AB" to its last letter. The next press has no letter left there and must look
    // for a name that continues it.
    Key(kEventRight);
    EXPECT_EQ(mPage->SavedCursor(), 1);
    Drain();
    Key(kEventRight);
    EXPECT_EQ(EntryText(), "ABC");
    EXPECT_EQ(mPage->SavedCursor(), 2);
    EXPECT_EQ(Beeps(), 0);
    // Nothing continues "ABC".
    Key(kEventRight);
    EXPECT_EQ(EntryText(), "ABC");
    EXPECT_EQ(mPage->SavedCursor(), 2);
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(FindByNamePageTest, EnterOpensTheWaypointInformationPage) {
    StoreWaypoint("CAMP");
    StoreWaypoint("HOME");
    Open(Mode(tFindByNameSetup::kWaypoints));
    Key(kEventEnter);  // into the list
    EXPECT_EQ(mPage->mFocus, tFindByNamePage::kList);
    EXPECT_EQ(mPage->mEditing, 1);
    Key(kEventDown);
    EXPECT_EQ(EntryText(), "HOME");
    Key(kEventEnter);
    tWaypointInfoPage* info = LastPushed<tWaypointInfoPage>();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(Posted("close 1/2039"));
    // EXIT goes back to the entry; a second EXIT closes the page.
    Key(kEventExit);
    EXPECT_EQ(mPage->mFocus, tFindByNamePage::kEntry);
    EXPECT_EQ(mPage->mEditing, 1);
    Key(kEventExit);
    EXPECT_TRUE(Posted("close 1/2039"));
}

TEST_F(FindByNamePageTest, UserDataChangeRebuildsTheListKeepingTheSelectedWaypoint) {
    StoreWaypoint("CAMP");
    StoreWaypoint("HOME");
    Open(Mode(tFindByNameSetup::kWaypoints));
    Key(kEventUp);
    ASSERT_EQ(EntryText(), "HOME");
    // ALPHA sorts before the others and moves HOME from row 1 to row 2. The selection must follow
    // the waypoint; keeping the row number would select CAMP.
    StoreWaypoint("ALPHA");
    mPage->DeliverEvent(tFindByNamePage::kUserDataEvent);
    EXPECT_EQ(mPage->List()->mRowCount, 3);
    EXPECT_EQ(Selected(), "HOME");
    EXPECT_EQ(mPage->List()->mSelection, 2);
}

TEST_F(FindByNamePageTest, NoOwnWaypointClosesWithoutMessage) {
    StoreWaypoint("GEOCACHE", 3);
    Open(Mode(tFindByNameSetup::kWaypoints));
    const std::vector<std::string> lines = Drain();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "close 1/2039"), lines.end());
    // The Drain above has already collected pushed windows, so a message box would still be found
    // here.
    EXPECT_EQ(LastPushed<tMessageBox>(), nullptr);
}

// ---- Mode 1: names of a map category ----------------------------------------------------------

TEST_F(FindByNamePageTest, CategorySearchStartsWithTheLastTextAndStoresItAgain) {
    Open(Category("Food"));
    ASSERT_EQ(mSearch.searches.size(), 1u);
    // With no stored text the search begins with a single blank, and opening the page stores that
    // blank at once.
    EXPECT_EQ(mSearch.searches[0], " ");
    EXPECT_EQ(PlainText(mSearch.last.mCategory), "Food");
    // One match more than the visible rows is asked for; the window tests below build their pages
    // with the same number.
    EXPECT_EQ(mSearch.last.mPageSize, Visible() + 1);
    EXPECT_EQ(mSearch.last.mRowsAbove, 2);
    EXPECT_EQ(LastText(), " ");
    // The list has its full virtual length before any answer. Until then the first row tells that
    // the search runs and the others are empty.
    EXPECT_EQ(mPage->List()->mRowCount, tFindByNamePage::kVirtualRows);
    EXPECT_EQ(Row(0), "Working...");
    EXPECT_EQ(Row(1), "");
    // Changes the text without a key, so the new text can reach the store only when the page
    // closes.
    mPage->Entry()->SetText(tString("PIZ"));
    mPage->Close();
    // The first page is let go everywhere before the second opens: by the fixture, by the held
    // messages and by the list of pushed windows.
    mPage = nullptr;
    mHeld.clear();
    mPushed.clear();
    EXPECT_EQ(LastText(), "PIZ");
    mSearch.searches.clear();
    // The first search was never answered. Resetting the address ends it, so that the broker
    // doesn't hold back the search of the second page.
    Broker().SetReplyAddress(kNoMailbox);
    Open(Category("Lodging"));
    ASSERT_FALSE(mSearch.searches.empty());
    EXPECT_EQ(mSearch.searches.back(), "PIZ");
}

TEST_F(FindByNamePageTest, EachLetterStepStartsANewSearch) {
    Open(Category("Food"));
    // The answer ends the opening search, so the next letter step can send its own search at once.
    Answer(Matches(3), 0);
    const size_t before = mSearch.searches.size();
    Key(kEventUp);
    ASSERT_EQ(mSearch.searches.size(), before + 1);
    EXPECT_EQ(mSearch.searches.back(), EntryText());
    // While that search runs the broker cancels it and keeps the newest for its answer.
    const int cancels = mSearch.cancels;
    Key(kEventDown);
    // This step only cancels the running search. Its own query waits in the broker, and the Answer
    // below brings it out as the second new search.
    EXPECT_EQ(mSearch.cancels, cancels + 1);
    Answer(Matches(3), 0);
    ASSERT_EQ(mSearch.searches.size(), before + 2);
    EXPECT_EQ(mSearch.searches.back(), EntryText());
}

TEST_F(FindByNamePageTest, LeftOnTheFirstCharacterStartsAgainFromABlank) {
    Open(Category("Food"));
    Answer(Matches(3), 0);
    mPage->Entry()->SetText(tString("PIZ"));
    // Setting the text leaves the cursor on the first character, which this key needs. Elsewhere
    // LEFT would just move the cursor.
    ASSERT_EQ(mPage->Entry()->GetCursor(), 0);
    Key(kEventLeft);
    EXPECT_EQ(EntryText(), " ");
    ASSERT_FALSE(mSearch.searches.empty());
    EXPECT_EQ(mSearch.searches.back(), " ");
}

TEST_F(FindByNamePageTest, AResultPlacesTheWindowInTheVirtualList) {
    Open(Category("Food"));
    const int32_t visible = Visible();
    struct tCase {
        int32_t count;
        uint16_t index;
        int32_t rows, start, shift, selection;
    };
    // The matches fill a window of the 200 virtual rows. A row shows match (row - start + shift).
    // With six visible rows, for example, n is 7 and the last case gives start 194, shift 1 and
    // selection 197, and 197 - 194 + 1 is match 4, "Name14". The shift hides the first match, so
    // that the last one falls on row 199.
    const int32_t n = visible + 1;
    const tCase cases[] = {
        {3, 1, 3, 0, 0, 1},                        // fewer than the visible rows: no virtual rows
        {n, 1, 200, 100, 0, 101},                  // the middle of the names
        {n, 4, 200, 200 - n + 1, 1, 4 + 200 - n},  // the end of the names
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.index);
        Answer(Matches(c.count), c.index);
        EXPECT_EQ(mPage->List()->mRowCount, c.rows);
        EXPECT_EQ(mPage->WindowStart(), c.start);
        EXPECT_EQ(mPage->WindowShift(), c.shift);
        EXPECT_EQ(mPage->List()->mSelection, c.selection);
        EXPECT_EQ(Selected(), "Name" + std::to_string(10 + c.index));
    }
}

TEST_F(FindByNamePageTest, MovingOutOfTheWindowSlidesTheResult) {
    Open(Category("Food"));
    const int32_t n = Visible() + 1;
    Answer(Matches(n), 0);
    Key(kEventEnter);  // into the list, at row 100
    ASSERT_EQ(mPage->List()->mSelection, 100);
    ASSERT_EQ(mPage->List()->mTopRow, 100);
    // Full move up: the window stays at row 100 with row 101 selected.
    gSlidePage = Matches(n, "Up");
    gSlide.full = true;
    // Row 100 is the first of the window, so going up needs other names. Row 101 shows match 1 of
    // the new page, "Up11", which leaves one loaded row above the selection.
    Key(kEventUp);
    EXPECT_EQ(gSlide.calls, 1);
    EXPECT_LT(gSlide.step, 0);
    EXPECT_EQ(mPage->WindowStart(), 100);
    EXPECT_EQ(mPage->List()->mSelection, 101);
    EXPECT_EQ(Selected(), "Up11");
    EXPECT_EQ(EntryText(), "Up11");
    // The start of the names: row 0.
    Key(kEventUp);
    // Goes from row 101 to row 100, still inside the window. The Up after it asks for a slide that
    // doesn't move, and that tells the page it has reached the first name.
    gSlide.full = false;
    Key(kEventUp);
    EXPECT_EQ(mPage->WindowStart(), 0);
    EXPECT_EQ(mPage->List()->mSelection, 0);
    EXPECT_EQ(Selected(), "Up10");
}

TEST_F(FindByNamePageTest, MovingPastTheEndOfTheNamesSelectsTheLastRow) {
    Open(Category("Food"));
    const int32_t n = Visible() + 1;
    Answer(Matches(n), 0);
    Key(kEventEnter);
    // These presses stay inside the loaded page. With n = 7, five of them lead from row 100 to row
    // 105, and the sixth, towards the last loaded match, calls the slide.
    for (int32_t i = 0; i < n - 2; ++i) Key(kEventDown);
    ASSERT_EQ(gSlide.calls, 0);
    gSlidePage = Matches(n, "End");
    Key(kEventDown);
    ASSERT_EQ(gSlide.calls, 1);
    EXPECT_GT(gSlide.step, 0);
    // The slide moved by 0, so the page ends at the last virtual row. With n = 7 the window starts
    // at 194 with shift 1, and row 199 shows match 6, "End16".
    EXPECT_EQ(mPage->WindowStart(), 200 - n + 1);
    EXPECT_EQ(mPage->List()->mSelection, 199);
    EXPECT_EQ(Selected(), "End" + std::to_string(10 + n - 1));
}

TEST_F(FindByNamePageTest, OneItemOpensItsPageAndSeveralTheResultsLimitedToTheName) {
    Open(Category("Food"));
    // Four entries under one name are shown as a count and lead to a results page. A name with a
    // single entry shows no count and opens its information page directly.
    Answer({Match("PIZZA HUT", 7, 4), Match("PIZZERIA", 8)}, 0);
    EXPECT_EQ(Row(0), "PIZZA HUT (4 items)");
    EXPECT_EQ(Row(1), "PIZZERIA");
    // The first ENTER moves from the entry into the list; the second acts on the selected row.
    Key(kEventEnter);
    Key(kEventEnter);
    tFindResultsPage* results = LastPushed<tFindResultsPage>();
    ASSERT_NE(results, nullptr);
    // The nearest search is recorded once the results page gets its open event, which the test
    // sends itself.
    results->HandleEvent(kEventOpen);
    ASSERT_FALSE(mSearch.nearest.empty());
    EXPECT_EQ(mSearch.nearest.back(), "PIZZA HUT exact");
    Key(kEventDown);
    Key(kEventEnter);
    tWaypointInfoPage* info = LastPushed<tWaypointInfoPage>();
    ASSERT_NE(info, nullptr);
}

TEST_F(FindByNamePageTest, CitiesShowTheirRegion) {
    tMapObjectInfo two;
    two.state = tString("OR");
    // A state of two letters is shown after the city. The three letters of "Ore" are not, and the
    // country takes their place.
    two.country = tString("USA");
    tMapObjectInfo three;
    three.state = tString("Ore");
    three.country = tString("USA");
    mDetails.details[1] = two;
    mDetails.details[2] = three;
    Open(Category("Cities"));
    // Items 3 and 4 have no details. SALEM has two entries and shows their number; TROY has one
    // and shows just its name.
    Answer({Match("ALBANY", 1), Match("BEND", 2), Match("SALEM", 3, 2), Match("TROY", 4)}, 0);
    EXPECT_EQ(Row(0), "ALBANY, OR");
    EXPECT_EQ(Row(1), "BEND, USA");
    EXPECT_EQ(Row(2), "SALEM (2 items)");
    EXPECT_EQ(Row(3), "TROY");
}

TEST_F(FindByNamePageTest, AviationRowsCarryTheMatchSymbolBeforeTheName) {
    Open(Category("Aviation"));
    tColumnList* list = mPage->List();
    ASSERT_EQ(list->mColumns.size(), 2u);
    EXPECT_EQ(list->mColumns[0].kind, 1);
    EXPECT_TRUE(list->mColumns[0].alignRight);
    EXPECT_EQ(list->mColumns[1].left, 20);
    // The row must be tall enough for the symbol, not just for the text.
    EXPECT_GE(list->mRowHeight, 15);
    tNameMatch airport = Match("KPDX", 5);
    airport.mKindCode = 3;
    airport.mDefinition = 44;
    Answer({airport}, 0);
    // Both start at -1, so the checks below fail if the column's function leaves them unset.
    int32_t set = -1, symbol = -1;
    // Asks the column for row 0 in the way a list does, with the column's own user data. The set
    // comes from mKindCode and the symbol from mDefinition.
    list->mColumns[0].symbolSource(list->mColumns[0].userData, 0, &set, &symbol);
    EXPECT_EQ(set, 3);
    EXPECT_EQ(symbol, 44);
    EXPECT_EQ(Row(0), "KPDX");
}

TEST_F(FindByNamePageTest, NoResultShowsTheErrorAndCloses) {
    Open(Category("Food"));
    Drain();
    // An answer without matches; 65535 is the highest value that the 16-bit selected field can
    // hold, so it points at no match.
    Answer({}, 65535);
    EXPECT_EQ(BoxText(), "Error: No map with the required data.");
    EXPECT_TRUE(mPage->mCloseRequested);
}

// ---- Modes 2 to 4: street names, cities, highways ---------------------------------------------

void SomeStreets(int32_t count) {
    // The names are in sorted order, as LookupStreet needs. A count above 16 would begin again at
    // "Alder" and break that order.
    gStreets.clear();
    const char* names[] = {"Alder", "Ash",   "Bay",   "Beech", "Birch", "Cedar",  "Elm",    "Fir",
                           "Hazel", "Holly", "Maple", "Oak",   "Pine",  "Spruce", "Walnut", "Yew"};
    for (int32_t i = 0; i < count; ++i) gStreets.push_back(Street(names[i % 16]));
}

TEST_F(FindByNamePageTest, StreetRowsShowPrefixTypeSuffixAndTheHint) {
    // Prefix, type and suffix appear in the rows, while the entry shows the bare name: "Elm" and
    // not "Elm St".
    gStreets = {Street("Elm", "St"), Street("Main", "Ave", 2), Street("Oak", "", 0, 3)};
    Open(Mode(tFindByNameSetup::kStreetNames));
    EXPECT_EQ(Row(0), "Elm St (St, Ave, Pl...)");
    EXPECT_EQ(Row(1), "NE Main Ave");
    EXPECT_EQ(Row(2), "Oak E");
    EXPECT_EQ(EntryText(), "Elm");
}

TEST_F(FindByNamePageTest, TheListStartsAtTheRequestersKeyOrTheFirstEntry) {
    SomeStreets(16);
    Open(Mode(tFindByNameSetup::kStreetNames));
    EXPECT_EQ(mPage->List()->mSelection, 0);
    // The first list call asks for one row more than is visible, and for no row before entry 0.
    EXPECT_EQ(gCalls.at(0), "list 0 " + std::to_string(Visible() + 1) + " 0");
    tFindByNameSetup setup = Mode(tFindByNameSetup::kStreetNames);
    // The key counts only together with this flag; without it the list starts at the first entry,
    // as above.
    setup.streetChosen = 1;
    setup.streetKey = Street("Fir");
    gCalls.clear();
    Open(setup);
    EXPECT_EQ(mPage->List()->mSelection, 7);
    EXPECT_EQ(EntryText(), "Fir");
    EXPECT_EQ(gCalls.at(0), "list 7 " + std::to_string(Visible() + 1) + " 1");
    // The row before it is the top row, unless that leaves the last page short.
    EXPECT_EQ(mPage->List()->mTopRow, std::min(6, 16 - Visible()));
}

TEST_F(FindByNamePageTest, StepsMoveBetweenNamesAtTheCursor) {
    SomeStreets(16);
    Open(Mode(tFindByNameSetup::kStreetNames));
    // On the first letter the step goes from "A" to "B" and passes over Ash.
    Key(kEventUp);
    EXPECT_EQ(EntryText(), "Bay");
    Key(kEventRight);
    Key(kEventUp);  // "Be..." after "Ba..."
    EXPECT_EQ(EntryText(), "Beech");
    Key(kEventUp);
    EXPECT_EQ(EntryText(), "Birch");
    Key(kEventUp);  // past the last "B" name: round to the first
    EXPECT_EQ(EntryText(), "Bay");
    // Puts the cursor back on the first letter, so the next Up changes that letter and leaves the
    // "B" names.
    Key(kEventLeft);
    Key(kEventUp);
    EXPECT_EQ(EntryText(), "Cedar");
    Key(kEventRight);
    Drain();
    Key(kEventUp);  // no other name begins with "C"
    EXPECT_EQ(EntryText(), "Cedar");
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(FindByNamePageTest, LeftOnTheFirstCharacterJumpsToTheFirstNameWithA) {
    gStreets = {Street("9th"), Street("Alder"), Street("Bay"), Street("Elm")};
    tFindByNameSetup setup = Mode(tFindByNameSetup::kStreetNames);
    setup.streetChosen = 1;
    setup.streetKey = Street("Elm");
    Open(setup);
    ASSERT_EQ(EntryText(), "Elm");
    // The jump goes to the first name with "A" and not to the first entry, which is "9th" here.
    // The category search has no such list of names and starts again from a blank instead.
    Key(kEventLeft);
    EXPECT_EQ(EntryText(), "Alder");
    EXPECT_EQ(mPage->List()->mSelection, 1);
}

TEST_F(FindByNamePageTest, TheCacheIsListedAgainWhenTheSelectionLeavesIt) {
    SomeStreets(16);
    Open(Mode(tFindByNameSetup::kStreetNames));
    Key(kEventEnter);
    // The number of rows that one list call loads. Both loops go two steps further than that, so
    // the rows must be listed again on the way down and on the way up.
    const int32_t cached = Visible() + 1;
    for (int32_t i = 0; i < cached + 2; ++i) {
        Key(kEventDown);
        EXPECT_FALSE(Selected().empty()) << i;
        // The entry must follow the list selection at each step, also right after the rows were
        // listed again.
        EXPECT_EQ(EntryText(), PlainText(gStreets[mPage->List()->mSelection].mName)) << i;
    }
    for (int32_t i = 0; i < cached + 2; ++i) {
        Key(kEventUp);
        EXPECT_FALSE(Selected().empty()) << i;
    }
    EXPECT_EQ(mPage->List()->mSelection, 0);
    // Every visible row has its text.
    for (int32_t row = mPage->List()->mTopRow; row < mPage->List()->mTopRow + Visible() && row < 16;
         ++row)
        EXPECT_FALSE(Row(row).empty()) << row;
}

TEST_F(FindByNamePageTest, EnterHandsTheChoiceBackAndCloses) {
    gStreets = {Street("Elm"), Street("Oak")};
    gCities = {City("Albany", "OR"), City("Bend", "Oregon")};
    struct tCase {
        int32_t mode;
        const char* chosen;
    };
    const tCase cases[] = {{tFindByNameSetup::kStreetNames, "street Oak"},
                           {tFindByNameSetup::kCities, "city Bend"},
                           {tFindByNameSetup::kHighways, "street Oak"}};
    for (const tCase& c : cases) {
        // The callbacks append to this vector. Clearing it lets the check below prove that exactly
        // one callback ran for this mode.
        gChosen.clear();
        Open(Mode(c.mode));
        Drain();
        // ENTER goes into the list, DOWN selects the second entry, and the second ENTER hands it
        // to the requester.
        Key(kEventEnter);
        Key(kEventDown);
        Key(kEventEnter);
        EXPECT_EQ(gChosen, std::vector<std::string>{c.chosen});
        EXPECT_TRUE(mPage->mCloseRequested);
    }
}

TEST_F(FindByNamePageTest, CityRowsShowATwoLetterState) {
    // Only a state of exactly two letters is added to the city. "Oregon" and the empty state leave
    // the name alone, with no country in their place as in the category list.
    gCities = {City("Albany", "OR"), City("Bend", "Oregon"), City("Cody", "")};
    Open(Mode(tFindByNameSetup::kCities));
    EXPECT_EQ(Row(0), "Albany, OR");
    EXPECT_EQ(Row(1), "Bend");
    EXPECT_EQ(Row(2), "Cody");
}

TEST_F(FindByNamePageTest, AnEmptyIndexGivesItsMessageAndCloses) {
    struct tCase {
        int32_t mode;
        const char* text;
    };
    const tCase cases[] = {
        {tFindByNameSetup::kStreetNames, "Error: No street data is present."},
        {tFindByNameSetup::kHighways, "Error: No street data is present."},
        {tFindByNameSetup::kCities,
         "Error: You must load a map with city streets to search for streets in specific "
         "cities."},
    };
    for (const tCase& c : cases) {
        // SetUp has emptied both vectors, so each mode finds a count of 0. Each turn pushes its
        // own box, and BoxText reads the newest one.
        Open(Mode(c.mode));
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_TRUE(mPage->mCloseRequested);
    }
}

// ---- Registration -----------------------------------------------------------------------------

TEST_F(FindByNamePageTest, TheFindPagesRegisterTheMakerAndTheHighwayChooser) {
    // Starts from an empty registry, so a maker found below can only come from RegisterFindPages.
    PageRegistry().Clear();
    RegisterFindPages();
    ASSERT_NE(PageRegistry().Makers().findByName, nullptr);
    StoreWaypoint("CAMP");
    PageRegistry().Makers().findByName(mParent, 0, tPointRequest(), 0, tString(), tString(), false);
    ASSERT_NE(LastPushed<tFindByNamePage>(), nullptr);
    // Prefix 9 puts "I-" before the number, as the row text at the end shows.
    gStreets = {Street("5", "", 9), Street("95", "", 9)};
    ASSERT_TRUE(OpenHighwayChooser(mParent, Street("95", "", 9), &StreetChosen));
    // The waypoint page pushed above has the same type. LastPushed searches from the newest
    // window, so it gives the chooser.
    auto* chooser = LastPushed<tFindByNamePage>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->Setup().mode, tFindByNameSetup::kHighways);
    // Open works on mPage only, so a page made by the registered function must be sent its open
    // event here.
    chooser->HandleEvent(kEventOpen);
    // The selection is on "I-95", the second entry, which shows that the key given to the chooser
    // decides where the list starts.
    EXPECT_EQ(PlainText(chooser->RowText(chooser->List()->mSelection)), "I-95");
}

}  // namespace

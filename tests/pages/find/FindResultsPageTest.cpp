// The find results page on the window base with the real record store and the landed query
// broker, which posts to a recording DataSearch link; the tests answer its requests with
// replies of their own, read back the rows, the labels and the pages opened, and open the
// recent finds through menu item 2003's landed action.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/geo/MagneticModel.h"
#include "base/settings/BaseSettings.h"
#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/find/FindPages.h"
#include "pages/find/FindResultsPage.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "plotter/helpers/HeadingText.h"
#include "search/client/DataSearchClient.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/server/DataSearchWork.h"
#include "storage/store/DataStorageClient.h"
#include "support/NumberedHandle.h"
#include "windows/actions/ItemInformation.h"
#include "windows/base/MessageBox.h"
#include "windows/base/MessageBoxTimerLink.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;

namespace {

// Keeps the low byte of each character code, so accented Latin letters come out as single bytes
// such as \xfc, the form the expected messages below are written in.
std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// One search as the broker posted it. The number identifies the request, and the answering helpers
// copy it into their replies.
struct tPost {
    int16_t request = 0;
    int16_t number = 0;
    tSearchQuery query;
};

// Keeps each posted search and answers none. The page therefore stays in its calculating state
// until a test sends a reply itself.
class tRecordingSearch : public tDataSearchLinks {
public:
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress&) override {
        posts.push_back({requestId, number, query});
    }
    void CancelNearest() override { ++cancels; }
    std::vector<tPost> posts;
    int cancels = 0;
};

// Notes the delay asked for and starts no timer, so a timed message box can be checked without
// waiting.
class tRecordingTimer : public tMessageBoxTimerLink {
public:
    void RequestEventZero(int32_t delayMs) override { delays.push_back(delayMs); }
    std::vector<int32_t> delays;
};

// Knows the items a test has put in details. For any other item it returns 1 and leaves info as it
// was, which is how a failed lookup is played.
class tFakeServices : public tWaypointInfoServices {
public:
    int32_t ItemDetails(const tCountedHandle& handle, tMapObjectInfo* info) override {
        const int32_t item = HandleNumber(handle);
        if (!details.count(item)) return 1;
        *info = details[item];
        return 0;
    }
    std::map<int32_t, tMapObjectInfo> details;
};

// The map item that FindNamedItemNear finds, by name.
std::map<std::string, int32_t> gNamedItems;
// Matches by name alone and ignores the position arguments. It returns 0 and sets the item when
// found, or 1 with the item untouched. Being a plain function, it reads its table from a global
// that SetUp clears.
int32_t FindNamed(int32_t, int32_t, const tString& name, tCountedHandle* item) {
    const auto found = gNamedItems.find(Plain(name));
    if (found == gNamedItems.end()) return 1;
    *item = MakeNumberedHandle(found->second);
    return 0;
}

tNearWaypoint Near(const char* name, int32_t symbol, uint16_t slot, float distance,
                   float bearing = 0.0f) {
    tNearWaypoint waypoint;
    waypoint.mName = tString(name);
    waypoint.mSymbol = symbol;
    waypoint.mIndex = slot;
    waypoint.mDistance = distance;
    waypoint.mBearing = bearing;
    return waypoint;
}

// With the default kind 3 and definition 7 the row's symbol reads "[3:7]". The bearing is fixed,
// as no test of places looks at it.
tFoundItem Found(const char* name, int32_t item, float distance, int32_t kind = 3,
                 int32_t definition = 7) {
    tFoundItem found;
    found.mName = tString(name);
    found.mItem = MakeNumberedHandle(item);
    found.mKindCode = kind;
    found.mDefinition = definition;
    found.mDistance = distance;
    found.mBearing = 1.0f;
    return found;
}

// The list type is named by the caller and the item type is deduced from the vector.
template <class tList, class tItem>
tList ListOf(const std::vector<tItem>& items) {
    tList list;
    list.mCount = static_cast<int16_t>(items.size());
    // The array has one element more than mCount says, so an empty reply still carries an
    // allocated array of one element with a count of 0.
    list.mItems = tRefArray<tItem>::Make(static_cast<int32_t>(items.size()) + 1);
    for (size_t i = 0; i < items.size(); ++i) list.mItems[static_cast<int32_t>(i)] = items[i];
    return list;
}

class FindResultsPageTest : public tWindowTest {
protected:
    // Store, links and work table must all be in place before a test builds a page, since opening
    // one posts its search at once.
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        ClearUserData();
        RegisterDataSearchLinks(&mSearch);
        RegisterWaypointInfoServices(&mServices);
        RegisterMessageBoxTimerLink(&mTimer);
        // A copy of the real work table with one entry replaced; the other entries keep their real
        // functions.
        mWork = BuiltDataSearchWork();
        mWork.findNamedItemNear = &FindNamed;
        SetDataSearchWork(&mWork);
        gNamedItems.clear();
        // Distance unit 1 and true bearings are the starting point; tests that need other units
        // set them before they open the page.
        SetUnits({1, 0, 0, 0, 0, 0});
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            // This position is the search origin while no map cursor is active. The monitor's
            // values are written under its mutex.
            NavigationMonitor().mValues.mPosition = tPosition(0.7, -1.2);
        }
        SetCursor(false, tMercatorPoint());
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2037}, tWindowRect{0, 0, 131, 82}, 1,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    // The pages go first, while the links they may use are still registered. Each registration is
    // then withdrawn before the member it points to is destroyed, and the shared cursor, store and
    // registry are left empty for the next test.
    void TearDown() override {
        mPage = nullptr;
        mParent = nullptr;
        mPushed.clear();
        mHeld.clear();
        SetDataSearchWork(nullptr);
        RegisterWaypointInfoServices(nullptr);
        RegisterMessageBoxTimerLink(nullptr);
        RegisterDataSearchLinks(nullptr);
        SetCursor(false, tMercatorPoint());
        ClearUserData();
        mStore.DeleteSettingsRecord(4);
        PageRegistry().Clear();
        tWindowTest::TearDown();
    }
    // Run at both ends of a test because the store outlives the fixture. Saving an empty list is
    // what clears the recent finds.
    void ClearUserData() {
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
        tDataSearchClient().SaveRecentFinds(tRecentFindList());
    }
    // Needs all six values, because only the data pointer is passed on and no length goes with it.
    // The first picks the distance unit; a 1 in the fifth turns bearings to magnetic.
    void SetUnits(std::vector<int32_t> units) { SaveUnitsSettings(nullptr, units.data()); }
    // The generator keeps the cursor as a pair with Y in element 0 and X in element 1, so the two
    // must not be swapped here.
    void SetCursor(bool active, const tMercatorPoint& at) {
        tMutexLock lock(EventGenerator().Mutex());
        EventGenerator().mMapCursorFlag = active ? 1 : 0;
        EventGenerator().mMapCursor[0] = at.mY;
        EventGenerator().mMapCursor[1] = at.mX;
    }
    tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }

    // Builds the page and opens it, which posts its search. Commands queued earlier are drained in
    // between. A test may call this repeatedly: mPage then moves to the new page, and windows
    // pushed before stay in mPushed.
    void Open(const tFindResultsValues& values) {
        mPage = MakeRef<tFindResultsPage>(mParent, values);
        Drain();
        mPage->HandleEvent(kEventOpen);
    }
    // The base set of values: no recent finds, and the parent left open. userWaypoints keeps its
    // default here, and Category switches it off.
    tFindResultsValues Waypoints() {
        tFindResultsValues values;
        values.recentFinds = 0;
        values.closeParent = 0;
        return values;
    }
    tFindResultsValues Category(const char* category, const char* subcategory = nullptr) {
        tFindResultsValues values = Waypoints();
        values.userWaypoints = 0;
        values.category = tString(category);
        // The flag is set together with the text, as the page tells a missing subcategory by the
        // flag.
        if (subcategory) {
            values.subcategory = tString(subcategory);
            values.subcategoryGiven = 1;
        }
        return values;
    }
    // GroupManager's commands since the last call; the pushed windows are kept and held.
    std::vector<std::string> Drain() {
        // Unlike the windows, the lines are not kept: a command is returned by one call and is
        // gone for the next.
        std::vector<std::string> lines;
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next()) {
            if (message->mId == kGmPushWindow) {
                const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
                if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle))
                    mPushed.push_back(window);
            }
            if (message->mId != kGmInvalidateWindow && message->mId != kGmRequestRedraw)
                lines.push_back(CommandText(*message));
            mHeld.push_back(message);
        }
        return lines;
    }
    // Drains the whole queue even when an early line matches, so a second call cannot find another
    // command of the same batch. Windows pushed in that batch remain available through LastPushed.
    bool Posted(const std::string& command) {
        for (const std::string& line : Drain())
            if (line == command) return true;
        return false;
    }
    template <class tWindowType>
    tWindowType* LastPushed() {
        // Searches from the newest backwards and skips windows of other types. The pointer is not
        // counted; mPushed keeps the window alive until TearDown.
        for (auto it = mPushed.rbegin(); it != mPushed.rend(); ++it)
            if (auto* window = dynamic_cast<tWindowType*>(it->Get())) return window;
        return nullptr;
    }
    // The last box's title and text (its wrapped lines joined by blanks), once opened.
    std::string BoxText() {
        tMessageBox* box = LastPushed<tMessageBox>();
        // With no box the result is empty, so the caller's comparison fails without touching a
        // null pointer.
        if (!box) return "";
        box->HandleEvent(kEventOpen);
        std::string text = Plain(box->Layout().text);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return Plain(box->mTitle) + ": " + text;
    }

    // Plays the DataSearch side for request 22. The broker matches a reply by number, so it takes
    // that of the newest post.
    void AnswerWaypoints(const std::vector<tNearWaypoint>& waypoints) {
        ASSERT_FALSE(mSearch.posts.empty());
        tRefPtr<tNearestWaypointsReply> reply = MakeRef<tNearestWaypointsReply>();
        reply->mNumber = static_cast<uint16_t>(mSearch.posts.back().number);
        SetResult(reply.Get(), ListOf<tNearWaypointList>(waypoints));
        // The broker has to store the result first, because the page fetches it from there when
        // the event arrives.
        Broker().OnReply(*reply);
        mPage->DeliverEvent(tFindResultsPage::kNearestWaypointsEvent);
    }
    // Answers the newest search for places. A reply that is not final shows its rows and leaves
    // the page busy; more replies may follow under the same number.
    void AnswerItems(const std::vector<tFoundItem>& items, bool final) {
        ASSERT_FALSE(mSearch.posts.empty());
        tRefPtr<tNearestReply> reply = MakeRef<tNearestReply>();
        reply->mNumber = static_cast<uint16_t>(mSearch.posts.back().number);
        reply->mFlag = final ? 1 : 0;
        tFindResult result;
        // ListOf builds just the list part of the result, so it is assigned through the base type
        // and mFinal is set on its own.
        static_cast<tResultList<tFoundItem>&>(result) = ListOf<tResultList<tFoundItem>>(items);
        result.mFinal = final ? 1 : 0;
        SetResult(reply.Get(), result);
        Broker().OnReply(*reply);
        mPage->DeliverEvent(tFindResultsPage::kNearestItemsEvent);
    }
    // Rows are joined by "|"; within a row a tab parts the symbol from the name, as in
    // "[0:10003]\tHOME|[0:10023]\tCAMP".
    std::string Rows() {
        std::string text;
        for (const tString& row : mPage->RowTexts()) text += (text.empty() ? "" : "|") + Plain(row);
        return text;
    }
    // When both labels are blank this gives " / ", the value expected where no distance applies.
    std::string Labels() {
        return Plain(mPage->LabelText(tFindResultsPage::kDistance)) + " / " +
               Plain(mPage->LabelText(tFindResultsPage::kBearing));
    }
    uint16_t StoreWaypoint(const char* name, const tMercatorPoint& position, int32_t kind = 0) {
        tWaypoint waypoint;
        waypoint.mName = tString(name);
        waypoint.mPosition = position;
        waypoint.mKind = kind;
        waypoint.mSymbol = 10003;
        uint16_t slot = 0;
        // An EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(mStore.CreateWaypoint(waypoint, &slot), 0);
        return slot;
    }
    // Sets the text in control 0 and then reports the change by calling the page directly. No
    // event dispatch takes the page's lock on this path, so the helper takes it.
    void TypeFilter(const char* text) {
        auto* entry = dynamic_cast<tTextEntryControl*>(mPage->ControlAt(0));
        ASSERT_NE(entry, nullptr);
        entry->SetText(tString(text));
        tWindowLock lock(mPage->Mutex());
        mPage->OnControlChanged(tFindResultsPage::kNameFilter);
    }
    // Gives the request and name filter of every search so far. An empty filter leaves a blank
    // after the number, as in "24 |88 PIZ".
    std::string PostedTexts() {
        std::string text;
        for (const tPost& post : mSearch.posts)
            text += (text.empty() ? "" : "|") + std::to_string(post.request) + " " +
                    Plain(post.query.mNameFilter);
        return text;
    }

    tDataStorageClient mStore;
    tRecordingSearch mSearch;
    tFakeServices mServices;
    tRecordingTimer mTimer;
    // Registered by address, so it has to live as long as the registration; TearDown resets that
    // first.
    tDataSearchWork mWork;
    tRefPtr<tWindow> mParent;
    tRefPtr<tFindResultsPage> mPage;
    std::vector<tRefPtr<tWindow>> mPushed;
    std::vector<tRefPtr<tMessage>> mHeld;
};

// ---- Nearest waypoints ----------------------------------------------------------------------

TEST_F(FindResultsPageTest, NearestWaypointsListSymbolsAndNamesInDistanceOrder) {
    Open(Waypoints());
    ASSERT_EQ(mSearch.posts.size(), 1u);
    EXPECT_EQ(mSearch.posts[0].request, 22);
    EXPECT_EQ(mSearch.posts[0].query.mLimit, 40);
    EXPECT_TRUE(mPage->Busy());
    // The reply is already sorted by distance, and the page has to keep its order. A waypoint's
    // symbol is shown with 0 before the colon and its own number after it.
    AnswerWaypoints({Near("HOME", 10003, 4, 0.5f), Near("CAMP", 10023, 1, 1.25f),
                     Near("LAKE", 10010, 2, 7.0f)});
    EXPECT_EQ(Rows(), "[0:10003]\tHOME|[0:10023]\tCAMP|[0:10010]\tLAKE");
    EXPECT_FALSE(mPage->Busy());
    // The symbols end at the column's right edge, in rows of 22 pixels.
    ASSERT_NE(mPage->List(), nullptr);
    EXPECT_TRUE(mPage->List()->mColumns[0].alignRight);
    EXPECT_EQ(mPage->List()->mRowHeight, 22);
}

TEST_F(FindResultsPageTest, NoWaypointNearClosesThePage) {
    Open(Waypoints());
    // Empties the queue so that the close found below can only come from the empty reply.
    Drain();
    AnswerWaypoints({});
    EXPECT_TRUE(Posted("close 1/2038"));
}

TEST_F(FindResultsPageTest, CalculatingRowShowsNoDistanceOrBearing) {
    // Neither search is answered, so both pages still show their placeholder row, which has no
    // item to measure to.
    Open(Waypoints());
    EXPECT_EQ(Rows(), "(Calculating nearest)");
    EXPECT_EQ(Labels(), " / ");
    Open(Category("Food"));
    EXPECT_EQ(Rows(), "(Calculating nearest)");
    EXPECT_EQ(Labels(), " / ");
}

TEST_F(FindResultsPageTest, DistanceInTheUnitsDistanceUnit) {
    struct tCase {
        int32_t unit;
        const char* expected;
    };
    // The same 2.0 nautical miles in each unit: 2.0 x 1.151 = 2.30 miles, unchanged for unit 1,
    // and 2.0 x 1.852 = 3.70 kilometres.
    const tCase cases[] = {{0, "Dst: 2.30"}, {1, "Dst: 2.00"}, {2, "Dst: 3.70"}};
    for (const tCase& c : cases) {
        SetUnits({c.unit, 0, 0, 0, 0, 0});
        Open(Waypoints());
        AnswerWaypoints({Near("HOME", 10003, 4, 2.0f, 0.5f)});
        EXPECT_EQ(Plain(mPage->LabelText(tFindResultsPage::kDistance)), c.expected) << c.unit;
    }
}

TEST_F(FindResultsPageTest, MagneticBearingDiffersByTheLocalDeclination) {
    const float bearing = 1.0f;
    Open(Waypoints());
    AnswerWaypoints({Near("HOME", 10003, 4, 2.0f, bearing)});
    const std::string trueText = Plain(mPage->LabelText(tFindResultsPage::kBearing));
    EXPECT_EQ(trueText, "Brg: " + Plain(FormatAngle(bearing, 0, tString())));

    // The 1 in fifth place asks for magnetic bearings. Position and bearing stay the same, so the
    // two texts can differ by the declination alone.
    SetUnits({1, 0, 0, 0, 1, 0});
    Open(Waypoints());
    AnswerWaypoints({Near("HOME", 10003, 4, 2.0f, bearing)});
    tMagneticModel model;
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        // The declination changes with time, so the model gets the monitor's clock, read under its
        // mutex, and the position that SetUp stored there.
        model.SetTime(NavigationMonitor().mUtcTime.ToSeconds());
    }
    model.SetPosition(tPosition(0.7, -1.2));
    // A precondition of the last check: with a declination near zero both bearings could round to
    // the same text.
    ASSERT_GT(std::fabs(model.Declination()), 0.05);
    const std::string magnetic = Plain(mPage->LabelText(tFindResultsPage::kBearing));
    EXPECT_EQ(magnetic, "Brg: " + Plain(FormatAngle(model.TrueToMagnetic(bearing), 0, tString())));
    EXPECT_NE(magnetic, trueText);
}

TEST_F(FindResultsPageTest, TheMapCursorIsTheOriginWhenActive) {
    const tMercatorPoint cursor(4000000, -9000000);
    SetCursor(true, cursor);
    Open(Waypoints());
    ASSERT_EQ(mSearch.posts.size(), 1u);
    // The cursor is a Mercator point while the query carries latitude and longitude, so the
    // expected value goes through the same conversion.
    const tPosition expected(cursor);
    EXPECT_DOUBLE_EQ(mSearch.posts[0].query.mPosition.mLatitude, expected.mLatitude);
    EXPECT_DOUBLE_EQ(mSearch.posts[0].query.mPosition.mLongitude, expected.mLongitude);
    EXPECT_DOUBLE_EQ(mPage->SearchPosition().mLatitude, expected.mLatitude);

    SetCursor(false, tMercatorPoint());
    Open(Waypoints());
    // With the cursor off the origin falls back to the monitor's position, whose latitude SetUp
    // made 0.7.
    EXPECT_DOUBLE_EQ(mSearch.posts.back().query.mPosition.mLatitude, 0.7);
}

TEST_F(FindResultsPageTest, EnterOpensTheStoredWaypointOfTheRow) {
    const uint16_t slot = StoreWaypoint("CAMP", tMercatorPoint(100, 200));
    Open(Waypoints());
    // The reply must carry the slot the store gave out, since the opened page shows the waypoint
    // kept there and not the reply's data.
    AnswerWaypoints({Near("CAMP", 10003, slot, 0.5f)});
    Drain();
    mPage->HandleEvent(kEventEnter);
    // The release completes the key stroke, and the drain after it moves the opened page into
    // mPushed.
    mPage->HandleEvent(ReleaseEvent(kEventEnter));
    Drain();
    tWaypointInfoPage* info = LastPushed<tWaypointInfoPage>();
    ASSERT_NE(info, nullptr);
    info->HandleEvent(kEventOpen);
    EXPECT_EQ(Plain(info->Waypoint().mName), "CAMP");
}

// ---- Nearest places -------------------------------------------------------------------------

TEST_F(FindResultsPageTest, PartialResultsStayBusyUntilTheFinalOne) {
    Open(Category("Food"));
    ASSERT_EQ(mSearch.posts.size(), 1u);
    EXPECT_EQ(mSearch.posts[0].request, 24);
    EXPECT_EQ(Plain(mSearch.posts[0].query.mCategory), "Food");
    AnswerItems({Found("Pizza", 5, 0.2f)}, false);
    EXPECT_TRUE(mPage->Busy());
    EXPECT_EQ(Rows(), "[3:7]\tPizza");
    // This second reply belongs to the same post and repeats Pizza. The row appears once, so a
    // later result replaces the rows and does not add to them.
    AnswerItems({Found("Pizza", 5, 0.2f), Found("Tacos", 6, 0.4f)}, true);
    EXPECT_FALSE(mPage->Busy());
    EXPECT_EQ(Rows(), "[3:7]\tPizza|[3:7]\tTacos");
}

TEST_F(FindResultsPageTest, BusyIsPaintedAtTheBottomLeftUntilTheFinalResult) {
    // Paints the page and reads the 40 by 15 pixels at the bottom left, x 0 to 39 and y 225 to
    // 239.
    const auto corner = [&] {
        mPage->Paint();
        std::vector<int> pixels;
        for (int y = 225; y < 240; ++y)
            for (int x = 0; x < 40; ++x) pixels.push_back(Get(mHandle.Get(), x, y));
        return pixels;
    };
    Open(Category("Food"));
    AnswerItems({Found("Pizza", 5, 0.2f)}, false);
    ASSERT_TRUE(mPage->Busy());
    const std::vector<int> busy = corner();
    // The same single item is sent again as final, so the rows do not change and a difference in
    // the corner comes from the busy mark.
    AnswerItems({Found("Pizza", 5, 0.2f)}, true);
    ASSERT_FALSE(mPage->Busy());
    EXPECT_NE(corner(), busy);
}

TEST_F(FindResultsPageTest, CitiesShowTheirRegionAndNoSymbolColumn) {
    tMapObjectInfo wichita;
    wichita.state = tString("KS");
    wichita.country = tString("USA");
    tMapObjectInfo paris;
    paris.state = tString("Ile-de-France");
    paris.country = tString("France");
    mServices.details[5] = wichita;
    mServices.details[6] = paris;
    Open(Category("Cities"));
    // Three cases: a city in the USA shows its state, one elsewhere its country, and item 9, for
    // which the lookup fails, just its name. Without a symbol column the rows hold no tab.
    AnswerItems({Found("Wichita", 5, 0.2f), Found("Paris", 6, 0.4f), Found("Nowhere", 9, 1.0f)},
                true);
    EXPECT_FALSE(mPage->SymbolColumn());
    EXPECT_EQ(Rows(), "Wichita, KS|Paris, France|Nowhere");
}

TEST_F(FindResultsPageTest, AnEmptyResultShortensTheTypedFilterUntilSomethingIsFound) {
    Open(Category("Food"));
    TypeFilter("PIZ");
    EXPECT_EQ(Plain(mPage->NameFilterText()), "PIZ");
    // Each empty final reply takes one letter off and posts again: PIZ, then PI, then P. The third
    // reply has an item, so the shortening stops and the entry keeps "P".
    AnswerItems({}, true);
    AnswerItems({}, true);
    AnswerItems({Found("Pie Shop", 5, 0.2f)}, true);
    EXPECT_EQ(PostedTexts(), "24 |88 PIZ|88 PI|88 P");
    EXPECT_EQ(Rows(), "[3:7]\tPie Shop");
    EXPECT_EQ(Plain(mPage->NameFilterText()), "P");
}

TEST_F(FindResultsPageTest, TheThreeEmptyResultMessages) {
    struct tCase {
        tFindResultsValues values;
        const char* expected;
    };
    // This name comes with the page's values and is not typed in, so one empty reply leads
    // straight to the message and nothing is shortened.
    tFindResultsValues named = Category("Food");
    named.nameFilter = tString("Pizza Hut");
    named.nameFilterGiven = 1;
    // The messages go from the most specific down: a given name is used first even though a
    // category is set as well, then the subcategory, then the category alone.
    const tCase cases[] = {
        {named, "Error: No items found with the name Pizza Hut."},
        {Category("Food", "Pizza"), "Error: No Pizza items found in the Food category."},
        {Category("Food"), "Error: No items found in the Food category."},
    };
    for (const tCase& c : cases) {
        Open(c.values);
        Drain();
        AnswerItems({}, true);
        // Posted also moves the message box into mPushed, so it must run before BoxText looks for
        // it.
        EXPECT_TRUE(Posted("close 1/2038"));
        EXPECT_EQ(BoxText(), c.expected);
    }
}

// Each message is a whole sentence in every language, whichever of the name, the subcategory
// and the category it names: no piece of a sentence hangs where no subcategory was given, and
// the values stand where the language's grammar puts them.
TEST_F(FindResultsPageTest, EmptyResultMessagesAreWholeSentencesInEveryLanguage) {
    tFindResultsValues named = Category("Food");
    named.nameFilter = tString("Pizza Hut");
    named.nameFilterGiven = 1;
    const tFindResultsValues combinations[] = {named, Category("Food", "Pizza"), Category("Food")};
    const auto message = [this](const tFindResultsValues& values, int32_t language) {
        // The page gets its language from the parent, so this has to be set before the page is
        // built.
        mParent->mLanguage = language;
        Open(values);
        Drain();
        AnswerItems({}, true);
        Drain();
        return BoxText();
    };
    struct tCase {
        int32_t language;
        int combination;
        const char* expected;
    };
    // The accented letters are single-byte hex escapes. Such an escape takes in every hex digit
    // that follows, so the next letter must not be one of a to f; in "f\xfcr" the r ends it.
    const tCase cases[] = {
        {2, 1, "Fehler: Keine Treffer f\xfcr Pizza in Kategorie Food gefunden."},
        {2, 2, "Fehler: Keine Treffer in Kategorie Food gefunden."},
        {1, 2, "Erreur: Aucun \xe9l\xe9ment trouv\xe9 dans la cat\xe9gorie Food."},
        {10, 0, "Virhe: Ei kohteita nimell\xe4 Pizza Hut."},
        {10, 1, "Virhe: Alaluokan Pizza kohteita ei l\xf6ytynyt luokasta Food."},
        {10, 2, "Virhe: Luokasta Food ei l\xf6ytynyt kohteita."},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(message(combinations[c.combination], c.language), c.expected);
    // The exact texts above cover a few languages; this loop looks for signs of a badly filled
    // pattern in all of them.
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        for (const tFindResultsValues& values : combinations) {
            const std::string text = message(values, language);
            SCOPED_TRACE("language " + std::to_string(language) + ": " + text);
            // A brace would be a placeholder left unfilled. Two blanks in a row, or a blank before
            // the full stop, would show where a missing value had stood.
            EXPECT_EQ(text.find_first_of("{}"), std::string::npos);
            EXPECT_EQ(text.find("  "), std::string::npos);
            EXPECT_EQ(text.find(" ."), std::string::npos);
            for (const tString* value :
                 {&values.nameFilter, &values.subcategory, &values.category}) {
                // A value that was not given is passed over, and so is the category when a name
                // was given, because that message names only the name.
                if (!value->IsEmpty() && (value != &values.category || !values.nameFilterGiven)) {
                    EXPECT_NE(text.find(Plain(*value)), std::string::npos);
                }
            }
        }
    }
}

TEST_F(FindResultsPageTest, EntireCategoryRestartsOnlyWhenASubcategoryWasSet) {
    mStore.SetCategoryFlag1(tString("Food"), 1);
    mStore.EnableCategory(tString("Food"), 1, 1);
    for (const char* sub : {"Pizza", "Hidden", "Tacos"}) {
        mStore.SetSubcategoryFlags23(tString("Food"), tString(sub), 1, 1);
        // Flag 1 is off for "Hidden" alone, which keeps it out of the chooser. The choices are
        // therefore 0 for the entire category, 1 for Pizza and 2 for Tacos.
        mStore.SetSubcategoryFlag1(tString("Food"), tString(sub), sub[0] != 'H');
    }
    const auto choose = [&](int16_t choice) {
        auto* chooser = dynamic_cast<tDropDownControl*>(mPage->ControlAt(1));
        ASSERT_NE(chooser, nullptr);
        chooser->SetSelection(choice);
        // The change is reported by a direct call, so the page's lock is taken here.
        tWindowLock lock(mPage->Mutex());
        mPage->OnControlChanged(tFindResultsPage::kSubcategory);
    };
    Open(Category("Food"));
    EXPECT_EQ(mSearch.posts.size(), 1u);
    // The page opened without a subcategory, so choosing the entire category changes nothing and
    // posts nothing. Choosing Tacos twice likewise posts once, and going back from Tacos to 0
    // brings the third search.
    choose(0);
    EXPECT_EQ(mSearch.posts.size(), 1u);
    choose(2);
    ASSERT_EQ(mSearch.posts.size(), 2u);
    EXPECT_EQ(Plain(mSearch.posts.back().query.mSubcategory), "Tacos");
    EXPECT_TRUE(mSearch.posts.back().query.mSubcategoryGiven);
    choose(2);
    EXPECT_EQ(mSearch.posts.size(), 2u);
    choose(0);
    ASSERT_EQ(mSearch.posts.size(), 3u);
    EXPECT_FALSE(mSearch.posts.back().query.mSubcategoryGiven);
    // Done here because the fixture's ClearUserData leaves categories alone.
    mStore.DeleteAllCategories();
}

// ---- Recent finds ---------------------------------------------------------------------------

class RecentFindsTest : public FindResultsPageTest {
protected:
    void SetUp() override {
        FindResultsPageTest::SetUp();
        RegisterFindPages();
        // ShowDestinationInfo opens the stored destination through the registry.
        tPageRegistry::tMakers makers = PageRegistry().Makers();
        // Added to the makers RegisterFindPages has just set. Starting from an empty set would
        // lose the find results maker that the menu action needs.
        makers.waypointInfo = &tWaypointInfoPage::Make;
        PageRegistry().SetMakers(makers);
        tWindowArgs args;
        args.key = {kCategoryMenuRow, 2003};
        args.rect = {0, 0, 100, 20};
        args.mutex = &mMutex;
        args.context = mContext;
        mRow = MakeRef<tMenuItemWindow>(args);
    }
    void TearDown() override {
        // The row was built on the base fixture's mutex and context, so it is released before they
        // go.
        mRow = nullptr;
        FindResultsPageTest::TearDown();
    }
    // Loads, adds and saves the list each time, so repeated calls build it up in the store. The
    // newest find comes first: "Older" and then "Newer" are listed as "Newer|Older".
    void AddRecent(const char* name, const tMercatorPoint& position) {
        tRecentFindList list;
        tDataSearchClient().LoadRecentFinds(&list);
        list.Add(position, tString(name));
        tDataSearchClient().SaveRecentFinds(list);
    }
    // Menu item 2003, then ENTER on the first row.
    void OpenFirstRecent() {
        RecentFinds(*mRow, 0);
        Drain();
        tFindResultsPage* page = LastPushed<tFindResultsPage>();
        ASSERT_NE(page, nullptr);
        // Takes a counted reference of its own, so the common helpers can work on a page that the
        // menu action built.
        mPage = tRefPtr<tFindResultsPage>(page);
        mPage->HandleEvent(kEventOpen);
        Drain();
        mPage->HandleEvent(kEventEnter);
        mPage->HandleEvent(ReleaseEvent(kEventEnter));
        Drain();
    }

    tRefPtr<tMenuItemWindow> mRow;
};

TEST_F(RecentFindsTest, ListsTheRecentDestinationsWithoutDistances) {
    AddRecent("Older", tMercatorPoint(10, 10));
    AddRecent("Newer", tMercatorPoint(20, 20));
    RecentFinds(*mRow, 0);
    Drain();
    mPage = tRefPtr<tFindResultsPage>(LastPushed<tFindResultsPage>());
    ASSERT_TRUE(mPage);
    mPage->HandleEvent(kEventOpen);
    EXPECT_EQ(Plain(mPage->mTitle), "Find Recent");
    EXPECT_EQ(Rows(), "Newer|Older");
    EXPECT_EQ(Labels(), " / ");
    EXPECT_FALSE(mPage->Busy());
    // The recent finds come from the store, so no search is posted and the page is not busy after
    // opening.
    EXPECT_TRUE(mSearch.posts.empty());
}

TEST_F(RecentFindsTest, AFindMatchingAStoredWaypointOpensThatWaypoint) {
    // The two waypoints share their name and differ by 1 in one coordinate. The wrong one is
    // stored first, so a match by name alone would open it.
    StoreWaypoint("CAMP", tMercatorPoint(300, 401));
    StoreWaypoint("CAMP", tMercatorPoint(300, 400));
    AddRecent("CAMP", tMercatorPoint(300, 400));
    OpenFirstRecent();
    tWaypointInfoPage* info = LastPushed<tWaypointInfoPage>();
    ASSERT_NE(info, nullptr);
    info->HandleEvent(kEventOpen);
    EXPECT_EQ(info->Waypoint().mPosition, tMercatorPoint(300, 400));
    uint16_t count = 0;
    mStore.GetWaypointCount(&count);
    // Still the two waypoints stored above: opening the find did not save a copy.
    EXPECT_EQ(count, 2);
}

TEST_F(RecentFindsTest, AFindMatchingAMapItemOpensTheItem) {
    // The store has no waypoint here, so the page goes on to the lookup by name, which FindNamed
    // answers with item 77.
    gNamedItems["Pizza Hut"] = 77;
    AddRecent("Pizza Hut", tMercatorPoint(300, 400));
    OpenFirstRecent();
    EXPECT_NE(LastPushed<tWaypointInfoPage>(), nullptr);
    uint16_t count = 0;
    mStore.GetWaypointCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(RecentFindsTest, AnythingElseOpensAsAnUnstoredDestination) {
    AddRecent("Somewhere", tMercatorPoint(300, 400));
    OpenFirstRecent();
    tWaypointInfoPage* info = LastPushed<tWaypointInfoPage>();
    ASSERT_NE(info, nullptr);
    info->HandleEvent(kEventOpen);
    EXPECT_EQ(Plain(info->Waypoint().mName), "Somewhere");
    // A kind other than 0 shows that the destination is not one of the user's own waypoints.
    // Neither the store nor FindNamed knew the name.
    EXPECT_NE(info->Waypoint().mKind, 0);
}

TEST_F(RecentFindsTest, AnEmptyListShowsItsNoticeAndClosesThePage) {
    RecentFinds(*mRow, 0);
    Drain();
    mPage = tRefPtr<tFindResultsPage>(LastPushed<tFindResultsPage>());
    ASSERT_TRUE(mPage);
    mPage->HandleEvent(kEventOpen);
    // Drained before BoxText, because the drain is what puts the box into mPushed; the lines are
    // kept for the close check at the end.
    const std::vector<std::string> commands = Drain();
    EXPECT_EQ(BoxText(), "Recent Finds: You have not navigated anywhere yet.");
    // The notice asks for a timer event after 5000 milliseconds. This is read after BoxText, which
    // has opened the box by then.
    EXPECT_EQ(mTimer.delays, std::vector<int32_t>{5000});
    bool closed = false;
    for (const std::string& line : commands) closed = closed || line == "close 1/2038";
    EXPECT_TRUE(closed);
}

}  // namespace

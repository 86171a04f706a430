// The waypoint information page on the window base with the real record store and fakes of the
// map data, the map view state, the power supply and the clock: its actions, its text, the
// hand-back of a point, Find On Map, delete, the refresh pacing and the edits of a slot whose
// waypoint changed meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/settings/BaseSettings.h"
#include "base/streams/ByteStream.h"
#include "base/text/Char16.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/MapPlotterLinks.h"
#include "graphics/controls/SelectorControl.h"
#include "graphics/controls/TextView.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "search/client/DataSearchClient.h"
#include "search/records/RecentFindList.h"
#include "storage/store/DataStorageClient.h"
#include "support/NumberedHandle.h"
#include "support/store/FullUserData.h"
#include "windows/base/MessageBox.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/groups/GroupManagerMessages.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerProduct.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;

namespace {

// Checks the waypoint page by opening it over a scratch store and watching what it posts, shows
// and writes. The fixture registers its fakes before a page exists and removes them after the page
// is gone. A typical test opens a page on a stored slot or on a map item, picks an action through
// Run, then compares the command text from mGroupManager, the notes of the fakes, gHandBack and
// the records in mStore. Commands stay in the mailbox until taken, so a test empties it before the
// step it wants to see.
std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

class tFakeServices : public tWaypointInfoServices {
public:
    // Items are looked up by the number inside the handle. An item that AddMapItem did not
    // register gives kind 0 and status 1, where 0 stands for success.
    int32_t ItemKind(const tCountedHandle& handle, int32_t* kind) override {
        const int32_t item = HandleNumber(handle);
        *kind = kinds.count(item) ? kinds[item] : 0;
        return kinds.count(item) ? 0 : 1;
    }
    int32_t ItemDetails(const tCountedHandle& handle, tMapObjectInfo* info) override {
        const int32_t item = HandleNumber(handle);
        if (!details.count(item)) return 1;
        *info = details[item];
        return 0;
    }
    // Load and save share one state, so a test can preset what the page reads and then inspect
    // what it wrote. The notes record the order of the two calls.
    bool LoadMapViewState(int32_t window, tMapViewState* out) override {
        notes.push_back("load " + std::to_string(window));
        *out = state;
        return true;
    }
    void SaveMapViewState(int32_t window, const tMapViewState& in) override {
        notes.push_back("save " + std::to_string(window));
        state = in;
    }
    bool ExternalPower() override { return externalPower; }
    uint32_t TickMs() override { return tick; }

    std::map<int32_t, int32_t> kinds;
    std::map<int32_t, tMapObjectInfo> details;
    tMapViewState state;
    std::vector<std::string> notes;
    bool externalPower = false;
    uint32_t tick = 100000;
};

// Turns each call into one line of text. An empty list leaves the bare word, so "marked" alone
// means that the page cleared the marked items.
class tFakeMapLinks : public tMapPlotterLinks {
public:
    void SetShownWaypoints(const int16_t* numbers, int16_t count) override {
        std::string text = "shown";
        for (int16_t i = 0; i < count; ++i) text += " " + std::to_string(numbers[i]);
        notes.push_back(text);
    }
    void SetMarkedItems(const tCountedHandle* items, int16_t count) override {
        std::string text = "marked";
        for (int16_t i = 0; i < count; ++i) text += " " + std::to_string(HandleNumber(items[i]));
        notes.push_back(text);
    }
    std::vector<std::string> notes;
};

// Global because the callbacks in tPointRequest are plain functions here and cannot reach the
// fixture. SetUp empties it, so calls do not carry over from one test to the next.
struct tHandBack {
    std::vector<std::string> calls;
} gHandBack;

void OnWaypoint(tRefPtr<tWindow>, uint16_t slot) {
    gHandBack.calls.push_back("waypoint " + std::to_string(slot));
}

// Notes mY before mX, the same order as the arguments of tMercatorPoint: (4000, 5000) is noted as
// "4000,5000".
void OnPosition(tRefPtr<tWindow>, tMercatorPoint position, tString name) {
    gHandBack.calls.push_back("position " + std::to_string(position.mY) + "," +
                              std::to_string(position.mX) + " " + Plain(name));
}

// The number wrapped in the handle by OpenMapItem and the key under which AddMapItem files the
// kind and details. Both must use the same one or the page finds no item.
constexpr int32_t kMapItem = 77;

class WaypointInfoPageTest : public tWindowTest {
protected:
    // The scratch store has to run before anything is cleared or written in it, and the fakes must
    // be registered before a test creates a page. The parent is a bare window, there to give the
    // page something to hang on and to close.
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        ClearUserData();
        RegisterWaypointInfoServices(&mServices);
        RegisterMapPlotterLinks(&mMap);
        SetEasyMode(false);
        SetUnits({1, 0, 0, 0, 0, 0});
        SetPresent(tPosition(0.0, 0.0));
        gHandBack = {};
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2037}, tWindowRect{0, 0, 180, 240}, 0,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    // The page goes first, while its parent, the fakes and the store are still there. The held
    // commands follow, since they keep window handles registered. Settings records are deleted as
    // well, so that the mode and units of one test do not reach the next.
    void TearDown() override {
        mPage = nullptr;
        mParent = nullptr;
        mHeld.clear();
        SetProductFlags(nullptr);
        RegisterWaypointInfoServices(nullptr);
        RegisterMapPlotterLinks(nullptr);
        ClearUserData();
        mStore.DeleteSettingsRecord(26);
        mStore.DeleteSettingsRecord(4);
        tWindowTest::TearDown();
    }
    void ClearUserData() {
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
        tDataSearchClient().SaveRecentFinds(tRecentFindList());
    }
    // Writes the interface modes record field by field with the easy flag first and the other
    // fields false or 0. The order and the widths form the record's layout, so a change there has
    // to be made here too.
    void SetEasyMode(bool easy) {
        tByteStream out;
        out.WriteBool(easy);
        out.WriteBool(false);
        out.WriteInt32(0);
        out.WriteBool(false);
        out.WriteBool(false);
        mStore.WriteSettingsRecord(kInterfaceModesRecord, 0, out);
    }
    void SetUnits(std::vector<int32_t> units) { SaveUnitsSettings(nullptr, units.data()); }
    // The monitor's values are shared, so the position is written under the monitor's own mutex.
    void SetPresent(const tPosition& position) {
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mValues.mPosition = position;
    }
    // Symbol 10003 is fixed so that Lines can look for it as "[10003]". A refused create marks the
    // test as failed but still returns, with whatever slot holds then.
    uint16_t StoreWaypoint(const char* name, int32_t kind, int32_t altitude = 0,
                           tMercatorPoint position = tMercatorPoint()) {
        tWaypoint waypoint;
        waypoint.mName = tString(name);
        waypoint.mKind = kind;
        waypoint.mAltitude = altitude;
        waypoint.mSymbol = 10003;
        waypoint.mPosition = position;
        uint16_t slot = 0;
        EXPECT_EQ(mStore.CreateWaypoint(waypoint, &slot), 0);
        return slot;
    }
    void AddMapItem(int32_t kind, const tMapObjectInfo& info) {
        mServices.kinds[kMapItem] = kind;
        mServices.details[kMapItem] = info;
    }
    // Opens the page and then moves the opening commands into mHeld. The next Take therefore shows
    // just what the test's own action posted.
    void OpenStored(uint16_t slot, const tPointRequest& request = tPointRequest(),
                    uint8_t recent = 0, uint8_t closeChain = 0) {
        mPage = MakeRef<tWaypointInfoPage>(mParent, tWaypointInfoPage::kStoredWaypoint, slot,
                                           tCountedHandle(), recent, request, closeChain);
        mPage->HandleEvent(kEventOpen);
        Hold();
    }
    // Keeps the commands posted so far, the push among them: its registration holds the page's
    // window handle, whose release would unsubscribe the page from its events.
    void Hold() {
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next())
            mHeld.push_back(message);
    }
    // Leaves the opening commands in the mailbox, unlike OpenStored. A test that compares later
    // commands has to call Take first, and one about closing on open can look at them directly.
    void OpenMapItem(const tPointRequest& request = tPointRequest(), uint8_t closeChain = 0) {
        mPage = MakeRef<tWaypointInfoPage>(mParent, tWaypointInfoPage::kMapObject, 0,
                                           MakeNumberedHandle(kMapItem), 0, request, closeChain);
        mPage->HandleEvent(kEventOpen);
    }
    // Joins the selector's choices with "|" in the order shown, so one comparison covers both
    // which actions exist and their order.
    std::string Actions() {
        auto* selector = dynamic_cast<tSelectorControl*>(mPage->ControlAt(0));
        std::string text;
        for (const tListEntry& entry : selector->mChoices)
            text += (text.empty() ? "" : "|") + Plain(entry.text);
        return text;
    }
    // The text view's lines joined by "|"; a symbol shows as "[symbol]".
    std::string Lines() {
        auto* view = dynamic_cast<tTextView*>(mPage->ControlAt(1));
        std::string text, line;
        // A line is added once an item ends it, so text after the last line end is not returned.
        // An empty line shows as two bars: the lines "HOME", "" and "[10003]" give
        // "HOME||[10003]".
        for (const tTextViewItem& item : view->mItems) {
            line += item.isText ? Plain(item.text) : "[" + std::to_string(item.symbol) + "]";
            if (item.endsLine) {
                text += (text.empty() ? "" : "|") + line;
                line.clear();
            }
        }
        return text;
    }
    // Runs the selector's choice with that text.
    void Run(const std::string& action) {
        auto* selector = dynamic_cast<tSelectorControl*>(mPage->ControlAt(0));
        // When no choice has the text, mIndex stays where it was and the check below stops Run
        // before a wrong action is carried out.
        for (int16_t i = 0; i < static_cast<int16_t>(selector->mChoices.size()); ++i)
            if (Plain(selector->mChoices[i].text) == action) selector->mIndex = i;
        ASSERT_EQ(Plain(selector->mChoices[selector->mIndex].text), action);
        // The action is called directly instead of through a key event, so the window's lock has
        // to be taken here.
        tWindowLock lock(mPage->Mutex());
        mPage->RunAction();
    }
    // Gives "(none)" when the slot cannot be read, which is how the tests recognise a deleted
    // waypoint.
    std::string Name(uint16_t slot) {
        tWaypoint waypoint;
        if (mStore.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0) return "(none)";
        return Plain(waypoint.mName);
    }

    tDataStorageClient mStore;
    tFakeServices mServices;
    tFakeMapLinks mMap;
    tRefPtr<tWindow> mParent;
    tRefPtr<tWaypointInfoPage> mPage;
    std::vector<tRefPtr<tMessage>> mHeld;
};

// Walks through the combinations of item, mode and request that shape the list. A hand-back
// request puts its own label in the first place instead of "Go To", and a request built with 0
// drops "Go To" without a replacement. Of the stored kinds, 0 can be edited, while 1 and 2 cannot.
// Easy mode leaves "Delete" as the one edit and turns "Go To" into "Go Home" for the kind 0
// waypoint.
TEST_F(WaypointInfoPageTest, ActionsFollowTheItemTheModeAndTheRequest) {
    const tPointRequest handBack(tString("Use"), tString(), tRefPtr<tWindow>(), &OnWaypoint,
                                 nullptr);
    struct tCase {
        bool stored;
        int32_t kind;  // stored: the waypoint's kind; map: the item's kind
        bool easy;
        tPointRequest request;
        const char* actions;
    };
    const std::string edits = "Edit Name|Edit Symbol|Edit Position|Edit Altitude|Delete";
    const tCase cases[] = {
        {true, 0, false, tPointRequest(), nullptr},
        {true, 1, false, tPointRequest(), "Go To|Find On Map"},
        {true, 2, false, tPointRequest(), "Find On Map"},
        {true, 0, true, tPointRequest(), "Go Home|Find On Map|Delete"},
        {true, 0, false, tPointRequest(0), nullptr},
        {true, 0, false, handBack, nullptr},
        {true, 1, true, handBack, "Use|Find On Map"},
        {false, 1, false, tPointRequest(), "Go To|Find On Map"},
        {false, 8, true, tPointRequest(), "Go To|Find On Map"},
        {false, 9, false, tPointRequest(0), "Find On Map"},
        {false, 9, false, handBack, "Use|Find On Map"},
    };
    // Rows whose actions are null take these texts in turn, since they are built at run time. The
    // first, fifth and sixth rows use them, so a new null row needs its text inserted at the
    // matching place.
    const std::string expectedNull[] = {"Go To|Find On Map|" + edits, "Find On Map|" + edits,
                                        "Use|Find On Map|" + edits};
    int32_t nullIndex = 0;
    for (const tCase& c : cases) {
        SetEasyMode(c.easy);
        if (c.stored) {
            OpenStored(StoreWaypoint("WPT", c.kind), c.request);
        } else {
            AddMapItem(c.kind, tMapObjectInfo());
            OpenMapItem(c.request);
        }
        const std::string expected = c.actions ? c.actions : expectedNull[nullIndex++];
        EXPECT_EQ(Actions(), expected) << c.stored << " kind " << c.kind << " easy " << c.easy;
        // The page is released before its waypoint is deleted, and the store is empty again for
        // the next row.
        mPage = nullptr;
        mStore.DeleteAllWaypoints();
    }
}

TEST_F(WaypointInfoPageTest, MapItemsOfOtherKindsCloseThePage) {
    // Kinds 1, 8 and 9 are the ones that other tests open successfully. For these four the page
    // posts its own close, 1/2040, while it is being opened.
    for (int32_t kind : {0, 2, 5, 10}) {
        AddMapItem(kind, tMapObjectInfo());
        OpenMapItem();
        EXPECT_NE(mGroupManager->Take().find("close 1/2040"), std::string::npos) << kind;
        mPage = nullptr;
    }
}

TEST_F(WaypointInfoPageTest, StoredWaypointLines) {
    const uint16_t plain = StoreWaypoint("HOME", 0, 1234);
    OpenStored(plain);
    const std::string lines = Lines();
    // rfind with position 0 tests for a prefix: the text must start with the name followed by an
    // empty line.
    EXPECT_EQ(lines.rfind("HOME||", 0), 0u) << lines;
    EXPECT_NE(lines.find("[10003]"), std::string::npos) << lines;
    EXPECT_NE(lines.find("|Altitude: 1234 ft|"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Distance:"), std::string::npos) << lines;

    // kNoAltitude marks an unknown altitude, and the page then leaves the whole line out instead
    // of printing the number.
    OpenStored(StoreWaypoint("NOALT", 0, tWaypointInfoPage::kNoAltitude));
    EXPECT_EQ(Lines().find("Altitude"), std::string::npos) << Lines();

    // A kind 2 waypoint stands for a map place. No map item is registered here, so the page says
    // that its data was not found, and the stored altitude of 500 is not shown either.
    OpenStored(StoreWaypoint("PLACE", 2, 500));
    EXPECT_NE(Lines().find("||(Data not found)||"), std::string::npos) << Lines();
    EXPECT_EQ(Lines().find("Altitude"), std::string::npos) << Lines();

    // Altitudes are stored in feet and converted for display: 1234 ft times 0.3048 is 376.1, shown
    // as 376 m. The page is opened again to build its text with the new units.
    SetUnits({1, 0, 1, 0, 0, 0});
    OpenStored(plain);
    EXPECT_NE(Lines().find("|Altitude: 376 m|"), std::string::npos) << Lines();
}

TEST_F(WaypointInfoPageTest, ElevationOutsideTheIntegerRangeShowsNoLine) {
    struct tCase {
        float elevation;
        const char* line;
    };
    // The fraction is cut off, not rounded: 1234.9 shows as 1234. NaN, the infinity and the two
    // values of size 1e30 do not fit a 32-bit integer, and converting such a float is undefined in
    // C++, so the range has to be checked before the cast. -10000 fits but still gives no line.
    const tCase cases[] = {
        {1234.9f, "Elevation 1234 ft"},
        {-10000.0f, nullptr},
        {std::numeric_limits<float>::quiet_NaN(), nullptr},
        {std::numeric_limits<float>::infinity(), nullptr},
        {1e30f, nullptr},
        {-1e30f, nullptr},
    };
    for (const tCase& c : cases) {
        tMapObjectInfo info;
        info.name = tString("Peak");
        info.elevation = c.elevation;
        AddMapItem(1, info);
        OpenMapItem();
        const std::string lines = Lines();
        if (c.line)
            EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
        else
            EXPECT_EQ(lines.find("Elevation"), std::string::npos) << c.elevation << " " << lines;
        mPage = nullptr;
    }
}

TEST_F(WaypointInfoPageTest, PlaceAndAddressLines) {
    struct tCase {
        const char* city;
        const char* county;
        const char* state;
        const char* country;
        const char* postal;
        const char* place;
        const char* address;
    };
    // The county stands in for a missing city in the first row, but the city wins in the second.
    // USA is left out of the place line and kept in the address, while France appears in both. In
    // the fourth row the county is dropped and the country is left alone. With every field but the
    // street empty, the place line is empty and the address still ends in its line break.
    const tCase cases[] = {
        {"", "Kent", "WA", "USA", "98000", "Kent County, WA 98000",
         "1 Main St|Kent County, WA, USA 98000"},
        {"Seattle", "King", "WA", "USA", "", "Seattle, WA", "1 Main St|Seattle, WA, USA"},
        {"Paris", "", "IDF", "France", "75001", "Paris, IDF, France 75001",
         "1 Main St|Paris, IDF, France 75001"},
        {"", "Kent", "", "France", "", "France", "1 Main St|France"},
        {"", "", "", "", "", "", "1 Main St|"},
    };
    for (const tCase& c : cases) {
        tMapObjectInfo info;
        info.street = tString("1 Main St");
        info.city = tString(c.city);
        info.county = tString(c.county);
        info.state = tString(c.state);
        info.country = tString(c.country);
        info.postalCode = tString(c.postal);
        EXPECT_EQ(Plain(tWaypointInfoPage::FormatPlaceLine(info)), c.place);
        std::string address = Plain(tWaypointInfoPage::FormatAddressLine(info));
        // The address is one string with line breaks inside; they become "|" so that the table can
        // show them.
        std::replace(address.begin(), address.end(), '\n', '|');
        EXPECT_EQ(address, c.address);
    }
    // A city that is the item's own name is left out of the place line.
    tMapObjectInfo town;
    town.name = tString("Kent");
    town.city = tString("Kent");
    town.state = tString("WA");
    EXPECT_EQ(Plain(tWaypointInfoPage::FormatPlaceLine(town)), "WA");
}

TEST_F(WaypointInfoPageTest, MapObjectLinesByKind) {
    tMapObjectInfo info;
    // Every line break character turns into one space, so the pair "\r\n" leaves two spaces
    // between the words in the expected text.
    info.name = tString("Joe's\r\nDiner");
    info.secondLabel = tString("Open late");
    info.street = tString("1 Main St");
    info.city = tString("Paris");
    info.country = tString("France");
    info.phone = tString("555-0100");
    info.category = tString("Food");
    info.subcategory = tString("Diner");
    AddMapItem(1, info);
    OpenMapItem();
    std::string lines = Lines();
    EXPECT_EQ(lines.rfind("Joe's  Diner|(Open late)|1 Main St|Paris, France|555-0100||", 0), 0u)
        << lines;
    // "|Food|Diner" has 11 characters, so this compares the very end of the text: category and
    // subcategory come last.
    EXPECT_EQ(lines.substr(lines.size() - 11), "|Food|Diner") << lines;
    mPage = nullptr;

    // A point item shows no name; the address comes after the distance and bearing.
    AddMapItem(9, info);
    OpenMapItem();
    lines = Lines();
    EXPECT_EQ(lines.find("Joe's"), std::string::npos) << lines;
    EXPECT_NE(lines.find("||1 Main St|Paris, France||Food|Diner"), std::string::npos) << lines;
}

TEST_F(WaypointInfoPageTest, DistanceAndBearingWithTrueAndMagneticReference) {
    // One degree of latitude due north: 60 nautical miles, bearing 0.
    const uint16_t slot = StoreWaypoint("N", 0, 0, tMercatorPoint(tPosition(1.0 * M_PI / 180, 0)));
    OpenStored(slot);
    // Compares just the leading digits and the unit, so the test does not depend on how many
    // decimals are shown.
    EXPECT_EQ(Plain(mPage->DistanceText()).substr(0, 2), "60") << Plain(mPage->DistanceText());
    EXPECT_EQ(Plain(mPage->DistanceText()).substr(Plain(mPage->DistanceText()).size() - 3), " nm");
    const std::string bearing = Plain(mPage->BearingText());
    EXPECT_EQ(bearing.substr(bearing.size() - 5), " true") << bearing;
    // The direction is due north, where a tiny deviation can give either 0 or 360 after rounding;
    // both are right.
    EXPECT_TRUE(bearing.rfind("0", 0) == 0 || bearing.rfind("360", 0) == 0) << bearing;

    // Two settings change at once: the distance goes from " nm" to " mi" and the bearing from "
    // true" to " mag".
    SetUnits({0, 0, 0, 0, 1, 0});
    OpenStored(slot);
    const std::string magnetic = Plain(mPage->BearingText());
    EXPECT_EQ(magnetic.substr(magnetic.size() - 4), " mag") << magnetic;
    EXPECT_EQ(Plain(mPage->DistanceText()).substr(Plain(mPage->DistanceText()).size() - 3), " mi");
}

TEST_F(WaypointInfoPageTest, HandingBackAMapObjectStoresItAsAMapPlace) {
    tMapObjectInfo info;
    info.name = tString("Cafe\nBleu");
    info.northing = 4000;
    info.easting = 5000;
    AddMapItem(9, info);
    const tPointRequest request(tString("Use"), tString(), tRefPtr<tWindow>(), &OnWaypoint,
                                &OnPosition);
    OpenMapItem(request);
    // Drops the commands from opening, so that the last check sees just the close that "Use"
    // posts.
    mGroupManager->Take();
    Run("Use");
    // Both callbacks run, the waypoint one first. The page has to create the record before that,
    // because the callback hands over a slot number.
    ASSERT_EQ(gHandBack.calls.size(), 2u);
    uint16_t count = 0;
    mStore.GetWaypointCount(&count);
    ASSERT_EQ(count, 1u);
    uint16_t slot = 0;
    // The count was just checked to be 1, so the waypoint at place 0 is the one the page made.
    mStore.GetWaypointIndexAt(0, &slot);
    tWaypoint made;
    mStore.ReadWaypoint(static_cast<int16_t>(slot), &made);
    EXPECT_EQ(Plain(made.mName), "Cafe Bleu");
    // The item is stored as a map place, kind 2, with a fixed symbol. Its altitude is -10000, the
    // number for which the elevation test expects no line.
    EXPECT_EQ(made.mKind, 2);
    EXPECT_EQ(made.mSymbol, 10042);
    EXPECT_EQ(made.mAltitude, -10000);
    EXPECT_EQ(made.mPosition, tMercatorPoint(4000, 5000));
    EXPECT_EQ(gHandBack.calls[0], "waypoint " + std::to_string(slot));
    EXPECT_EQ(gHandBack.calls[1], "position 4000,5000 Cafe Bleu");
    EXPECT_EQ(mGroupManager->Take(), "close 1/2040");
}

TEST_F(WaypointInfoPageTest, AFullStoreShowsTheErrorAndCallsNothing) {
    uint16_t maximum = 0;
    tDataStorageClient::GetMaxWaypoints(&maximum);
    // Uses up every waypoint slot, so the create that "Use" needs must be refused. Repeating the
    // name "X" is no obstacle, as StoreWaypoint checks each create.
    for (uint16_t i = 0; i < maximum; ++i) StoreWaypoint("X", 0);
    AddMapItem(9, tMapObjectInfo());
    const tPointRequest request(tString("Use"), tString(), tRefPtr<tWindow>(), &OnWaypoint,
                                &OnPosition);
    OpenMapItem(request);
    mGroupManager->Take();
    Run("Use");
    EXPECT_TRUE(gHandBack.calls.empty());
    const std::string commands = mGroupManager->Take();
    // The page closes itself first and then pushes the error window. The window's number is left
    // open, so the check ends at "push ".
    EXPECT_EQ(commands.rfind("close 1/2040, push ", 0), 0u) << commands;
}

TEST_F(WaypointInfoPageTest, AMapPlaceInAFullStoreShowsTheOutOfSpaceBox) {
    AddMapItem(9, tMapObjectInfo());
    const tPointRequest request(tString("Use"), tString(), tRefPtr<tWindow>(), &OnWaypoint,
                                &OnPosition);
    OpenMapItem(request);
    mGroupManager->Take();
    {
        // Held just around the action, so that the store has room again for the checks below. No
        // waypoint exists here, which makes this a shortage of storage and not of waypoint slots
        // as in the test above.
        const tFullUserData full;
        Run("Use");
    }
    EXPECT_TRUE(gHandBack.calls.empty());
    tRefPtr<tMessageBox> box;
    for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
         message = mGroupManager->Next()) {
        // The message is kept because its registration holds the box's handle; letting go of it
        // could end the box before its text is read.
        mHeld.push_back(message);
        if (message->mId != kGmPushWindow) continue;
        // The id was checked just above, which is what makes this cast valid. Whether the pushed
        // window is a message box is then settled by the dynamic_cast.
        const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
        if (auto* pushed =
                dynamic_cast<tMessageBox*>(WindowOfHandle(push.mRegistration.mHandle).Get()))
            box = tRefPtr<tMessageBox>(pushed);
    }
    ASSERT_TRUE(box);
    box->HandleEvent(kEventOpen);
    std::string text = Plain(box->Layout().text);
    // The layout breaks the text into lines to fit the box. Turning the breaks into spaces keeps
    // the comparison independent of where they fall.
    std::replace(text.begin(), text.end(), '\n', ' ');
    EXPECT_EQ(Plain(box->mTitle) + ": " + text,
              "Error: Out of data storage space. Delete waypoints, routes, icons, or trails to "
              "free storage.");
    uint16_t count = 0;
    mStore.GetWaypointCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(WaypointInfoPageTest, GoToClosesThePageOrTheChain) {
    const tRefPtr<tWindow> grandparent = mParent;
    // Puts a second window, 2038, between the page and 2037, so that closing the chain has more
    // than one parent to go through.
    mParent = MakeRef<tWindow>(grandparent, tWindowKey{kCategoryPage, 2038},
                               tWindowRect{0, 0, 180, 240}, 0);
    mGroupManager->Take();
    const uint16_t slot = StoreWaypoint("GOAL", 0);
    OpenStored(slot);
    Run("Go To");
    EXPECT_EQ(mGroupManager->Take(), "close 1/2040");

    AddMapItem(9, tMapObjectInfo());
    // The last argument asks for the whole chain to be closed. The closes are expected from the
    // inside out: the page, its parent, then the grandparent. Without it, as above, just the page
    // goes.
    OpenMapItem(tPointRequest(), 1);
    mGroupManager->Take();
    Run("Go To");
    EXPECT_EQ(mGroupManager->Take(), "close 1/2040, close 1/2038, close 1/2037");
    EXPECT_NE(mLinks.Take().find("close menus"), std::string::npos);
}

TEST_F(WaypointInfoPageTest, FindOnMapCentresTheCursorAndMarksTheItem) {
    tProductFlags flags;
    SetProductFlags(&flags);
    // Starts wider than the page accepts: 8000 is brought down to 2000, whereas the 500 set
    // further down is already smaller and stays.
    mServices.state.range = 8000.0;
    mServices.state.mode = 0;
    const uint16_t slot = StoreWaypoint("MARK", 0, 0, tMercatorPoint(1200, 3400));
    OpenStored(slot);
    Run("Find On Map");
    EXPECT_EQ(mServices.state.range, 2000.0);
    EXPECT_EQ(mServices.state.mode, 6);
    EXPECT_TRUE(mServices.state.cursorShown);
    EXPECT_EQ(mServices.state.centre, tMercatorPoint(1200, 3400));
    EXPECT_EQ(mServices.state.cursorPosition, tMercatorPoint(1200, 3400));
    // The state is loaded before it is saved, so the page changes an existing view and does not
    // write one from scratch.
    EXPECT_EQ(Join(mServices.notes), "load 0, save 0");
    EXPECT_EQ(mGroupManager->Take(), "select 1/0, key input all 0");
    // A stored waypoint is passed as a shown number and the marked items are cleared. For the map
    // item below it is the other way round, so an earlier mark of the other sort does not linger.
    EXPECT_EQ(Join(mMap.notes), "shown " + std::to_string(slot) + ", marked");

    // A smaller range stays.
    mServices.state.range = 500.0;
    mMap.notes.clear();
    tMapObjectInfo info;
    info.northing = 10;
    info.easting = 20;
    AddMapItem(8, info);
    OpenMapItem();
    mGroupManager->Take();
    // With sensors the map screen is in mode 2.
    flags.hasSensors = true;
    SetProductFlags(&flags);
    Run("Find On Map");
    EXPECT_EQ(mGroupManager->Take(), "select 2/0, key input all 0");
    EXPECT_EQ(mServices.state.range, 500.0);
    EXPECT_EQ(mServices.state.centre, tMercatorPoint(10, 20));
    EXPECT_EQ(Join(mMap.notes), "marked 77, shown");
}

TEST_F(WaypointInfoPageTest, DeleteRemovesEveryRoutePointLaterFirstAndRenumbers) {
    const uint16_t target = StoreWaypoint("GONE", 0);
    const uint16_t first = StoreWaypoint("(1)", 1);
    const uint16_t other = StoreWaypoint("(3)", 1);
    uint16_t route = 0;
    ASSERT_EQ(mStore.CreateRoute(tString("R"), &route), 0);
    const int16_t r = static_cast<int16_t>(route);
    int16_t position = 0;
    // Builds the route first, target, other, target, so the waypoint to delete sits at positions 1
    // and 3. Taking out position 1 first would move the other one to 2, which is why the removal
    // has to work from the back.
    for (uint16_t point : {first, target, other, target})
        ASSERT_EQ(mStore.InsertRouteWaypoint(r, position++, static_cast<int16_t>(point)), 0);
    uint16_t count = 0;
    mStore.GetRouteWaypointCount(r, &count);
    ASSERT_EQ(count, 4u);
    OpenStored(target);
    // Choosing the action just asks the question; the deletion hangs on the answer given below.
    // Answer 2 leaves everything as it is, and answer 1 goes ahead.
    Run("Delete");
    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnMessageBoxAnswer(2);
    }
    EXPECT_EQ(Name(target), "GONE");
    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnMessageBoxAnswer(1);
    }
    EXPECT_EQ(Name(target), "(none)");
    mStore.GetRouteWaypointCount(r, &count);
    ASSERT_EQ(count, 2u);
    uint16_t points[2] = {};
    mStore.GetRouteWaypoint(r, 0, &points[0]);
    mStore.GetRouteWaypoint(r, 1, &points[1]);
    EXPECT_EQ(points[0], first);
    EXPECT_EQ(points[1], other);
    EXPECT_EQ(Name(first), "(1)");
    // The kind 1 points carry their place in the route as their name. After both targets are gone
    // this one is second, so "(3)" becomes "(2)", while "(1)" keeps its name.
    EXPECT_EQ(Name(other), "(2)");
}

TEST_F(WaypointInfoPageTest, RemovingARecentDestinationKeepsTheWaypoint) {
    const uint16_t slot = StoreWaypoint("CAFE", 0, 0, tMercatorPoint(70, 80));
    tRecentFindList list;
    list.Add(tMercatorPoint(1, 2), tString("OTHER"));
    // Has the same position and name as the stored waypoint, so this is the entry that goes; the
    // other one makes sure that the list is not simply emptied.
    list.Add(tMercatorPoint(70, 80), tString("CAFE"));
    tDataSearchClient search;
    search.SaveRecentFinds(list);
    // Opened as a recent destination, the page applies "Delete" to the list of recent finds, and
    // the waypoint record stays in its slot.
    OpenStored(slot, tPointRequest(), 1);
    Run("Delete");
    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnMessageBoxAnswer(1);
    }
    tRecentFindList after;
    search.LoadRecentFinds(&after);
    EXPECT_EQ(after.Count(), 1);
    EXPECT_EQ(Name(slot), "CAFE");
}

TEST_F(WaypointInfoPageTest, NavigationUpdatesRefreshEveryFiveSecondsOnBattery) {
    const uint16_t slot = StoreWaypoint("N", 0, 0, tMercatorPoint(tPosition(1.0 * M_PI / 180, 0)));
    OpenStored(slot);
    const std::string atOpen = Plain(mPage->DistanceText());
    SetPresent(tPosition(0.5 * M_PI / 180, 0.0));
    struct tStep {
        uint32_t advanceMs;
        bool externalPower;
        bool refreshed;
    };
    // On battery more than 5000 ms must have passed since the last refresh: 1000 + 4000 is exactly
    // 5000 and does nothing, and one more millisecond triggers it. On external power 10 ms is
    // enough. Back on battery, the same 10 ms is too short again.
    const tStep steps[] = {
        {1000, false, false}, {4000, false, false}, {1, false, true},
        {10, true, true},     {10, true, true},     {10, false, false},
    };
    std::string before = atOpen;
    for (const tStep& step : steps) {
        mServices.tick += step.advanceMs;
        mServices.externalPower = step.externalPower;
        // Each refresh sees the unit moved on.
        SetPresent(tPosition((0.5 + mServices.tick % 97 / 1000.0) * M_PI / 180, 0.0));
        // Delivers the navigation update directly to the page, on this thread, so the text can be
        // compared right after the call.
        mPage->DeliverEvent(8);
        const std::string now = Plain(mPage->DistanceText());
        EXPECT_EQ(now != before, step.refreshed) << step.advanceMs << " " << now;
        before = now;
    }
}

TEST_F(WaypointInfoPageTest, EditsApplyToWhatTheSlotHoldsNow) {
    const uint16_t slot = StoreWaypoint("OLD", 0, 50, tMercatorPoint(11, 22));
    OpenStored(slot);
    // Deleted meanwhile: nothing comes back.
    mStore.DeleteWaypoint(static_cast<int16_t>(slot));
    {
        // One lock covers all four edits, as these methods are called directly and expect the
        // window to be locked. Each must notice that the slot is empty and write nothing.
        tWindowLock lock(mPage->Mutex());
        mPage->ApplyName(tString("RENAMED"));
        mPage->ApplyAltitude(99);
        mPage->ApplyPosition(tMercatorPoint(5, 5));
        mPage->ApplySymbol(10007);
    }
    EXPECT_EQ(Name(slot), "(none)");

    // Another waypoint created in the slot meanwhile gets the edit, and keeps the rest.
    const uint16_t again = StoreWaypoint("NEW", 0, 70, tMercatorPoint(33, 44));
    // The rest of the test relies on the store giving out the freed slot again; otherwise the page
    // would still point at an empty one.
    ASSERT_EQ(again, slot);
    {
        tWindowLock lock(mPage->Mutex());
        mPage->ApplyName(tString("RENAMED"));
    }
    tWaypoint now;
    ASSERT_EQ(mStore.ReadWaypoint(static_cast<int16_t>(slot), &now), 0);
    EXPECT_EQ(Plain(now.mName), "RENAMED");
    // 70 and (33, 44) belong to the new waypoint, while the page was opened on 50 and (11, 22).
    // The edit therefore has to read the slot again and change one field, not write back the copy
    // from opening.
    EXPECT_EQ(now.mAltitude, 70);
    EXPECT_EQ(now.mPosition, tMercatorPoint(33, 44));

    SetUnits({1, 0, 1, 0, 0, 0});
    OpenStored(slot);
    {
        tWindowLock lock(mPage->Mutex());
        mPage->ApplyAltitude(100);
        mPage->ApplySymbol(10009);
    }
    ASSERT_EQ(mStore.ReadWaypoint(static_cast<int16_t>(slot), &now), 0);
    // The altitude was entered in metres and is stored in feet: 100 / 0.3048 is 328.08, kept as
    // 328.
    EXPECT_EQ(now.mAltitude, 328);
    EXPECT_EQ(now.mSymbol, 10009);
}

TEST_F(WaypointInfoPageTest, EditActionsOpenTheirDialogs) {
    OpenStored(StoreWaypoint("EDIT", 0));
    // Each edit is recognised by the number of the window it pushes. The question box for "Delete"
    // is matched by its category alone.
    const std::pair<const char*, const char*> cases[] = {
        {"Edit Name", "push 1/2051"},
        {"Edit Symbol", "push 1/2016"},
        {"Edit Position", "push 1/2050"},
        {"Edit Altitude", "push 1/2056"},
        {"Delete", "push 1/"},
    };
    // None of these actions closes the page, so one page serves all rows. Take empties the mailbox
    // after each, which lets the next row's push stand at the front.
    for (const auto& [action, push] : cases) {
        Run(action);
        EXPECT_EQ(mGroupManager->Take().rfind(push, 0), 0u) << action;
    }
}

TEST_F(WaypointInfoPageTest, ExitClosesAndTheArrowsScrollOrBeep) {
    OpenStored(StoreWaypoint("SHORT", 0));
    // At the top: one beep per press, however long the key is held.
    for (int32_t press = 0; press < 2; ++press) {
        mPage->HandleEvent(kEventUp);
        mPage->HandleEvent(kEventUp);
        // The event after kEventUp is the release of the key. It ends the press, so the next round
        // beeps again; the second kEventUp above is the repeat of a held key and adds no beep.
        mPage->HandleEvent(kEventUp + 1);
        EXPECT_EQ(mGroupManager->Take(), "beep");
    }
    mPage->HandleEvent(kEventExit);
    mPage->HandleEvent(kEventExit + 1);
    EXPECT_EQ(mGroupManager->Take(), "close 1/2040");
}

}  // namespace

// The highway exit page and the exit services page: titles and lines, the services list, the
// UP and DOWN walk, the first action (a requester's, or "Go To"), "Find On Map", and the
// services page's two forms.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/controls/ColumnList.h"
#include "graphics/controls/SelectorControl.h"
#include "graphics/controls/TextView.h"
#include "pages/exits/ExitPages.h"
#include "pages/exits/ExitPagesTestSupport.h"
#include "pages/exits/ExitServicesPage.h"
#include "pages/exits/HighwayExitPage.h"
#include "storage/userdata/Waypoint.h"
#include "storage/userdata/WaypointStore.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/PageRegistry.h"

using namespace exittest;

namespace {

// The item number put into the exit information; "Find On Map" has to mark this item, recorded as
// "marked 58".
constexpr int32_t kExitItem = 58;

// What a requester gets back. The callbacks are plain functions, so the record is global and is
// reset in SetUp and TearDown.
struct tHandBack {
    std::vector<std::string> calls;
} gHandBack;

// The text before the slot is nine characters long, and a test cuts it off with substr(9) to get
// the number back.
void OnWaypoint(tRefPtr<tWindow>, uint16_t slot) {
    gHandBack.calls.push_back("waypoint " + std::to_string(slot));
}

void OnPosition(tRefPtr<tWindow>, tMercatorPoint position, tString name) {
    gHandBack.calls.push_back("position " + std::to_string(position.mY) + "," +
                              std::to_string(position.mX) + " " + Plain(name));
}

// The kind holds a compass letter, with 0x80 added for the form that gives the direction of
// travel; without it the letter tells on which side of the highway the place lies.
tExitResult Service(const char* name, uint8_t kind, const char* text,
                    std::vector<const char*> amenities) {
    tExitResult service;
    service.mName = tString(name);
    service.mKind = kind;
    service.mDescription = tString(text);
    service.mTextCount = static_cast<int32_t>(amenities.size());
    // At least one element is made even without amenities; mTextCount is 0 then, and the page
    // shows "None".
    service.mTexts = tRefArray<tString>::Make(amenities.empty() ? 1 : amenities.size());
    for (size_t i = 0; i < amenities.size(); ++i) service.mTexts[i] = tString(amenities[i]);
    return service;
}

// Road, item and position are fixed, so that tests can compare against "Oak Rd", 58 and 5000,6000.
// As with amenities, the array of services has at least one element and the count is what is
// valid.
tObjectInfoResult Information(const char* label, const char* mile,
                              std::vector<tExitResult> services = {}) {
    tObjectInfoResult information;
    information.mFirstText = tString(label);
    information.mSecondText = tString("Oak Rd");
    information.mThirdText = tString(mile);
    information.mItem = MakeNumberedHandle(kExitItem);
    information.mPosition = tMercatorPoint(5000, 6000);
    information.mServiceCount = static_cast<int32_t>(services.size());
    information.mServices = tRefArray<tExitResult>::Make(services.empty() ? 1 : services.size());
    for (size_t i = 0; i < services.size(); ++i) information.mServices[i] = services[i];
    return information;
}

// Tests build the exit information themselves and pass it to the page, so no search or broker
// answer is needed. Actions are then chosen by key events or through OnFieldEnter, and results are
// read from the window commands, the controls and gHandBack.
class HighwayExitPageTest : public tExitPagesTest {
protected:
    void SetUp() override {
        tExitPagesTest::SetUp();
        gHandBack = {};
    }
    void TearDown() override {
        mPage = nullptr;
        gHandBack = {};
        tExitPagesTest::TearDown();
    }
    // With closeParent 1 the page also closes its parent once the first action is done, as when it
    // was opened from Find Exit. The commands of opening are dropped.
    void OpenPage(const tObjectInfoResult& information, const tStreetName& highway,
                  const tPointRequest& request = tPointRequest(), uint8_t closeParent = 0) {
        mPage = MakeRef<tHighwayExitPage>(mParent, tExitKey{1, 2, 3}, information, highway,
                                          request, closeParent);
        Open(*mPage);
        Commands();
    }
    // Reads the rows as displayed, so a page without services gives the single row "None".
    std::vector<std::string> Services() {
        std::vector<std::string> rows;
        auto* list = dynamic_cast<tColumnList*>(mPage->ControlAt(tHighwayExitPage::kServices));
        for (const tTextCell& cell : list->mColumns.at(0).textCells)
            rows.push_back(Plain(cell.text));
        return rows;
    }
    // Joins the items with "|". An empty last item still leaves its separator, as in "Exit
    // area|I-44 Exit 12B|", so a blank line can be told from a missing one.
    static std::string Lines(tWindow& page, int16_t slot) {
        auto* view = dynamic_cast<tTextView*>(page.ControlAt(slot));
        std::string text;
        for (const tTextViewItem& item : view->mItems)
            text += (text.empty() ? "" : "|") + Plain(item.text);
        return text;
    }
    // Sets the choice directly and enters the field without a key event. HandleEvent is bypassed,
    // so the window lock is taken here.
    void Choose(int16_t choice) {
        auto* selector = dynamic_cast<tSelectorControl*>(mPage->ControlAt(0));
        selector->mIndex = choice;
        tWindowLock lock(mPage->Mutex());
        mPage->OnFieldEnter(tHighwayExitPage::kActions);
    }

    tRefPtr<tHighwayExitPage> mPage;
};

TEST_F(HighwayExitPageTest, TitlesAndTheMileLine) {
    struct tCase {
        tStreetName highway;
        const char* label;
        const char* title;
        const char* lines;
    };
    // With a label the title names the exit and the mile gets its own line; without one the mile
    // moves into the title and the line is left out. A name with nothing before the bracket is not
    // shortened, and prefix 10 turns the bare "66" into "US 66".
    const tCase cases[] = {
        {Highway("44 (Interstate)"), "12B", "I-44 Exit 12B", "Oak Rd|Mile 305"},
        {Highway("12 (State Highway)"), "", "SH 12 Mile 305", "Oak Rd"},
        {Highway(" (Interstate)"), "1", " (Interstate) Exit 1", "Oak Rd|Mile 305"},
        {Highway("66", 10), "7", "US 66 Exit 7", "Oak Rd|Mile 305"},
    };
    for (const tCase& c : cases) {
        OpenPage(Information(c.label, "305"), c.highway);
        EXPECT_EQ(Plain(mPage->mTitle), c.title);
        EXPECT_EQ(Lines(*mPage, tHighwayExitPage::kText), c.lines) << c.title;
    }
}

TEST_F(HighwayExitPageTest, TheFirstActionIsTheRequestersOrGoTo) {
    OpenPage(Information("1", "300"), Highway("5"));
    auto* selector = dynamic_cast<tSelectorControl*>(mPage->ControlAt(0));
    ASSERT_EQ(selector->mChoices.size(), 2u);
    EXPECT_EQ(Plain(selector->mChoices[0].text), "Go To");
    EXPECT_EQ(Plain(selector->mChoices[1].text), "Find On Map");
    // The page opens with the action list focused and already in selection mode, so ENTER works
    // without a move.
    EXPECT_EQ(mPage->mFocus, tHighwayExitPage::kActions);
    EXPECT_EQ(mPage->mEditing, 1);

    // The request's text "Use" takes the place of "Go To" as the first choice.
    OpenPage(Information("1", "300"), Highway("5"),
             tPointRequest(tString("Use"), tString(), tRefPtr<tWindow>(), &OnWaypoint, nullptr));
    // Opening replaced mPage, so the earlier selector belongs to the old page and has to be
    // fetched again.
    selector = dynamic_cast<tSelectorControl*>(mPage->ControlAt(0));
    EXPECT_EQ(Plain(selector->mChoices[0].text), "Use");
}

TEST_F(HighwayExitPageTest, NoServicesShowNoneAndBeepWhenChosen) {
    OpenPage(Information("1", "300"), Highway("5"));
    EXPECT_EQ(Services(), std::vector<std::string>{"None"});
    {
        // The braces end the lock before Commands() runs.
        tWindowLock lock(mPage->Mutex());
        mPage->OnFieldEnter(tHighwayExitPage::kServices);
    }
    const std::string commands = Commands();
    EXPECT_NE(commands.find("beep"), std::string::npos) << commands;
    // "None" fills an otherwise empty list and stands for no service, so entering it must not open
    // a page.
    EXPECT_EQ(commands.find("push"), std::string::npos) << commands;
}

TEST_F(HighwayExitPageTest, AServiceOpensTheServicesPage) {
    // The two services differ in form, kind and description, so opening the wrong row would give
    // another title and other lines.
    OpenPage(Information("1", "300", {Service("Food", 0x80 | 'N', "Food", {"Diner"}),
                                      Service("Gas", 'E', "", {})}),
             Highway("5"));
    EXPECT_EQ(Services(), (std::vector<std::string>{"Food", "Gas"}));
    auto* list = dynamic_cast<tColumnList*>(mPage->ControlAt(tHighwayExitPage::kServices));
    // Selects "Gas", the second row, whose description and amenities are both empty.
    list->mSelection = 1;
    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnFieldEnter(tHighwayExitPage::kServices);
    }
    auto* services = Pushed<tExitServicesPage>(tExitServicesPage::kKey);
    ASSERT_NE(services, nullptr);
    Open(*services);
    // An empty description falls back to the title "Service".
    EXPECT_EQ(Plain(services->mTitle), "Service");
    // Kind 'E' without 0x80 gives the side of the highway: place name, "East of 5", then the exit
    // label.
    EXPECT_EQ(Lines(*services, tExitServicesPage::kPlace), "Gas|East of 5|Exit 1");
    EXPECT_EQ(Lines(*services, tExitServicesPage::kAmenities), "None");
}

TEST_F(HighwayExitPageTest, UpAndDownWalkThroughTheThreeControls) {
    // Two services are needed so that the second DOWN can move inside the list before UP has to
    // leave it.
    OpenPage(Information("1", "300", {Service("Food", 'N', "Food", {}),
                                      Service("Gas", 'N', "Gas", {})}),
             Highway("5"));
    struct tStep {
        int32_t key;
        int16_t focus;
    };
    // The steps build on each other and must stay in this order. The focus changes just when the
    // control has no further row or line in the direction of the key.
    const tStep steps[] = {
        {kEventDown, tHighwayExitPage::kServices},  // selector to the list
        {kEventDown, tHighwayExitPage::kServices},  // the list's second row
        {kEventUp, tHighwayExitPage::kServices},    // back to row 0
        {kEventUp, tHighwayExitPage::kActions},     // row 0: to the selector
        {kEventUp, tHighwayExitPage::kText},        // to the text
        {kEventDown, tHighwayExitPage::kActions},   // the text at its end: to the selector
    };
    for (const tStep& step : steps) {
        Key(*mPage, step.key);
        EXPECT_EQ(mPage->mFocus, step.focus) << step.key;
        // Exactly one control is in its selection or scroll mode, the description too.
        EXPECT_EQ(mPage->mEditing, 1) << step.key;
        auto* view = dynamic_cast<tTextView*>(mPage->ControlAt(tHighwayExitPage::kText));
        // The text view keeps an editing flag of its own; it must be set while the view has the
        // focus and clear otherwise, or arrow keys would scroll a view that is not in use.
        EXPECT_EQ(view->mEditing, step.focus == tHighwayExitPage::kText) << step.key;
    }
    // Checks the whole walk at once: leaving a control at its edge must not sound like a refused
    // key.
    EXPECT_EQ(Commands().find("beep"), std::string::npos);
}

TEST_F(HighwayExitPageTest, TheViewsHaveNoScrollBarAndTheListsNoFocusFrame) {
    // One service with one amenity, so that both pages can be opened with something in their
    // lists.
    OpenPage(Information("1", "300", {Service("Gas", 'E', "", {"Diesel"})}), Highway("5"));
    auto* view = dynamic_cast<tTextView*>(mPage->ControlAt(tHighwayExitPage::kText));
    EXPECT_FALSE(view->mVScrollAllowed);
    EXPECT_TRUE(view->mVBar.mHidden);
    auto* list = dynamic_cast<tColumnList*>(mPage->ControlAt(tHighwayExitPage::kServices));
    EXPECT_FALSE(list->mHighlightCaption);

    {
        tWindowLock lock(mPage->Mutex());
        mPage->OnFieldEnter(tHighwayExitPage::kServices);
    }
    auto* services = Pushed<tExitServicesPage>(tExitServicesPage::kKey);
    ASSERT_NE(services, nullptr);
    Open(*services);
    auto* place = dynamic_cast<tTextView*>(services->ControlAt(tExitServicesPage::kPlace));
    auto* amenities = dynamic_cast<tTextView*>(services->ControlAt(tExitServicesPage::kAmenities));
    EXPECT_FALSE(place->mVScrollAllowed);
    EXPECT_FALSE(amenities->mVScrollAllowed);
    EXPECT_FALSE(amenities->mHighlightCaption);
    // The amenities view takes its scroll mode at opening, without a beep.
    EXPECT_EQ(services->mFocus, tExitServicesPage::kAmenities);
    EXPECT_EQ(services->mEditing, 1);
    EXPECT_TRUE(amenities->mEditing);
    // Pushed already emptied the queue, so this covers the commands sent while the services page
    // opened.
    EXPECT_EQ(Commands().find("beep"), std::string::npos);
}

TEST_F(HighwayExitPageTest, TheExitGoesToTheRequesterAsAPlaceWaypoint) {
    // Both callbacks are set, so the exit has to be handed back in both forms: as a stored
    // waypoint and as a position with a name.
    const tPointRequest request(tString("Use"), tString(), tRefPtr<tWindow>(), &OnWaypoint,
                                &OnPosition);
    OpenPage(Information("12B", "300"), Highway("44 (Interstate)"), request, 1);
    Choose(tHighwayExitPage::kFirstChoice);
    const std::string commands = Commands();
    EXPECT_NE(commands.find("close 1/2053"), std::string::npos) << commands;
    // The last argument of OpenPage was 1, so the parent 1/2055 closes together with the page
    // 1/2053.
    EXPECT_NE(commands.find("close 1/2055"), std::string::npos) << commands;
    ASSERT_EQ(gHandBack.calls.size(), 2u);
    // Skips the nine characters of "waypoint " and reads the slot, which is then used to look up
    // what was really stored.
    const uint16_t slot = static_cast<uint16_t>(std::stoi(gHandBack.calls[0].substr(9)));
    tWaypoint stored;
    ASSERT_EQ(mStore.ReadWaypoint(static_cast<int16_t>(slot), &stored), 0);
    // The waypoint is named after the page title, so the highway is stored in its short form.
    EXPECT_EQ(Plain(stored.mName), "I-44 Exit 12B");
    EXPECT_EQ(stored.mKind, 2);
    EXPECT_EQ(stored.mSymbol, 10042);
    EXPECT_EQ(stored.mAltitude, 0);
    EXPECT_EQ(stored.mPosition, tMercatorPoint(5000, 6000));
    // The position comes second, after the waypoint, with the same name.
    EXPECT_EQ(gHandBack.calls[1], "position 5000,6000 I-44 Exit 12B");
}

TEST_F(HighwayExitPageTest, AFullWaypointListShowsTheLimitBoxAndHandsNothingBack) {
    // Fills the list to its limit with different names, W0, W1 and so on. Each creation must
    // return 0, so the failure tested below comes from the page's own attempt.
    for (int32_t i = 0; i < tWaypointStore::kMaxWaypoints; ++i) {
        tWaypoint waypoint;
        waypoint.mName = tString(("W" + std::to_string(i)).c_str());
        uint16_t slot = 0;
        ASSERT_EQ(mStore.CreateWaypoint(waypoint, &slot), 0) << i;
    }
    const tPointRequest request(tString("Use"), tString(), tRefPtr<tWindow>(), &OnWaypoint,
                                &OnPosition);
    OpenPage(Information("12B", "300"), Highway("44 (Interstate)"), request, 0);
    Choose(tHighwayExitPage::kFirstChoice);
    auto* box = Pushed<tMessageBox>(tMessageBox::kKey);
    ASSERT_NE(box, nullptr);
    box->HandleEvent(kEventOpen);
    EXPECT_EQ(Plain(box->mTitle), "Error");
    std::string text = Plain(box->Layout().text);
    // The box breaks its text into lines to fit. Turning the breaks into spaces lets the
    // comparison ignore where they fall.
    std::replace(text.begin(), text.end(), '\n', ' ');
    EXPECT_EQ(text,
              "No more waypoints are allowed. You must delete an existing waypoint before "
              "another can be added.");
    // Neither callback may run: without a stored waypoint there is no slot to give, and the
    // position is held back too.
    EXPECT_TRUE(gHandBack.calls.empty());
}

TEST_F(HighwayExitPageTest, GoToClosesTheChainOnlyWhenOpenedFromFindExit) {
    // Without a request the first choice is "Go To". The two halves differ just in the last
    // argument, so the extra close of 1/2055 can come from nothing else.
    OpenPage(Information("1", "300"), Highway("5"), tPointRequest(), 0);
    Choose(tHighwayExitPage::kFirstChoice);
    std::string commands = Commands();
    EXPECT_NE(commands.find("close 1/2053"), std::string::npos) << commands;
    EXPECT_EQ(commands.find("close 1/2055"), std::string::npos) << commands;

    OpenPage(Information("1", "300"), Highway("5"), tPointRequest(), 1);
    Choose(tHighwayExitPage::kFirstChoice);
    commands = Commands();
    EXPECT_NE(commands.find("close 1/2053"), std::string::npos) << commands;
    EXPECT_NE(commands.find("close 1/2055"), std::string::npos) << commands;
}

TEST_F(HighwayExitPageTest, FindOnMapShowsTheExitInMapWindowZero) {
    // Starts from a range other than the expected one, so that 2000 afterwards proves that the
    // page set it.
    mView.state.range = 5000.0;
    OpenPage(Information("1", "300"), Highway("5"));
    Choose(tHighwayExitPage::kFindOnMap);
    // The state is loaded before it is saved, so the page changes the existing view of window 0
    // and does not write a fresh one.
    EXPECT_EQ(windowtest::Join(mView.notes), "load 0, save 0");
    EXPECT_EQ(mView.state.range, 2000.0);
    EXPECT_TRUE(mView.state.cursorShown);
    EXPECT_EQ(mView.state.centre, tMercatorPoint(5000, 6000));
    EXPECT_EQ(mView.state.cursorPosition, tMercatorPoint(5000, 6000));
    const std::string commands = Commands();
    EXPECT_NE(commands.find("select 1/0"), std::string::npos) << commands;
    EXPECT_NE(commands.find("key input all 0"), std::string::npos) << commands;
    // The map is selected while the exit page stays open.
    EXPECT_EQ(commands.find("close"), std::string::npos) << commands;
    EXPECT_EQ(windowtest::Join(mMarks.notes), "marked 58");
}

TEST_F(HighwayExitPageTest, TheRegistryMakerTakesTheKeptReplies) {
    // The registry is shared, so its makers are kept here and put back at the end; otherwise later
    // tests would run with the exit pages registered.
    const tPageRegistry::tMakers saved = PageRegistry().Makers();
    RegisterExitPages();
    const auto make = PageRegistry().Makers().highwayExit;
    ASSERT_NE(make, nullptr);
    // The maker takes general objects, so each result is wrapped in a counted one, as a kept reply
    // would be: first the highway, then the exit information.
    const tRefPtr<tObject> details(MakeRef<tCountedResult<tStreetName>>(Highway("12 (State Highway)")));
    const tRefPtr<tObject> exit(MakeRef<tCountedResult<tObjectInfoResult>>(Information("", "305")));
    // Without the exit information there is nothing to show, and the maker must return without
    // opening a page.
    make(mParent, details, tRefPtr<tObject>());
    EXPECT_EQ(Commands().find("push"), std::string::npos);
    make(mParent, details, exit);
    auto* page = Pushed<tHighwayExitPage>(tHighwayExitPage::kKey);
    ASSERT_NE(page, nullptr);
    page->HandleEvent(kEventOpen);
    // The label is empty, so the title uses the mile; it needs the highway from one reply and the
    // mile from the other, which proves that both were unpacked.
    EXPECT_EQ(Plain(page->mTitle), "SH 12 Mile 305");
    PageRegistry().SetMakers(saved);
}

TEST_F(HighwayExitPageTest, ServicesPageForms) {
    struct tCase {
        uint8_t kind;
        const char* lines;
    };
    // With 0x80 the lines are the area text, highway with exit, and direction of travel; without
    // it they are the place name, side of the highway, and exit. An unknown letter gives no
    // direction: 'X' leaves the last line blank, and 'Q' leaves the bare highway "I-44".
    const tCase cases[] = {
        {0x80 | 'N', "Exit area|I-44 Exit 12B|Travelling North"},
        {0x80 | 'S', "Exit area|I-44 Exit 12B|Travelling South"},
        {0x80 | 'E', "Exit area|I-44 Exit 12B|Travelling East"},
        {0x80 | 'W', "Exit area|I-44 Exit 12B|Travelling West"},
        {0x80 | 'X', "Exit area|I-44 Exit 12B|"},
        {'N', "Fuel|North of I-44|Exit 12B"},
        {'S', "Fuel|South of I-44|Exit 12B"},
        {'E', "Fuel|East of I-44|Exit 12B"},
        {'W', "Fuel|West of I-44|Exit 12B"},
        {'Q', "Fuel|I-44|Exit 12B"},
    };
    for (const tCase& c : cases) {
        // Built directly, without an exit page in front, so the texts for the exit, highway and
        // area are given by hand.
        auto page = MakeRef<tExitServicesPage>(mParent, Service("Fuel", c.kind, "Gas", {"A", "B"}),
                                               tString("Exit 12B"), tString("I-44"),
                                               tString("Exit area"));
        Open(*page);
        EXPECT_EQ(Lines(*page, tExitServicesPage::kPlace), c.lines) << int{c.kind};
        EXPECT_EQ(Lines(*page, tExitServicesPage::kAmenities), "A|B");
        // The title comes from the description in both forms, while the name "Fuel" appears only
        // in the form without 0x80.
        EXPECT_EQ(Plain(page->mTitle), "Gas");
    }
}

}  // namespace

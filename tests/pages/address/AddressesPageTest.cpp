// The Addresses page: the distance keys in whole nautical miles and the sort that never
// exchanges equal keys, the two-line rows with their place texts, the maximum notice, and
// "Find" and "Go To".
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/controls/ColumnList.h"
#include "pages/address/AddressPagesTestSupport.h"
#include "pages/address/AddressTexts.h"
#include "pages/address/AddressesPage.h"
#include "pages/address/FindAddressPage.h"
#include "search/records/ResultLists.h"

using namespace addresstest;

namespace {

// Builds address lists with known distances and checks how the page sorts them, writes its rows
// and acts on the answers of its option box. The addresses lie on longitude 0, so a distance is
// simply a latitude: a nautical mile is one minute of arc, pi / 10800 radians. OpenPage() makes
// the page over a list that the test also holds, which is how the page's sort shows in mList. The
// parent carries the Find Address key, so the close commands can name both pages.
constexpr double kRadiansPerMile = std::numbers::pi / (180.0 * 60.0);

// A point the given nautical miles north of the equator at longitude 0.
tMercatorPoint North(double miles) {
    return tMercatorPoint(tPosition(miles * kRadiansPerMile, 0.0));
}

// The house number also fixes the map point: number 9 gives (1009, 2009). The navigation point
// comes from the miles instead, so a test can tell which of the two points the page used.
tAddressResult Address(int32_t number, double miles, const tSearchName& place = tSearchName(),
                       const char* code = "") {
    tAddressResult address;
    address.mHouseNumber = number;
    address.mStreet = Street("Main", "St");
    address.mPlace = place;
    address.mPostalCode = tString(code);
    address.mNavigationPoint = North(miles);
    address.mMapPoint = tMercatorPoint(1000 + number, 2000 + number);
    return address;
}

class AddressesPageTest : public tAddressPagesTest {
protected:
    void SetUp() override {
        tAddressPagesTest::SetUp();
        mParent = MakeRef<tWindow>(tFindAddressPage::kKey, tWindowRect{0, 0, 180, 240}, 0,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    void TearDown() override {
        // The page goes before its parent, and both go before the base fixture takes down the
        // links.
        mPage = nullptr;
        mParent = nullptr;
        tAddressPagesTest::TearDown();
    }
    void OpenPage(const std::vector<tAddressResult>& addresses, uint8_t maximum = 0) {
        mList = tAddressResultList();
        // The list carries its own 16-bit count beside the items, so both have to be set from the
        // same size.
        mList.mCount = static_cast<int16_t>(addresses.size());
        mList.mItems = tRefArray<tAddressResult>::Make(static_cast<int32_t>(addresses.size()));
        for (size_t i = 0; i < addresses.size(); ++i)
            mList.mItems[static_cast<int32_t>(i)] = addresses[i];
        mList.mMaximum = maximum;
        mPage = MakeRef<tAddressesPage>(mParent, mList);
        mPage->HandleEvent(kEventOpen);
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const tTextCell& cell : mPage->List()->mColumns.at(0).textCells)
            rows.push_back(PlainText(cell.text));
        return rows;
    }

    tRefPtr<tWindow> mParent;
    tRefPtr<tAddressesPage> mPage;
    tAddressResultList mList;
};

TEST_F(AddressesPageTest, KeysAreWholeNauticalMiles) {
    const tPosition here(0.0, 0.0);
    EXPECT_EQ(tAddressesPage::DistanceKey(here, North(0.4)), 0);
    EXPECT_EQ(tAddressesPage::DistanceKey(here, North(0.45)), 0);
    // 0.6 gives 1 while 0.45 gives 0, so the key is rounded and not cut off.
    EXPECT_EQ(tAddressesPage::DistanceKey(here, North(0.6)), 1);
    EXPECT_EQ(tAddressesPage::DistanceKey(here, North(12.3)), 12);
}

TEST_F(AddressesPageTest, TheSortNeverExchangesEqualKeysAndReordersTheSharedList) {
    // The keys are 0, 1, 0 and 2, so house 3 moves ahead of house 2 and the order becomes 1, 3, 2,
    // 4. House 3 stays behind house 1 although it is nearer, because their keys are equal.
    OpenPage({Address(1, 0.45), Address(2, 0.6), Address(3, 0.4), Address(4, 2.2)});
    // 0.45 and 0.4 both count 0 miles and keep their order.
    EXPECT_EQ(mList[0].mHouseNumber, 1);
    EXPECT_EQ(mList[1].mHouseNumber, 3);
    EXPECT_EQ(mList[2].mHouseNumber, 2);
    EXPECT_EQ(mList[3].mHouseNumber, 4);
    ASSERT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Rows()[1].substr(0, 10), "3 Main St\n");
}

TEST_F(AddressesPageTest, TheSortMeasuresFromThePresentPosition) {
    // From 3 miles north the distances are 3.0, 0.2 and 2.0, with keys 3, 0 and 2, which gives the
    // order 2, 3, 1. The position must be set before OpenPage(), as the list is sorted when that
    // returns.
    SetPresent(tPosition(3.0 * kRadiansPerMile, 0.0));
    OpenPage({Address(1, 0.0), Address(2, 3.2), Address(3, 1.0)});
    EXPECT_EQ(mList[0].mHouseNumber, 2);
    EXPECT_EQ(mList[1].mHouseNumber, 3);
    EXPECT_EQ(mList[2].mHouseNumber, 1);
}

TEST(AddressPlaceTextTest, PlaceTexts) {
    // Neighbouring cases differ in one or two parts to pin down the rules. A county shows when
    // there is no city and the country is USA, and the country is left off beside a two-letter
    // state. A county alone therefore gives an empty text.
    const struct {
        tSearchName place;
        const char* text;
    } cases[] = {
        {Place("", "Greene", "MO", "USA"), "Greene County, MO"},
        {Place("", "Greene", "MO", "Canada"), "MO"},
        {Place("Springfield", "Greene", "MO", "USA"), "Springfield, MO"},
        {Place("Springfield", "", "", "USA"), "Springfield, USA"},
        {Place("Springfield", "", "Missouri", "USA"), "Springfield, Missouri, USA"},
        {Place("", "", "", "USA"), "USA"},
        {Place("", "Greene", "", ""), ""},
        {Place("", "", "", ""), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainText(PlaceText(c.place)), c.text) << c.text;
}

TEST_F(AddressesPageTest, RowsHoldTheAddressAndThePlaceOnTwoLines) {
    OpenPage({Address(1200, 0.1, Place("", "Greene", "MO", "USA"), "65801"),
              Address(7, 0.2, Place("Bend", "", "", "USA"), "")});
    // Two spaces part the place from the postal code. They stay when the code is empty, so the
    // second row ends in two blanks.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1200 Main St\nGreene County, MO  65801",
                                                "7 Main St\nBend, USA  "}));
    const tColumnList* list = mPage->List();
    EXPECT_EQ(list->mRowHeight, 32);
    EXPECT_EQ(list->mBaselineShift, 15);
    EXPECT_FALSE(list->mVScrollAllowed);
    EXPECT_EQ(Pushed<tMessageBox>(), nullptr);
}

// The list has no caption line: its first row starts 2 pixels under its top edge (15).
TEST_F(AddressesPageTest, TheListStartsUnderItsTopEdge) {
    OpenPage({Address(7, 0.2, Place("Bend", "", "", "USA"), "")});
    EXPECT_EQ(FirstRowTop(*mPage, tAddressesPage::kList), 15 + 2);
}

TEST_F(AddressesPageTest, TheMaximumNoticeClosesAfterThreeSeconds) {
    // The second argument sets the list's maximum mark, so a single address is enough to bring up
    // the notice.
    OpenPage({Address(1, 0.1)}, 1);
    EXPECT_EQ(BoxText(),
              "Notice: Address search returned the maximum number of items. Please narrow your "
              "search by entering a city if the desired address is not found.");
    EXPECT_EQ(mTimer.delays, (std::vector<int32_t>{3000}));
    tMessageBox* box = Pushed<tMessageBox>();
    Commands();
    // BoxText() opened the box through HandleEvent(). The same code sent through DeliverEvent()
    // stands for the end of the three seconds and closes it.
    box->DeliverEvent(kEventOpen);
    EXPECT_EQ(Commands(), "close 1/2");
}

TEST_F(AddressesPageTest, FindShowsTheAddressOnTheMapAndBothPagesStay) {
    SetActiveMapWindow(1);
    OpenPage({Address(5, 0.1), Address(9, 0.3)});
    // Distances of 0.1 and 0.3 both have key 0, so the rows keep their order and row 1 is house 9.
    mPage->List()->mSelection = 1;
    Key(*mPage, kEventEnter);
    EXPECT_EQ(BoxText(), "Question: Please choose an option.");
    Commands();
    mPage->DeliverMessageBoxAnswer(tAddressesPage::kFindAnswer);
    EXPECT_EQ(windowtest::Join(mView.notes), "load 1, save 1");
    // The base fixture set the range to 5000, so 2000 shows that the page changed it.
    EXPECT_EQ(mView.state.range, 2000.0);
    EXPECT_TRUE(mView.state.cursorShown);
    EXPECT_EQ(mView.state.centre, tMercatorPoint(1009, 2009));
    EXPECT_EQ(mView.state.cursorPosition, tMercatorPoint(1009, 2009));
    const std::string commands = Commands();
    EXPECT_NE(commands.find("select 1/0"), std::string::npos) << commands;
    EXPECT_NE(commands.find("key input all 0"), std::string::npos) << commands;
    EXPECT_EQ(commands.find("close"), std::string::npos) << commands;
}

TEST_F(AddressesPageTest, GoToClosesBothPagesAndNavigatesToTheNavigationPoint) {
    OpenPage({Address(5, 0.1), Address(9, 0.3)});
    Commands();
    // Answer 0 must bring no command, which also shows that the closes below come from the Go To
    // answer.
    mPage->DeliverMessageBoxAnswer(0);
    EXPECT_EQ(Commands(), "");
    mPage->DeliverMessageBoxAnswer(tAddressesPage::kGoToAnswer);
    const std::string commands = Commands();
    // Position 0 means that the text starts with the two closes, the page before its parent.
    // Commands after them are not checked.
    EXPECT_EQ(commands.find("close 1/2049, close 1/2048"), 0u) << commands;
    EXPECT_TRUE(NavigationMonitor().Target().IsActive());
    const tPosition destination = NavigationMonitor().Target().GetLegDestination();
    // The test selected no row, and the target is the first one, house 5. The expected point
    // passes through Mercator coordinates like the page's own.
    const tPosition expected(North(0.1));
    EXPECT_NEAR(destination.mLatitude, expected.mLatitude, 1e-9);
    EXPECT_NEAR(destination.mLongitude, expected.mLongitude, 1e-9);
    EXPECT_TRUE(mView.notes.empty());
}

}  // namespace

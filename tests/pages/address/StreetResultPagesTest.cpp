// The Streets Found and Intersections pages: their row texts, the wrapped Intersections rows,
// and what a choice does: the point shown on the map or navigated to, with the result page
// and the Find Intersection page closed (which saves its query).
#include <gtest/gtest.h>

#include "graphics/controls/ColumnList.h"
#include "graphics/text/Font.h"
#include "pages/address/AddressPagesTestSupport.h"
#include "pages/address/FindIntersectionPage.h"
#include "pages/address/IntersectionsPage.h"
#include "pages/address/StreetsFoundPage.h"
#include "search/records/ResultLists.h"

using namespace addresstest;

namespace {

// Every street is "Main St", so rows differ only by place and postal code. The coordinates are
// given as y, then x, the order tMercatorPoint takes, and stay 0 where only the text matters.
tStreetResult StreetAt(const tSearchName& place, const char* code, int32_t y = 0, int32_t x = 0) {
    tStreetResult street;
    street.mStreet = Street("Main", "St");
    street.mPlace = place;
    street.mPostalCode = tString(code);
    street.mPosition = tMercatorPoint(y, x);
    return street;
}

// Every crossing is "Main St" with "Oak Ave". A test that needs longer names overwrites the two
// street fields afterwards.
tIntersectionResult Crossing(const tSearchName& place, const char* code, int32_t y = 0,
                             int32_t x = 0) {
    tIntersectionResult crossing;
    crossing.mFirstStreet = Street("Main", "St");
    crossing.mSecondStreet = Street("Oak", "Ave");
    crossing.mPlace = place;
    crossing.mPostalCode = tString(code);
    crossing.mPosition = tMercatorPoint(y, x);
    return crossing;
}

// Copies the items into an array of exactly their number and sets mCount to match, which the pages
// need to know how many rows to show.
template <class T>
tResultList<T> ListOf(const std::vector<T>& items) {
    tResultList<T> list;
    list.mCount = static_cast<int16_t>(items.size());
    list.mItems = tRefArray<T>::Make(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) list.mItems[static_cast<int32_t>(i)] = items[i];
    return list;
}

// The cases show which parts of the place reach the row. The city wins over the county, which
// stands in with "County" added when the city is empty. The country appears when the state is
// spelled out or missing, as in "Bend, Oregon, USA" and "Leeds, UK". The space before the postal
// code stays even when the code is empty, so the last row is "Main St " with a trailing blank.
TEST(StreetResultRowsTest, StreetsFoundRows) {
    const struct {
        tSearchName place;
        const char* code;
        const char* row;
    } cases[] = {
        {Place("Bend", "Deschutes", "OR", "USA"), "97701", "Main St, Bend, OR 97701"},
        {Place("", "Greene", "MO", "USA"), "65801", "Main St, Greene County, MO 65801"},
        {Place("Bend", "", "Oregon", "USA"), "97701", "Main St, Bend, Oregon, USA 97701"},
        {Place("Leeds", "", "", "UK"), "", "Main St, Leeds, UK "},
        {Place("", "", "", ""), "", "Main St "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainText(tStreetsFoundPage::RowText(StreetAt(c.place, c.code), 0)), c.row);
}

// These rows differ from the Streets Found ones: no comma after the streets, two spaces before the
// postal code, and no country. A spelled-out state is dropped after a city, so "Oregon" leaves
// only "Bend". The county is used for the USA but not for Canada, where the same place gives just
// "MO".
TEST(StreetResultRowsTest, IntersectionsRows) {
    const struct {
        tSearchName place;
        const char* code;
        const char* row;
    } cases[] = {
        {Place("Bend", "Deschutes", "OR", "USA"), "97701", "Main St + Oak Ave Bend, OR  97701"},
        {Place("Bend", "", "Oregon", "USA"), "97701", "Main St + Oak Ave Bend  97701"},
        {Place("", "Greene", "MO", "USA"), "65801", "Main St + Oak Ave Greene County, MO  65801"},
        {Place("", "Greene", "MO", "Canada"), "", "Main St + Oak Ave MO  "},
        {Place("Leeds", "", "", "UK"), "LS1", "Main St + Oak Ave Leeds  LS1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainText(tIntersectionsPage::RowText(Crossing(c.place, c.code), 0)), c.row);
}

// Each test gets a Find Intersection page as the parent, with a first street chosen but no stored
// record. A record found later can therefore only come from the parent saving its query when it
// was closed by the result page.
class StreetResultPagesTest : public tAddressPagesTest {
protected:
    void SetUp() override {
        tAddressPagesTest::SetUp();
        mStore.DeleteSettingsRecord(tFindIntersectionPage::kSettingsRecord);
        mParent = OpenFactoryPage<tFindIntersectionPage>(tFindIntersectionPage::kKey);
        ASSERT_NE(mParent, nullptr);
        // Calls the page's own callback, as the Find By Name page would after a pick, so the
        // parent holds a query worth saving.
        tFindIntersectionPage::OnFirstStreetChosen(tRefPtr<tWindow>(mParent.Get()),
                                                   Street("Main", "St"));
        // Record 69 as it was before the choice.
        mStore.DeleteSettingsRecord(tFindIntersectionPage::kSettingsRecord);
        // Drops the commands issued while the parent opened, because the tests compare complete
        // command strings.
        Commands();
    }
    void TearDown() override {
        mParent = nullptr;
        mStore.DeleteSettingsRecord(tFindIntersectionPage::kSettingsRecord);
        tAddressPagesTest::TearDown();
    }
    // Reads the first column's cells as plain text, in row order.
    template <class T>
    std::vector<std::string> Rows(T& page) {
        std::vector<std::string> rows;
        for (const tTextCell& cell : page.List()->mColumns.at(0).textCells)
            rows.push_back(PlainText(cell.text));
        return rows;
    }
    // A missing record counts as not saved. Otherwise the first street's flag decides, which shows
    // that the parent's real query was written and not just the defaults.
    bool QuerySaved() {
        tByteStream in;
        if (mStore.ReadSettingsRecord(tFindIntersectionPage::kSettingsRecord, 0, in) != 0)
            return false;
        tFindIntersectionSettings query;
        query.ReadFrom(in);
        return query.firstChosen;
    }
    // Checks everything that showing a point on the map must do. The caller first makes map window
    // 2 the active one, since the view notes name that window, and clears older commands. The
    // range becomes 2000, and the centre and the cursor both move to the point.
    void ExpectShownAt(const tMercatorPoint& point, const char* closes) {
        EXPECT_EQ(windowtest::Join(mView.notes), "load 2, save 2");
        EXPECT_EQ(mView.state.range, 2000.0);
        EXPECT_TRUE(mView.state.cursorShown);
        EXPECT_EQ(mView.state.centre, point);
        EXPECT_EQ(mView.state.cursorPosition, point);
        // The order is part of the check: the result page closes first, then its parent, and only
        // then is the map selected and refreshed.
        EXPECT_EQ(Commands(), std::string(closes) + ", close 1/2041, select 1/0, refresh");
        EXPECT_TRUE(QuerySaved());
    }

    tRefPtr<tFindIntersectionPage> mParent;
};

TEST_F(StreetResultPagesTest, ChoosingAStreetShowsItAndClosesBothPages) {
    SetActiveMapWindow(2);
    // The page is built directly on a finished list, so no search or broker reply is needed.
    auto page = MakeRef<tStreetsFoundPage>(
        tRefPtr<tWindow>(mParent.Get()),
        ListOf<tStreetResult>({StreetAt(Place("Bend", "", "OR", ""), "1", 10, 20),
                               StreetAt(Place("Sisters", "", "OR", ""), "2", 30, 40)}));
    page->HandleEvent(kEventOpen);
    EXPECT_EQ(Rows(*page),
              (std::vector<std::string>{"Main St, Bend, OR 1", "Main St, Sisters, OR 2"}));
    // A refresh rebuilds the same list.
    page->HandleEvent(kEventReloadSettings);
    // Still two rows and not four: the reload replaces the rows instead of adding to them.
    EXPECT_EQ(Rows(*page).size(), 2u);
    Commands();
    Key(*page, kEventDown);
    Key(*page, kEventEnter);
    // Down moved the selection to the second row, so the map must be at Sisters' (30, 40). The two
    // rows have different points, so a wrong index would show.
    ExpectShownAt(tMercatorPoint(30, 40), "close 1/2046");
}

// Both lists have no caption line: their first row starts 2 pixels under the list's top edge
// (15).
TEST_F(StreetResultPagesTest, ResultListsStartUnderTheirTopEdge) {
    auto streets = MakeRef<tStreetsFoundPage>(
        tRefPtr<tWindow>(mParent.Get()),
        ListOf<tStreetResult>({StreetAt(Place("Bend", "", "OR", ""), "1")}));
    streets->HandleEvent(kEventOpen);
    EXPECT_EQ(FirstRowTop(*streets, tStreetsFoundPage::kList), 15 + 2);
    auto crossings = MakeRef<tIntersectionsPage>(
        tRefPtr<tWindow>(mParent.Get()),
        ListOf<tIntersectionResult>({Crossing(Place("Bend", "", "OR", ""), "1")}));
    crossings->HandleEvent(kEventOpen);
    EXPECT_EQ(FirstRowTop(*crossings, tIntersectionsPage::kList), 15 + 2);
}

TEST_F(StreetResultPagesTest, IntersectionRowsAreWrappedToTheListWidth) {
    // The long names are chosen so that the row cannot fit the list width on one line.
    tIntersectionResult crossing =
        Crossing(Place("Rancho Santa Margarita", "", "CA", "USA"), "92688");
    crossing.mFirstStreet = Street("Avenida de las Banderas", "");
    crossing.mSecondStreet = Street("Antonio", "Pkwy");
    auto page = MakeRef<tIntersectionsPage>(tRefPtr<tWindow>(mParent.Get()),
                                            ListOf<tIntersectionResult>({crossing}));
    page->HandleEvent(kEventOpen);
    ASSERT_EQ(Rows(*page).size(), 1u);
    const std::string row = Rows(*page)[0];
    EXPECT_NE(row.find('\n'), std::string::npos) << row;
    size_t start = 0;
    while (start <= row.size()) {
        // On the last line find returns npos, and std::min turns that into the end of the row. For
        // "ab\ncd", of size 5, the pieces end at 2 and 5, then start becomes 6 and the loop stops.
        const size_t end = std::min(row.find('\n', start), row.size());
        tScreenSize size{};
        // Each line is measured in the list's own row font, since the wrapping is only right for
        // that font.
        GraphicsGetTextWidth(tIntersectionsPage::kRowFont,
                             tString(row.substr(start, end - start).c_str()), &size);
        EXPECT_LE(size.w, tIntersectionsPage::kRowWidth) << row.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(page->List()->mRowHeight, 36);
    EXPECT_EQ(page->List()->mBaselineShift, 17);
}

TEST_F(StreetResultPagesTest, FindShowsTheCrossingAndClosesBothPages) {
    SetActiveMapWindow(2);
    auto page = MakeRef<tIntersectionsPage>(
        tRefPtr<tWindow>(mParent.Get()),
        ListOf<tIntersectionResult>({Crossing(Place("Bend", "", "OR", ""), "1", 50, 60)}));
    page->HandleEvent(kEventOpen);
    Key(*page, kEventEnter);
    // ENTER asks what to do with the crossing, whereas on the Streets Found page it shows the
    // street at once.
    EXPECT_EQ(BoxText(), "Question: Please choose an option.");
    Commands();
    // Answer 0 does nothing and leaves the page open, so the Find answer can still follow.
    page->DeliverMessageBoxAnswer(0);
    EXPECT_EQ(Commands(), "");
    page->DeliverMessageBoxAnswer(tIntersectionsPage::kFindAnswer);
    ExpectShownAt(tMercatorPoint(50, 60), "close 1/2042");
}

TEST_F(StreetResultPagesTest, GoToNavigatesToTheCrossing) {
    const tMercatorPoint at(tPosition(0.01, 0.02));
    auto page = MakeRef<tIntersectionsPage>(
        tRefPtr<tWindow>(mParent.Get()),
        ListOf<tIntersectionResult>({Crossing(Place("Bend", "", "OR", ""), "1", at.mY, at.mX)}));
    page->HandleEvent(kEventOpen);
    Key(*page, kEventEnter);
    Commands();
    page->DeliverMessageBoxAnswer(tIntersectionsPage::kGoToAnswer);
    // Both pages close as they do for Find, but the map is neither selected nor refreshed, and the
    // view notes below stay empty.
    EXPECT_EQ(Commands(), "close 1/2042, close 1/2041");
    EXPECT_TRUE(QuerySaved());
    EXPECT_TRUE(mView.notes.empty());
    EXPECT_TRUE(NavigationMonitor().Target().IsActive());
    const tPosition destination = NavigationMonitor().Target().GetLegDestination();
    // The expected position is converted back from the map point, because the crossing stores
    // whole map units and the original 0.01 and 0.02 may have been rounded.
    EXPECT_NEAR(destination.mLatitude, tPosition(at).mLatitude, 1e-9);
    EXPECT_NEAR(destination.mLongitude, tPosition(at).mLongitude, 1e-9);
    // The name is just the two streets, without the trailing blanks that a row text has when the
    // postal code is empty.
    EXPECT_EQ(PlainText(tIntersectionsPage::CrossingName(Crossing(tSearchName(), ""), 0)),
              "Main St + Oak Ave");
}

}  // namespace

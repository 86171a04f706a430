// The Find Address page: record 78 and its defaults, the street and city picked on the Find By
// Name page, the city question, the search through the broker with its "Working..." box, the
// answer (event 32) and the query saved at closing.
#include <gtest/gtest.h>

#include "graphics/controls/NumberEntryControl.h"
#include "pages/address/AddressPagesTestSupport.h"
#include "pages/address/AddressesPage.h"
#include "pages/address/FindAddressPage.h"
#include "pages/find/FindByNamePage.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/ResultLists.h"

using namespace addresstest;

namespace {

// Follows the Find Address page from its stored query to the answer of a search. Opening the page
// reads the settings record into the fields, the choosers and message boxes change the query, and
// a search leaves through the recording link. A test answers with Reply() and then delivers
// kAddressEvent, and the order matters because the page does nothing on an event without a result.
// Closing writes the query back, so the record is deleted before and after a test to keep its
// query out of the next one.
class FindAddressPageTest : public tAddressPagesTest {
protected:
    void SetUp() override {
        tAddressPagesTest::SetUp();
        mStore.DeleteSettingsRecord(tFindAddressPage::kSettingsRecord);
    }
    void TearDown() override {
        mPage = nullptr;
        mStore.DeleteSettingsRecord(tFindAddressPage::kSettingsRecord);
        tAddressPagesTest::TearDown();
    }
    void OpenPage() {
        mPage = OpenFactoryPage<tFindAddressPage>(tFindAddressPage::kKey);
        ASSERT_NE(mPage, nullptr);
    }
    void Store(const tFindAddressSettings& query) {
        tByteStream out;
        query.WriteTo(out);
        mStore.WriteSettingsRecord(tFindAddressPage::kSettingsRecord, 0, out);
    }
    bool Stored(tFindAddressSettings* query) {
        tByteStream in;
        if (mStore.ReadSettingsRecord(tFindAddressPage::kSettingsRecord, 0, in) != 0) return false;
        query->ReadFrom(in);
        // A record that runs out while being read counts as not stored, so a caller can tell a
        // short record from a whole one.
        return !in.EndOfData();
    }
    std::string Field(int16_t slot) { return FieldText(*mPage, slot); }
    // Focus is set directly, so the tests do not depend on the order in which keys move through
    // the fields.
    void Focus(int16_t slot) { mPage->mFocus = slot; }
    // A street chosen on the Find By Name page.
    void ChooseStreet(const tStreetName& street) {
        Focus(tFindAddressPage::kStreet);
        Key(*mPage, kEventEnter);
        tFindByNamePage* chooser = Pushed<tFindByNamePage>();
        ASSERT_NE(chooser, nullptr);
        // The callback is called as a choice in the list would call it. It takes the page as an
        // argument, so the test passes mPage in the form of a plain window reference.
        chooser->Setup().streetCallback(tRefPtr<tWindow>(mPage.Get()), street);
    }
    tAddressResultList Addresses(int32_t count, uint8_t maximum = 0) {
        tAddressResultList list;
        list.mCount = static_cast<int16_t>(count);
        // An empty answer still gets an array of one item, and mCount of 0 tells that it holds no
        // address.
        list.mItems = tRefArray<tAddressResult>::Make(count > 0 ? count : 1);
        for (int32_t i = 0; i < count; ++i) {
            list.mItems[i].mHouseNumber = 100 + i;
            list.mItems[i].mStreet = Street("Main", "St");
        }
        list.mMaximum = maximum;
        return list;
    }

    tRefPtr<tFindAddressPage> mPage;
};

TEST_F(FindAddressPageTest, AMissingOrShortRecordGivesTheDefaultsWrittenBack) {
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "short" : "missing");
        mStore.DeleteSettingsRecord(tFindAddressPage::kSettingsRecord);
        if (present) {
            tByteStream out;
            // The record ends after a number and a flag, and neither may reach the page: the
            // address shows 0 and not 55, and the street shows "None" although the flag is true.
            out.WriteInt32(55);
            out.WriteBool(true);
            mStore.WriteSettingsRecord(tFindAddressPage::kSettingsRecord, 0, out);
        }
        OpenPage();
        EXPECT_EQ(Field(tFindAddressPage::kAddress), "0");
        EXPECT_EQ(Field(tFindAddressPage::kStreet), "None");
        EXPECT_EQ(Field(tFindAddressPage::kCity), "Any");
        tFindAddressSettings stored;
        // The value -1 is neither the default nor the 55 written above, so the 0 checked below
        // must have been read from the record.
        stored.houseNumber = -1;
        ASSERT_TRUE(Stored(&stored));
        EXPECT_EQ(stored.houseNumber, 0);
        EXPECT_FALSE(stored.streetChosen);
        EXPECT_TRUE(stored.anyCity);
    }
}

TEST_F(FindAddressPageTest, TheStoredQueryFillsTheFieldsWithATwoLetterStateOnly) {
    // Only "MO" has two letters, so it alone follows the city. The county and the country are
    // stored too but show in none of the three cases.
    const struct {
        const char* state;
        const char* city;
    } cases[] = {{"MO", "Springfield, MO"}, {"Missouri", "Springfield"}, {"", "Springfield"}};
    for (const auto& c : cases) {
        tFindAddressSettings query;
        query.houseNumber = 1234;
        query.streetChosen = true;
        query.street = Street("Elm", "St");
        query.anyCity = false;
        query.city = Place("Springfield", "Greene", c.state, "USA");
        Store(query);
        OpenPage();
        EXPECT_EQ(Field(tFindAddressPage::kAddress), "1234");
        EXPECT_EQ(Field(tFindAddressPage::kStreet), "Elm St");
        EXPECT_EQ(Field(tFindAddressPage::kCity), c.city);
    }
}

TEST_F(FindAddressPageTest, TheCallbacksFillTheStreetAndCityFields) {
    OpenPage();
    Focus(tFindAddressPage::kStreet);
    Key(*mPage, kEventEnter);
    tFindByNamePage* streets = Pushed<tFindByNamePage>();
    ASSERT_NE(streets, nullptr);
    EXPECT_EQ(streets->Setup().mode, tFindByNameSetup::kStreetNames);
    EXPECT_EQ(streets->Setup().streetChosen, 0);
    streets->Setup().streetCallback(tRefPtr<tWindow>(mPage.Get()), Street("Oak", "Ave", 1));
    EXPECT_TRUE(mPage->Query().streetChosen);
    // The street was given prefix 1, so the test looks for the name and type inside the field
    // instead of comparing the whole text.
    EXPECT_NE(Field(tFindAddressPage::kStreet).find("Oak Ave"), std::string::npos);

    // The next choice starts at the chosen street.
    Key(*mPage, kEventEnter);
    tFindByNamePage* again = Pushed<tFindByNamePage>();
    // If no new chooser were pushed, Pushed() would return the earlier one, which is why the
    // pointers are compared.
    ASSERT_NE(again, streets);
    EXPECT_EQ(again->Setup().streetChosen, 1);
    EXPECT_EQ(PlainText(again->Setup().streetKey.mName), "Oak");

    Focus(tFindAddressPage::kCity);
    Key(*mPage, kEventEnter);
    EXPECT_EQ(BoxText(), "Question: Do you want to find addresses only within a particular city?");
    EXPECT_EQ(Pushed<tMessageBox>()->ButtonCount(), 2);
    // Answer 1 leads on to the city chooser, while answer 2, delivered further down, sets the
    // query back to any city without one.
    mPage->DeliverMessageBoxAnswer(1);
    tFindByNamePage* cities = Pushed<tFindByNamePage>();
    ASSERT_NE(cities, nullptr);
    EXPECT_EQ(cities->Setup().mode, tFindByNameSetup::kCities);
    EXPECT_EQ(cities->Setup().anyCity, 1);
    cities->Setup().cityCallback(tRefPtr<tWindow>(mPage.Get()), Place("Bend", "", "OR", ""));
    EXPECT_EQ(Field(tFindAddressPage::kCity), "Bend, OR");
    EXPECT_FALSE(mPage->Query().anyCity);

    mPage->DeliverMessageBoxAnswer(2);
    EXPECT_EQ(Field(tFindAddressPage::kCity), "Any");
    EXPECT_TRUE(mPage->Query().anyCity);
}

TEST_F(FindAddressPageTest, WithoutAStreetNothingIsSearched) {
    OpenPage();
    Focus(tFindAddressPage::kFind);
    Key(*mPage, kEventEnter);
    EXPECT_EQ(BoxText(), "Error: The street has not been chosen.");
    // The missing street is noticed before anything goes to the broker, so the link has recorded
    // no request.
    EXPECT_TRUE(mSearch.requests.empty());
}

TEST_F(FindAddressPageTest, WaypointWhileEditingSearchesWithTheEditedNumber) {
    OpenPage();
    ChooseStreet(Street("Elm", "St"));
    Focus(tFindAddressPage::kAddress);
    Key(*mPage, kEventEnter);
    ASSERT_EQ(mPage->mEditing, 1);
    Key(*mPage, kEventUp);
    auto* field = dynamic_cast<tNumberEntryControl*>(mPage->ControlAt(tFindAddressPage::kAddress));
    ASSERT_NE(field, nullptr);
    // The number is read back from the field, so the test need not know which digit Up changes. It
    // only has to differ from the default 0.
    const int32_t edited = field->GetIntValue();
    EXPECT_NE(edited, 0);
    Key(*mPage, kEventWaypoint);
    // Waypoint ends the editing and starts the search with one key, so the number sent must be the
    // edited one and not the one held before.
    EXPECT_EQ(mPage->mEditing, 0);
    ASSERT_EQ(mSearch.requests.size(), 1u);
    EXPECT_EQ(mSearch.requests[0], 45);
    EXPECT_EQ(mSearch.queries[0].mHouseNumber, edited);
    EXPECT_EQ(PlainText(mSearch.queries[0].mStreet.mName), "Elm");
    // Any city: the place goes out empty.
    EXPECT_EQ(mSearch.queries[0].mPlace, tSearchName());
    EXPECT_EQ(BoxText(), "Working...: Finding street address.  Please wait.");
}

TEST_F(FindAddressPageTest, TheWorkingBoxOnlyBeepsAndClosesWithTheAnswer) {
    OpenPage();
    ChooseStreet(Street("Elm", "St"));
    Key(*mPage, kEventWaypoint);
    tMessageBox* working = Pushed<tMessageBox>();
    ASSERT_NE(working, nullptr);
    working->HandleEvent(kEventOpen);
    Commands();
    // The box stays up while the search runs: Exit gives a beep and no close command.
    Key(*working, kEventExit);
    EXPECT_EQ(Commands(), "beep");

    // Another event, or the event before the answer, does nothing.
    mPage->DeliverEvent(tFindAddressPage::kAddressEvent);
    // The search has been sent but not answered, so the event finds no result and the page leaves
    // the working box open.
    EXPECT_EQ(Commands(), "");
    Reply<tAddressReply>(Addresses(2));
    mPage->DeliverEvent(tFindAddressPage::kAddressEvent);
    const std::string commands = Commands();
    EXPECT_NE(commands.find("close 1/2"), std::string::npos) << commands;
    // Commands() has already taken the push off the queue, but the window is still found because
    // mPages keeps it.
    tAddressesPage* addresses = Pushed<tAddressesPage>();
    ASSERT_NE(addresses, nullptr);
    EXPECT_EQ(addresses->Result().mCount, 2);
}

TEST_F(FindAddressPageTest, AnEmptyAnswerIsAnError) {
    OpenPage();
    ChooseStreet(Street("Elm", "St"));
    Key(*mPage, kEventWaypoint);
    Commands();
    Reply<tAddressReply>(Addresses(0));
    mPage->DeliverEvent(tFindAddressPage::kAddressEvent);
    // The working box was pushed earlier, and BoxText() reads the last box, so this text belongs
    // to the error that followed it.
    EXPECT_EQ(BoxText(), "Error: The address could not be found.");
    EXPECT_EQ(Pushed<tAddressesPage>(), nullptr);
}

TEST_F(FindAddressPageTest, AChosenCityGoesWithTheSearch) {
    OpenPage();
    ChooseStreet(Street("Elm", "St"));
    // Calling the callback directly skips the city question and the chooser. The search must then
    // carry the whole place, including the country.
    tFindAddressPage::OnCityChosen(tRefPtr<tWindow>(mPage.Get()), Place("Bend", "", "OR", "USA"));
    Key(*mPage, kEventWaypoint);
    ASSERT_EQ(mSearch.queries.size(), 1u);
    EXPECT_EQ(mSearch.queries[0].mPlace, Place("Bend", "", "OR", "USA"));
}

TEST_F(FindAddressPageTest, TheQueryIsSavedAtClosingAndTheResultDropped) {
    OpenPage();
    ChooseStreet(Street("Elm", "St"));
    auto* field = dynamic_cast<tNumberEntryControl*>(mPage->ControlAt(tFindAddressPage::kAddress));
    // The number is put straight into the control and the page is not told, so the stored 4321
    // shows that the page reads its field before saving.
    field->SetIntValue(4321);
    Key(*mPage, kEventWaypoint);
    // The answer event is not delivered here, so the result stays in the broker, untaken, when the
    // page is closed.
    Reply<tAddressReply>(Addresses(1));
    Key(*mPage, kEventExit);
    EXPECT_NE(Commands().find("close 1/2048"), std::string::npos);
    tFindAddressSettings stored;
    ASSERT_TRUE(Stored(&stored));
    EXPECT_EQ(stored.houseNumber, 4321);
    EXPECT_TRUE(stored.streetChosen);
    EXPECT_EQ(PlainText(stored.street.mType), "St");

    // Exit only posted the close command seen above. The test calls OnClose() itself, and that
    // must clear the waiting result.
    mPage->OnClose();
    tMutexLock lock(Broker().Mutex());
    EXPECT_EQ(Broker().SingleResult(tQueryBroker::kAddress).ready, 0);
}

}  // namespace

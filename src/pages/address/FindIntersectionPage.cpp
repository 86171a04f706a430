/*
 * Builds a street search from choices made on another page and turns the broker's answers into
 * result pages. InitControls loads mQuery from the settings record, the static callbacks and the
 * city question change it, and _WriteFields copies it to the three text fields. A button or the
 * waypoint key then puts up a working box and hands the query to the broker. The answer comes
 * later through OnEvent, where the kept result is copied under the broker's mutex, the box is
 * closed, and a result page or an error opens. Closing the page stores the query and clears both
 * kept results.
 */
#include "pages/address/FindIntersectionPage.h"

#include <iterator>

#include "base/streams/ByteStream.h"
#include "base/text/TextCatalogue.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/address/AddressTexts.h"
#include "pages/address/IntersectionsPage.h"
#include "pages/address/StreetsFoundPage.h"
#include "pages/find/FindByNamePage.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kFindIntersectionText = TranslatedText("Find Intersection");
constexpr tLanguageTexts kFindFirstText = TranslatedText("Find First Street");
constexpr tLanguageTexts kCityText = TranslatedText("City");
constexpr tLanguageTexts kSecondText = TranslatedText("Second Street");
constexpr tLanguageTexts kFirstText = TranslatedText("First Street");
constexpr tLanguageTexts kEmptyText = NeutralText("");

using P = tFindIntersectionPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot                  up                   down                 left                 right                param font pct x   y    w    h  caption                 help
    {kLayoutButton,     P::kFindIntersection, P::kFindFirst,       P::kFirstStreet,     P::kFindIntersection, P::kFindIntersection, 0, 11, 0, 9, 185, 161, 25, &kFindIntersectionText, nullptr},
    {kLayoutButton,     P::kFindFirst,        P::kCity,            P::kFindIntersection, P::kFindFirst,       P::kFindFirst,       0,  11,  0, 9, 149, 161, 25, &kFindFirstText,        nullptr},
    {kLayoutTextEntry,  P::kCity,             P::kSecondStreet,    P::kFindFirst,       P::kCity,            P::kCity,            0,  11,  0, 3,  97, 174, 39, &kCityText,             nullptr},
    {kLayoutTextEntry,  P::kSecondStreet,     P::kFirstStreet,     P::kCity,            P::kSecondStreet,    P::kSecondStreet,    0,  11,  0, 3,  53, 174, 39, &kSecondText,           nullptr},
    {kLayoutTextEntry,  P::kFirstStreet,      P::kFindIntersection, P::kSecondStreet,   P::kFirstStreet,     P::kFirstStreet,     0,  11,  0, 3,   8, 174, 39, &kFirstText,            nullptr},
    {kLayoutTitle,      P::kTitle,            -1,                  -1,                  -1,                  -1,                  0,  11,  0, 0,   0,   0,   0, &kEmptyText,            nullptr},
};
// clang-format on

constexpr int32_t kEvents[] = {P::kIntersectionsEvent, P::kStreetsEvent};

constexpr tUiText kCityQuestion =
    NeutralText("Do you want to find streets only within a particular city?");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");
constexpr tUiText kNoFirst = TranslatedText("The first street selection has not been set.");
constexpr tUiText kNoSecond = TranslatedText("The second street selection has not been set.");
constexpr tUiText kFindingStreet = TranslatedText("Finding street.  Please wait.");
constexpr tUiText kFindingIntersection = TranslatedText("Finding street intersection.  Please wait.");
constexpr tUiText kNoStreets = NeutralText("No streets found.");
constexpr tUiText kNoIntersections = TranslatedText("No intersections found.");
constexpr int16_t kYesAnswer = 1;
constexpr int16_t kNoAnswer = 2;
// The result handlers post a close for this key to take down the working box.
constexpr tWindowKey kMessageBoxKey{kCategoryPage, 2};

tQueryBroker& _Broker() { return StartupSequenceHooks().QueryBroker(); }

// Null when the window is not a tFindIntersectionPage; the callbacks then drop the answer.
tFindIntersectionPage* _Page(const tRefPtr<tWindow>& page) {
    return dynamic_cast<tFindIntersectionPage*>(page.Get());
}

}  // namespace

// The order of these calls is the layout of the stored record, and ReadFrom must follow it.
// Streets are written even when their flag is false, so the record holds the same fields whatever
// has been chosen.
void tFindIntersectionSettings::WriteTo(tStream& stream) const {
    stream.WriteBool(firstChosen);
    first.WriteTo(stream);
    stream.WriteBool(secondChosen);
    second.WriteTo(stream);
    filter.WriteTo(stream);
}

// Does not check for a short record itself; InitControls looks at the stream afterwards and
// discards what was read.
void tFindIntersectionSettings::ReadFrom(tStream& stream) {
    stream.ReadBool(&firstChosen);
    first.ReadFrom(stream);
    stream.ReadBool(&secondChosen);
    second.ReadFrom(stream);
    filter.ReadFrom(stream);
}

tFindIntersectionPage::tFindIntersectionPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    // The table has static storage, so the pointer stays valid for the page's whole life. The
    // count follows the table, but an event added there also needs a branch in OnEvent.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tFindIntersectionPage::Make(const tWindowArgs& args) {
    return MakeRef<tFindIntersectionPage>(args);
}

std::span<const tWindowLayoutRecord> tFindIntersectionPage::LayoutTable() { return kLayout; }

// The answer arrives with this page as a plain tWindow, hence the static form and the cast. The
// new street reaches the settings record when the page closes, not here.
void tFindIntersectionPage::OnFirstStreetChosen(const tRefPtr<tWindow>& page, tStreetName street) {
    tFindIntersectionPage* findPage = _Page(page);
    if (!findPage) return;
    tWindowLock lock(findPage->Mutex());
    findPage->mQuery.firstChosen = true;
    findPage->mQuery.first = street;
    findPage->_WriteFields();
}

void tFindIntersectionPage::OnSecondStreetChosen(const tRefPtr<tWindow>& page, tStreetName street) {
    tFindIntersectionPage* findPage = _Page(page);
    if (!findPage) return;
    tWindowLock lock(findPage->Mutex());
    findPage->mQuery.secondChosen = true;
    findPage->mQuery.second = street;
    findPage->_WriteFields();
}

void tFindIntersectionPage::OnCityChosen(const tRefPtr<tWindow>& page, tSearchName city) {
    tFindIntersectionPage* findPage = _Page(page);
    if (!findPage) return;
    tWindowLock lock(findPage->Mutex());
    // Clearing mAnyPlace is what makes the city count; setting mPlace alone would leave the query
    // open to any city.
    findPage->mQuery.filter.mAnyPlace = false;
    findPage->mQuery.filter.mPlace = city;
    findPage->_WriteFields();
}

void tFindIntersectionPage::CreateControls() {
    // The base class works on this page's own arrays, so these members are set before
    // BuildControls runs. Each row of kLayout names its slot, so the table can run from the bottom
    // of the page up, unlike tSlot.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Null if the slot is still empty or holds another kind of control, such as a button. The slot
// number is not checked, so it must be below kSlotCount.
tTextEntryControl* tFindIntersectionPage::_Field(int16_t slot) const {
    return dynamic_cast<tTextEntryControl*>(mSlots[slot].get());
}

// The field texts are derived from mQuery and are not read back, so a change to the query must be
// followed by this call to become visible.
void tFindIntersectionPage::_WriteFields() {
    if (tTextEntryControl* field = _Field(kFirstStreet))
        field->SetText(StreetFieldText(mQuery.firstChosen, mQuery.first, mLanguage));
    if (tTextEntryControl* field = _Field(kSecondStreet))
        field->SetText(StreetFieldText(mQuery.secondChosen, mQuery.second, mLanguage));
    WriteCityField(_Field(kCity), mQuery.filter.mAnyPlace, mQuery.filter.mPlace, mLanguage);
    Invalidate();
}

void tFindIntersectionPage::InitControls() {
    SetNameFieldCharacters(_Field(kFirstStreet));
    SetNameFieldCharacters(_Field(kSecondStreet));
    tDataStorageClient store(&mOwner);
    tByteStream in;
    mQuery = tFindIntersectionSettings();
    // The stored query is rejected when the read returns anything but 0, or when taking the fields
    // out has brought the stream to EndOfData.
    bool valid = store.ReadSettingsRecord(kSettingsRecord, 0, in) == 0;
    if (valid) {
        mQuery.ReadFrom(in);
        valid = !in.EndOfData();
    }
    if (!valid) {
        // ReadFrom may have filled some members before the data ran out, so the whole query is
        // reset. Saving it at once gives the next opening a complete record.
        mQuery = tFindIntersectionSettings();
        _SaveQuery();
    }
    _WriteFields();
}

// Writing and committing are separate steps; both must name the record number and the 0 that
// InitControls reads with.
void tFindIntersectionPage::_SaveQuery() {
    tByteStream out;
    mQuery.WriteTo(out);
    tDataStorageClient store(&mOwner);
    store.WriteSettingsRecord(kSettingsRecord, 0, out);
    store.CommitSettingsRecord(kSettingsRecord, 0);
}

void tFindIntersectionPage::Close() {
    // A repeated call stops here, so the query is not stored again once closing has begun.
    if (mCloseRequested) return;
    _SaveQuery();
    tWindow::Close();
}

void tFindIntersectionPage::OnClose() {
    tQueryBroker& broker = _Broker();
    broker.ClearSingleResult(tQueryBroker::kIntersections);
    broker.ClearSingleResult(tQueryBroker::kStreets);
}

// One chooser serves both streets: the flag selects the callback that gets the answer and the
// street the chooser starts from. With false and no second street yet, it passes
// OnSecondStreetChosen and streetChosen 0. mQuery changes when the callback runs, so leaving the
// chooser without an answer keeps the old street.
void tFindIntersectionPage::_OpenStreetChooser(bool first) {
    tFindByNameSetup setup;
    setup.mode = tFindByNameSetup::kStreetNames;
    setup.streetCallback = first ? &tFindIntersectionPage::OnFirstStreetChosen
                                 : &tFindIntersectionPage::OnSecondStreetChosen;
    setup.streetChosen = (first ? mQuery.firstChosen : mQuery.secondChosen) ? 1 : 0;
    setup.streetKey = first ? mQuery.first : mQuery.second;
    MakeRef<tFindByNamePage>(tRefPtr<tWindow>(this), setup);
}

void tFindIntersectionPage::OnEnterKey(bool pressed) {
    // The choosers open on the release of ENTER. Presses, and both halves of the key during an
    // edit, belong to the base class.
    if (pressed || mEditing) return tWindow::OnEnterKey(pressed);
    switch (mFocus) {
        case kFirstStreet:
            return _OpenStreetChooser(true);
        case kSecondStreet:
            return _OpenStreetChooser(false);
        case kCity:
            // Set before the question is shown, because OnMessageBoxAnswer passes the answer to
            // whichever handler is stored.
            mAnswerHandler = &tFindIntersectionPage::_OnCityAnswer;
            ShowSearchQuestion(*this, UiText(kCityQuestion, mLanguage), UiText(kYes, mLanguage),
                               UiText(kNo, mLanguage));
            return;
        default:
            tWindow::OnEnterKey(false);
    }
}

void tFindIntersectionPage::OnFieldEnter(int16_t) {
    // An ENTER release; a field being edited already had its own.
    if (!mEditing) OnEnterKey(false);
}

void tFindIntersectionPage::OnMessageBoxAnswer(int16_t answer) {
    if (mAnswerHandler) (this->*mAnswerHandler)(answer);
}

// Yes does not touch the filter yet; OnCityChosen does that once a city is picked, so leaving the
// chooser keeps the former setting. No takes effect at once, and other answers change nothing.
void tFindIntersectionPage::_OnCityAnswer(int16_t answer) {
    if (answer == kYesAnswer) {
        tFindByNameSetup setup;
        setup.mode = tFindByNameSetup::kCities;
        setup.cityCallback = &tFindIntersectionPage::OnCityChosen;
        setup.anyCity = mQuery.filter.mAnyPlace ? 1 : 0;
        setup.cityKey = mQuery.filter.mPlace;
        MakeRef<tFindByNamePage>(tRefPtr<tWindow>(this), setup);
    } else if (answer == kNoAnswer) {
        // The place texts stay in the query for the next time a city is picked.
        mQuery.filter.mAnyPlace = true;
        _WriteFields();
    }
}

void tFindIntersectionPage::OnWaypointKey(bool pressed) {
    if (pressed) return;
    if (mEditing) {
        // An ENTER press and release sent straight to the base class, past this page's own
        // OnEnterKey, to finish the edit before the search starts.
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
    }
    // The second street decides which search runs. With just the first chosen it is the street
    // search; with neither, that same search stops at its own check and shows kNoFirst.
    OnButtonPressed(mQuery.secondChosen ? kFindIntersection : kFindFirst);
}

void tFindIntersectionPage::OnControlChanged(int16_t) {}

void tFindIntersectionPage::OnButtonPressed(int16_t slot) {
    if (slot == kFindFirst) _FindFirstStreet();
    if (slot == kFindIntersection) _FindIntersection();
}

void tFindIntersectionPage::_FindFirstStreet() {
    if (!mQuery.firstChosen) {
        ShowSearchError(*this, UiText(kNoFirst, mLanguage));
        return;
    }
    // The box goes up before the request, so there is one to close however soon the answer comes.
    ShowSearchWorking(*this, UiText(kFindingStreet, mLanguage));
    tSearchQuery query;
    // The whole street record is sent here, while _FindIntersection sends names alone.
    query.mStreet = mQuery.first;
    query.mStreetQuery = mQuery.filter;
    _Broker().RequestSingle(tQueryBroker::kStreets, query);
}

// The streets are checked in order, so with neither chosen the message is about the first. No
// request is made until both are set.
void tFindIntersectionPage::_FindIntersection() {
    if (!mQuery.firstChosen) {
        ShowSearchError(*this, UiText(kNoFirst, mLanguage));
        return;
    }
    if (!mQuery.secondChosen) {
        ShowSearchError(*this, UiText(kNoSecond, mLanguage));
        return;
    }
    ShowSearchWorking(*this, UiText(kFindingIntersection, mLanguage));
    tSearchQuery query;
    // The intersection search looks both streets up by their exact names.
    query.mFirstStreet = mQuery.first.mName;
    query.mSecondStreet = mQuery.second.mName;
    query.mStreetQuery = mQuery.filter;
    _Broker().RequestSingle(tQueryBroker::kIntersections, query);
}

// The event is just a number; the answer itself waits in the broker, and the handler called here
// fetches it.
void tFindIntersectionPage::OnEvent(int32_t event) {
    if (event == kStreetsEvent) _OnStreetsResult();
    if (event == kIntersectionsEvent) _OnIntersectionsResult();
}

void tFindIntersectionPage::_OnStreetsResult() {
    // Stays as constructed when there is no reply or the reply is of another type, and the count
    // check below then decides.
    tStreetResultList list;
    {
        // The kept result is the broker's own data, so it is used while the mutex is held. Copying
        // it lets the block release the mutex before a message or page opens.
        tQueryBroker& broker = _Broker();
        tMutexLock lock(broker.Mutex());
        const tQueryBroker::tKept& kept = broker.SingleResult(tQueryBroker::kStreets);
        // No answer yet: the working box stays up.
        if (!kept.ready) return;
        tGroupManagerClient(mOwner).PostCloseWindow(kMessageBoxKey);
        if (kept.reply)
            if (const auto* result = ResultOf<tStreetResultList>(*kept.reply)) list = *result;
    }
    // The stated count and the stored items are tested separately, so a count of 3 with no items
    // also ends in the message.
    if (list.mCount <= 0 || list.mItems.Count() <= 0) {
        ShowSearchError(*this, UiText(kNoStreets, mLanguage));
        return;
    }
    MakeRef<tStreetsFoundPage>(tRefPtr<tWindow>(this), list);
}

// Follows the same steps as _OnStreetsResult, so a change to the locking or the order there is
// likely to be needed here too.
void tFindIntersectionPage::_OnIntersectionsResult() {
    tIntersectionResultList list;
    {
        tQueryBroker& broker = _Broker();
        tMutexLock lock(broker.Mutex());
        const tQueryBroker::tKept& kept = broker.SingleResult(tQueryBroker::kIntersections);
        if (!kept.ready) return;
        tGroupManagerClient(mOwner).PostCloseWindow(kMessageBoxKey);
        if (kept.reply)
            if (const auto* result = ResultOf<tIntersectionResultList>(*kept.reply)) list = *result;
    }
    if (list.mCount <= 0 || list.mItems.Count() <= 0) {
        ShowSearchError(*this, UiText(kNoIntersections, mLanguage));
        return;
    }
    MakeRef<tIntersectionsPage>(tRefPtr<tWindow>(this), list);
}

/*
 * Collects a house number, a street and an optional city, and runs an address search with them.
 * mQuery holds the choices: it is loaded from a settings record in InitControls, changed by the
 * callbacks of the name page and by message box answers, and saved in Close. The search is
 * asynchronous: _FindAddress shows the working box and sends a request to the query broker, and
 * OnEvent later fetches the reply and opens the Addresses page or an error box.
 */
#include "pages/address/FindAddressPage.h"

#include <iterator>

#include "base/streams/ByteStream.h"
#include "base/text/TextCatalogue.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/NumberEntryControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/address/AddressTexts.h"
#include "pages/address/AddressesPage.h"
#include "pages/find/FindByNamePage.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kFindText = TranslatedText("Find Address");
constexpr tLanguageTexts kCityText = TranslatedText("City");
constexpr tLanguageTexts kStreetText = TranslatedText("Street");
constexpr tLanguageTexts kAddressText = TranslatedText("Address");

using P = tFindAddressPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot        up          down        left        right       param font pct x   y    w    h  caption        help
    {kLayoutButton,      P::kFind,    P::kCity,    P::kAddress, P::kFind,    P::kFind,    0,  11,  0, 5, 173, 169, 25, &kFindText,    nullptr},
    {kLayoutTextEntry,   P::kCity,    P::kStreet,  P::kFind,    P::kCity,    P::kCity,    0,  11,  0, 5, 117, 169, 39, &kCityText,    nullptr},
    {kLayoutTextEntry,   P::kStreet,  P::kAddress, P::kCity,    P::kStreet,  P::kStreet,  0,  11,  0, 5,  69, 169, 39, &kStreetText,  nullptr},
    {kLayoutNumberEntry, P::kAddress, P::kFind,    P::kStreet,  P::kAddress, P::kAddress, 0,  11,  0, 5,  21, 169, 39, &kAddressText, nullptr},
    {kLayoutTitle,       P::kTitle,   -1,          -1,          -1,          -1,          0,  11,  0, 0,   0,   0,   0, &kFindText,    nullptr},
};
// clang-format on

constexpr int32_t kEvents[] = {P::kAddressEvent};

constexpr tUiText kCityQuestion =
    NeutralText("Do you want to find addresses only within a particular city?");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");
constexpr tUiText kNoStreet = TranslatedText("The street has not been chosen.");
constexpr tUiText kFinding = TranslatedText("Finding street address.  Please wait.");
constexpr tUiText kNotFound = TranslatedText("The address could not be found.");
// The answers follow the order of the button texts given to ShowSearchQuestion: Yes first, No
// second.
constexpr int16_t kYesAnswer = 1;
constexpr int16_t kNoAnswer = 2;
// OnEvent closes the working box by this key.
constexpr tWindowKey kMessageBoxKey{kCategoryPage, 2};

tQueryBroker& _Broker() { return StartupSequenceHooks().QueryBroker(); }

}  // namespace

// The record has no tags or version, so ReadFrom must take the same fields in the same order. A
// change to either one also changes how records already stored are read.
void tFindAddressSettings::WriteTo(tStream& stream) const {
    stream.WriteInt32(houseNumber);
    stream.WriteBool(streetChosen);
    street.WriteTo(stream);
    stream.WriteBool(anyCity);
    city.WriteTo(stream);
}

void tFindAddressSettings::ReadFrom(tStream& stream) {
    stream.ReadInt32(&houseNumber);
    stream.ReadBool(&streetChosen);
    street.ReadFrom(stream);
    stream.ReadBool(&anyCity);
    city.ReadFrom(stream);
}

tFindAddressPage::tFindAddressPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    // Lists the event that announces a reply from the broker; OnEvent handles it without looking
    // at its number.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tFindAddressPage::Make(const tWindowArgs& args) {
    return MakeRef<tFindAddressPage>(args);
}

std::span<const tWindowLayoutRecord> tFindAddressPage::LayoutTable() { return kLayout; }

// Static, so that it can be handed over as a plain callback, with the page to update as an
// argument. A null page or one of another type is ignored. The page's lock is held while the query
// and the field change together; the record is not written until Close.
void tFindAddressPage::OnStreetChosen(const tRefPtr<tWindow>& page, tStreetName street) {
    auto* findAddress = dynamic_cast<tFindAddressPage*>(page.Get());
    if (!findAddress) return;
    tWindowLock lock(findAddress->Mutex());
    findAddress->mQuery.streetChosen = true;
    findAddress->mQuery.street = street;
    findAddress->_WriteStreetField();
    findAddress->Invalidate();
}

void tFindAddressPage::OnCityChosen(const tRefPtr<tWindow>& page, tSearchName city) {
    auto* findAddress = dynamic_cast<tFindAddressPage*>(page.Get());
    if (!findAddress) return;
    tWindowLock lock(findAddress->Mutex());
    // Clearing anyCity is what makes both the field and the next search use the city.
    findAddress->mQuery.anyCity = false;
    findAddress->mQuery.city = city;
    findAddress->_WriteCityField();
    findAddress->Invalidate();
}

void tFindAddressPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tNumberEntryControl* tFindAddressPage::_AddressField() const {
    return dynamic_cast<tNumberEntryControl*>(mSlots[kAddress].get());
}

// Gives null when the slot is empty or holds another kind of control, so callers must allow for
// that.
tTextEntryControl* tFindAddressPage::_Field(int16_t slot) const {
    return dynamic_cast<tTextEntryControl*>(mSlots[slot].get());
}

void tFindAddressPage::_WriteStreetField() {
    if (tTextEntryControl* field = _Field(kStreet))
        field->SetText(StreetFieldText(mQuery.streetChosen, mQuery.street, mLanguage));
}

void tFindAddressPage::_WriteCityField() {
    WriteCityField(_Field(kCity), mQuery.anyCity, mQuery.city, mLanguage);
}

void tFindAddressPage::InitControls() {
    if (tNumberEntryControl* address = _AddressField()) {
        address->mBlankPadded = true;
        address->SetRange(0, kMaxHouseNumber, 0, false);
    }
    // Both fields get their segment and character set before the text is written further down.
    SetNameFieldCharacters(_Field(kStreet));
    SetNameFieldCharacters(_Field(kCity));

    tDataStorageClient store(&mOwner);
    tByteStream in;
    mQuery = tFindAddressSettings();
    bool valid = store.ReadSettingsRecord(kSettingsRecord, 0, in) == 0;
    if (valid) {
        mQuery.ReadFrom(in);
        // A stream that reports the end of its data after the read marks the record as unusable,
        // for instance one too short for the fields.
        valid = !in.EndOfData();
    }
    if (!valid) {
        // Resets again because ReadFrom may have filled part of mQuery. Saving the defaults
        // replaces the unusable record, so the next opening finds a complete one.
        mQuery = tFindAddressSettings();
        _SaveQuery();
    }

    if (tNumberEntryControl* address = _AddressField()) address->SetIntValue(mQuery.houseNumber);
    _WriteStreetField();
    _WriteCityField();
}

void tFindAddressPage::_SaveQuery() {
    tByteStream out;
    mQuery.WriteTo(out);
    tDataStorageClient store(&mOwner);
    // The write is followed by a commit of the same record; keep them paired and in this order.
    store.WriteSettingsRecord(kSettingsRecord, 0, out);
    store.CommitSettingsRecord(kSettingsRecord, 0);
}

void tFindAddressPage::Close() {
    // A repeated call stops here, so the record is not saved again once closing has been
    // requested.
    if (mCloseRequested) return;
    // Typing does not update mQuery, so the number is fetched from the control before saving.
    if (const tNumberEntryControl* address = _AddressField())
        mQuery.houseNumber = address->GetIntValue();
    _SaveQuery();
    tWindow::Close();
}

// OnEvent leaves the reply with the broker after reading it, so it is dropped when the page goes.
void tFindAddressPage::OnClose() { _Broker().ClearSingleResult(tQueryBroker::kAddress); }

void tFindAddressPage::OnEnterKey(bool pressed) {
    // The page acts on the release of the key. Presses, and both halves of the key while a field
    // is being edited, go to the base class.
    if (pressed || mEditing) return tWindow::OnEnterKey(pressed);
    if (mFocus == kStreet) {
        tFindByNameSetup setup;
        setup.mode = tFindByNameSetup::kStreetNames;
        setup.streetCallback = &tFindAddressPage::OnStreetChosen;
        // The current choice goes along, so the name page can start from it.
        setup.streetChosen = mQuery.streetChosen ? 1 : 0;
        setup.streetKey = mQuery.street;
        MakeRef<tFindByNamePage>(tRefPtr<tWindow>(this), setup);
        return;
    }
    if (mFocus == kCity) {
        // A city is optional, so the question comes first; OnMessageBoxAnswer opens the city list
        // or sets any city.
        ShowSearchQuestion(*this, UiText(kCityQuestion, mLanguage), UiText(kYes, mLanguage),
                           UiText(kNo, mLanguage));
        return;
    }
    tWindow::OnEnterKey(false);
}

void tFindAddressPage::OnMessageBoxAnswer(int16_t answer) {
    // Yes leaves mQuery as it is until OnCityChosen runs, so leaving the list without a choice
    // keeps the former setting.
    if (answer == kYesAnswer) {
        tFindByNameSetup setup;
        setup.mode = tFindByNameSetup::kCities;
        setup.cityCallback = &tFindAddressPage::OnCityChosen;
        setup.anyCity = mQuery.anyCity ? 1 : 0;
        setup.cityKey = mQuery.city;
        MakeRef<tFindByNamePage>(tRefPtr<tWindow>(this), setup);
    } else if (answer == kNoAnswer) {
        // mQuery.city is kept and goes along as cityKey the next time the list is opened.
        mQuery.anyCity = true;
        _WriteCityField();
        Invalidate();
    }
}

void tFindAddressPage::OnWaypointKey(bool pressed) {
    if (pressed) return;
    // An edit in progress is ended first by a full Enter press and release, so the search sees the
    // typed number. The base class is called directly, because this page's own handler could open
    // the street list or the city question on the release.
    if (mEditing) {
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
    }
    OnButtonPressed(kFind);
}

// Nothing to do on a change: _FindAddress and Close read the house number from the control when
// they need it.
void tFindAddressPage::OnControlChanged(int16_t) {}

void tFindAddressPage::OnButtonPressed(int16_t slot) {
    if (slot == kFind) _FindAddress();
}

void tFindAddressPage::_FindAddress() {
    // Checked before the working box opens, since no request would follow to bring the event that
    // closes it.
    if (!mQuery.streetChosen) {
        ShowSearchError(*this, UiText(kNoStreet, mLanguage));
        return;
    }
    // The box is opened ahead of the request, so it is already there when the reply event asks for
    // it to be closed.
    ShowSearchWorking(*this, UiText(kFinding, mLanguage));
    if (const tNumberEntryControl* address = _AddressField())
        mQuery.houseNumber = address->GetIntValue();
    tSearchQuery query;
    query.mHouseNumber = mQuery.houseNumber;
    query.mStreet = mQuery.street;
    // With any city, mPlace keeps its default value and the remembered city stays out of the
    // search.
    if (!mQuery.anyCity) query.mPlace = mQuery.city;
    _Broker().RequestSingle(tQueryBroker::kAddress, query);
}

void tFindAddressPage::OnEvent(int32_t) {
    // Filled under the broker's lock and used after it is released, so no window is opened while
    // the broker is locked.
    tAddressResultList list;
    bool found = false;
    {
        tQueryBroker& broker = _Broker();
        tMutexLock lock(broker.Mutex());
        const tQueryBroker::tKept& kept = broker.SingleResult(tQueryBroker::kAddress);
        // An event that comes before the reply is ready leaves the working box open.
        if (!kept.ready) return;
        tGroupManagerClient(mOwner).PostCloseWindow(kMessageBoxKey);
        if (kept.reply) {
            // A missing reply, one of another type and an empty list all leave found false and end
            // in the same error box. Both counts must be positive, because the Addresses page
            // shows no more than the smaller of them.
            if (const auto* result = ResultOf<tAddressResultList>(*kept.reply)) {
                list = *result;
                found = list.mCount > 0 && list.mItems.Count() > 0;
            }
        }
    }
    if (!found) {
        ShowSearchError(*this, UiText(kNotFound, mLanguage));
        return;
    }
    MakeRef<tAddressesPage>(tRefPtr<tWindow>(this), list);
}

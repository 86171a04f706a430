/*
 * Lets the user pick a Loran chain and two secondary stations, and stores them only when the chain
 * has both stations. InitControls loads the stored coordinate record into mSettings and fills the
 * three drop-down lists from it; Close turns the list rows back into settings and checks them. A
 * failed check leaves the window open behind an error box. The answer to that box comes back
 * through OnMessageBoxAnswer, where Cancel closes by way of the base class and so skips both the
 * check and the save.
 */
#include "pages/setup/ConfigureLoranPage.h"

#include "base/text/SentenceFields.h"
#include "base/text/TextCatalogue.h"
#include "gps/coords/LoranChain.h"
#include "graphics/controls/DropDownControl.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kChainText = TranslatedText("Loran Chain");
constexpr tLanguageTexts kSecondary1Text = TranslatedText("Secondary 1");
constexpr tLanguageTexts kSecondary2Text = TranslatedText("Secondary 2");
constexpr tLanguageTexts kTitleText = TranslatedText("Configure Loran TD");

using P = tConfigureLoranPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot            up              down            left right param font pct x   y    w    h  caption           help
    {kLayoutDropDown, P::kChain,      P::kSecondary2, P::kSecondary1, -1, -1, 0, 11, 0, 5,  21, 170, 39, &kChainText,      nullptr},
    {kLayoutDropDown, P::kSecondary1, P::kChain,      P::kSecondary2, -1, -1, 0, 11, 0, 5,  69, 170, 39, &kSecondary1Text, nullptr},
    {kLayoutDropDown, P::kSecondary2, P::kSecondary1, P::kChain,      -1, -1, 0, 11, 0, 5, 117, 170, 39, &kSecondary2Text, nullptr},
    {kLayoutTitle,    P::kTitle,      -1,             -1,             -1, -1, 0, 11, 0, 0,   0,   0,  0, &kTitleText,      nullptr},
};
// clang-format on

// The secondary stations' names, for the letters V to Z.
constexpr tUiText kStationNames[] = {
    TranslatedText("Victor"), TranslatedText("Whiskey"), TranslatedText("Xray"),
    TranslatedText("Yankee"), TranslatedText("Zulu"),
};
// Row 0 of both secondary lists. A row is the letter minus 'V', so 'X' is row 2, and Close adds
// 'V' back to get the letter.
constexpr char kFirstLetter = 'V';
// The chain list names a chain by its group repetition interval, the same in every language.
constexpr tUiText kChainPrefix = NeutralText("GRI ");
// Must equal the number of kStationNames entries, since Close uses it as the bound before indexing
// that array.
constexpr int16_t kLetterCount = 5;
constexpr tUiText kErrorTitle = TranslatedText("Error");
constexpr tUiText kChange = TranslatedText("Change");
constexpr tUiText kCancel = TranslatedText("Cancel");
constexpr tUiText kSameStations =
    TranslatedText("The two secondary stations used may not be the same.");
// Close fills {station} with the station's name in the user's language.
constexpr tUiText kNotInChain =
    TranslatedText("Secondary station {station}\ndoes not exist for this Loran chain.");
constexpr int32_t kErrorSymbol = 71;
// The one answer that closes the page; after another answer the user is back at the lists.
constexpr int16_t kCancelAnswer = 2;

// Gives null for an empty slot as well as for a control of another type, so callers test the
// result before use.
tDropDownControl* _DropDown(const std::unique_ptr<tControl>& control) {
    return dynamic_cast<tDropDownControl*>(control.get());
}

}  // namespace

tConfigureLoranPage::tConfigureLoranPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0) {}

std::span<const tWindowLayoutRecord> tConfigureLoranPage::LayoutTable() { return kLayout; }

// The base class gets this page's control and focus arrays and their size first, then builds the
// controls from the layout table.
void tConfigureLoranPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Each list is cleared before it is filled, so a second call does not double the rows.
void tConfigureLoranPage::InitControls() {
    LoadCoordinateFormat(&mOwner, &mSettings);
    if (tDropDownControl* chains = _DropDown(mSlots[kChain])) {
        chains->Clear();
        // The first chain stays selected when the stored interval matches no chain in the table.
        int16_t selected = 0;
        for (int32_t i = 0; i < kLoranChainCount; ++i) {
            const tLoranChain* chain = LoranChainAt(i);
            // Stopping at a missing entry, rather than skipping it, keeps each row number equal to
            // its index in the chain table. Close depends on that when it passes the selected row
            // to LoranChainAt.
            if (!chain) break;
            tString text(kChainPrefix[0]);
            text.AppendInt(chain->mGri);
            text += tString(" - ") + tString(chain->mName);
            chains->AddItem(text);
            if (chain->mGri == mSettings.mLoranChain) selected = static_cast<int16_t>(i);
        }
        chains->SetSelection(selected);
    }
    // The two arrays run in parallel: letters[i] is the stored station for the list in slots[i].
    const char letters[] = {mSettings.mLoranSecondary1, mSettings.mLoranSecondary2};
    const int16_t slots[] = {kSecondary1, kSecondary2};
    for (int32_t i = 0; i < 2; ++i) {
        tDropDownControl* list = _DropDown(mSlots[slots[i]]);
        if (!list) continue;
        list->Clear();
        for (const tUiText& name : kStationNames) list->AddItem(UiText(name, mLanguage));
        list->SetSelection(static_cast<int16_t>(letters[i] - kFirstLetter));
    }
}

// Calls the base Close, not this class's own, which would run the check again and reopen the error
// box. The rejected choice is never saved.
void tConfigureLoranPage::OnMessageBoxAnswer(int16_t answer) {
    if (answer == kCancelAnswer) tWindow::Close();
}

void tConfigureLoranPage::Close() {
    if (mCloseRequested) return;
    tDropDownControl* chains = _DropDown(mSlots[kChain]);
    tDropDownControl* first = _DropDown(mSlots[kSecondary1]);
    tDropDownControl* second = _DropDown(mSlots[kSecondary2]);
    if (!chains || !first || !second) return;
    // The selected row is the chain's table index. A row without a chain falls back to the first
    // one.
    const tLoranChain* chain = LoranChainAt(chains->GetSelection());
    if (!chain) chain = LoranChainAt(0);
    // mSettings takes the new choice before it is checked, so after an error Settings() returns
    // the rejected values while the stored record is unchanged.
    mSettings.mLoranChain = chain->mGri;
    mSettings.mLoranSecondary1 = static_cast<char>(kFirstLetter + first->GetSelection());
    mSettings.mLoranSecondary2 = static_cast<char>(kFirstLetter + second->GetSelection());

    // Clears the error of an earlier attempt, which would otherwise block a corrected choice at
    // the test below.
    mError = tString();
    // Tested apart from the chain, because one station chosen twice would pass both lookups below
    // if the chain has it.
    if (mSettings.mLoranSecondary1 == mSettings.mLoranSecondary2) {
        mError = UiText(kSameStations, mLanguage);
    } else {
        // Stops at the first station the chain lacks, so one box names one station even if both
        // are missing.
        for (char letter : {mSettings.mLoranSecondary1, mSettings.mLoranSecondary2}) {
            if (LoranSecondary(*chain, letter)) continue;
            // 'W' gives 1 and so "Whiskey"; a letter outside V to Z is shown as the letter itself.
            const int32_t station = letter - kFirstLetter;
            const tString name = station >= 0 && station < kLetterCount
                                     ? UiText(kStationNames[station], mLanguage)
                                     : tString(letter);
            mError = FillSentence(UiText(kNotInChain, mLanguage), {{"station", name}});
            break;
        }
    }
    if (!mError.IsEmpty()) {
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kErrorTitle, mLanguage), mError, kErrorSymbol,
                       0, 0, 1, UiText(kChange, mLanguage), UiText(kCancel, mLanguage));
        return;
    }
    // The record is saved before the refresh is posted, so that the redraw can read the new chain
    // and stations.
    SaveCoordinateFormat(&mOwner, mSettings);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
    tWindow::Close();
}

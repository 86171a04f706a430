/*
 * Shows one service in two text views, the place above and the amenities below. The constructor
 * takes its own copies of the service and the texts, and InitControls formats them once the
 * controls exist. The flag byte mKind steers the place text: its top bit selects the wording and
 * the low seven bits hold a direction letter. InitControls ends by putting the amenities view into
 * its scroll mode, which is why the key handlers close the page themselves.
 */
#include "pages/exits/ExitServicesPage.h"

#include <algorithm>
#include <iterator>

#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "base/text/SentenceFields.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/TextView.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kAmenitiesText = TranslatedText("Amenities");
constexpr tLanguageTexts kEmptyText = NeutralText("");
constexpr tLanguageTexts kTitleText = TranslatedText("Food");

using P = tExitServicesPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type             slot           up             down           left           right          param font pct x   y    w    h  caption          help
    {kLayoutTextView,  P::kAmenities, P::kAmenities, P::kAmenities, P::kAmenities, P::kAmenities, 0,    11,  0, 5, 121, 169, 114, &kAmenitiesText, nullptr},
    {kLayoutTextView,  P::kPlace,     P::kPlace,     P::kPlace,     P::kPlace,     P::kPlace,     1,    11,  0, 5,  15, 169,  99, &kEmptyText,     nullptr},
    {kLayoutTitle,     P::kTitle,     -1,            -1,            -1,            -1,            0,    11,  0, 0,   0,   0,   0, &kTitleText,     nullptr},
};
// clang-format on

constexpr tUiText kService = TranslatedText("Service");
constexpr tUiText kNone = TranslatedText("None");
// For the letters N, S, E and W.
constexpr char kLetters[] = {'N', 'S', 'E', 'W'};
// _Direction's result indexes this table and kSideOf, so both must keep the order of kLetters.
constexpr tUiText kTravelling[] = {TranslatedText("Travelling North"), TranslatedText("Travelling South"),
                                   TranslatedText("Travelling East"), TranslatedText("Travelling West")};
constexpr tUiText kSideOf[] = {
    TranslatedText("North of {highway}"), TranslatedText("South of {highway}"),
    TranslatedText("East of {highway}"), TranslatedText("West of {highway}")};
constexpr int32_t kTextFont = 10;
constexpr int16_t kLineHeight = 17;

// The direction of the letter: 0 to 3, or -1 for another letter.
int32_t _Direction(uint8_t letter) {
    const auto* at = std::find(std::begin(kLetters), std::end(kLetters), static_cast<char>(letter));
    return at == std::end(kLetters) ? -1 : static_cast<int32_t>(at - std::begin(kLetters));
}

// Clears the view, so it has to run before the first AddText.
void _Prepare(tTextView* view) {
    view->Clear();
    view->SetVerticalScrollAllowed(false);
    view->SetHorizontalScrollAllowed(false);
    view->mTextFont = kTextFont;
    view->mLineHeight = kLineHeight;
}

}  // namespace

tExitServicesPage::tExitServicesPage(const tRefPtr<tWindow>& parent, const tExitResult& service,
                                     const tString& exitText, const tString& highwayText,
                                     const tString& description)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0),
      mService(service),
      mExitText(exitText),
      mHighwayText(highwayText),
      mDescription(description) {}

std::span<const tWindowLayoutRecord> tExitServicesPage::LayoutTable() { return kLayout; }

void tExitServicesPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tExitServicesPage::InitControls() {
    auto* place = dynamic_cast<tTextView*>(mSlots[kPlace].get());
    auto* amenities = dynamic_cast<tTextView*>(mSlots[kAmenities].get());
    if (!place || !amenities) return;
    _Prepare(place);
    _Prepare(amenities);
    // Two descriptions are in play: the service's own one becomes the title, while the page's
    // mDescription is the first line of the place text in the travelling form.
    mTitle = mService.mDescription.IsEmpty() ? UiText(kService, mLanguage) : mService.mDescription;

    // The mask removes the flag bit before the letter is looked up. For example, 0xCE leaves 0x4E,
    // the letter N, and with the flag set gives "Travelling North"; 0x45 is E without the flag and
    // gives "East of" the highway.
    const int32_t direction = _Direction(static_cast<uint8_t>(mService.mKind & 0x7F));
    if (mService.mKind & kTravellingFlag) {
        place->AddText(mDescription, true, 0);
        place->AddText(mHighwayText + tString(" ") + mExitText, true, 0);
        // An unknown letter gives an empty third line here; in the other form the highway's name
        // stands without a side.
        place->AddText(direction < 0 ? tString() : UiText(kTravelling[direction], mLanguage), true,
                       0);
    } else {
        place->AddText(mService.mName, true, 0);
        place->AddText(direction < 0 ? mHighwayText
                                     : FillSentence(UiText(kSideOf[direction], mLanguage),
                                                    {{"highway", mHighwayText}}),
                       true, 0);
        place->AddText(mExitText, true, 0);
    }

    // The stored count is held within the array: a count of 5 with 3 texts shows 3, and a negative
    // count shows "None".
    const int32_t count = std::clamp(mService.mTextCount, 0, mService.mTexts.Count());
    if (count == 0) amenities->AddText(UiText(kNone, mLanguage), true, 0);
    for (int32_t i = 0; i < count; ++i) amenities->AddText(mService.mTexts[i], true, 0);

    mFocus = kAmenities;
    amenities->mHighlightCaption = false;
    if (amenities->mVisible && amenities->mEnabled && amenities->mInteractive) {
        // No scroll bar, yet the view takes its scroll mode.
        amenities->mEditOnEnter = true;
        // A full ENTER stroke is played to the base class. The calls must name tWindow, because
        // this class's own OnEnterKey closes the page on release.
        tWindow::OnEnterKey(true);
        tWindow::OnEnterKey(false);
    }
}

// The press goes to the base class but the release does not, so ENTER ends the page instead of
// acting on the view's scroll mode.
void tExitServicesPage::OnEnterKey(bool pressed) {
    if (pressed)
        tWindow::OnEnterKey(true);
    else
        Close();
}

// EXIT works the same way: a single stroke closes the page even though the view is in its scroll
// mode.
void tExitServicesPage::OnExitKey(bool pressed) {
    if (pressed)
        tWindow::OnExitKey(true);
    else
        Close();
}

/*
 * Asks whether to stop the satellite search and passes a yes on to GpsPageServices. The layout
 * table builds two buttons, a title and the question, and OnButtonPressed handles the answer. The
 * page keeps no state besides its controls.
 */
#include "pages/gps/UseIndoorsPage.h"

#include "base/text/TextCatalogue.h"
#include "pages/gps/GpsPageServices.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kStopText = TranslatedText("Stop Searching");
constexpr tLanguageTexts kContinueText = TranslatedText("Continue Search");
constexpr tLanguageTexts kTitleText = TranslatedText("Use Indoors?");
constexpr tLanguageTexts kQuestionText = TranslatedText(
    "Poor satellite signal.\nWould you like to\nturn off the GPS\nengine and stop\nsearching to "
    "save\npower?");

using P = tUseIndoorsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type          slot                up                  down                left right param font pct x   y    w    h    caption         help
    {kLayoutButton, P::kStopSearching,  P::kContinueSearch, P::kContinueSearch, -1, -1, 0,    11,  0, 6,  22, 168,  25, &kStopText,     nullptr},
    {kLayoutButton, P::kContinueSearch, P::kStopSearching,  P::kStopSearching,  -1, -1, 0,    11,  0, 6,  53, 168,  25, &kContinueText, nullptr},
    {kLayoutTitle,  P::kTitle,          -1,                 -1,                 -1, -1, 0,    11,  0, 0,   0,   0,   0, &kTitleText,    nullptr},
    {kLayoutLabel,  P::kQuestion,       -1,                 -1,                 -1, -1, 0,    11,  0, 7,  89, 164, 146, &kQuestionText, nullptr},
};
// clang-format on

}  // namespace

tUseIndoorsPage::tUseIndoorsPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tUseIndoorsPage::Make(const tWindowArgs& args) {
    return MakeRef<tUseIndoorsPage>(args);
}

std::span<const tWindowLayoutRecord> tUseIndoorsPage::LayoutTable() { return kLayout; }

// The arrays belong to this object and are handed to the base window before building. In the
// table, up and down on each button both lead to the other one, so the focus goes round between
// the two.
void tUseIndoorsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Stopping stores the indoor setting first and then posts a display refresh, so the redraw comes
// after the change. Continuing leaves the setting as it is and only closes the page.
void tUseIndoorsPage::OnButtonPressed(int16_t slot) {
    if (slot == kStopSearching) {
        GpsPageServices().SetUseIndoors(true);
        tGroupManagerClient(mOwner).PostRefreshDisplay();
    }
    Close();
}

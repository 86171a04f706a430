/*
 * Edits a name in a window cut down to its text entry and passes the result to the parent through
 * a function pointer. Releasing either ENTER or EXIT leads to Close, which reports the text, so
 * both keys deliver the edited name.
 */
#include "pages/dialogs/EditNamePage.h"

#include "base/text/TextCatalogue.h"
#include "graphics/controls/TextEntryControl.h"

namespace {

constexpr tLanguageTexts kSave = TranslatedText("Save Waypoint");
constexpr tLanguageTexts kSaveHelp = TranslatedText("Press the enter button to save the waypoint.");
constexpr tLanguageTexts kLookout = TranslatedText("Add to Lookout");
constexpr tLanguageTexts kLookoutHelp = TranslatedText("Press enter to click off or on.");
constexpr tLanguageTexts kNameText = TranslatedText("Name");
constexpr tLanguageTexts kTitleText = TranslatedText("Edit Name");

// clang-format off
constexpr tWindowLayoutRecord kLayout[4] = {
    //type             slot up down left right param font pct  x   y    w    h  caption      help
    {kLayoutButton,    2,  -1, -1,  -1,  -1,   0,   11,  0,  3, 79, 133, 31, &kSave,      &kSaveHelp},
    {kLayoutCheckBox,  1,  -1, -1,  -1,  -1,   0,   11,  0,  5, 61, 129, 17, &kLookout,   &kLookoutHelp},
    {kLayoutTextEntry, 0,  -1, -1,  -1,  -1,   0,   11,  0,  3, 17, 134, 39, &kNameText,  nullptr},
    {kLayoutTitle,     3,  -1, -1,  -1,  -1,   0,   11,  0,  0,  0,   0,  0, &kTitleText, nullptr},
};
// clang-format on

}  // namespace

std::span<const tWindowLayoutRecord> tEditNamePage::LayoutTable() { return kLayout; }

tEditNamePage::tEditNamePage(const tRefPtr<tWindow>& parent, const tString& name, uint16_t maximum,
                             tNameChosenFn chosen)
    : tWindow(parent, kKey, tWindowRect{0, 0, 140, 114}, 1),
      mName(name),
      mMaximum(maximum),
      mChosen(chosen) {}

void tEditNamePage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = 4;
    BuildControls(kLayout);
}

void tEditNamePage::InitControls() {
    // The layout table also holds a button and a check box, which this dialog hides.
    for (int16_t slot : {kAddToLookout, kSaveWaypoint})
        if (mSlots[slot]) mSlots[slot]->mVisible = false;
    auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kName].get());
    if (!entry) return;
    // The window ends just below the entry.
    mBottom = static_cast<int16_t>(entry->GetRect().bottom + 5);
    // Both edges count as part of the window, hence the 1: an entry bottom of 55 with mY 0 gives
    // mBottom 60 and height 61.
    mH = static_cast<int16_t>(mBottom - mY + 1);
    // ENTER through the base puts the entry into editing.
    tWindow::OnEnterKey(true);
    // The calls must name the base class: this class's own OnEnterKey closes the dialog on
    // release.
    tWindow::OnEnterKey(false);
    entry->mLanguage = mLanguage;
    entry->SetLength(0, static_cast<int16_t>(mMaximum));
    entry->SetText(mName);
}

// Acts on the release and ignores the press.
void tEditNamePage::OnEnterKey(bool pressed) {
    if (!pressed) Close();
}

void tEditNamePage::OnExitKey(bool pressed) {
    if (!pressed) Close();
}

void tEditNamePage::Close() {
    if (mCloseRequested) return;
    // The original name is the fallback if there is no text entry to read.
    tString text = mName;
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kName].get())) entry->GetText(&text);
    if (mChosen) mChosen(Parent(), text);
    tWindow::Close();
}

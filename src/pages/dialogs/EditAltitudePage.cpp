/*
 * Lets the user edit one number in a small window and passes it to the parent through a function
 * pointer. The report is made in Close, so each way of closing that goes through it delivers the
 * value.
 */
#include "pages/dialogs/EditAltitudePage.h"

#include "base/text/TextCatalogue.h"
#include "graphics/controls/NumberEntryControl.h"

namespace {

constexpr tLanguageTexts kAltitude = TranslatedText("Altitude");
constexpr tLanguageTexts kTitle = TranslatedText("Edit Altitude");

// clang-format off
constexpr tWindowLayoutRecord kLayout[2] = {
    //type               slot up down left right param font pct  x   y    w    h  caption     help
    {kLayoutNumberEntry, 0,   0,  0,   0,   0,   0,   11,  0,  2, 16, 134, 39, &kAltitude, nullptr},
    {kLayoutTitle,       1,  -1, -1,  -1,  -1,   0,   11,  0,  0,  0,   0,  0, &kTitle,    nullptr},
};
// clang-format on

constexpr int32_t kLargest = 99999;

}  // namespace

std::span<const tWindowLayoutRecord> tEditAltitudePage::LayoutTable() { return kLayout; }

tEditAltitudePage::tEditAltitudePage(const tRefPtr<tWindow>& parent, int32_t value,
                                     tAltitudeChosenFn chosen)
    : tWindow(parent, kKey, tWindowRect{0, 0, 140, 58}, 1), mValue(value), mChosen(chosen) {}

void tEditAltitudePage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = 2;
    BuildControls(kLayout);
}

// Without a number entry nothing is set up, and Close then reports the starting value.
void tEditAltitudePage::InitControls() {
    auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[0].get());
    if (!entry) return;
    // The sign position lets -99999 to 99999 be entered.
    entry->SetRange(0, kLargest, 0, true);
    entry->SetIntValue(mValue);
}

void tEditAltitudePage::Close() {
    // A repeated call returns here, so the parent is not told twice.
    if (mCloseRequested) return;
    auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[0].get());
    // A null callback is allowed and skips the report. The parent is passed along because a plain
    // function has no other way to reach it.
    if (mChosen) mChosen(Parent(), entry ? entry->GetIntValue() : mValue);
    tWindow::Close();
}

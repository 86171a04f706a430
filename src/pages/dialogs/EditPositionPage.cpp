/*
 * Shows a position as three text parts and keeps a running verdict on what is typed into them.
 * InitControls, which needs the controls that CreateControls builds, loads the coordinate format,
 * fills the parts and sets the first verdict. From then on OnControlChanged runs ParseEntry when a
 * part or the hemisphere changes, and mState holds the result. Close decides by mState alone: it
 * either calls the callback and ends the dialog, or shows a message box whose answer arrives in
 * OnMessageBoxAnswer.
 */
#include "pages/dialogs/EditPositionPage.h"

#include "base/geo/Position.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "gps/coords/CoordinateSettings.h"
#include "graphics/controls/CoordinateEntryControl.h"
#include "graphics/controls/DropDownControl.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kHemisphereText = TranslatedText("Hemisphere");
constexpr tLanguageTexts kNorthingText = TranslatedText("Northing");
constexpr tLanguageTexts kEastingText = TranslatedText("Easting");
constexpr tLanguageTexts kZoneText = TranslatedText("Zone");
constexpr tLanguageTexts kTitleText = TranslatedText("Edit Position");

// clang-format off
constexpr tWindowLayoutRecord kLayout[5] = {
    //type                   slot up down left right param font pct  x    y    w    h  caption           help
    {kLayoutDropDown,         3,  2,  0,  -1,  -1,   0,   11,  0,  5, 161, 171, 39, &kHemisphereText, nullptr},
    {kLayoutCoordinateEntry,  2,  1,  3,  -1,  -1,   2,   11,  0,  5, 113, 171, 39, &kNorthingText,   nullptr},
    {kLayoutCoordinateEntry,  1,  0,  2,  -1,  -1,   1,   11,  0,  5,  65, 171, 39, &kEastingText,    nullptr},
    {kLayoutCoordinateEntry,  0,  3,  1,  -1,  -1,   0,   11,  0,  5,  17, 171, 39, &kZoneText,       nullptr},
    {kLayoutTitle,            4, -1, -1,  -1,  -1,   0,   11,  0,  0,   0,   0,  0, &kTitleText,      nullptr},
};
// clang-format on

constexpr tUiText kNorthern = TranslatedText("Northern");
constexpr tUiText kSouthern = TranslatedText("Southern");
constexpr tUiText kError = TranslatedText("Error");
constexpr tUiText kIncompleteText = TranslatedText("The position has not been entered completely.");
constexpr tUiText kInvalidText = TranslatedText("Invalid position entered.");
constexpr tUiText kChange = TranslatedText("Change");
constexpr tUiText kCancel = TranslatedText("Cancel");
constexpr int32_t kErrorSymbol = 71;

}  // namespace

std::span<const tWindowLayoutRecord> tEditPositionPage::LayoutTable() { return kLayout; }

// The flag and the pointer must both be set for the position to count as given, so a null pointer
// is not read. The point is copied here, and later methods use the copy.
tEditPositionPage::tEditPositionPage(const tRefPtr<tWindow>& parent, uint8_t given,
                                     const tMercatorPoint* position, tPositionChosenFn chosen)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1),
      mGiven(given && position ? 1 : 0),
      mChosen(chosen) {
    if (mGiven) mStart = mPosition = *position;
}

void tEditPositionPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = 5;
    // The rows link the slots in a ring: down leads from 0 to 1, 2, 3 and back to 0, and up runs
    // the other way. The title has -1 on all sides and stays out of it.
    BuildControls(kLayout);
}

void tEditPositionPage::InitControls() {
    tCoordinateSettings settings;
    LoadCoordinateFormat(&mOwner, &settings);
    mFormatNumber = settings.mPrimaryFormat;
    mFormat.Configure(settings, mFormatNumber, mLanguage);

    tString lines[3];
    uint8_t north = 1;
    if (mGiven) {
        mFormat.FormatPosition(tPosition(mStart), &lines[0], &lines[1], &lines[2], &north, '0');
        // The texts were just made from mStart, so closing without an edit needs no parse.
        mState = kUnchanged;
    } else {
        mFormat.FormatPlaceholder(&lines[0], &lines[1], &lines[2]);
        mState = kIncomplete;
    }
    for (int16_t part = 0; part < 3; ++part) {
        auto* entry = dynamic_cast<tCoordinateEntryControl*>(mSlots[part].get());
        if (!entry) continue;
        entry->SetLanguage(mLanguage);
        entry->SetFormat(mFormatNumber);
        entry->SetText(lines[part]);
    }
    auto* hemisphere = dynamic_cast<tDropDownControl*>(mSlots[kHemisphere].get());
    if (!hemisphere) return;
    // Northern must stay entry 0, because ParseEntry reads selection 0 as north. For other formats
    // the control is hidden and ParseEntry passes north.
    if (mFormatNumber == kFormatUtm) {
        hemisphere->Clear();
        hemisphere->AddItem(UiText(kNorthern, mLanguage));
        hemisphere->AddItem(UiText(kSouthern, mLanguage));
        hemisphere->SetSelection(north ? 0 : 1);
    } else {
        hemisphere->mVisible = false;
    }
}

int32_t tEditPositionPage::ParseEntry() {
    tString lines[3];
    for (int16_t part = 0; part < 3; ++part)
        if (auto* entry = dynamic_cast<tCoordinateEntryControl*>(mSlots[part].get()))
            entry->GetText(&lines[part]);
    // A "-" left of the template marks an unentered place; in Mercator metres it is a sign.
    if (mFormatNumber != kFormatMercator) {
        // This test comes before parsing, so a half-filled line such as "12-4" gives kIncomplete
        // and its own message instead of going to the parser.
        const uint16_t dash = tString("-").At(0);
        for (const tString& line : lines)
            for (int32_t i = 0; i < line.Length(); ++i)
                if (line.At(i) == dash) return kIncomplete;
    }
    bool north = true;
    if (mFormatNumber == kFormatUtm)
        if (auto* hemisphere = dynamic_cast<tDropDownControl*>(mSlots[kHemisphere].get()))
            north = hemisphere->GetSelection() == 0;
    tPosition position;
    if (mFormat.ParsePosition(lines[0], lines[1], lines[2], &position, north) !=
        tCoordinateFormat::kParsed)
        return kInvalid;
    const tMercatorPoint point(position);
    // Both coordinates must match exactly; a point that differs in either one is new. Without a
    // given position, every entry that parses is new.
    if (mGiven && point.mY == mStart.mY && point.mX == mStart.mX) return kUnchanged;
    mPosition = point;
    return kNewPosition;
}

void tEditPositionPage::OnControlChanged(int16_t slot) {
    if (slot < kPart0 || slot > kHemisphere) return;
    const auto* field = FieldControlAt(slot);
    // While the field is being edited, mState keeps its earlier value, so half-typed text is not
    // judged.
    if (field && field->mEditing) return;
    mState = ParseEntry();
}

void tEditPositionPage::Close() {
    // A repeated call must not report the position twice.
    if (mCloseRequested) return;
    if (mState == kNewPosition || mState == kUnchanged) {
        // The callback runs before the window closes and gets a pointer to this page's own member,
        // so a receiver that needs the point later must copy it.
        if (mChosen) mChosen(Parent(), &mPosition);
        tWindow::Close();
        return;
    }
    // The window is not closed on this path, so the entry is still there to be corrected.
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kError, mLanguage),
                   UiText(mState == kIncomplete ? kIncompleteText : kInvalidText, mLanguage),
                   kErrorSymbol, 0, 1, 1, UiText(kChange, mLanguage), UiText(kCancel, mLanguage));
}

void tEditPositionPage::OnMessageBoxAnswer(int16_t answer) {
    // "Cancel" leaves without reporting; "Change" keeps the dialog for correction.
    if (answer == 2) tWindow::Close();
}

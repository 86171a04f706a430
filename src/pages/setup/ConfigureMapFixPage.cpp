/*
 * Edits the origin and scale of a user-defined map grid. InitControls loads the coordinate record,
 * swaps a Map Fix main format for Degrees/Minutes and shows the stored values. A new origin
 * arrives through a callback from the point chooser and is held in mSettings, while the scale
 * stays in its entry field until Close reads it. Both ways out, Close and the Cancel answer to a
 * message box, put back the main format kept in mOpeningFormat.
 */
#include "pages/setup/ConfigureMapFixPage.h"

#include "base/text/TextCatalogue.h"
#include "graphics/controls/LabelControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kScaleText = TranslatedText("Map Scale");
constexpr tLanguageTexts kPrefixText = NeutralText("1:");
constexpr tLanguageTexts kSelectText = TranslatedText("Select Origin");
constexpr tLanguageTexts kOriginText = TranslatedText("Origin");
// Placeholder until SetOrigin writes the real position. The literal is split after \xB0 because a
// hex escape takes in every hex digit that follows, and the zeros would become part of it.
constexpr tLanguageTexts kLine1Text = TranslatedText(
    "N 00\xB0"
    "00.000'");
constexpr tLanguageTexts kLine2Text = TranslatedText(
    "W 00\xB0"
    "00.000'");
constexpr tLanguageTexts kTitleText = TranslatedText("Configure Map Fix");

using P = tConfigureMapFixPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot              up                down              left right param                     font pct  x    y    w    h  caption        help
    {kLayoutNumberEntry, P::kScale,        P::kSelectOrigin, P::kSelectOrigin, -1, -1, 0,                         11, 0, 24,  21, 147, 39, &kScaleText,  nullptr},
    {kLayoutLabel,       P::kScalePrefix,  -1,               -1,               -1, -1, tLabelControl::kAlignRight, 11, 0,  8,  41,  12, 16, &kPrefixText, nullptr},
    {kLayoutButton,      P::kSelectOrigin, P::kScale,        P::kScale,        -1, -1, 0,                         11, 0,  8,  69, 164, 25, &kSelectText, nullptr},
    {kLayoutFrame,       P::kOriginFrame,  -1,               -1,               -1, -1, 0,                         11, 0,  6, 102, 166, 63, &kOriginText, nullptr},
    {kLayoutLabel,       P::kLine1,        -1,               -1,               -1, -1, 0,                         11, 0, 12, 125, 154, 16, &kLine1Text,  nullptr},
    {kLayoutLabel,       P::kLine2,        -1,               -1,               -1, -1, 0,                         11, 0, 12, 145, 150, 16, &kLine2Text,  nullptr},
    {kLayoutTitle,       P::kTitle,        -1,               -1,               -1, -1, 0,                         11, 0,  0,   0,   0,  0, &kTitleText,  nullptr},
};
// clang-format on

constexpr tUiText kSetAsOrigin = TranslatedText("Set As Origin");
constexpr tUiText kSetAsOriginHelp =
    TranslatedText("Sets the selected waypoint as the map fix origin.");
constexpr int32_t kLargestScale = 999999;
constexpr int16_t kCancelAnswer = 2;

// Called with the chosen point. The page's mutex is held because SetOrigin changes settings and
// labels. The cast holds because this function is only handed out in OnButtonPressed, with this
// page as the requester.
void _OnOriginChosen(tRefPtr<tWindow> requester, tMercatorPoint position, tString /*name*/) {
    if (!requester) return;
    tWindowLock lock(requester->Mutex());
    static_cast<tConfigureMapFixPage&>(*requester).SetOrigin(position);
}

}  // namespace

tConfigureMapFixPage::tConfigureMapFixPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0) {}

std::span<const tWindowLayoutRecord> tConfigureMapFixPage::LayoutTable() { return kLayout; }

// The base class needs the arrays and their size before the controls are built from the table.
void tConfigureMapFixPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tConfigureMapFixPage::InitControls() {
    LoadCoordinateFormat(&mOwner, &mSettings);
    // Must be read before the format is replaced below; it is the only record of what to put back
    // on closing.
    mOpeningFormat = mSettings.mPrimaryFormat;
    if (mSettings.mPrimaryFormat == kFormatMapFix) {
        // The origin cannot be shown in the format it defines.
        mSettings.mPrimaryFormat = kFormatDegreesMinutes;
        // Stored too, not just changed in mSettings, so that other code loading the record while
        // the page is open also gets Degrees/Minutes.
        SaveCoordinateFormat(&mOwner, mSettings);
    }
    if (auto* prefix = dynamic_cast<tLabelControl*>(mSlots[kScalePrefix].get()))
        prefix->mAlignment = tLabelControl::kAlignRight;
    if (auto* scale = dynamic_cast<tNumberEntryControl*>(mSlots[kScale].get())) {
        // The range is set before the value, so the entry already has its limits, 0 to 999999,
        // when the stored scale goes in.
        scale->SetRange(0, kLargestScale, 0, false);
        scale->SetIntValue(mSettings.mMapFixScale);
    }
    // SetOrigin formats with mFormat, so the format has to be configured first.
    mFormat.Configure(mSettings, mSettings.mPrimaryFormat, mLanguage);
    SetOrigin(mSettings.mMapFixOrigin);
}

// Changes mSettings and the two labels only; the origin reaches the stored record when Close saves
// it. InitControls uses it for the stored origin too.
void tConfigureMapFixPage::SetOrigin(const tMercatorPoint& origin) {
    mSettings.mMapFixOrigin = origin;
    tString first, second;
    mFormat.FormatPositionTwoLines(tPosition(origin), &first, &second);
    if (mSlots[kLine1]) mSlots[kLine1]->SetText(first);
    if (mSlots[kLine2]) mSlots[kLine2]->SetText(second);
    Invalidate();
}

// The text now shown in a slot, or an empty string if the slot has no control. The slot must lie
// within 0 to kSlotCount - 1.
tString tConfigureMapFixPage::Line(int16_t slot) const {
    return mSlots[slot] ? mSlots[slot]->mCaption : tString();
}

// The slot is ignored because Select Origin is the only button in the layout.
void tConfigureMapFixPage::OnButtonPressed(int16_t) {
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    // With no point chooser registered, the button does nothing.
    if (!makers.selectPoint) return;
    // The request carries the button caption, its help text, this page and the callback that will
    // receive the point.
    const tPointRequest request(UiText(kSetAsOrigin, mLanguage),
                                UiText(kSetAsOriginHelp, mLanguage), tRefPtr<tWindow>(this), 0,
                                &_OnOriginChosen);
    makers.selectPoint(tRefPtr<tWindow>(this), request, 0);
}

void tConfigureMapFixPage::OnMessageBoxAnswer(int16_t answer) {
    if (answer != kCancelAnswer) return;
    // Closed from a child: the scale is dropped, but a Map Fix main format is given back rather
    // than left as Degrees/Minutes.
    if (mOpeningFormat != mSettings.mPrimaryFormat) {
        // Works on a fresh copy of the record, since mSettings may hold a newly chosen origin that
        // Cancel must not save. If the page opened on Map Fix, the record now says Degrees/Minutes
        // and only that field is set back; otherwise the formats are equal and nothing is written.
        tCoordinateSettings stored;
        LoadCoordinateFormat(&mOwner, &stored);
        stored.mPrimaryFormat = mOpeningFormat;
        SaveCoordinateFormat(&mOwner, stored);
    }
    // The base Close is called directly, because this class's own would save the scale and origin.
    tWindow::Close();
}

void tConfigureMapFixPage::Close() {
    if (mCloseRequested) return;
    // The entry is read only here, so edits to the scale have no effect until the page closes.
    if (auto* scale = dynamic_cast<tNumberEntryControl*>(mSlots[kScale].get()))
        mSettings.mMapFixScale = scale->GetIntValue();
    // Has to come before the save, or the temporary Degrees/Minutes would stay as the main format.
    mSettings.mPrimaryFormat = mOpeningFormat;
    SaveCoordinateFormat(&mOwner, mSettings);
    // Posted after the save, so that the redraw can use the new grid.
    tGroupManagerClient(mOwner).PostRefreshDisplay();
    tWindow::Close();
}

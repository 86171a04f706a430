/*
 * Lets the user choose the main or the second coordinate format, with the present position as a
 * live sample. The same class serves both windows, and the window key decides which field of the
 * record is edited. ReloadSettings fills the list from the record; each list change is stored at
 * once and the sample redrawn, as it also is on navigation events. Close starts again from the
 * stored record, brings in a grid's own datum if needed, and then commits.
 */
#include "pages/setup/CoordSystemPage.h"

#include "base/settings/BaseSettings.h"
#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/coords/GridDefinition.h"
#include "graphics/controls/ListBoxControl.h"
#include "pages/setup/ConfigureLoranPage.h"
#include "pages/setup/ConfigureMapFixPage.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kListText = TranslatedText("Coord System");
constexpr tLanguageTexts kMapFixText = TranslatedText("Setup Map Fix");
constexpr tLanguageTexts kLoranText = TranslatedText("Setup Loran TD");
constexpr tLanguageTexts kTitleText = NeutralText("");
// Placeholder until the first position is shown. The literal is broken after \xB0 so that the
// zeros are not read as part of the hex escape.
constexpr tLanguageTexts kLine1Text = TranslatedText(
    "N 00\xB0"
    "00.000'");
constexpr tLanguageTexts kLine2Text = TranslatedText(
    "W 00\xB0"
    "00.000");

using P = tCoordSystemPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot        up         down       left       right      param font pct x    y    w    h  caption       help
    {kLayoutListBox,  P::kList,   P::kLoran, P::kMapFix, P::kList,  P::kList,   0, 11, 0,  3,   4, 174, 121, &kListText,   nullptr},
    {kLayoutLabel,    P::kLine1,  -1,        -1,         -1,        -1,         0, 11, 0,  5, 137, 172,  20, &kLine1Text,  nullptr},
    {kLayoutLabel,    P::kLine2,  -1,        -1,         -1,        -1,         0, 11, 0,  5, 157, 172,  20, &kLine2Text,  nullptr},
    {kLayoutButton,   P::kMapFix, P::kList,  P::kLoran,  P::kMapFix, P::kMapFix, 0, 11, 0,  5, 181, 172,  25, &kMapFixText, nullptr},
    {kLayoutButton,   P::kLoran,  P::kMapFix, P::kList,  P::kLoran, P::kLoran,  0, 11, 0,  5, 209, 172,  25, &kLoranText,  nullptr},
    {kLayoutTitle,    P::kTitle,  -1,        -1,         -1,        -1,         0, 11, 0,  0,   0,   0,   0, &kTitleText,  nullptr},
};
// clang-format on

constexpr tUiText kNoticeTitle = TranslatedText("Notice");
constexpr tUiText kDatumChanged =
    TranslatedText("The datum has been changed to match the new coordinate system.");
constexpr int32_t kNavigationEvent = 8;
// The base class keeps a pointer to this array, so it has static lifetime.
constexpr int32_t kEvents[] = {kNavigationEvent};
constexpr int32_t kNoticeSymbol = 70;
constexpr int32_t kNoticeMs = 5000;
constexpr int32_t kPositionFont = 20;
constexpr int32_t kListFont = 11;
// The list writes the two MGRS formats out longer than their names elsewhere.
constexpr int32_t kMgrsStandard = 4;
constexpr int32_t kMgrsPlus10 = 5;
constexpr tUiText kMgrsStandardText = TranslatedText("MGRS (Standard)");
constexpr tUiText kMgrsPlus10Text = TranslatedText("MGRS (Std.+10)");

// List text for a format number: the two MGRS formats get their own wording, the rest use the
// common name.
const tUiText& _ListName(int32_t format) {
    if (format == kMgrsStandard) return kMgrsStandardText;
    if (format == kMgrsPlus10) return kMgrsPlus10Text;
    return CoordinateFormatName(format);
}

// Null when the slot is empty or holds another kind of control.
tListBoxControl* _List(const std::unique_ptr<tControl>& control) {
    return dynamic_cast<tListBoxControl*>(control.get());
}

}  // namespace

// Takes its key from the arguments, unlike a page with one fixed key, because that key later tells
// the main window from the second one.
tCoordSystemPage::tCoordSystemPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tCoordSystemPage::Make(const tWindowArgs& args) {
    return MakeRef<tCoordSystemPage>(args);
}

std::span<const tWindowLayoutRecord> tCoordSystemPage::LayoutTable() { return kLayout; }

// The base class is given the arrays and their size before it builds the controls.
void tCoordSystemPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Sets only fonts; the list and the position are filled in ReloadSettings.
void tCoordSystemPage::InitControls() {
    if (mSlots[kLine1]) mSlots[kLine1]->SetFont(kPositionFont);
    if (mSlots[kLine2]) mSlots[kLine2]->SetFont(kPositionFont);
    if (tListBoxControl* list = _List(mSlots[kList])) list->SetRowFont(kListFont);
}

void tCoordSystemPage::ReloadSettings() {
    LoadCoordinateFormat(&mOwner, &mSettings);
    int32_t units[kUnitChoices] = {};
    LoadUnitsSettings(&mOwner, units);
    // The key picks the field: the second window works on mSecondaryFormat, the main one on
    // mPrimaryFormat.
    const int32_t format = _Second() ? mSettings.mSecondaryFormat : mSettings.mPrimaryFormat;
    if (tListBoxControl* list = _List(mSlots[kList])) {
        // Cleared first because a reload would otherwise add all the names again. Rows are added
        // in format order, so the row number is the format number and needs no translation in
        // either direction.
        list->Clear();
        for (int32_t i = 0; i < kCoordinateFormatCount; ++i)
            list->AddItem(UiText(_ListName(i), mLanguage), true);
        list->SetSelection(static_cast<int16_t>(format), true);
    }
    // Must come before _ShowPosition, which writes the position with mFormat.
    mFormat.Configure(mSettings, format, mLanguage);
    _ShowPosition();
}

void tCoordSystemPage::_ShowPosition() {
    tPosition position;
    tString first, second;
    {
        // The lock covers only the copy of the shared position. Formatting and drawing work on the
        // copy, so the navigation monitor is not held up by them.
        tMutexLock lock(NavigationMonitor().Mutex());
        position = NavigationMonitor().mValues.mPosition;
    }
    mFormat.FormatPositionTwoLines(position, &first, &second);
    if (mSlots[kLine1]) mSlots[kLine1]->SetText(first);
    if (mSlots[kLine2]) mSlots[kLine2]->SetText(second);
    Invalidate();
}

void tCoordSystemPage::OnControlChanged(int16_t slot) {
    tListBoxControl* list = _List(mSlots[kList]);
    if (!list) return;
    // The row number is the format number, as ReloadSettings filled the list in that order.
    const int32_t format = list->mSelection;
    if (_Second())
        mSettings.mSecondaryFormat = format;
    else
        mSettings.mPrimaryFormat = format;
    mFormat.Configure(mSettings, format, mLanguage);
    // The whole record is saved from this page's copy, not just the format. It is stored here and
    // committed in Close.
    SaveCoordinateFormat(&mOwner, mSettings);
    _ShowPosition();
    // Marks that the user touched the list. Without it, merely opening and closing the page could
    // replace a datum the user had set on purpose.
    if (slot == kList) mListChanged = true;
}

void tCoordSystemPage::OnButtonPressed(int16_t slot) {
    // The set-up pages store their part of the record; this page's copy follows them.
    if (slot == kMapFix)
        MakeRef<tConfigureMapFixPage>(tRefPtr<tWindow>(this));
    else if (slot == kLoran)
        MakeRef<tConfigureLoranPage>(tRefPtr<tWindow>(this));
}

// Keeps the sample position current while the page is open.
void tCoordSystemPage::OnEvent(int32_t event) {
    if (event == kNavigationEvent) _ShowPosition();
}

void tCoordSystemPage::Close() {
    // Stops a second call from repeating the notice and the commit.
    if (mCloseRequested) return;
    tWindow::Close();
    // The set-up pages may have stored their parts meanwhile: start from the stored record.
    tCoordinateSettings stored;
    LoadCoordinateFormat(&mOwner, &stored);
    int32_t grid = 0;
    // Both windows check the main format: it is the one positions are entered in.
    if (mListChanged && GridFormatIndex(stored.mPrimaryFormat, &grid)) {
        // A grid row with a datum of its own replaces the stored datum only if the two differ;
        // with equal datums or no row, nothing is saved and no notice appears.
        const tGridDefinition* row = GridRow(grid);
        if (row && row->mDatum != stored.mDatum) {
            stored.mDatum = row->mDatum;
            // Saved before the commit below, which would otherwise miss the new datum.
            SaveCoordinateFormat(&mOwner, stored);
            ShowMessageBox(tRefPtr<tWindow>(this), UiText(kNoticeTitle, mLanguage),
                           UiText(kDatumChanged, mLanguage), kNoticeSymbol, kNoticeMs, 0, 0,
                           tString());
        }
    }
    // Brings Settings() in line with the record, including changes from the set-up pages and the
    // datum.
    mSettings = stored;
    tDataStorageClient(&mOwner).CommitSettingsRecord(kCoordinateSettingsRecord, 0);
    // Comes last, so that the redraw can use the final format and datum.
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}

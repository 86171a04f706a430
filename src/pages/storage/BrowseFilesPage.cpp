/*
 * Shows the files of the storage slot found by FindCardDevice and opens further pages from them.
 * ReloadSettings drives it: it looks the card up, then _Fill builds the list rows and, in step
 * with them, mRowFiles, which maps a row to its index in the catalogue. The key handlers go
 * through that map to reach a file, and an empty map tells them that the list holds a message
 * instead of files. mWaypointCount is shared by the handlers: WAYPOINT releases raise it, and
 * opening a file or pressing the card button clears it.
 */
#include "pages/storage/BrowseFilesPage.h"

#include "base/text/TextCatalogue.h"
#include "graphics/controls/ColumnList.h"
#include "pages/storage/CardInfoPage.h"
#include "pages/storage/CardPopup.h"
#include "pages/storage/CardStorage.h"
#include "pages/storage/FileDetailsPage.h"
#include "pages/storage/FirmwareDownload.h"
#include "pages/storage/StorageTexts.h"
#include "windows/base/MessageBox.h"

namespace {

constexpr tLanguageTexts kFilesText = TranslatedText("Files");
constexpr tLanguageTexts kFilesHelp =
    TranslatedText("Select a file and press ENT to view file details.");
constexpr tLanguageTexts kCardInfoText = TranslatedText("MMC Card Info");
constexpr tLanguageTexts kTitleText = TranslatedText("Browse Files");

using S = tBrowseFilesPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type               slot         up          down          left  right param font pct  x    y    w    h  caption         help
    {kLayoutColumnList,  S::kFiles,    S::kFiles,  S::kCardInfo, -1,   -1,   0,    11,  0,   8,  16, 165, 187, &kFilesText,    &kFilesHelp},
    {kLayoutButton,      S::kCardInfo, S::kFiles,  S::kCardInfo, -1,   -1,   0,    11,  0,   5, 208, 169,  25, &kCardInfoText, nullptr},
    {kLayoutTitle,       S::kTitle,    -1,         -1,           -1,   -1,   0,    11,  0,   0,   0,   0,   0, &kTitleText,    nullptr},
};
// clang-format on

constexpr tUiText kNoCards = TranslatedText("(No MMC cards)");
constexpr tUiText kNoFiles = TranslatedText("(No files)");
constexpr tUiText kProgramNotFound = TranslatedText("Sirfdl.bin not found");

constexpr int16_t kListFont = 11;

}  // namespace

std::span<const tWindowLayoutRecord> tBrowseFilesPage::LayoutTable() { return kLayout; }

tBrowseFilesPage::tBrowseFilesPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tBrowseFilesPage::Make(const tWindowArgs& args) {
    return MakeRef<tBrowseFilesPage>(args);
}

// The base class works on the page's own arrays through these pointers. kSlotCount sizes both
// arrays and the layout table, so a new slot needs a higher count and a row of its own.
void tBrowseFilesPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Gives null while the slot is empty or holds another kind of control, so callers test the result
// before using it.
tColumnList* tBrowseFilesPage::List() const {
    return dynamic_cast<tColumnList*>(mSlots[kFiles].get());
}

void tBrowseFilesPage::InitControls() {
    mWaypointCount = 0;
    // ENT on a row chooses it (OnFieldEnter) once the list is in its selection mode.
    if (tColumnList* list = List()) list->mConfirmOnEnter = true;
}

// The card is looked up again each time, because it may have been removed or changed. This has to
// come before _Fill, which reads mCardDevice.
void tBrowseFilesPage::ReloadSettings() {
    mCardDevice = FindCardDevice();
    _Fill();
    RequestRedraw();
}

void tBrowseFilesPage::_Fill() {
    tColumnList* list = List();
    if (!list) return;
    // Read before Clear, which drops the rows. The position is remembered as a row number, not as
    // a file, so after a deletion the same row may show another file.
    const int32_t previous = list->mRowCount > 0 ? list->mSelection : -1;
    list->Clear();
    mRowFiles.clear();
    tCardStorage& storage = CardStorage();
    if (mCardDevice >= 0) {
        list->AddColumn(0, 0, 99, kListFont, nullptr, nullptr, nullptr);
        list->AddColumn(0, 100, 145, kListFont, nullptr, nullptr, nullptr);
        tDeviceInfo device;
        storage.DeviceInfo(mCardDevice, device);
        // Also keeps a negative count away from the cast to size_t below, where it would become a
        // huge capacity.
        if (device.fileCount > 0) {
            // The device's count sizes the rows; the catalogue may hold more of its files
            // while the card changes, and those wait for the next refresh.
            const auto capacity = static_cast<size_t>(device.fileCount);
            const int16_t count = storage.FileCount();
            for (int16_t n = 0; n < count && mRowFiles.size() < capacity; ++n) {
                const tFileInfo file = storage.FileInfo(n);
                // The catalogue covers more than one device, so row numbers and catalogue indexes
                // differ. If entries 0 and 1 lie on another slot and 2 and 3 on the card,
                // mRowFiles becomes {2, 3} and row 1 stands for entry 3.
                if (file.fileId < 0 || file.slot != mCardDevice) continue;
                list->AddTextCell(0, file.name, true);
                list->AddTextCell(1, storagetexts::ByteSize(file.size, mLanguage), true);
                mRowFiles.push_back(n);
            }
        }
    }
    // The message replaces the two file columns with a single one. mRowFiles stays empty, so this
    // row cannot be opened or sent.
    if (mRowFiles.empty()) {
        list->Clear();
        list->AddColumn(0, 0, 145, kListFont, nullptr, nullptr, nullptr);
        list->AddTextCell(0, UiText(mCardDevice >= 0 ? kNoFiles : kNoCards, mLanguage), true);
    }
    if (mSlots[kCardInfo]) mSlots[kCardInfo]->mEnabled = mCardDevice >= 0;
    // ENT on the list acts only on file rows.
    list->mEditOnEnter = !mRowFiles.empty();
    // The old row is limited to the last one present: with row 6 selected before and four rows
    // now, row 3 is selected.
    if (previous >= 0 && !mRowFiles.empty())
        list->SetSelection(std::min<int32_t>(previous, list->mRowCount - 1), false);
    else
        list->SetSelection(0, false);
}

std::vector<tString> tBrowseFilesPage::RowTexts() const {
    std::vector<tString> rows;
    const tColumnList* list = List();
    if (!list) return rows;
    for (int32_t row = 0; row < list->mRowCount; ++row) {
        tString text;
        for (size_t column = 0; column < list->mColumns.size(); ++column) {
            const auto& cells = list->mColumns[column].textCells;
            if (column > 0) text.AppendChar('\t');
            // A column with fewer cells than the list has rows adds no text, but its tab stays, so
            // the columns keep their places.
            if (static_cast<size_t>(row) < cells.size())
                text += cells[static_cast<size_t>(row)].text;
        }
        rows.push_back(text);
    }
    return rows;
}

void tBrowseFilesPage::OnButtonPressed(int16_t slot) {
    if (slot != kCardInfo) return;
    mWaypointCount = 0;
    if (mCardDevice < 0) return;
    tDeviceInfo device;
    CardStorage().DeviceInfo(mCardDevice, device);
    // The state is read at the moment of the press. A card that is present but unformatted gets
    // the format question, and one that is no longer present opens nothing.
    if (device.formatted)
        MakeRef<tCardInfoPage>(tRefPtr<tWindow>(this), mCardDevice);
    else if (device.present)
        MakeRef<tCardPopup>(tRefPtr<tWindow>(this), mCardDevice);
}

void tBrowseFilesPage::OnFieldEnter(int16_t slot) {
    if (slot != kFiles) return;
    tColumnList* list = List();
    if (!list || mRowFiles.empty()) return;
    mWaypointCount = 0;
    const int32_t row = list->mSelection;
    if (row < 0 || row >= static_cast<int32_t>(mRowFiles.size())) return;
    // Leave the list's selection mode, so that the page's keys move the focus again.
    list->SetEditing(false);
    mEditing = 0;
    MakeRef<tFileDetailsPage>(tRefPtr<tWindow>(this), mRowFiles[static_cast<size_t>(row)]);
}

// Only releases count, so holding the key down does not add to the sequence. A release with the
// focus off the list neither counts nor clears the count.
void tBrowseFilesPage::OnWaypointKey(bool pressed) {
    if (pressed) {
        BeepOnce();
        return;
    }
    mRepeatBeep = 0;
    if (mFocus != kFiles) return;
    // Four releases return here; the fifth clears the count and sends the file, so another sending
    // takes five more.
    if (++mWaypointCount < kFirmwareTrigger) return;
    mWaypointCount = 0;
    _SendSelectedFile();
}

void tBrowseFilesPage::_SendSelectedFile() {
    tColumnList* list = List();
    if (!list || mRowFiles.empty()) return;
    const int32_t row = list->mSelection;
    if (row < 0 || row >= static_cast<int32_t>(mRowFiles.size())) return;
    const tFileInfo file = CardStorage().FileInfo(mRowFiles[static_cast<size_t>(row)]);
    // Of the outcomes, only the missing program is reported from here.
    if (SendFirmwareFile(tRefPtr<tWindow>(this), file) != tFirmwareOutcome::kProgramMissing) return;
    mBoxText = UiText(kProgramNotFound, mLanguage);
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(storagetexts::kError, mLanguage), mBoxText,
                   storagetexts::kErrorIcon, 0, 1, 0, tString());
}

/*
 * Shows one card file, found by its catalogue index, and lets the user rename or delete it.
 * ReloadSettings fetches the entry into mFile and fills the controls that CreateControls built, so
 * the controls must exist first for anything to be shown. A finished edit of the name goes through
 * OnControlChanged to the card storage. A delete takes two steps: OnButtonPressed raises a
 * question, and OnMessageBoxAnswer acts on the reply, with mAsking linking the two.
 */
#include "pages/storage/FileDetailsPage.h"

#include "base/settings/BaseSettings.h"
#include "base/text/TextCatalogue.h"
#include "base/time/DateTime.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/storage/CardStorage.h"
#include "pages/storage/StorageTexts.h"
#include "windows/base/MessageBox.h"

namespace {

constexpr tLanguageTexts kNameText = TranslatedText("Name");
constexpr tLanguageTexts kLoadText = TranslatedText("Load");
constexpr tLanguageTexts kDeleteText = TranslatedText("Delete");
constexpr tLanguageTexts kEmptyText = NeutralText("");
// This caption and the next two only fill the layout table; ReloadSettings overwrites them with
// the real kind, size and date.
constexpr tLanguageTexts kKindPlaceholder = TranslatedText("Sonar chart log");
constexpr tLanguageTexts kSizePlaceholder = TranslatedText("1.2 MB");
constexpr tLanguageTexts kDatePlaceholder = TranslatedText("12/20/2001");

using S = tFileDetailsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type             slot       up         down       left  right param font pct  x    y    w    h  caption            help
    {kLayoutTextEntry, S::kName,   S::kDelete, S::kLoad,   -1,  -1,   0,    11,  0,   1,   9, 174, 39, &kNameText,        nullptr},
    {kLayoutButton,    S::kLoad,   S::kName,   S::kDelete, -1,  -1,   0,    11,  0,   5, 121, 172, 25, &kLoadText,        nullptr},
    {kLayoutButton,    S::kDelete, S::kLoad,   S::kName,   -1,  -1,   0,    11,  0,   5, 153, 172, 25, &kDeleteText,      nullptr},
    {kLayoutTitle,     S::kTitle,  -1,         -1,         -1,  -1,   0,    11,  0,   0,   0,   0,  0, &kEmptyText,       nullptr},
    {kLayoutLabel,     S::kKind,   -1,         -1,         -1,  -1,   0,    11,  0,   5,  57, 167, 16, &kKindPlaceholder, nullptr},
    {kLayoutLabel,     S::kSize,   -1,         -1,         -1,  -1,   0,    11,  0,   4,  77, 167, 16, &kSizePlaceholder, nullptr},
    {kLayoutLabel,     S::kDate,   -1,         -1,         -1,  -1,   0,    11,  0,   4,  97, 167, 16, &kDatePlaceholder, nullptr},
};
// clang-format on

constexpr tUiText kKinds[S::kKindCount] = {
    TranslatedText("Unknown file type"),
    TranslatedText("Background Qv7 Map"),
    TranslatedText("Sonar chart log"),
    TranslatedText("User data backup"),
    TranslatedText("Text"),
    TranslatedText("Application"),
    TranslatedText("User data"),
    TranslatedText("Boot application"),
    TranslatedText("Boot application"),
    TranslatedText("Auto-load application"),
    TranslatedText("Qv7 map"),
    TranslatedText("Reprogramming options"),
    TranslatedText("SeaChart map"),
    TranslatedText("Sonar color file"),
    TranslatedText("Raster Map"),
    TranslatedText("Demo sonar log"),
    TranslatedText("Qv7 Master Definition Registry"),
    TranslatedText("Qv7 Master Definition Library"),
    TranslatedText("PNG file"),
    TranslatedText("JPG file"),
    TranslatedText("WAV file"),
    TranslatedText("OGG file"),
    TranslatedText("WMA file"),
    TranslatedText("MP3 file"),
    TranslatedText("AAC file"),
    TranslatedText("Tessaril Update file"),
};

constexpr tUiText kIllegalName = TranslatedText(
    "The file name you entered is not legal.\nThe file name must not contain spaces and certain "
    "punctuation marks are not allowed.");
constexpr tUiText kNameTaken =
    TranslatedText("The file name you entered is already used by another file.");
constexpr tUiText kDeleteQuestion = TranslatedText("Are you sure you want to delete this file?");
// The two delete failures exist in English only.
constexpr tUiText kReadOnly = NeutralText("Cannot erase read-only file");
constexpr tUiText kEraseFailed = NeutralText("Error erasing file");

// RenameFile results that bring up an error box in OnControlChanged; other results show none.
constexpr int32_t kRenameIllegal = 4;
constexpr int32_t kRenameTaken = 6;
// Selects the read-only message after a failed delete; any other nonzero result gets the general
// erase message.
constexpr int32_t kDeleteReadOnly = 3;

}  // namespace

// Returns the table CreateControls builds from, so the registered layout and the page itself
// cannot drift apart.
std::span<const tWindowLayoutRecord> tFileDetailsPage::LayoutTable() { return kLayout; }

// Only the index is kept here; the entry itself is looked up at each ReloadSettings.
tFileDetailsPage::tFileDetailsPage(const tRefPtr<tWindow>& parent, int16_t index)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0), mIndex(index) {}

// The range check keeps the table access in bounds: 25 is the last valid kind, so -1 and 26 both
// give "Unknown file type".
tString tFileDetailsPage::KindName(int32_t kind, int32_t language) {
    return UiText(kKinds[kind >= 0 && kind < kKindCount ? kind : 0], language);
}

// The base class reaches the controls through these pointers into the page's own arrays, so they
// are set before BuildControls runs. Both arrays hold kSlotCount entries, which must match the
// count given here.
void tFileDetailsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// A slot out of range or without a control gives an empty string.
tString tFileDetailsPage::LabelText(int16_t slot) const {
    const tControl* control = slot >= 0 && slot < kSlotCount ? mSlots[slot].get() : nullptr;
    return control ? control->mCaption : tString();
}

tString tFileDetailsPage::EnteredName() const {
    tString text;
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kName].get())) entry->GetText(&text);
    return text;
}

void tFileDetailsPage::ReloadSettings() {
    mFile = CardStorage().FileInfo(mIndex);
    // An id of -1 means the index no longer names a file. Returning at once leaves the controls
    // untouched on a page that is closing.
    if (mFile.fileId == -1) {
        Close();
        return;
    }
    const int32_t dot = mFile.name.Find(tString(".").At(0));
    // These defaults serve a name without a full stop: it is shown whole, and no extension is left
    // over from an earlier refresh.
    tString shown = mFile.name;
    mExtension = tString();
    if (dot >= 0) {
        // Mid is given the first and last positions, both included. For "TRACK.LOG" the stop is at
        // 5, so 0 to 4 gives "TRACK" and 6 to 8 gives "LOG".
        mFile.name.Mid(&shown, 0, dot - 1);
        mFile.name.Mid(&mExtension, dot + 1, mFile.name.Length() - 1);
    }
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kName].get())) {
        entry->mLanguage = mLanguage;
        entry->SetLength(0, kNameLength);
        entry->SetText(shown);
    }
    if (mSlots[kSize]) mSlots[kSize]->SetText(storagetexts::ByteSize(mFile.size, mLanguage));
    tString date;
    // A date of 0 counts as no date and leaves the label blank.
    if (mFile.date != 0) {
        tDateTimeFormats formats{0, 0};
        LoadDateTimeFormats(&mOwner, &formats);
        tDateTime(mFile.date).FormatDate(&date, mLanguage, formats.dateFormat, true);
    }
    if (mSlots[kDate]) mSlots[kDate]->SetText(date);
    if (mSlots[kKind]) mSlots[kKind]->SetText(KindName(mFile.kind, mLanguage));
    if (mSlots[kLoad]) mSlots[kLoad]->mVisible = false;
    RequestRedraw();
}

// Keeps the title and text in members so that BoxTitle and BoxText report the latest box. mAsking
// is not set, as this box asks nothing.
void tFileDetailsPage::_ShowError(const tString& text) {
    mBoxTitle = UiText(storagetexts::kError, mLanguage);
    mBoxText = text;
    ShowMessageBox(tRefPtr<tWindow>(this), mBoxTitle, mBoxText, storagetexts::kErrorIcon, 0, 1, 0,
                   tString());
}

void tFileDetailsPage::OnControlChanged(int16_t slot) {
    // Changes reported while mEditing is set are ignored, so a half-typed name does not rename the
    // file.
    if (slot != kName || mEditing) return;
    // The full stop stays even when the name had no extension.
    tString name = EnteredName();
    // The entry holds the name without its extension, so it is put back here: "TRACK" with "LOG"
    // becomes "TRACK.LOG", and "NOTES" without one becomes "NOTES.".
    name.AppendChar('.');
    name += mExtension;
    mFile.name = name;
    const int32_t result = CardStorage().RenameFile(mFile.fileId, name);
    if (result == kRenameIllegal)
        _ShowError(UiText(kIllegalName, mLanguage));
    else if (result == kRenameTaken)
        _ShowError(UiText(kNameTaken, mLanguage));
}

void tFileDetailsPage::OnButtonPressed(int16_t slot) {
    if (slot != kDelete) return;
    // Set before the box goes up, so that its answer is recognised as the reply to this question.
    // Nothing is deleted until that answer arrives.
    mAsking = true;
    mBoxTitle = mFile.name;
    mBoxText = UiText(kDeleteQuestion, mLanguage);
    ShowMessageBox(tRefPtr<tWindow>(this), mBoxTitle, mBoxText, storagetexts::kQuestionIcon, 0, 1,
                   2, UiText(storagetexts::kYes, mLanguage), UiText(storagetexts::kNo, mLanguage));
}

void tFileDetailsPage::OnMessageBoxAnswer(int16_t answer) {
    // Only the delete question's answer deletes; the error boxes answer too when they close.
    if (!mAsking) return;
    // Cleared before the answer is looked at, so "No" also ends the question, and the answer of an
    // error box raised below cannot delete again.
    mAsking = false;
    if (answer != storagetexts::kAnswerYes) return;
    // The page closes only on result 0; after a failure it stays open behind the error box.
    const int32_t result = CardStorage().DeleteFile(mFile.fileId);
    if (result == 0)
        Close();
    else
        _ShowError(UiText(result == kDeleteReadOnly ? kReadOnly : kEraseFailed, mLanguage));
}

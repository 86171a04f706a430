/*
 * Shows one card's label and sizes, and renames or formats that card through CardStorage.
 * ReloadSettings fills the controls from the device's current state. Formatting takes two steps:
 * OnButtonPressed checks the label and puts the question, and OnMessageBoxAnswer does the work
 * when the answer comes back. mAsking links the two, since the answers of the error boxes arrive
 * at the same method. After a format that may have changed the card, a posted refresh brings the
 * new state back through the display.
 */
#include "pages/storage/CardInfoPage.h"

#include "base/text/Char16.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/storage/CardPopup.h"
#include "pages/storage/CardStorage.h"
#include "pages/storage/StorageTexts.h"
#include "storage/devices/StorageDevice.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kLabelText = TranslatedText("MMC Card Label");
constexpr tLanguageTexts kFormatText = TranslatedText("Format");
constexpr tLanguageTexts kTitleText = TranslatedText("MMC Card Info");
constexpr tLanguageTexts kTotalText = TranslatedText("Total Size:");
constexpr tLanguageTexts kFreeText = TranslatedText("Free Space:");
// Stands in the two size labels until ReloadSettings sets the real figures.
constexpr tLanguageTexts kSizePlaceholder = TranslatedText("7.8 MB");
constexpr tLanguageTexts kNotReadyText = TranslatedText("Not Ready");

using S = tCardInfoPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type             slot              up         down       left right param font pct  x    y    w    h  caption            help
    {kLayoutTextEntry, S::kLabel,        S::kFormat, S::kFormat, -1, -1,   0,    11,  0,   3,  20, 174, 39, &kLabelText,       nullptr},
    {kLayoutButton,    S::kFormat,       S::kLabel,  S::kLabel,  -1, -1,   0,    11,  0,   9, 148, 163, 25, &kFormatText,      nullptr},
    {kLayoutTitle,     S::kTitle,        -1,         -1,         -1, -1,   0,    11,  0,   0,   0,   0,  0, &kTitleText,       nullptr},
    {kLayoutLabel,     S::kTotalCaption, -1,         -1,         -1, -1,   0,    11,  0,   4,  64, 166, 16, &kTotalText,       nullptr},
    {kLayoutLabel,     S::kTotal,        -1,         -1,         -1, -1,   0,    11,  0,   4,  84, 167, 16, &kSizePlaceholder, nullptr},
    {kLayoutLabel,     S::kFreeCaption,  -1,         -1,         -1, -1,   0,    11,  0,   5, 104, 167, 16, &kFreeText,        nullptr},
    {kLayoutLabel,     S::kFree,         -1,         -1,         -1, -1,   0,    11,  0,   5, 124, 167, 16, &kSizePlaceholder, nullptr},
    {kLayoutLabel,     S::kStatus,       -1,         -1,         -1, -1,   0,    11,  0,   5, 124, 167, 16, &kNotReadyText,    nullptr},
};
// clang-format on

constexpr tUiText kNotReady = TranslatedText("Not Ready");
constexpr tUiText kNotFormatted = TranslatedText("Not Formatted");
constexpr tUiText kWarning = TranslatedText("Warning");
constexpr tUiText kFormatQuestion =
    TranslatedText("This will erase all data on the MMC card. Are you sure you wish to continue?");
constexpr tUiText kIllegalLabel = TranslatedText(
    "The device name you entered is not legal.\nCertain punctuation marks are not allowed.");
constexpr tUiText kWriteProtected = TranslatedText("Card is write protected. Format cannot continue.");
constexpr tUiText kChartFiles = TranslatedText("Card holds chart files. Format cannot continue.");
constexpr tUiText kFormatFailed = TranslatedText("Error formatting card");

// The SetVolumeName result that brings up the illegal label message; OnControlChanged shows
// nothing for other results.
constexpr int32_t kLabelRefused = 3;

// A label of blanks only: the card then gets the next numbered label, as a blank card does.
bool _Blank(const tString& label) {
    // An empty label passes through without a step and counts as blank. Only the space character
    // is accepted, so a label holding a tab is not blank.
    for (int32_t i = 0; i < label.Length(); ++i)
        if (tChar16::Code(label.At(i)) != ' ') return false;
    return true;
}

}  // namespace

std::span<const tWindowLayoutRecord> tCardInfoPage::LayoutTable() { return kLayout; }

// The slot is stored unsigned and cast back to int16_t wherever it is handed to the storage calls.
tCardInfoPage::tCardInfoPage(const tRefPtr<tWindow>& parent, int16_t device)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0),
      mDevice(static_cast<uint16_t>(device)) {}

void tCardInfoPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// The result is empty when the entry is not there, which _Blank then treats like a blank label.
tString tCardInfoPage::EnteredLabel() const {
    tString text;
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kLabel].get())) entry->GetText(&text);
    return text;
}

// A slot outside the table gives an empty text instead of reading past the array.
tString tCardInfoPage::LabelText(int16_t slot) const {
    const tControl* control = slot >= 0 && slot < kSlotCount ? mSlots[slot].get() : nullptr;
    return control ? control->mCaption : tString();
}

bool tCardInfoPage::Shown(int16_t slot) const {
    const tControl* control = slot >= 0 && slot < kSlotCount ? mSlots[slot].get() : nullptr;
    return control && control->mVisible;
}

// Sets all the controls from a fresh query, so it serves the first display as well as a refresh
// after a format. The label entry is set even when the card is not ready; the sizes are filled in
// only when it is.
void tCardInfoPage::ReloadSettings() {
    tCardStorage& storage = CardStorage();
    const auto slot = static_cast<int16_t>(mDevice);
    const tString name = storage.DeviceName(slot);
    tDeviceInfo device;
    storage.DeviceInfo(slot, device);
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kLabel].get())) {
        entry->mLanguage = mLanguage;
        entry->SetLength(0, kLabelLength);
        entry->SetText(name);
    }
    const bool ready = device.present && device.formatted;
    for (int16_t value : {kTotalCaption, kTotal, kFreeCaption, kFree})
        if (mSlots[value]) mSlots[value]->mVisible = ready;
    // The status label has the same rectangle as the free space label, so exactly one of the two
    // may be visible.
    if (mSlots[kStatus]) mSlots[kStatus]->mVisible = !ready;
    if (ready) {
        const uint64_t capacity = device.capacity;
        // The values are unsigned, so a used size above the capacity would wrap round to an
        // enormous free space. With a capacity of 100 and 120 used, the page shows 0.
        const uint64_t free = capacity > device.usedBytes ? capacity - device.usedBytes : 0;
        if (mSlots[kTotal])
            mSlots[kTotal]->SetText(
                storagetexts::ByteSize(static_cast<int64_t>(capacity), mLanguage));
        if (mSlots[kFree])
            mSlots[kFree]->SetText(storagetexts::ByteSize(static_cast<int64_t>(free), mLanguage));
    } else if (mSlots[kStatus]) {
        // A card that is present reaches this line only when it is unformatted; an absent one
        // reads "Not Ready".
        mSlots[kStatus]->SetText(UiText(device.present ? kNotFormatted : kNotReady, mLanguage));
    }
    RequestRedraw();
}

// Leaves mAsking alone. It is false whenever this is called, so closing the error box cannot be
// taken for a "Yes" to the format question.
void tCardInfoPage::_ShowError(const tString& text) {
    mBoxText = text;
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(storagetexts::kError, mLanguage), mBoxText,
                   storagetexts::kErrorIcon, 0, 1, 0, tString());
}

void tCardInfoPage::OnControlChanged(int16_t slot) {
    // Changes reported while the entry is still being edited are passed over, so a half-typed
    // label is not written to the card.
    if (slot != kLabel || mEditing) return;
    if (CardStorage().SetVolumeName(static_cast<int16_t>(mDevice), EnteredLabel()) == kLabelRefused)
        _ShowError(UiText(kIllegalLabel, mLanguage));
}

void tCardInfoPage::OnButtonPressed(int16_t slot) {
    if (slot != kFormat) return;
    // A label the format would refuse is refused before the question that all data will be
    // erased; the entry keeps it for correction.
    const tString label = EnteredLabel();
    // A blank label skips the check because it will be replaced by a numbered one.
    if (!_Blank(label) && !CardStorage().FormatLabelAllowed(label)) {
        _ShowError(UiText(kIllegalLabel, mLanguage));
        return;
    }
    // Set before the box opens, so that its answer is recognised as the one to the format
    // question.
    mAsking = true;
    mBoxText = UiText(kFormatQuestion, mLanguage);
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kWarning, mLanguage), mBoxText,
                   storagetexts::kQuestionIcon, 0, 1, 2, UiText(storagetexts::kYes, mLanguage),
                   UiText(storagetexts::kNo, mLanguage));
}

void tCardInfoPage::OnMessageBoxAnswer(int16_t answer) {
    // Only the format question's answer formats; the error boxes answer too when they close.
    if (!mAsking) return;
    // Cleared before the answer is looked at, so "No" also ends the question, and an error box
    // opened further down is ignored when it answers.
    mAsking = false;
    if (answer != storagetexts::kAnswerYes) return;
    tString label = EnteredLabel();
    // Stays -1 for a typed label, which tells the success case below that no number was used.
    int32_t number = -1;
    if (_Blank(label)) {
        number = tCardPopup::NextLabelNumber(&mOwner);
        label = tCardPopup::NumberedLabel(number, mLanguage);
    }
    const int32_t result = CardStorage().FormatVolume(static_cast<int16_t>(mDevice), label);
    switch (result) {
        case tStorageDevice::kFormatDone:
            // The counter moves on only after a successful format. With 7 stored and a blank entry
            // the label is "Card 7" in English; success stores 8, while a failure leaves 7 for the
            // next try.
            if (number >= 0) tCardPopup::StoreNextLabelNumber(&mOwner, number + 1);
            break;
        case tStorageDevice::kFormatChartFiles:
            _ShowError(UiText(kChartFiles, mLanguage));
            break;
        case tStorageDevice::kFormatWriteProtected:
            _ShowError(UiText(kWriteProtected, mLanguage));
            break;
        case tStorageDevice::kFormatBadLabel:
            _ShowError(UiText(kIllegalLabel, mLanguage));
            break;
        // Takes kFormatFailed and any result without a case of its own.
        default:
            _ShowError(UiText(kFormatFailed, mLanguage));
            break;
    }
    // A card that was written now holds other files: the refresh shows them on this page and
    // on the Browse Files list beneath it.
    if (result == tStorageDevice::kFormatDone || result == tStorageDevice::kFormatFailed)
        tGroupManagerClient(mOwner).PostRefreshDisplay();
}

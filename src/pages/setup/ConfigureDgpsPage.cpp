/*
 * Edits the beacon frequency, bit rate and auto tuning of a DGPS receiver. InitControls loads the
 * settings into mSettings and the controls. OnControlChanged takes over the one value that
 * changed, with the frequency first brought onto the beacon grid, and passes the whole structure
 * to the setup services. Close commits the record, and the button opens the status page.
 */
#include "pages/setup/ConfigureDgpsPage.h"

#include <cmath>

#include "base/text/TextCatalogue.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/setup/DgpsStatusPage.h"
#include "pages/setup/SetupServices.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr tLanguageTexts kFrequencyText = TranslatedText("Frequency");
constexpr tLanguageTexts kKhzText = TranslatedText("kHz");
constexpr tLanguageTexts kBitRateText = TranslatedText("Bit Rate");
constexpr tLanguageTexts kBpsText = TranslatedText("bps");
constexpr tLanguageTexts kAutoTuningText = TranslatedText("Auto Tuning");
constexpr tLanguageTexts kStatusText = TranslatedText("DGPS Status");
constexpr tLanguageTexts kTitleText = TranslatedText("Configure DGPS");

using P = tConfigureDgpsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot            up               down             left right param font pct  x    y    w    h  caption           help
    {kLayoutNumberEntry, P::kFrequency,  P::kFrequency,   P::kBitRate,     -1, -1, 0, 11, 0,   8,  24, 131, 39, &kFrequencyText,  nullptr},
    {kLayoutLabel,       P::kKhz,        -1,              -1,              -1, -1, 0, 11, 0, 144,  48,  30, 16, &kKhzText,        nullptr},
    {kLayoutDropDown,    P::kBitRate,    P::kFrequency,   P::kAutoTuning,  -1, -1, 0, 11, 0,   8,  72, 133, 39, &kBitRateText,    nullptr},
    {kLayoutLabel,       P::kBps,        -1,              -1,              -1, -1, 0, 11, 0, 144,  96,  34, 16, &kBpsText,        nullptr},
    {kLayoutCheckBox,    P::kAutoTuning, P::kBitRate,     P::kStatus,      -1, -1, 0, 11, 0,   8, 128, 166, 16, &kAutoTuningText, nullptr},
    {kLayoutButton,      P::kStatus,     P::kAutoTuning,  P::kStatus,      -1, -1, 0, 11, 0,   8, 156, 163, 25, &kStatusText,     nullptr},
    {kLayoutTitle,       P::kTitle,      -1,              -1,              -1, -1, 0, 11, 0,   0,   0,   0,  0, &kTitleText,      nullptr},
};
// clang-format on

constexpr const char* kBitRates[] = {"25", "50", "100", "200"};
// Both limits are multiples of 0.5, so a clamped value still lies on the rounding grid.
constexpr float kLowestBeacon = 283.5f;
constexpr float kHighestBeacon = 325.0f;

}  // namespace

// Rounds to the nearest half kilohertz, ties upwards, then clamps to the band. For 300.3, doubling
// and adding 0.5 gives 601.1, floor makes it 601, and half of that is 300.5; 300.2 becomes 300.0.
// An input of 390 ends at 325.0.
float RoundBeaconFrequency(float kilohertz) {
    const float rounded = static_cast<float>(std::floor(kilohertz * 2.0 + 0.5) / 2.0);
    if (rounded < kLowestBeacon) return kLowestBeacon;
    if (rounded > kHighestBeacon) return kHighestBeacon;
    return rounded;
}

tConfigureDgpsPage::tConfigureDgpsPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0) {}

std::span<const tWindowLayoutRecord> tConfigureDgpsPage::LayoutTable() { return kLayout; }

void tConfigureDgpsPage::CreateControls() {
    // BuildControls depends on these three members and must come after them.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tConfigureDgpsPage::InitControls() {
    SetupServices().GetBeaconSettings(&mSettings);
    if (auto* rate = dynamic_cast<tDropDownControl*>(mSlots[kBitRate].get())) {
        rate->Clear();
        for (const char* text : kBitRates) rate->AddItem(tString(text));
        // The stored index is a position in kBitRates, so 2 selects "100".
        rate->SetSelection(static_cast<int16_t>(mSettings.mBitRateIndex));
    }
    if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kFrequency].get())) {
        // The entry accepts a wider range than the beacon band; RoundBeaconFrequency narrows the
        // value when the change is handled.
        entry->SetRange(200, 399, 1, false);
        // The stored frequency is shown as loaded and is not rounded until the entry changes.
        entry->SetFloatValue(mSettings.mFrequency);
    }
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kAutoTuning].get()))
        box->mChecked = mSettings.mAutoTune;
}

void tConfigureDgpsPage::OnControlChanged(int16_t slot) {
    switch (slot) {
        case kFrequency:
            // Returning here also skips the store at the end, so no unfinished value gets out
            // while mEditing is set.
            if (mEditing) return;
            if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kFrequency].get())) {
                mSettings.mFrequency = RoundBeaconFrequency(entry->GetFloatValue());
                // Written back so that the entry shows the value actually stored: 390 turns into
                // 325.0 on screen.
                entry->SetFloatValue(mSettings.mFrequency);
            }
            break;
        case kBitRate:
            if (mEditing) return;
            if (auto* rate = dynamic_cast<tDropDownControl*>(mSlots[kBitRate].get()))
                mSettings.mBitRateIndex = rate->GetSelection();
            break;
        // Taken over at once, without the mEditing test the other two cases make.
        case kAutoTuning:
            if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kAutoTuning].get()))
                mSettings.mAutoTune = box->mChecked;
            break;
        default:
            break;
    }
    SetupServices().SetBeaconSettings(mSettings);
}

// The slot can be ignored because DGPS Status is the only button in the layout.
void tConfigureDgpsPage::OnButtonPressed(int16_t) {
    MakeRef<tDgpsStatusPage>(tRefPtr<tWindow>(this));
}

void tConfigureDgpsPage::Close() {
    // A repeated call stops here, so the record is not committed again. The values themselves were
    // already handed over by OnControlChanged.
    if (mCloseRequested) return;
    tWindow::Close();
    tDataStorageClient(&mOwner).CommitSettingsRecord(kBeaconRecord, 0);
}

/*
 * Lets the user edit the display settings through two sliders and two drop-down lists. mSettings
 * is the working copy: InitControls() loads it and fills the controls from it, OnControlChanged()
 * copies the changed control back and saves the whole record, and Paint() loads it again. A change
 * that is not saved is therefore lost from mSettings at the next paint. Close() commits the saved
 * record. LEFT and RIGHT arrive through tSliderPage, which asks FocusedSlider() for the slider to
 * step.
 */
#include "pages/settings/ScreenPage.h"

#include <iterator>

#include "base/text/TextCatalogue.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/SliderControl.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kContrastText = TranslatedText("Contrast");
constexpr tLanguageTexts kBrightnessText = TranslatedText("Brightness");
constexpr tLanguageTexts kDisplayModeText = TranslatedText("Display Mode");
constexpr tLanguageTexts kLightDelayText = TranslatedText("Light Delay");
constexpr tLanguageTexts kTitleText = TranslatedText("Screen");
constexpr tLanguageTexts kMinusText = NeutralText("-");
constexpr tLanguageTexts kPlusText = NeutralText("+");

constexpr tTextArray kModeTexts[] = {
    TranslatedText("Normal"),
    TranslatedText("High Contrast"),
    TranslatedText("Night Viewing"),
    TranslatedText("User"),
};
// The user mode must stay the last entry of kModeTexts, because the row number is stored as the
// mode. Leaving out row 3 does not move rows 0 to 2; leaving out an earlier one would shift those
// after it.
constexpr int32_t kUserMode = 3;

constexpr tTextArray kDelayTexts[] = {
    TranslatedText("5 Sec"),  TranslatedText("10 Sec"), TranslatedText("15 Sec"),
    TranslatedText("20 Sec"), TranslatedText("30 Sec"), TranslatedText("1 Min"),
    TranslatedText("2 Min"),  TranslatedText("4 Min"),  TranslatedText("Continuous"),
};
// Row i of the texts names the seconds in kLightDelays[i]: row 5 is "1 Min" and 60. Only the
// counts are checked here, so a change of order has to be made in both tables.
static_assert(std::size(kDelayTexts) == std::size(tScreenPage::kLightDelays));

using S = tScreenPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type            slot                 up            down           left  right param font pct  x    y    w    h  caption                   help
    {kLayoutSlider,   S::kContrast,        S::kLightDelay, S::kBrightness, -1, -1,   0,  11,  0,  14,  23, 151, 32, &kContrastText, nullptr},
    {kLayoutSlider,   S::kBrightness,      S::kContrast, S::kDisplayMode, -1,  -1,   0,  11,  0,  17,  68, 148, 31, &kBrightnessText, nullptr},
    {kLayoutDropDown, S::kDisplayMode,     S::kBrightness, S::kLightDelay, -1, -1,   0,  11,  0,   4, 112, 171, 39, &kDisplayModeText, nullptr},
    {kLayoutDropDown, S::kLightDelay,      S::kDisplayMode, S::kContrast, -1,  -1,   0,  11,  0,   4, 160, 171, 39, &kLightDelayText, nullptr},
    {kLayoutTitle,    S::kTitle,           -1,           -1,             -1,   -1,   0,  11,  0,   0,   0,   0,  0, &kTitleText, nullptr},
    {kLayoutLabel,    S::kContrastMinus,   -1,           -1,             -1,   -1,   0,  11,  0,   8,  35,   9, 10, &kMinusText, nullptr},
    {kLayoutLabel,    S::kContrastPlus,    -1,           -1,             -1,   -1,   0,  11,  0, 168,  36,   9, 10, &kPlusText, nullptr},
    {kLayoutLabel,    S::kBrightnessMinus, -1,           -1,             -1,   -1,   0,  11,  0,   8,  80,   5, 10, &kMinusText, nullptr},
    {kLayoutLabel,    S::kBrightnessPlus,  -1,           -1,             -1,   -1,   0,  11,  0, 168,  82,   9, 10, &kPlusText, nullptr},
};
// clang-format on

// The three grey samples in the title bar: left, right, colour value.
constexpr int32_t kGreySamples[][3] = {{75, 107, 8}, {109, 141, 7}, {143, 175, 15}};

}  // namespace

tScreenPage::tScreenPage(const tWindowArgs& args) : tSliderPage(args) {}

tRefPtr<tWindow> tScreenPage::Make(const tWindowArgs& args) { return MakeRef<tScreenPage>(args); }

std::span<const tWindowLayoutRecord> tScreenPage::LayoutTable() { return kLayout; }

void tScreenPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Gives null when the slot holds no slider, so callers test the result before using it.
tSliderControl* tScreenPage::_Slider(int16_t slot) const {
    return dynamic_cast<tSliderControl*>(ControlAt(slot));
}

tSliderControl* tScreenPage::FocusedSlider() const {
    return mFocus == kContrast || mFocus == kBrightness ? _Slider(mFocus) : nullptr;
}

void tScreenPage::InitControls() {
    LoadDisplaySettings(&mSettings);
    if (tSliderControl* contrast = _Slider(kContrast)) {
        contrast->SetRange(kContrastMin, kContrastMax);
        contrast->SetStep(1);
        contrast->SetValue(mSettings.contrast);
    }
    if (tSliderControl* brightness = _Slider(kBrightness)) {
        brightness->SetRange(0, 10);
        brightness->SetStep(1);
        brightness->SetValue(mSettings.backlightLevel);
    }
    tUserPalette palette;
    LoadPalette(&palette);
    // The count is read before the buffer is released; only whether a user palette exists matters
    // here.
    const bool userPalette = palette.count > 0;
    ReleasePaletteBuffer(&palette);
    if (auto* modes = dynamic_cast<tDropDownControl*>(ControlAt(kDisplayMode))) {
        for (int32_t mode = 0; mode < static_cast<int32_t>(std::size(kModeTexts)); ++mode) {
            if (mode == kUserMode && !userPalette) continue;
            modes->AddItem(tString(kModeTexts[mode][mLanguage]));
        }
        modes->SetSelection(static_cast<int16_t>(mSettings.displayMode));
    }
    if (auto* delays = dynamic_cast<tDropDownControl*>(ControlAt(kLightDelay))) {
        // Stays -1 unless a table entry equals the stored timeout: 60 gives row 5, while 45
        // matches none.
        int16_t selected = -1;
        for (int16_t i = 0; i < static_cast<int16_t>(std::size(kLightDelays)); ++i) {
            delays->AddItem(tString(kDelayTexts[i][mLanguage]));
            if (kLightDelays[i] == mSettings.backlightTimeout) selected = i;
        }
        // A delay the table does not hold is shown with no entry chosen.
        if (selected >= 0)
            delays->SetSelection(selected);
        else
            delays->mPopup.mSelection = -1;
    }
}

void tScreenPage::OnControlChanged(int16_t slot) {
    switch (slot) {
        case kContrast:
            if (tSliderControl* slider = _Slider(kContrast))
                mSettings.contrast = slider->GetValue();
            // The save has to come before the repaint tSliderPage asks for, because Paint() loads
            // mSettings again and would put the old contrast back.
            SaveDisplaySettings(mSettings);
            return;
        case kBrightness:
            if (tSliderControl* slider = _Slider(kBrightness))
                mSettings.backlightLevel = slider->GetValue();
            SaveDisplaySettings(mSettings);
            return;
        case kDisplayMode: {
            auto* modes = dynamic_cast<tDropDownControl*>(ControlAt(kDisplayMode));
            // mSettings takes the list's row even while the list is open, but nothing is saved
            // then. If a paint restores the stored mode meanwhile, a later call with mEditing
            // clear reads the row from the list again.
            if (modes) mSettings.displayMode = modes->GetSelection();
            // Moving through the open list changes nothing yet.
            if (mEditing) return;
            if (tSliderControl* brightness = _Slider(kBrightness))
                brightness->SetValue(mSettings.backlightLevel);
            SaveDisplaySettings(mSettings);
            // Posted after the save, so that a repaint it leads to loads the new mode.
            tGroupManagerClient(mOwner).PostRefreshDisplay();
            return;
        }
        case kLightDelay: {
            auto* delays = dynamic_cast<tDropDownControl*>(ControlAt(kLightDelay));
            // With no entry chosen, the selection of -1 fails the range test and the timeout in
            // mSettings is kept; row 8 gives 0, which is continuous. This case has no mEditing
            // test, so it saves on each call.
            const int16_t selection = delays ? delays->GetSelection() : -1;
            if (selection >= 0 && selection < static_cast<int16_t>(std::size(kLightDelays)))
                mSettings.backlightTimeout = static_cast<int16_t>(kLightDelays[selection]);
            SaveDisplaySettings(mSettings);
            return;
        }
        default:
            return;
    }
}

void tScreenPage::OnButtonPressed(int16_t) {}

void tScreenPage::Close() {
    tWindow::Close();
    // mOwner is still used after the base class has closed the window, so the page object must
    // stay alive until this call returns.
    tDataStorageClient(&mOwner).CommitSettingsRecord(kDisplaySettingsRecord, 0);
}

void tScreenPage::Paint() {
    DrawFrame(1);
    for (const auto& sample : kGreySamples) {
        mContext.SetColor(kFillRegister, sample[2]);
        mContext.DrawBox(sample[0], 4, sample[1], 13, 0, 0);
    }
    // Takes the fill register off the last sample's colour 15 before the controls are drawn.
    mContext.SetPaletteColor(kFillRegister, 6);
    // The backlight key may have changed the level since the last paint.
    LoadDisplaySettings(&mSettings);
    if (tSliderControl* brightness = _Slider(kBrightness))
        brightness->SetValue(mSettings.backlightLevel);
    DrawControls();
}

/*
 * Lets a slider pick a row from a fixed table of receiver settings and shows the text that belongs
 * to it. InitControls finds the row that fits the present settings and puts the slider there; a
 * control change refreshes the text from the slider's position. Nothing is stored while the slider
 * moves: Close reads the position, stores and commits that row, then closes the base page.
 * kPresets and kDescriptions share one index, so their rows must stay in step.
 */
#include "pages/gps/PowerSavePage.h"

#include <algorithm>

#include "base/text/TextCatalogue.h"
#include "graphics/controls/SliderControl.h"
#include "pages/gps/GpsPageServices.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr tLanguageTexts kSliderText = TranslatedText("Power Save");
constexpr tLanguageTexts kTitleText = NeutralText("");
// A placeholder that the chosen preset's description replaces.
constexpr tLanguageTexts kDescriptionText = NeutralText("PowerDescription");
constexpr tLanguageTexts kMinText = TranslatedText("Min");
constexpr tLanguageTexts kMaxText = TranslatedText("Max");

using P = tPowerSavePage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type          slot             up         down       left right param font pct x    y   w    h    caption            help
    {kLayoutSlider, P::kSlider,      P::kSlider, P::kSlider, -1, -1, 0,   11,  0, 40,  12,  97,  32, &kSliderText,      nullptr},
    {kLayoutTitle,  P::kTitle,       -1,         -1,         -1, -1, 0,   11,  0,  0,   0,   0,   0, &kTitleText,       nullptr},
    {kLayoutLabel,  P::kDescription, -1,         -1,         -1, -1, 0,   11,  0, 12,  52, 153, 177, &kDescriptionText, nullptr},
    {kLayoutLabel,  P::kMin,         -1,         -1,         -1, -1, 0,   11,  0,  8,  28,  33,  16, &kMinText,         nullptr},
    {kLayoutLabel,  P::kMax,         -1,         -1,         -1, -1, 0,   11,  0, 144, 28,  33,  20, &kMaxText,         nullptr},
};
// clang-format on

// The receiver's power presets; presets 5 and 6 keep on times of 600 and 700 ms although their
// descriptions say 500.
// clang-format off
constexpr tGpsPowerSettings kPresets[P::kPresetCount] = {
    {{0,  1000, 400, 1000, 2000000000, 10}},
    {{2,  1000, 300, 1000, 2000000000, 10}},
    {{2,  1000, 200, 1000, 2000000000, 10}},
    {{2,  2000, 300, 1000, 2000000000, 10}},
    {{2,  3000, 400, 1000, 2000000000, 10}},
    {{2,  6000, 600, 1000, 2000000000, 10}},
    {{2, 10000, 700, 1000, 2000000000, 10}},
};
// clang-format on

// The descriptions have no language variants.
constexpr tTextArray kDescriptions[P::kPresetCount] = {
    NeutralText("Full power\nWAAS enabled\n1 second update"),
    NeutralText("Trickle power\n1 second update\n300ms 30% duty"),
    NeutralText("Trickle power\n1 second update\n200ms 20% duty"),
    NeutralText("Trickle power\n2 second update\n300ms 15% duty\n"),
    NeutralText("Trickle power\n3 second update\n400ms 13% duty\n"),
    NeutralText("Trickle power\n6 second update\n500ms 8% duty\n"),
    NeutralText("Trickle power\n10 second update\n500ms 5% duty\n"),
};

}  // namespace

tPowerSavePage::tPowerSavePage(const tWindowArgs& args) : tSliderPage(args) {}

tRefPtr<tWindow> tPowerSavePage::Make(const tWindowArgs& args) {
    return MakeRef<tPowerSavePage>(args);
}

std::span<const tWindowLayoutRecord> tPowerSavePage::LayoutTable() { return kLayout; }

// An index outside 0 to 6 gives preset 0, so the table is not read past its ends.
const tGpsPowerSettings& tPowerSavePage::Preset(int16_t index) {
    if (index < 0 || index >= kPresetCount) index = 0;
    return kPresets[index];
}

// mValues[3] and mValues[4] are left out of the comparison; they are the same in all the presets.
// Mode 2, period 2000, on time 300 and sixth value 10 give index 3. Only the low 16 bits of the
// period count, so 67536 matches 2000 as well.
int16_t tPowerSavePage::MatchingPreset(const tGpsPowerSettings& settings) {
    for (int16_t i = 0; i < kPresetCount; ++i) {
        const int32_t* p = kPresets[i].mValues;
        const int32_t* s = settings.mValues;
        // The period is a 16-bit field of the record.
        if (p[0] == s[0] && static_cast<uint16_t>(p[1]) == static_cast<uint16_t>(s[1]) &&
            p[2] == s[2] && p[5] == s[5])
            return i;
    }
    // Settings that fit no preset show as preset 0, and Close then stores preset 0 in their place
    // unless the slider is moved.
    return 0;
}

void tPowerSavePage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tSliderControl* tPowerSavePage::FocusedSlider() const {
    return mFocus == kSlider ? dynamic_cast<tSliderControl*>(mSlots[kSlider].get()) : nullptr;
}

int16_t tPowerSavePage::Selected() const {
    auto* slider = dynamic_cast<tSliderControl*>(mSlots[kSlider].get());
    return slider ? slider->GetValue() : 0;
}

// The clamp keeps the index inside kDescriptions, and element 0 of the entry serves whatever the
// language.
void tPowerSavePage::_ShowDescription() {
    if (tControl* label = ControlAt(kDescription))
        label->SetText(
            tString(kDescriptions[std::clamp<int16_t>(Selected(), 0, kPresetCount - 1)][0]));
}

void tPowerSavePage::InitControls() {
    tGpsPowerSettings settings;
    GpsPageServices().GetPowerSettings(&settings);
    if (auto* slider = dynamic_cast<tSliderControl*>(mSlots[kSlider].get())) {
        slider->mShowCaption = false;
        slider->SetStep(1);
        // The range is set before the value, so that the slider already allows 0 to 6 when it gets
        // the matching preset.
        slider->SetRange(0, kPresetCount - 1);
        slider->SetValue(MatchingPreset(settings));
    }
    // Replaces the placeholder text before the user first moves the slider.
    _ShowDescription();
}

void tPowerSavePage::OnControlChanged(int16_t /*slot*/) { _ShowDescription(); }

void tPowerSavePage::OnEnterKey(bool /*pressed*/) {}

void tPowerSavePage::OnExitKey(bool pressed) {
    // Only the key's release closes the page; the press does nothing.
    if (!pressed) Close();
}

void tPowerSavePage::Close() {
    // A second call during closing must not store and commit again.
    if (mCloseRequested) return;
    GpsPageServices().SetPowerSettings(Preset(Selected()));
    // The commit follows SetPowerSettings so that it saves the new preset and not the previous
    // record.
    tDataStorageClient(&mOwner).CommitSettingsRecord(kGpsPowerRecord, 0);
    tSliderPage::Close();
}

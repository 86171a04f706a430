/*
 * Lets the user edit the sound settings through check boxes, a volume slider and a list of alarm
 * styles. InitControls() reads the settings into mSettings once, corrects values the controls
 * cannot show and fills the controls. From then on mSettings is the working copy:
 * OnControlChanged() copies one control into it and hands the whole record to the audio client, so
 * fields the user has not touched are written too. Close() commits the record after the window is
 * closed.
 */
#include "pages/settings/SoundsPage.h"

#include <iterator>

#include "base/text/TextCatalogue.h"
#include "events/audio/AudioClient.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/SliderControl.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kKeySoundsText = TranslatedText("Key Press Sounds");
constexpr tLanguageTexts kAlarmSoundsText = TranslatedText("Alarm Sounds");
constexpr tLanguageTexts kPiezoText = TranslatedText("Piezo Volume");
constexpr tLanguageTexts kStyleText = TranslatedText("Alarm Style");
constexpr tLanguageTexts kTitleText = TranslatedText("Sounds");
constexpr tLanguageTexts kLineOutText = TranslatedText("LineOut Volume");
constexpr tLanguageTexts kRepeatText = TranslatedText("Repeat");
constexpr tLanguageTexts kShuffleText = TranslatedText("Shuffle");

constexpr tTextArray kStyleTexts[] = {
    TranslatedText("Beeps"),
    TranslatedText("Sound Effects"),
    TranslatedText("Songs"),
};

using S = tSoundsPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type            slot               up                 down             left right param font pct x    y    w    h  caption            help
    {kLayoutCheckBox, S::kKeySounds,     S::kLineOutVolume, S::kAlarmSounds, -1,  -1,  0,   11,  0,  8,  62, 166, 16, &kKeySoundsText,   nullptr},
    {kLayoutCheckBox, S::kAlarmSounds,   S::kKeySounds,     S::kPiezoVolume, -1,  -1,  0,   11,  0,  8,  82, 166, 16, &kAlarmSoundsText, nullptr},
    {kLayoutSlider,   S::kPiezoVolume,   S::kAlarmSounds,   S::kAlarmStyle,  -1,  -1,  0,   11,  0, 10, 106, 159, 32, &kPiezoText,       nullptr},
    {kLayoutDropDown, S::kAlarmStyle,    S::kPiezoVolume,   S::kRepeat,      -1,  -1,  0,   11,  0,  8, 146, 166, 39, &kStyleText,       nullptr},
    {kLayoutTitle,    S::kTitle,         -1,                -1,              -1,  -1,  0,   11,  0,  0,   0,   0,  0, &kTitleText,       nullptr},
    {kLayoutSlider,   S::kLineOutVolume, S::kAlarmStyle,    S::kKeySounds,   -1,  -1,  0,   11,  0,  8,  22, 165, 33, &kLineOutText,     nullptr},
    {kLayoutCheckBox, S::kRepeat,        S::kAlarmStyle,    S::kShuffle,     -1,  -1,  0,   11,  0,  8, 192, 163, 19, &kRepeatText,      nullptr},
    {kLayoutCheckBox, S::kShuffle,       S::kLineOutVolume, S::kShuffle,     -1,  -1,  0,   11,  0,  8, 214, 163, 19, &kShuffleText,     nullptr},
};
// clang-format on

constexpr int16_t kFirstShownTop = 62;
// This top and kFirstShownTop repeat y values from kLayout and have to follow it if those rows
// move, since their difference sets how far the page's top edge drops.
constexpr int16_t kLineOutTop = 22;

}  // namespace

tSoundsPage::tSoundsPage(const tWindowArgs& args) : tSliderPage(args) {}

tRefPtr<tWindow> tSoundsPage::Make(const tWindowArgs& args) { return MakeRef<tSoundsPage>(args); }

std::span<const tWindowLayoutRecord> tSoundsPage::LayoutTable() { return kLayout; }

void tSoundsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tSoundsPage::InitControls() {
    tAudioClient().GetAudioSettings(&mSettings);
    // Only the upper end is limited here: a stored 2000 becomes 1024, the end of the slider's
    // range. The lowered value reaches the audio client with the next change that is sent.
    if (mSettings.volume > kMaxVolume) mSettings.volume = kMaxVolume;

    // A hidden control still exists and keeps its slot, so the slot numbers of the layout stay
    // valid.
    if (tControl* lineOut = ControlAt(kLineOutVolume)) lineOut->mVisible = false;
    // The frame begins just above "Key Press Sounds"; the controls keep their places.
    const int16_t shift = kFirstShownTop - kLineOutTop;
    // The shift is 62 - 22 = 40. The height loses what the top gains, which leaves the bottom edge
    // where it was: a height of 240 becomes 200.
    mY = static_cast<int16_t>(mY + shift);
    mH = static_cast<int16_t>(mH - shift);

    if (auto* keys = dynamic_cast<tCheckBoxControl*>(ControlAt(kKeySounds)))
        keys->mChecked = mSettings.keySounds != 0;
    if (auto* alarms = dynamic_cast<tCheckBoxControl*>(ControlAt(kAlarmSounds)))
        alarms->mChecked = mSettings.alarmSounds != 0;
    mFocus = kKeySounds;

    if (auto* volume = dynamic_cast<tSliderControl*>(ControlAt(kPiezoVolume))) {
        volume->SetRange(0, kMaxVolume);
        // Eight steps of 128 cover 0 to 1024, so three steps up from 0 give 384.
        volume->SetStep(kVolumeStep);
        volume->SetValue(static_cast<int16_t>(mSettings.volume));
    }
    if (auto* styles = dynamic_cast<tDropDownControl*>(ControlAt(kAlarmStyle))) {
        for (const tTextArray& text : kStyleTexts) styles->AddItem(tString(text[mLanguage]));
        // A style outside 0 to 2 falls back to row 0, "Beeps", so that the list has a valid row to
        // select.
        if (mSettings.soundStyle < 0 || mSettings.soundStyle >= std::ssize(kStyleTexts))
            mSettings.soundStyle = 0;
        styles->SetSelection(static_cast<int16_t>(mSettings.soundStyle));
    }
    for (int16_t slot : {kRepeat, kShuffle})
        if (tControl* control = ControlAt(slot)) control->mVisible = false;
}

tSliderControl* tSoundsPage::FocusedSlider() const {
    if (mFocus != kPiezoVolume && mFocus != kLineOutVolume) return nullptr;
    return dynamic_cast<tSliderControl*>(ControlAt(mFocus));
}

void tSoundsPage::OnControlChanged(int16_t slot) {
    switch (slot) {
        case kKeySounds:
            if (auto* box = dynamic_cast<tCheckBoxControl*>(ControlAt(slot)))
                mSettings.keySounds = box->mChecked ? 1 : 0;
            break;
        case kAlarmSounds:
            if (auto* box = dynamic_cast<tCheckBoxControl*>(ControlAt(slot)))
                mSettings.alarmSounds = box->mChecked ? 1 : 0;
            break;
        case kPiezoVolume:
            if (auto* slider = dynamic_cast<tSliderControl*>(ControlAt(slot)))
                mSettings.volume = slider->GetValue();
            break;
        case kAlarmStyle:
            // The row number is the stored style, so kStyleTexts must keep its order: row 1 is
            // "Sound Effects".
            if (auto* styles = dynamic_cast<tDropDownControl*>(ControlAt(slot)))
                mSettings.soundStyle = styles->GetSelection();
            break;
        // Slots without a case change no field, yet the unchanged record is still sent below.
        default:
            break;
    }
    // Moving through the open style list stores nothing yet.
    if (!(slot == kAlarmStyle && mEditing)) tAudioClient().SetAudioSettings(mSettings);
    // Posted on every call, also while the style list is open and nothing is sent.
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}

void tSoundsPage::Close() {
    tWindow::Close();
    // mOwner is read after tWindow::Close(), so the object must outlive that call.
    tDataStorageClient(&mOwner).CommitSettingsRecord(kAudioSettingsRecord, 0);
}

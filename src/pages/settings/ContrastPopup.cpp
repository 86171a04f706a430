/*
 * Shows full-window test patterns by which the user can judge the display while trimming its
 * contrast. UP, DOWN and MENU choose mPattern, LEFT and RIGHT go through _Trim, and ENTER toggles
 * the backlight; Paint then draws the chosen pattern with the controls on top. A self-renewing
 * event request, begun in AfterOpen and cancelled in OnExitKey, advances the frame count that
 * shifts the moving pattern. The trim step, last direction and two key flags are file-level
 * variables, so they carry over from one popup to the next until ResetSharedState is called.
 */
#include "pages/settings/ContrastPopup.h"

#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "graphics/controls/SliderControl.h"
#include "graphics/engine/DisplaySettings.h"
#include "graphics/pictures/SymbolSet.h"
#include "host/LcdDisplay.h"
#include "pages/settings/StartupWindow.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kContrastText = TranslatedText("Contrast");

// clang-format off
constexpr tWindowLayoutRecord kLayout[tContrastPopup::kSlotCount] = {
    //type           slot up  down left right param font pct x   y    w    h  caption         help
    {kLayoutSlider,  0,   -1, -1,  -1,  -1,   0,    11,  0, 10, 135, 100, 75, &kContrastText, nullptr},
};
// clang-format on

constexpr int32_t kEvents[] = {kEventOpen};
constexpr int32_t kFrameMs = 100;
constexpr int32_t kZoomTimerMs = 200;
// Window timers are named by key codes; these two are the zoom keys.
constexpr int32_t kZoomInTimer = 9;
constexpr int32_t kZoomOutTimer = 10;
constexpr int16_t kFixedContrast = 10;
// Slider units for one unit of trim: a trim of 3 puts the slider at 60.
constexpr int16_t kSliderScale = 20;
constexpr int16_t kFirstTrimStep = 10;
constexpr int16_t kRestartTrimStep = 3;
constexpr int16_t kLargestTrimStep = 10;  // the step grows while below this

// Pattern 2: four full-height bands of colour values {left, right, value}.
constexpr int32_t kGreyBands[][3] = {{0, 44, 0}, {45, 89, 8}, {90, 134, 7}, {135, 179, 15}};
constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 15;
constexpr int32_t kBandWidth = 8;

// Shared by every popup for the run of the program.
int16_t gTrimStep = kFirstTrimStep;
// 1 after LEFT, -1 after RIGHT and 0 before the first trim, which therefore never counts as a
// reversal.
int16_t gLastDirection = 0;
// These flags record that a press arrived here, so that a release whose press went elsewhere is
// ignored.
uint8_t gDownPressed = 0;
uint8_t gMenuPressed = 0;

}  // namespace

tContrastPopup::tContrastPopup(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mEventList = kEvents;
    mEventCount = 1;
    LcdBacklightHook();
    LcdSetBacklightOn(true);
}

tContrastPopup::tContrastPopup(const tRefPtr<tWindow>& parent, int32_t pattern,
                               uint8_t continueFlag)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0),
      mPattern(pattern),
      mContinue(continueFlag) {
    mEventList = kEvents;
    mEventCount = 1;
    LcdBacklightHook();
    LcdSetBacklightOn(true);
}

tRefPtr<tWindow> tContrastPopup::Make(const tWindowArgs& args) {
    return MakeRef<tContrastPopup>(args);
}

std::span<const tWindowLayoutRecord> tContrastPopup::LayoutTable() { return kLayout; }

int16_t tContrastPopup::TrimStep() { return gTrimStep; }
int16_t tContrastPopup::LastDirection() { return gLastDirection; }

void tContrastPopup::ResetSharedState() {
    gTrimStep = kFirstTrimStep;
    gLastDirection = 0;
    gDownPressed = 0;
    gMenuPressed = 0;
}

// Gives 0 when the slider does not exist, for instance before CreateControls has run.
int16_t tContrastPopup::SliderValue() const {
    const auto* slider = dynamic_cast<const tSliderControl*>(ControlAt(0));
    return slider ? slider->GetValue() : 0;
}

void tContrastPopup::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tContrastPopup::InitControls() {
    tGroupManagerClient client(mOwner);
    client.PostSetKeyRepeat(mKey, kZoomInTimer, 1, kZoomTimerMs);
    client.PostSetKeyRepeat(mKey, kZoomOutTimer, 1, kZoomTimerMs);
    // _DrawMovingImage writes a full square of this size, so the image must be sized before the
    // first paint of pattern 4.
    mTestImage.Resize(kTestImageSide, kTestImageSide);
    // The panel contrast stays at this fixed value; the user's adjustment is held in the host trim
    // alone.
    LcdSetContrast(kFixedContrast);
    mFocus = 0;
    if (auto* slider = dynamic_cast<tSliderControl*>(ControlAt(0))) {
        slider->SetRange(0, 2 * kTrimLimit);
        slider->SetRange(-kTrimLimit, kTrimLimit);
        slider->SetStep(1);
        slider->SetValue(static_cast<int16_t>(HostContrastTrim() * kSliderScale));
        slider->mVisible = false;
    }
}

// Makes the first request; OnEvent makes each later one, which keeps the chain going.
void tContrastPopup::AfterOpen() { EventGenerator().RequestEventZero(kFrameMs); }

void tContrastPopup::OnEvent(int32_t) {
    ++mFrameCount;
    EventGenerator().RequestEventZero(kFrameMs);
}

void tContrastPopup::OnUpKey(bool pressed) {
    if (pressed) return;
    // Patterns are numbered from 1, so going up from 1 wraps to kPatternCount.
    mPattern = mPattern <= 1 ? kPatternCount : mPattern - 1;
    RequestRedraw();
}

void tContrastPopup::OnDownKey(bool pressed) {
    if (pressed) {
        gDownPressed = 1;
        return;
    }
    if (!gDownPressed) return;
    gDownPressed = 0;
    mPattern = mPattern >= kPatternCount ? 1 : mPattern + 1;
    RequestRedraw();
}

void tContrastPopup::OnMenuKey(bool pressed) {
    if (pressed) {
        gMenuPressed = 1;
        return;
    }
    if (!gMenuPressed) return;
    gMenuPressed = 0;
    mPattern = 1;
    RequestRedraw();
}

// direction: 1 for LEFT (trim down), -1 for RIGHT (trim up).
void tContrastPopup::_Trim(int16_t direction) {
    // A reversal without a release in between restarts the step at 3. Otherwise the step grows by
    // 3 while it is below 10. The very first press uses 10 unchanged; after a release the step is
    // 0, so repeated presses give 3, 6, 9 and 12, and it then stays at 12.
    if (gLastDirection == -direction)
        gTrimStep = kRestartTrimStep;
    else if (gTrimStep < kLargestTrimStep)
        gTrimStep = static_cast<int16_t>(gTrimStep + kRestartTrimStep);
    gLastDirection = direction;
    const int16_t trim = HostContrastTrim();
    const int32_t next = direction > 0 ? trim - gTrimStep : trim + gTrimStep;
    // A step that would reach or pass either limit is dropped whole, not shortened, so the trim
    // keeps its old value.
    if (next > -kTrimLimit && next < kTrimLimit) SetHostContrastTrim(static_cast<int16_t>(next));

    // Loads the stored settings first so that only the contrast field changes when they are saved
    // back.
    tDisplaySettings settings;
    LoadDisplaySettings(&settings);
    settings.contrast = kFixedContrast;
    SaveDisplaySettings(settings);
    if (auto* slider = dynamic_cast<tSliderControl*>(ControlAt(0)))
        slider->SetValue(static_cast<int16_t>(HostContrastTrim() * kSliderScale));
    RequestRedraw();
}

// The release clears the step, so the next press in either direction begins again at 3.
void tContrastPopup::OnLeftKey(bool pressed) {
    if (pressed)
        _Trim(1);
    else
        gTrimStep = 0;
}

void tContrastPopup::OnRightKey(bool pressed) {
    if (pressed)
        _Trim(-1);
    else
        gTrimStep = 0;
}

void tContrastPopup::OnEnterKey(bool pressed) {
    if (pressed) return;
    mBacklightOn = mBacklightOn ? 0 : 1;
    LcdBacklightHook();
    LcdSetBacklightOn(mBacklightOn != 0);
}

void tContrastPopup::OnExitKey(bool pressed) {
    if (pressed) return;
    // Set when the popup is one step of the start-up sequence; the parent is told to move on
    // before this window closes.
    if (mContinue) {
        if (auto* startup = dynamic_cast<tStartupWindow*>(Parent().Get())) startup->NextStep();
    }
    // Without this the last request would still be pending after the popup has gone.
    EventGenerator().CancelEventZero();
    Close();
}

// The empty handlers keep these keys from reaching the base class while the popup is open.
void tContrastPopup::OnPagesKey(bool) {}
void tContrastPopup::OnZoomInKey(bool) {}
void tContrastPopup::OnZoomOutKey(bool) {}
void tContrastPopup::OnBothZoomKeys(bool) {}

// Does not call the base Paint: the pattern serves as the background and must come first, or it
// would cover the controls.
void tContrastPopup::Paint() {
    _DrawPattern();
    // The patterns leave their own fill colours behind, so the fill is set again before the
    // controls are drawn.
    mContext.SetPaletteColor(kFillRegister, 6);
    DrawControls();
}

void tContrastPopup::_DrawPattern() {
    switch (mPattern) {
        case 1: {
            mContext.SetClipRect({mX, mY, mRight, mBottom});
            mContext.SetPaletteColor(kFillRegister, 1);
            mContext.SetPaletteColor(kPenRegister, 2);
            mContext.DrawBox(mX, mY, mRight, mBottom, 21, 0);
            const int32_t middleY = mY + mH / 2;
            const int32_t middleX = mX + mW / 2;
            mContext.DrawLine(0, middleY, mRight, middleY, 0, true, 0);
            mContext.DrawLine(middleX, 0, middleX, mBottom, 0, true, 0);
            return;
        }
        case 2:
            for (const auto& band : kGreyBands) {
                // The band values go in through SetColor as they are, while the other patterns
                // choose their colours through the palette.
                mContext.SetColor(kFillRegister, band[2]);
                mContext.DrawBox(band[0], 0, band[1], 239, 0, 0);
            }
            return;
        case 3:
            mContext.SetPaletteColor(kFillRegister, 2);
            mContext.DrawBox(mX, mY, mRight, mBottom, 0, 0);
            return;
        case 4:
            _DrawMovingImage();
            return;
        default:
            return;
    }
}

void tContrastPopup::_DrawMovingImage() {
    uint8_t* pixels = mTestImage.MutablePixels();
    if (!pixels) return;
    for (int32_t row = 0; row < kTestImageSide; ++row) {
        // Each row and each frame moves the black band one pixel left, which gives a slanting
        // stripe that wraps at the edge. At frame 0, row 0 is black in columns 0 to 7, and row 1
        // in columns 0 to 6 and the last column.
        const int32_t shift = (mFrameCount + row) % kTestImageSide;
        for (int32_t column = 0; column < kTestImageSide; ++column)
            pixels[row * kTestImageSide + column] =
                (column + shift) % kTestImageSide < kBandWidth ? kBlack : kWhite;
    }
    // The new pixels must be placed in the symbol set before the pattern is selected, since the
    // box below is filled from that entry.
    GraphicsSetSymbolImage(kTestImageSet, kTestImageItem, mTestImage, {0, 0});
    mContext.SelectSymbolSet(kTestImageSet);
    mContext.SelectPattern(kTestImageItem);
    mContext.DrawBox(mX, mY, mRight, mBottom, 13, 0);
}

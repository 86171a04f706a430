/*
 * Shows the state of the compass calibration and draws a circle with a line that turns one step
 * per repaint. One class serves two forms, told apart by mStartupForm: the set-up form paints the
 * sweep while the shared calibrating flag is set, and the start-up form sweeps at each paint and
 * then fills the labels with sensor values. OnButtonPressed raises that flag and OnExitKey lowers
 * it, both under the event generator's mutex, and Paint reads it through _Calibrating.
 * InitControls must run before Paint, because it works out the circle's size and centre from the
 * controls that CreateControls has built.
 */
#include "pages/settings/CompassCalibrationPage.h"

#include "base/numeric/NumericHelpers.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/CompassCalibrationState.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "graphics/engine/Graphics.h"
#include "pages/settings/StartupWindow.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kStartText = TranslatedText("Start Calibration");
constexpr tLanguageTexts kTitleText = TranslatedText("Compass Calibration");
constexpr tLanguageTexts kMinXText = TranslatedText("Min X:");
constexpr tLanguageTexts kMaxXText = TranslatedText("Max X:");
constexpr tLanguageTexts kMinYText = TranslatedText("Min Y:");
constexpr tLanguageTexts kMaxYText = TranslatedText("Max Y:");
constexpr tLanguageTexts kNeedsText = TranslatedText("Needs Calibration");

// Indexed by mLanguage at run time, unlike the captions above, which the layout table takes by
// address.
constexpr tTextArray kDone = TranslatedText("Calibration is Done");
constexpr tTextArray kNeeds = TranslatedText("Needs Calibration");
constexpr tTextArray kInstructionsText = TranslatedText(
    "To Calibrate:  Hold the unit level, press Enter and rotate the unit trying to keep the line "
    "pointed in the same direction.");
// The read-out prefixes are the same in every language.
constexpr tTextArray kPressurePrefix = NeutralText("BP: ");
constexpr tTextArray kTemperaturePrefix = NeutralText("Temp: ");
constexpr tTextArray kSpanXPrefix = NeutralText("SpanX: ");
constexpr tTextArray kSpanYPrefix = NeutralText("SpanY: ");
constexpr tTextArray kMidXPrefix = NeutralText("MidX: ");
constexpr tTextArray kMidYPrefix = NeutralText("MidY: ");
constexpr tTextArray kHeadingPrefix = NeutralText("CH: ");

using S = tCompassCalibrationPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type          slot               up         down       left       right      param font pct x    y    w    h   caption      help
    {kLayoutButton, S::kStart,         S::kStart, S::kStart, S::kStart, S::kStart, 0,    11,  0,  6,  18, 168,  25, &kStartText, nullptr},
    {kLayoutTitle,  S::kTitle,         S::kStart, S::kStart, S::kStart, S::kStart, 0,    0,   0,  0,   0,   0,   0, &kTitleText, nullptr},
    {kLayoutLabel,  S::kMinX,          S::kStart, S::kStart, S::kStart, S::kStart, 0,    10,  0,  4, 200,  81,  15, &kMinXText,  nullptr},
    {kLayoutLabel,  S::kMaxX,          S::kStart, S::kStart, S::kStart, S::kStart, 0,    10,  0, 94, 200,  81,  15, &kMaxXText,  nullptr},
    {kLayoutLabel,  S::kMinY,          S::kStart, S::kStart, S::kStart, S::kStart, 0,    10,  0,  4, 220,  81,  15, &kMinYText,  nullptr},
    {kLayoutLabel,  S::kMaxY,          S::kStart, S::kStart, S::kStart, S::kStart, 0,    10,  0, 94, 220,  81,  15, &kMaxYText,  nullptr},
    {kLayoutLabel,  S::kStatus,        S::kStart, S::kStart, S::kStart, S::kStart, 0,    10,  0, 30,  52, 113,  17, &kNeedsText, nullptr},
    {kLayoutLabel,  S::kInstructions,  S::kStart, S::kStart, S::kStart, S::kStart, 0,    10,  0,  8,  74, 165, 117, &kNeedsText, nullptr},
};
// clang-format on

constexpr int32_t kBlinkEvent = 1;
constexpr int32_t kNavigationEvent = 8;
constexpr int32_t kEvents[] = {kBlinkEvent, kNavigationEvent};
// Side of the square round the circle, in pixels; Paint halves it to a radius of 60.
constexpr int16_t kBoxSide = 120;
constexpr int32_t kCircleColour = 7;
constexpr int32_t kRedrawNow = 2;
constexpr int32_t kPressureWidthClass = 4;

void _SetText(tControl* control, const tString& text) {
    if (control) control->SetText(text);
}

// Entry 0 of the prefix is enough, because the callers pass texts that are the same in every
// language.
tString _Prefixed(const tTextArray& prefix, int32_t value) {
    tString text(prefix[0]);
    text.AppendInt(value);
    return text;
}

}  // namespace

tCompassCalibrationPage::tCompassCalibrationPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

// The separate key and the flag set here are what make this the start-up form; the other
// constructor leaves mStartupForm at its default, false.
tCompassCalibrationPage::tCompassCalibrationPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kStartupKey, tWindowRect{0, 0, 180, 240}, 0), mStartupForm(true) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tCompassCalibrationPage::Make(const tWindowArgs& args) {
    return MakeRef<tCompassCalibrationPage>(args);
}

std::span<const tWindowLayoutRecord> tCompassCalibrationPage::LayoutTable() { return kLayout; }

void tCompassCalibrationPage::CreateControls() {
    // The base class works on this object's own arrays, so the pointers and the count are set
    // before BuildControls, which is handed nothing but the layout.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tCompassCalibrationPage::InitControls() {
    tGroupManagerClient(mOwner).PostRequestRedraw(kRedrawNow);
    for (int16_t slot = kMinX; slot <= kMaxY; ++slot)
        if (tControl* control = ControlAt(slot)) control->mVisible = false;
    // Nothing enables the button again, so ENT on it beeps.
    if (tControl* start = ControlAt(kStart)) start->mEnabled = false;
    if (mStartupForm) GraphicsSetBacklight(false);

    // mRecord is loaded only when a calibration exists; _ShowReadout likewise reads it only under
    // the calibrated flag.
    const bool calibrated = EventGenerator().SensorCalibration().calibrated != 0;
    if (calibrated) tEventGeneratorClient(&mOwner).LoadSensorCalibration(&mRecord);
    _SetText(ControlAt(kStatus), tString((calibrated ? kDone : kNeeds)[mLanguage]));
    if (tControl* instructions = ControlAt(kInstructions)) {
        if (mStartupForm)
            instructions->mVisible = false;
        else
            instructions->SetText(tString(kInstructionsText[mLanguage]));
    }

    mBoxWidth = kBoxSide;
    mBoxHeight = kBoxSide;
    // The window starts at x 0 and is 180 wide, so the centre is at 90.
    mCentreX = static_cast<int16_t>(mX + mW / 2);
    const tControl* status = ControlAt(kStatus);
    const tControl* readout = ControlAt(kMinX);
    if (status && readout) {
        // Centres the circle in the gap between the status line and the first read-out. By the
        // layout the status ends near y 69 and the read-out starts at 200, which gives 134; with
        // radius 60 the circle spans 74 to 194 and touches neither. If either control is absent,
        // mCentreY keeps its earlier value.
        const int16_t below = status->GetRect().bottom;
        mCentreY = static_cast<int16_t>(below + (readout->GetRect().top - below) / 2);
    }
    mAngle = 0;
}

// The lock covers just the read, so the answer is a snapshot and the flag may change before the
// caller acts on it.
bool tCompassCalibrationPage::_Calibrating() {
    tMutexLock lock(EventGenerator().Mutex());
    return CompassCalibrationState().calibrating != 0;
}

// The instructions occupy the same area as the circle, so they are hidden before the sweep can be
// drawn there.
void tCompassCalibrationPage::OnButtonPressed(int16_t slot) {
    if (tControl* instructions = ControlAt(kInstructions)) instructions->mVisible = false;
    if (slot != kStart) return;
    {
        // One lock spans both state flags and the sensor record, so that another holder of the
        // mutex sees the whole change or none of it. The record is copied, changed in one field
        // and applied again, which leaves its other values as they were.
        tMutexLock lock(EventGenerator().Mutex());
        CompassCalibrationState().calibrating = 1;
        CompassCalibrationState().checked = 0;
        tSensorCalibration sensors = EventGenerator().SensorCalibration();
        sensors.calibrated = 0;
        EventGenerator().ApplySensorCalibration(sensors);
    }
    // Angle 0 points straight up, so each calibration starts its sweep from the top.
    mAngle = 0;
}

void tCompassCalibrationPage::OnExitKey(bool pressed) {
    if (pressed) return;
    if (mStartupForm) {
        // The sequence is advanced before Close, while this page is still open and its parent can
        // be looked up. With a parent of another type the page simply closes.
        if (auto* startup = dynamic_cast<tStartupWindow*>(Parent().Get())) startup->NextStep();
        Close();
        return;
    }
    {
        // Leaving the page ends a running calibration. The inner block releases the mutex before
        // the base class handles the key.
        tMutexLock lock(EventGenerator().Mutex());
        if (CompassCalibrationState().calibrating) CompassCalibrationState().calibrating = 0;
    }
    // The real press was dropped by the early return above, so the base class is given a press and
    // a release together to see a complete keystroke.
    tWindow::OnExitKey(true);
    tWindow::OnExitKey(false);
}

void tCompassCalibrationPage::Paint() {
    tWindow::Paint();
    // The set-up form shows only its controls until a calibration runs; the start-up form goes
    // straight on to the sweep.
    if (!mStartupForm && !_Calibrating()) return;
    const int16_t rx = static_cast<int16_t>(mBoxWidth / 2);
    const int16_t ry = static_cast<int16_t>(mBoxHeight / 2);
    // Keeps the drawing inside the square round the circle.
    mContext.SetClipRect({static_cast<int16_t>(mCentreX - rx), static_cast<int16_t>(mCentreY - ry),
                          static_cast<int16_t>(mCentreX + rx),
                          static_cast<int16_t>(mCentreY + ry)});
    mContext.SetPaletteColor(kPenRegister, kCircleColour);
    mContext.DrawEllipse(mCentreX, mCentreY, rx, ry, 1);
    // The angle runs 0, 12, 24 and so on to 360; the next value, 372, is set back to 0. As 360 and
    // 0 are the same direction, the line stands at the top for two paints.
    if (mAngle > 360) mAngle = 0;
    // Arithmetic shifts: the ends round toward minus infinity.
    const int32_t endX = mCentreX + ((IntSinDeg(mAngle) * rx) >> 16);
    // The sine and cosine carry 16 fraction bits, which the shift removes after multiplying by the
    // radius. Screen y grows downwards, so the cosine part is subtracted and the line turns
    // clockwise: at 180 degrees the cosine term is -60 and the end lies 60 pixels below the
    // centre.
    const int32_t endY = mCentreY - ((IntCosDeg(mAngle) * ry) >> 16);
    mContext.DrawLine(endX, endY, mCentreX, mCentreY, 1, true, 0);
    // The step is taken per paint and not per unit of time, so the sweep is as fast as the
    // repaints.
    mAngle += kSweepStep;
    // The controls are drawn already: the new texts show at the next paint.
    if (mStartupForm) _ShowReadout();
}

// Uses the four small labels in two ways. Without a calibration the upper pair shows pressure and
// temperature and the lower pair is hidden; with one, all four show the stored compass values and
// the status line shows the heading.
void tCompassCalibrationPage::_ShowReadout() {
    const tSensorCalibration sensors = EventGenerator().SensorCalibration();
    for (int16_t slot : {kMinX, kMaxX})
        if (tControl* control = ControlAt(slot)) control->mVisible = true;
    for (int16_t slot : {kMinY, kMaxY})
        if (tControl* control = ControlAt(slot)) control->mVisible = false;
    tString pressure(kPressurePrefix[0]);
    tString value;
    FormatNumberFitted(&value, sensors.presentPressure, kPressureWidthClass, 1);
    pressure += value;
    _SetText(ControlAt(kMinX), pressure);
    // The cast drops any fraction, so the temperature appears as a whole number.
    _SetText(ControlAt(kMaxX),
             _Prefixed(kTemperaturePrefix, static_cast<int32_t>(sensors.temperature)));
    // Replaces the pressure and temperature texts set just above, so those two are seen only while
    // the compass is uncalibrated.
    if (sensors.calibrated) {
        for (int16_t slot = kMinX; slot <= kMaxY; ++slot)
            if (tControl* control = ControlAt(slot)) control->mVisible = true;
        // The record's four compass values: span x, span y, then the two mid values.
        _SetText(ControlAt(kMinX), _Prefixed(kSpanXPrefix, mRecord.compassOffset));
        _SetText(ControlAt(kMaxX), _Prefixed(kSpanYPrefix, mRecord.compassScale));
        _SetText(ControlAt(kMinY), _Prefixed(kMidXPrefix, mRecord.compassY));
        _SetText(ControlAt(kMaxY), _Prefixed(kMidYPrefix, mRecord.compassX));
        _SetText(ControlAt(kStatus), _Prefixed(kHeadingPrefix, sensors.compassHeading));
    }
}

/*
 * Steps the simulator's speed and track from the arrow keys and paints both. Each press reads the
 * settings from GpsPageServices, changes one value, writes the record back and invalidates the
 * window. Paint reads the record afresh, so the overlay keeps no copy of speed or track. Its own
 * state is the unit choices and one repeat counter per axis, which grows with each press and
 * returns to zero on release. Speed is stepped in the shown unit and track in whole degrees of the
 * stored course, so both are converted back before storing.
 */
#include "pages/gps/SimulatorOverlay.h"

#include <algorithm>

#include "base/numeric/NumericHelpers.h"
#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/NumberEntryControl.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "pages/gps/GpsPageServices.h"
#include "pages/gps/SimulatorUnits.h"

namespace {

constexpr tLanguageTexts kEmptyText = NeutralText("");

using O = tSimulatorOverlay;
// clang-format off
constexpr tWindowLayoutRecord kLayout[O::kSlotCount] = {
    //type               slot       up  down left right param font pct x   y  w   h   caption      help
    {kLayoutTitle,       O::kTitle, -1, -1,  -1,  -1,   0,    11,  0,  0, 0,  0,  0, &kEmptyText, nullptr},
    {kLayoutNumberEntry, O::kSpeed, -1, -1,  -1,  -1,   0,    11,  0, 56, 3, 37, 24, nullptr,     nullptr},
    {kLayoutNumberEntry, O::kTrack, -1, -1,  -1,  -1,   0,    11,  0,  4, 4, 37, 23, nullptr,     nullptr},
};
// clang-format on

constexpr int16_t kWidth = 104;
constexpr int16_t kHeight = 31;
constexpr int32_t kMostSpeed = 999;
// Equals the count at which SpeedStep and TrackStep reach their largest step, so counting further
// would change nothing.
constexpr int32_t kMostRepeats = 10;
constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

tSimulatorOverlay::tSimulatorOverlay(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, kWidth, kHeight}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tSimulatorOverlay::Make(const tWindowArgs& args) {
    return MakeRef<tSimulatorOverlay>(args);
}

std::span<const tWindowLayoutRecord> tSimulatorOverlay::LayoutTable() { return kLayout; }

int32_t tSimulatorOverlay::SpeedStep(int32_t repeats) {
    return repeats < 5 ? 1 : repeats < 10 ? 10 : 100;
}

int32_t tSimulatorOverlay::TrackStep(int32_t repeats) {
    return repeats < 5 ? 1 : repeats < 10 ? 5 : 15;
}

// Lands on multiples of the step: with step 10, 47 goes up to 50 or down to 40, and 40 goes down
// to 30. With step 100, 950 goes up to 1000, which the clamp makes 999, and the next step down
// gives 900.
int32_t tSimulatorOverlay::StepSpeed(int32_t shown, int32_t step, bool up) {
    const int32_t remainder = shown % step;
    const int32_t next = up ? shown + step - remainder : shown - (remainder ? remainder : step);
    return std::clamp(next, 0, kMostSpeed);
}

// One correction by 360 is enough as long as the track comes in as 0 to 359, since TrackStep gives
// at most 15: 355 plus 15 becomes 10, and 5 minus 15 becomes 350.
int32_t tSimulatorOverlay::StepTrack(int32_t track, int32_t step, bool right) {
    int32_t next = right ? track + step : track - step;
    if (next >= 360) next -= 360;
    if (next < 0) next += 360;
    return next;
}

void tSimulatorOverlay::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tSimulatorOverlay::InitControls() {
    // No control takes the focus: the arrow keys belong to the overlay.
    for (int16_t slot : {kSpeed, kTrack})
        if (tControl* control = ControlAt(slot)) control->mInteractive = false;
    mFocus = -1;
    LoadUnitsSettings(&mOwner, mUnits);
}

void tSimulatorOverlay::ReloadSettings() { LoadUnitsSettings(&mOwner, mUnits); }

void tSimulatorOverlay::_SpeedKey(bool up, bool pressed) {
    if (!pressed) {
        mSpeedRepeats = 0;
        return;
    }
    tGpsPageServices& services = GpsPageServices();
    tGpsSimulatorSettings settings;
    services.GetSimulatorSettings(&settings);
    // The stored speed is in knots, so it is rounded in the user's unit first; the step then
    // starts from the number on screen.
    const double factor = SimulatorSpeedFactor(mUnits[kSimulatorSpeedUnit]);
    const int32_t shown = RoundDoubleToInt(settings.mSpeed * factor);
    const int32_t speed = StepSpeed(shown, SpeedStep(mSpeedRepeats), up);
    settings.mSpeed = speed / factor;
    settings.mAutoMove = true;
    services.SetSimulatorSettings(settings);
    Invalidate();
    mSpeedRepeats = std::min(mSpeedRepeats + 1, kMostRepeats);
}

void tSimulatorOverlay::_TrackKey(bool right, bool pressed) {
    if (!pressed) {
        mTrackRepeats = 0;
        return;
    }
    tGpsPageServices& services = GpsPageServices();
    // Leg hold is switched off before the new course is stored, as the user now steers.
    services.SetLegHold(false);
    tGpsSimulatorSettings settings;
    services.GetSimulatorSettings(&settings);
    const int32_t track =
        StepTrack(SimulatorTrackDegrees(settings.mCourse), TrackStep(mTrackRepeats), right);
    settings.mCourse = track * kRadiansPerDegree;
    settings.mAutoMove = true;
    services.SetSimulatorSettings(settings);
    Invalidate();
    mTrackRepeats = std::min(mTrackRepeats + 1, kMostRepeats);
}

void tSimulatorOverlay::OnUpKey(bool pressed) { _SpeedKey(true, pressed); }
void tSimulatorOverlay::OnDownKey(bool pressed) { _SpeedKey(false, pressed); }
void tSimulatorOverlay::OnRightKey(bool pressed) { _TrackKey(true, pressed); }
void tSimulatorOverlay::OnLeftKey(bool pressed) { _TrackKey(false, pressed); }

void tSimulatorOverlay::Paint() {
    tGpsSimulatorSettings settings;
    GpsPageServices().GetSimulatorSettings(&settings);
    const int32_t speed = std::min(
        RoundDoubleToInt(settings.mSpeed * SimulatorSpeedFactor(mUnits[kSimulatorSpeedUnit])),
        kMostSpeed);
    double course = settings.mCourse;
    // Only the displayed course is turned to magnetic; the stored one stays true. The monitor's
    // lock covers its magnetic model during the conversion.
    if (mUnits[kSimulatorHeadingUnit] == 1) {
        tMutexLock lock(NavigationMonitor().Mutex());
        course = NavigationMonitor().mMagnetic.TrueToMagnetic(course);
    }
    if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kTrack].get()))
        entry->SetIntValue(SimulatorTrackDegrees(course));
    if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kSpeed].get()))
        entry->SetIntValue(std::max(speed, 0));
    tWindow::Paint();
    // The symbols go on after the base paint, at fixed offsets from the window's corner.
    mContext.SetClipRect({mX, mY, mRight, mBottom});
    mContext.SelectSymbolSet(kUiSymbolSet);
    mContext.DrawSymbol(mX + 42, mY + 13, 11, false, false);
    mContext.DrawSymbol(mX + 47, mY + 13, 10, false, false);
    mContext.DrawSymbol(mX + 94, mY + 11, 8, false, false);
    mContext.DrawSymbol(mX + 94, mY + 16, 9, false, false);
}

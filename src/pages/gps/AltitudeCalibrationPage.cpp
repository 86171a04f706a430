/*
 * Collects a known altitude from the GPS fix, the barometer or typing, and hands it to the
 * altimeter in feet. InitControls picks the starting value, Paint keeps following the fix while
 * the check box is on, and the key handlers store a typed number. They write gCalibrationAltitude,
 * which the entry control displays, and OnButtonPressed converts it back to feet. The units must
 * be loaded before a conversion, since _Factor reads mUnits.
 */
#include "pages/gps/AltitudeCalibrationPage.h"

#include <atomic>

#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/gps/GpsPageServices.h"

namespace {

constexpr tLanguageTexts kAltitudeText = TranslatedText("Altitude");
constexpr tLanguageTexts kUseGpsText = TranslatedText("Use GPS Altitude");
constexpr tLanguageTexts kUseGpsHelp = TranslatedText("Press enter to click off or on.");
constexpr tLanguageTexts kSaveText = TranslatedText("Save Calibration");
constexpr tLanguageTexts kSaveHelp = TranslatedText("Press the enter button to save the waypoint.");
constexpr tLanguageTexts kTitleText = TranslatedText("Altitude Calibration");

using P = tAltitudeCalibrationPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot          up           down         left         right        param font pct x   y   w    h   caption         help
    {kLayoutNumberEntry, P::kAltitude, P::kAltitude, P::kUseGps, P::kAltitude, P::kAltitude, 0,   11,  0, 4, 17, 172, 39, &kAltitudeText, nullptr},
    {kLayoutCheckBox,    P::kUseGps,   P::kAltitude, P::kSave,   P::kUseGps,   P::kUseGps,   0,   11,  0, 4, 61, 172, 17, &kUseGpsText,   &kUseGpsHelp},
    {kLayoutButton,      P::kSave,     P::kUseGps,   P::kSave,   P::kSave,     P::kSave,     0,   11,  0, 4, 79, 172, 31, &kSaveText,     &kSaveHelp},
    {kLayoutTitle,       P::kTitle,    -1,           -1,         -1,           -1,           0,   11,  0, 0,  0,   0,  0, &kTitleText,    nullptr},
};
// clang-format on

constexpr int32_t kAltitudeUnit = 2;  // 0 feet, 1 metres
constexpr double kMetresPerFoot = 0.3048;
constexpr int32_t kMostFeet = 29999;
constexpr int32_t kMostMetres = 9999;

// The calibration altitude of the program's run, in the altitude unit of the time it was set.
std::atomic<double> gCalibrationAltitude{P::kStartAltitude};

}  // namespace

tAltitudeCalibrationPage::tAltitudeCalibrationPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 122}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tAltitudeCalibrationPage::Make(const tWindowArgs& args) {
    return MakeRef<tAltitudeCalibrationPage>(args);
}

std::span<const tWindowLayoutRecord> tAltitudeCalibrationPage::LayoutTable() { return kLayout; }

double tAltitudeCalibrationPage::CalibrationAltitude() { return gCalibrationAltitude.load(); }

void tAltitudeCalibrationPage::SetCalibrationAltitude(double altitude) {
    gCalibrationAltitude.store(altitude);
}

void tAltitudeCalibrationPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// Multiplying feet by this gives the user's unit, and dividing gives feet back. With metres
// chosen, 1000 feet becomes 304.8; a choice other than 1 counts as feet.
double tAltitudeCalibrationPage::_Factor() const {
    return mUnits[kAltitudeUnit] == 1 ? kMetresPerFoot : 1.0;
}

// A missing or differently typed control counts as unchecked, so Paint then leaves the stored
// altitude alone.
bool tAltitudeCalibrationPage::UseGps() const {
    auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kUseGps].get());
    return box && box->mChecked;
}

// The entry takes whole numbers, so the cast drops the fraction: 304.8 is passed as 304 while the
// stored value keeps 304.8.
void tAltitudeCalibrationPage::_ShowAltitude() {
    if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kAltitude].get()))
        entry->SetIntValue(static_cast<int32_t>(gCalibrationAltitude.load()));
}

void tAltitudeCalibrationPage::InitControls() {
    LoadUnitsSettings(&mOwner, mUnits);
    const bool metres = mUnits[kAltitudeUnit] == 1;
    if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kAltitude].get()))
        entry->SetRange(0, metres ? kMostMetres : kMostFeet, 0, false);
    bool threeD = false;
    double fixAltitude = 0.0;
    {
        // Both values are copied under one lock so that the fix state and the altitude belong
        // together, and the lock is released before the controls are touched.
        tMutexLock lock(NavigationMonitor().Mutex());
        threeD = NavigationMonitor().mValues.mThreeD != 0;
        fixAltitude = NavigationMonitor().mValues.mAltitude;
    }
    int32_t barometric = 0;
    // A 3-D fix wins and ticks the box, so Paint goes on following it. Otherwise a valid
    // barometric altitude is used, and with neither the value already stored stays. Both sources
    // are in feet.
    if (threeD) {
        if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kUseGps].get()))
            box->mChecked = true;
        gCalibrationAltitude.store(fixAltitude * _Factor());
    } else if (GpsPageServices().BarometricAltitude(&barometric)) {
        gCalibrationAltitude.store(barometric * _Factor());
    }
    _ShowAltitude();
}

void tAltitudeCalibrationPage::ReloadSettings() { LoadUnitsSettings(&mOwner, mUnits); }

void tAltitudeCalibrationPage::Paint() {
    if (UseGps()) {
        bool threeD = false;
        double fixAltitude = 0.0;
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            threeD = NavigationMonitor().mValues.mThreeD != 0;
            fixAltitude = NavigationMonitor().mValues.mAltitude;
        }
        // With the box ticked, a 3-D fix is taken on every paint; without one, the monitor's
        // altitude is taken only while the blink phase is true.
        if (threeD || EventGenerator().BlinkPhase()) {
            gCalibrationAltitude.store(fixAltitude * _Factor());
            _ShowAltitude();
        }
    }
    tWindow::Paint();
}

void tAltitudeCalibrationPage::OnExitKey(bool pressed) {
    // The typed number is read on key release, before the base class handles the key and while
    // mEditing is still set. In other states the stored altitude is not changed here.
    if (!pressed && mFocus == kAltitude && mEditing) {
        if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kAltitude].get()))
            gCalibrationAltitude.store(entry->GetIntValue());
    }
    tWindow::OnExitKey(pressed);
}

void tAltitudeCalibrationPage::OnEnterKey(bool pressed) {
    if (!pressed && mFocus == kAltitude) {
        if (mEditing) {
            // ENT ends the editing and keeps the typed value, as EXIT does.
            OnExitKey(false);
            OnExitKey(true);
            return;
        }
        // Going into the entry switches GPS following off, or a later paint could replace the
        // number being typed.
        if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kUseGps].get()))
            box->mChecked = false;
    }
    tWindow::OnEnterKey(pressed);
}

void tAltitudeCalibrationPage::OnButtonPressed(int16_t /*slot*/) {
    // CalibrateAltitude takes whole feet, so the unit is undone and the fraction cut: 300 metres
    // is about 984.25 feet and goes out as 984.
    GpsPageServices().CalibrateAltitude(
        static_cast<int32_t>(gCalibrationAltitude.load() / _Factor()));
    GpsPageServices().ClearBarometerSamples();
    Close();
}

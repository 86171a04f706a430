/*
 * Edits a private copy of the simulator settings and stores it when the page closes. InitControls
 * loads the record, takes the position from the navigation monitor and fills the entries in the
 * user's units. While the page is open, edits stay in the controls, and flags note an edited
 * track, a picked start and a request to steer. Close leads to _Apply, which combines controls,
 * flags and the state at opening, converts back to knots, feet and a true course, and sends the
 * result to GpsPageServices. Reads of the shared navigation monitor are made under its mutex.
 */
#include "pages/gps/SimulatorPage.h"

#include <algorithm>
#include <cmath>

#include "base/geo/MagneticModel.h"
#include "base/geo/Position.h"
#include "base/numeric/NumericHelpers.h"
#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/gps/GpsPageServices.h"
#include "pages/gps/SimulatorUnits.h"
#include "windows/base/WindowMenuLink.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/PageRegistry.h"

namespace {

constexpr tLanguageTexts kOnText = TranslatedText("Simulator On");
constexpr tLanguageTexts kSteerText = TranslatedText("Steer w/ Arrows");
constexpr tLanguageTexts kTrackText = TranslatedText("Track");
constexpr tLanguageTexts kSpeedText = TranslatedText("Speed");
constexpr tLanguageTexts kAltitudeText = TranslatedText("Altitude");
constexpr tLanguageTexts kSelectStartText = TranslatedText("Select Start");
constexpr tLanguageTexts kTitleText = TranslatedText("Simulator");
constexpr tLanguageTexts kMagText = TranslatedText("mag");
constexpr tLanguageTexts kMphText = TranslatedText("mph");
constexpr tLanguageTexts kFtText = TranslatedText("ft");

using P = tSimulatorPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot              up               down             left right param font pct x    y    w    h   caption             help
    {kLayoutCheckBox,    P::kOn,           P::kSelectStart, P::kSteer,       -1, -1, 0,    11,  0,   8,  21, 154, 20, &kOnText,          nullptr},
    {kLayoutButton,      P::kSteer,        P::kOn,          P::kTrack,       -1, -1, 0,    11,  0,   8,  41, 163, 25, &kSteerText,       nullptr},
    {kLayoutNumberEntry, P::kTrack,        P::kSteer,       P::kSpeed,       -1, -1, 0,    11,  0,   8,  73, 118, 39, &kTrackText,       nullptr},
    {kLayoutNumberEntry, P::kSpeed,        P::kTrack,       P::kAltitude,    -1, -1, 0,    11,  0,   8, 117, 118, 39, &kSpeedText,       nullptr},
    {kLayoutNumberEntry, P::kAltitude,     P::kSpeed,       P::kSelectStart, -1, -1, 0,    11,  0,   8, 161, 118, 39, &kAltitudeText,    nullptr},
    {kLayoutButton,      P::kSelectStart,  P::kAltitude,    P::kOn,          -1, -1, 0,    11,  0,   8, 209, 164, 25, &kSelectStartText, nullptr},
    {kLayoutTitle,       P::kTitle,        -1,              -1,              -1, -1, 0,    11,  0,   0,   0,   0,  0, &kTitleText,       nullptr},
    {kLayoutLabel,       P::kHeadingUnit,  -1,              -1,              -1, -1, 0,    11,  0, 128,  97,  38, 16, &kMagText,         nullptr},
    {kLayoutLabel,       P::kSpeedUnit,    -1,              -1,              -1, -1, 0,    11,  0, 128, 141,  38, 16, &kMphText,         nullptr},
    {kLayoutLabel,       P::kAltitudeUnit, -1,              -1,              -1, -1, 0,    11,  0, 128, 185,  38, 16, &kFtText,          nullptr},
};
// clang-format on

constexpr tTextArray kSetAsStart = TranslatedText("Set As Start");
constexpr tTextArray kSetAsStartHelp =
    TranslatedText("Sets the selected waypoint as the simulator starting point.");
constexpr double kRadiansPerDegree = 0.017453292519943295;
// The entry accepts more than a full turn; SimulatorTrackDegrees folds such a course when it is
// shown again, 399 becoming 39.
constexpr int32_t kMostTrack = 399;
constexpr int32_t kMostSpeed = 999;
constexpr int32_t kMostAltitude = 99999;
constexpr int16_t kCloseAnswer = 2;

// A magnetic model at the navigation monitor's time and the position; monitor lock held.
tMagneticModel _ModelAt(const tPosition& position) {
    tMagneticModel model;
    model.SetTime(NavigationMonitor().mUtcTime.ToSeconds());
    model.SetPosition(position);
    return model;
}

}  // namespace

tSimulatorPage::tSimulatorPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tSimulatorPage::Make(const tWindowArgs& args) {
    return MakeRef<tSimulatorPage>(args);
}

std::span<const tWindowLayoutRecord> tSimulatorPage::LayoutTable() { return kLayout; }

// The base window is pointed at this object's own arrays before the controls are built. The slot
// enum is also the index into mSlots, so the enum, the layout table and kSlotCount have to change
// together.
void tSimulatorPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// A slot that is empty or holds another kind of control counts as unchecked.
bool tSimulatorPage::_Checked(int16_t slot) const {
    auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[slot].get());
    return box && box->mChecked;
}

// A slot without a number entry reads as 0, which _Apply would store like a typed zero.
int32_t tSimulatorPage::_Entered(int16_t slot) const {
    auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[slot].get());
    return entry ? entry->GetIntValue() : 0;
}

void tSimulatorPage::InitControls() {
    GpsPageServices().GetSimulatorSettings(&mSettings);
    LoadUnitsSettings(&mOwner, mUnits);
    LoadCoordinateFormat(&mOwner, &mCoordinates);
    // Kept apart from mSettings.mOn because _Apply must tell switching on from changing a
    // simulator that already runs.
    mWasOn = mSettings.mOn;
    const bool magnetic = mUnits[kSimulatorHeadingUnit] == 1;
    int32_t track = 0;
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        const tNavigationValues& values = NavigationMonitor().mValues;
        // With the simulator off and navigation active, the track offered is the bearing to the
        // destination; a running simulator keeps its stored course.
        if (values.mNavigating && !mSettings.mOn) mSettings.mCourse = values.mBearingTo;
        // The stored position gives way to the monitor's current one, whether the simulator is on
        // or off. It is also the place for which the magnetic conversion below is made.
        mSettings.mLatitude = values.mPosition.mLatitude;
        mSettings.mLongitude = values.mPosition.mLongitude;
        double course = mSettings.mCourse;
        if (magnetic)
            course = _ModelAt(tPosition(mSettings.mLatitude, mSettings.mLongitude))
                         .TrueToMagnetic(course);
        track = SimulatorTrackDegrees(course);
    }
    const double speedFactor = SimulatorSpeedFactor(mUnits[kSimulatorSpeedUnit]);
    const double altitudeFactor = SimulatorAltitudeFactor(mUnits[kSimulatorAltitudeUnit]);
    const int32_t altitude =
        std::min(RoundDoubleToInt(mSettings.mAltitude * altitudeFactor), kMostAltitude);
    const int32_t speed = std::min(RoundDoubleToInt(mSettings.mSpeed * speedFactor), kMostSpeed);
    const struct {
        int16_t slot;
        int32_t most, value;
    } entries[] = {{kTrack, kMostTrack, track},
                   {kSpeed, kMostSpeed, speed},
                   {kAltitude, kMostAltitude, altitude}};
    // Each entry gets its range before its value. The upper limits were applied to speed and
    // altitude above, and negative values are raised to 0 here.
    for (const auto& e : entries) {
        if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[e.slot].get())) {
            entry->SetRange(0, e.most, 0, false);
            entry->SetIntValue(std::max(e.value, 0));
        }
    }
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kOn].get()))
        box->mChecked = mSettings.mOn;
    mFormat.Configure(mCoordinates, mCoordinates.mPrimaryFormat, mLanguage);
    // The start as the map keeps points: whole Mercator metres.
    const tPosition start(tMercatorPoint(tPosition(mSettings.mLatitude, mSettings.mLongitude)));
    mSettings.mLatitude = start.mLatitude;
    mSettings.mLongitude = start.mLongitude;
    mStartPicked = false;
    if (tControl* label = ControlAt(kHeadingUnit))
        label->SetText(SimulatorHeadingUnitText(mUnits[kSimulatorHeadingUnit], mLanguage));
    if (tControl* label = ControlAt(kSpeedUnit))
        label->SetText(SimulatorSpeedUnitText(mUnits[kSimulatorSpeedUnit], mLanguage));
    if (tControl* label = ControlAt(kAltitudeUnit))
        label->SetText(SimulatorAltitudeUnitText(mUnits[kSimulatorAltitudeUnit], mLanguage));
}

void tSimulatorPage::OnControlChanged(int16_t slot) {
    // Only the track needs a flag: an edit decides between a fixed course and leg hold in _Apply,
    // while speed and altitude are read from their entries regardless.
    if (slot == kTrack) mTrackEdited = true;
}

void tSimulatorPage::OnButtonPressed(int16_t slot) {
    if (slot == kSteer) {
        // Must be set before Close, because _Apply reads it there both to force the simulator on
        // and to open the overlay.
        mSteerRequested = true;
        Close();
        WindowMenuLink().CloseAllMenus(mOwner);
    } else if (slot == kSelectStart) {
        const auto makers = PageRegistry().Makers();
        // With no Select Point maker registered, the button does nothing.
        if (!makers.selectPoint) return;
        // The request carries a counted reference to this page, which comes back to OnStartChosen
        // as the requester.
        const tRefPtr<tWindow> self(this);
        makers.selectPoint(
            self,
            tPointRequest(tString(kSetAsStart[mLanguage]), tString(kSetAsStartHelp[mLanguage]),
                          self, 0, &tSimulatorPage::OnStartChosen),
            0);
    }
}

void tSimulatorPage::OnStartChosen(tRefPtr<tWindow> requester, tMercatorPoint position,
                                   tString /*name*/) {
    auto* page = dynamic_cast<tSimulatorPage*>(requester.Get());
    if (!page) return;
    // The callback is static and writes into the page's settings, so it takes the page's own lock
    // first. Nothing is sent to the services yet; the new start waits for _Apply.
    tWindowLock lock(page->Mutex());
    const tPosition start(position);
    page->mSettings.mLatitude = start.mLatitude;
    page->mSettings.mLongitude = start.mLongitude;
    page->mStartPicked = true;
}

void tSimulatorPage::OnMessageBoxAnswer(int16_t answer) {
    if (answer == kCloseAnswer) Close();
}

// The guard keeps a second call, once closing has been requested, from storing the settings again.
// The base Close is called from within _Apply.
void tSimulatorPage::Close() {
    if (mCloseRequested) return;
    _Apply();
}

void tSimulatorPage::_Apply() {
    tGpsPageServices& services = GpsPageServices();
    // Steering with the arrows implies a running simulator, even if the box is unchecked.
    const bool on = _Checked(kOn) || mSteerRequested;
    // The hold byte is the record's "moves by itself" flag: set, outside drivers leave it alone.
    if (!mWasOn) mSettings.mAutoMove = false;
    // Needed only if the simulator ran before and stays on; otherwise the single store at the end
    // is enough.
    if (mStartPicked && on && mWasOn) {
        // Stored once switched off, so that the second store restarts it at the new start.
        tGpsSimulatorSettings stopped = mSettings;
        stopped.mAutoMove = true;
        stopped.mOn = false;
        services.SetSimulatorSettings(stopped);
    }
    // A typed track wins over leg hold: the hold flag is set, leg hold released and the entry
    // turned into a true course. In magnetic mode the model is built for the start position, which
    // may have been picked since the page opened.
    if (mTrackEdited) {
        mSettings.mAutoMove = true;
        services.SetLegHold(false);
        double course = _Entered(kTrack) * kRadiansPerDegree;
        if (mUnits[kSimulatorHeadingUnit] == 1) {
            tMutexLock lock(NavigationMonitor().Mutex());
            course = _ModelAt(tPosition(mSettings.mLatitude, mSettings.mLongitude))
                         .MagneticToTrue(course);
        }
        mSettings.mCourse = course;
    } else if (!mWasOn) {
        // Without a typed track, a simulator that was off at opening gets leg hold, except while
        // the anchor alarm is on or man overboard is active. Both flags are copied under the lock,
        // and the service is called after its release.
        bool steer = false;
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            steer = !NavigationMonitor().mAlarms.anchorOn && !NavigationMonitor().mManOverboard;
        }
        if (steer) services.SetLegHold(true);
    }
    // Speed and altitude come from the whole-number entries even if untouched, so 10.4 knots shown
    // as 10 is stored as 10. Dividing undoes the display factor: 100 mph becomes about 86.9 knots.
    mSettings.mSpeed = _Entered(kSpeed) / SimulatorSpeedFactor(mUnits[kSimulatorSpeedUnit]);
    mSettings.mAltitude =
        _Entered(kAltitude) / SimulatorAltitudeFactor(mUnits[kSimulatorAltitudeUnit]);
    mSettings.mOn = on;
    tGroupManagerClient groups(mOwner);
    // Closing and opening the overlay exclude each other, since a steer request makes on true. The
    // opening is posted last, after the settings are stored and this page has closed, so the
    // overlay finds the new values.
    if (!on) groups.PostCloseWindow(kOverlayKey);
    services.SetSimulatorSettings(mSettings);
    tWindow::Close();
    if (mSteerRequested) groups.PostOpenWindow(kOverlayKey);
}

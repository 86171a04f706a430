/*
 * Shows a compass rose above a strip of data boxes. ReloadSettings reads the units and the
 * orientation, creates the overlay of boxes, and fits the rose into the height left over; Paint
 * then takes the heading from the sensors and draws the rose and the overlay with that geometry.
 * The destination symbol is looked up on reload, while bearing and distance are read at each
 * paint. InitControls must run before ReloadSettings, which starts from the size saved there.
 */
#include "plotter/pages/CompassPage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

#include "base/numeric/NumericHelpers.h"
#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "events/alarms/Alarms.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationState.h"
#include "graphics/engine/DrawingState.h"
#include "kernel/tasks/KernelMutex.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/fields/DataFieldFormatters.h"
#include "plotter/fields/DataFieldSource.h"
#include "plotter/view/CompassSettings.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManager.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tTextArray kNeedsCalibration = TranslatedText(" needs calibration");
constexpr tTextArray kRoseLetters[4] = {TranslatedText("N"), TranslatedText("E"), TranslatedText("S"),
                                        TranslatedText("W")};

// Blink and navigation events make the owner redraw.
constexpr int32_t kPageEvents[] = {1, 8};

// "Show Map", "Show Nav Steer", "Show Digital Data".
constexpr tMenuRowEntry kShowRows[] = {{2069, 100}, {2068, 101}, {2070, 102}};
// "Cancel Navigation", "Alarms", "Compass Orientation", "Calibrate Compass".
constexpr tMenuRowEntry kPageRows[] = {{2020, 201}, {2001, 202}, {2064, 205}, {2065, 207}};

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int32_t kBackgroundColor = 78;
constexpr int32_t kRoseFont = 20;
constexpr int32_t kDistanceFont = 13;
constexpr int32_t kCentred = kTextCentreX | kTextLineCentreY;
constexpr int32_t kDiscStyle = 5;
// The insets are pixels measured from the rim towards the centre, as _OnRose takes them.
constexpr int32_t kTickInsetLong = 9;
constexpr int32_t kTickInsetShort = 6;
constexpr int32_t kLetterInset = 18;
constexpr int32_t kPointerInset = 33;

// Every model of the product table offers the map and data pages, so the "Show" items are
// always registered.
constexpr bool kProductOffersPageChoice = true;

// The calibration warning is given at most once per run.
std::atomic<bool> gCalibrationWarned{false};

// Reads the flag under the generator's mutex, which is released on return.
bool _KeysLocked() {
    tEventGenerator& generator = EventGenerator();
    tMutexLock lock(generator.Mutex());
    return generator.mKeyInputLocked != 0;
}

}  // namespace

tCompassPage::tCompassPage(const tWindowArgs& args)
    : tWindow(args.key, args.rect, 0, args.owner, args.mutex, args.context, args.manager,
              args.language) {
    mEventList = kPageEvents;
    mEventCount = static_cast<int16_t>(std::size(kPageEvents));
    mSelectable = 1;
}

tRefPtr<tWindow> tCompassPage::Make(const tWindowArgs& args) {
    return MakeRef<tCompassPage>(args);
}

void tCompassPage::Register() { PageRegistry().RegisterPage(kKey, &tCompassPage::Make); }

// With bearing 90 and heading 30, north up gives rose 0, pointer 30, marker 90; bearing up gives
// 270, 300, 0; heading up gives 330, 0, 60. The results are not wrapped to 0 to 359: bearing 10
// with heading 350 gives marker -340 in heading up, so code that uses them must accept angles
// outside one turn.
tCompassAngles tCompassPage::Angles(int32_t orientation, double bearing, int32_t heading) {
    tCompassAngles a;
    switch (orientation) {
        case kCompassNorthUp:
            a.rose = 0;
            a.pointer = heading;
            a.marker = RoundDoubleToInt(bearing);
            break;
        case kCompassBearingUp:
            a.rose = 360 - RoundDoubleToInt(bearing);
            a.pointer = 360 - RoundDoubleToInt(bearing - heading);
            a.marker = 0;
            break;
        default:
            a.rose = 360 - heading;
            a.pointer = 0;
            a.marker = RoundDoubleToInt(bearing - heading);
            break;
    }
    return a;
}

tString tCompassPage::DistanceText(double nauticalMiles, int32_t distanceSystem,
                                   int32_t language) {
    const tDistanceUnitRow units = DistanceUnitRow(distanceSystem);
    // The test for short units is made on the converted distance, but the short figure is computed
    // from the nautical miles again, because shortFactor applies to those.
    const double d = nauticalMiles * units.factor;
    tString text;
    if (d < 0.5) {
        text = tString(RoundDoubleToInt(nauticalMiles * units.shortFactor), false);
        text += tString(" ");
        text += UiText(*units.shortUnit, language);
    } else {
        // Fewer decimals as the number grows: 5.25 keeps two, 12.3 keeps one and 150 has none.
        FormatNumberFitted(&text, d, 6, d >= 100 ? 0 : (d >= 10 ? 1 : 2));
        text += tString(" ");
        text += UiText(*units.unit, language);
    }
    return text;
}

void tCompassPage::ForgetCalibrationWarning() { gCalibrationWarned.store(false); }

void tCompassPage::InitControls() {
    // The size is saved before ReloadSettings shortens the page for the data boxes.
    mInitialW = mW;
    mInitialH = mH;
    EventGenerator().SetCompassRefreshInterval(kOpenSensorPeriod);
    tDataFieldSensors sensors;
    DataFieldSource().ReadSensors(&sensors);
    // Returning here while the keys are locked leaves the flag unset, so a later opening can still
    // give the warning.
    if (sensors.compassCalibrated || gCalibrationWarned.load() || _KeysLocked()) return;
    gCalibrationWarned.store(true);
    RaiseAlarm(kCalibrationAlarm, UiText(kNeedsCalibration, mLanguage));
}

void tCompassPage::Close() {
    EventGenerator().SetCompassRefreshInterval(kClosedSensorPeriod);
    tWindow::Close();
}

// A page released with its screen group is not closed through Close: the sampling goes back to
// its slow period here too.
tCompassPage::~tCompassPage() { ReleaseDataBoxOverlay(&mOverlay); }

// Sets the slow sampling period, as Close does, and also gives up the overlay.
void tCompassPage::OnClose() {
    EventGenerator().SetCompassRefreshInterval(kClosedSensorPeriod);
    ReleaseDataBoxOverlay(&mOverlay);
}

void tCompassPage::OnActivated() {
    // Easy mode gets no menu rows, but the overlay is told of the activation in both modes. It is
    // null until ReloadSettings has run.
    if (!TheWindowManager().InterfaceModes().easyMode) {
        tMenuServerClient menus(mOwner);
        if (kProductOffersPageChoice)
            menus.RegisterMenuRows(kShowRows);
        menus.RegisterMenuRows(kPageRows);
    }
    if (mOverlay) mOverlay->HandleEvent(kEventActivated);
}

void tCompassPage::ReloadSettings() {
    // The full size is restored first because an earlier reload may have cut mH. Without this the
    // new overlay would be created in the shortened rectangle and the page could shrink at each
    // reload.
    mW = mInitialW;
    mH = mInitialH;
    mRight = static_cast<int16_t>(mX + mW - 1);
    mBottom = static_cast<int16_t>(mY + mH - 1);
    LoadUnitsSettings(&mOwner, mUnits);
    LoadCompassSettings(&mOwner, &mOrientation);
    // Record 101 is stored data: an orientation the rose does not know draws heading up.
    if (mOrientation < kCompassHeadingUp || mOrientation > kCompassBearingUp)
        mOrientation = kCompassHeadingUp;

    const int32_t setIndex = CurrentDataBoxSet(mOwner);
    ReleaseDataBoxOverlay(&mOverlay);
    mOverlay = tDataBoxOverlay::Create(mKey, {mX, mY, mW, mH}, mOwner, Mutex(), mContext,
                                       mWindowManager, mLanguage, setIndex,
                                       tDataBoxOverlay::kPlaceCompass);
    mOverlay->HandleEvent(kEventOpen);
    tDataBoxSet set;
    LoadDataBoxSet(mOwner, setIndex, &set);
    // The page gives up the strip only when there are boxes and the overlay starts below the
    // page's top. With the page at y 20 and the overlay at y 150, mH becomes 130. The overlay's mY
    // is read after its open event, so keep that order.
    if (set.count > 0 && mOverlay->mY > mY) {
        mH = static_cast<int16_t>(mOverlay->mY - mY);
        mBottom = static_cast<int16_t>(mY + mH - 1);
    }

    // The smaller of the two limits keeps the rose round and inside the page. A page of 180 by 180
    // gives min(70, 75) = 70, with the centre 89 right of and 95 below the page's corner. On a
    // very small page the radius can be zero or negative, which _PaintRose tests for.
    const int16_t radius = static_cast<int16_t>(std::min(mW / 2 - 20, (mH - 30) / 2));
    mRadiusX = mRadiusY = radius;
    mCentreX = static_cast<int16_t>(mX + (mW - 1) / 2);
    mCentreY = static_cast<int16_t>(mY + (mH - 1) / 2 + 6);
    _LoadDestinationSymbol();
    mOverlay->HandleEvent(kEventReloadSettings);
}

// Starts from the position symbol and replaces it only when a waypoint can be read, so a failed
// lookup or a destination of another kind keeps the default. On a route the waypoint is the one at
// the current route position; otherwise it is the single target's own waypoint number.
void tCompassPage::_LoadDestinationSymbol() {
    mDestinationSymbol = kPositionSymbol;
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    if (!nav.values.mNavigating) return;
    tNavigationState state;
    LoadNavigationState(&state);
    tDataStorageClient store(&mOwner);
    tWaypoint waypoint;
    if (state.mRoute) {
        uint16_t slot = 0;
        if (store.GetRouteWaypoint(state.mRouteIndex, state.mRoutePosition, &slot) == 0 &&
            store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) == 0)
            mDestinationSymbol = waypoint.mSymbol;
    } else if (state.mSingleTarget &&
               (state.mTargetKind == tNavigationState::kTargetWaypoint ||
                state.mTargetKind == tNavigationState::kTargetPosition)) {
        if (store.ReadWaypoint(state.mWaypointNumber, &waypoint) == 0)
            mDestinationSymbol = waypoint.mSymbol;
    }
}

// Gives the screen point at an angle clockwise from the top, inset pixels inside the rim. The sine
// and cosine are scaled by 65536, and y is subtracted because screen rows grow downwards: with
// radius 70 and inset 0, 90 degrees lands 70 pixels right of the centre.
tScreenPoint tCompassPage::_OnRose(int32_t degrees, int32_t inset) const {
    const int64_t x = int64_t{IntSinDeg(degrees)} * (mRadiusX - inset) / 65536;
    const int64_t y = int64_t{IntCosDeg(degrees)} * (mRadiusY - inset) / 65536;
    return {static_cast<int16_t>(mCentreX + x), static_cast<int16_t>(mCentreY - y)};
}

void tCompassPage::Paint() {
    mContext.SetPaletteColor(kFillRegister, kBackgroundColor);
    mContext.DrawBox(mX, mY, mRight, mBottom, 0, 0);
    tDataFieldSensors sensors;
    DataFieldSource().ReadSensors(&sensors);
    // Heading and calibration are stored before _PaintRose, which reads them from the members.
    mHeading = sensors.compassHeading;
    mCalibrated = sensors.compassCalibrated != 0;
    _PaintRose();
    // The overlay is painted after the background box, which would otherwise cover it.
    if (mOverlay) mOverlay->HandleEvent(kEventPaintInactive);
}

// Draws the disc, then what lies on it, then the rim. The disc and the rim appear at every paint;
// the ticks, letters, marker and pointer of an uncalibrated compass appear only in the blink
// phase, so they flash.
void tCompassPage::_PaintRose() {
    if (mRadiusX < 1) return;
    mContext.SetClipRect({mX, mY, mRight, mBottom});
    mContext.SelectFont(kRoseFont);
    mContext.SetPaletteColor(kPenRegister, 10);
    mContext.SetPaletteColor(kTextRegister, 7);
    mContext.SetPaletteColor(kFillRegister, 6);
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    const double bearing = nav.values.mBearingTo * kDegreesPerRadian;
    const tCompassAngles angles = Angles(mOrientation, bearing, mHeading);

    mContext.DrawEllipse(mCentreX, mCentreY, mRadiusX, mRadiusY, kDiscStyle);
    if (mCalibrated || nav.blinkPhase) {
        mContext.SetPaletteColor(kFillRegister, 5);
        for (int32_t k = 0; k < 16; ++k) {
            // Ticks stand 22.5 degrees apart, and halving after the sum keeps the angle in whole
            // degrees: with rose 0, k = 1 gives 22, k = 2 gives 45 and k = 3 gives 67. Even k are
            // the major ticks, and each fourth one carries a letter, k / 4 picking N, E, S or W.
            const int32_t a = (2 * angles.rose + 45 * k) / 2;
            const bool major = k % 2 == 0;
            const tScreenPoint from = _OnRose(a, major ? kTickInsetLong : kTickInsetShort);
            const tScreenPoint to = _OnRose(a, 0);
            mContext.DrawLine(from, to, major ? 1 : 0, true, 0);
            if (k % 4 == 0) {
                const tScreenPoint at = _OnRose(a, kLetterInset);
                mContext.DrawText(at.x, at.y, UiText(kRoseLetters[k / 4], mLanguage), kCentred,
                                  0);
            }
        }
        // Navigation values that are not valid make the marker and the distance blink instead of
        // vanishing.
        if (nav.values.mNavigating && (nav.blinkPhase || nav.values.mValid)) {
            const tScreenPoint at = _OnRose(
                angles.marker,
                mDestinationSymbol == kPositionSymbol ? kLetterInset : kTickInsetLong);
            mContext.SelectSymbolSet(0);
            mContext.DrawSymbol(at.x, at.y, mDestinationSymbol, false, false);
            mContext.SelectFont(kDistanceFont);
            mContext.DrawText(mCentreX, mCentreY,
                              DistanceText(nav.values.mDistance, mUnits[kUnitDistance], mLanguage),
                              kCentred, 0);
        }
        // The pointer: two halves turned about a point on the pointer's radius.
        const tScreenPoint pivot = _OnRose(angles.pointer, kPointerInset);
        const int32_t s = IntSinDeg(angles.pointer);
        const int32_t c = IntCosDeg(angles.pointer);
        const auto turned = [&](int32_t lx, int32_t ly) {
            const int64_t x = int64_t{lx} * c - int64_t{ly} * s;
            const int64_t y = int64_t{lx} * s + int64_t{ly} * c;
            return tScreenPoint{
                static_cast<int16_t>(pivot.x + RoundDoubleToInt(static_cast<double>(x) / 65536)),
                static_cast<int16_t>(pivot.y + RoundDoubleToInt(static_cast<double>(y) / 65536))};
        };
        const tScreenPoint left[3] = {turned(-9, 0), turned(0, -20), turned(0, -4)};
        const tScreenPoint right[3] = {turned(0, -4), turned(0, -20), turned(9, 0)};
        mContext.SetPaletteColor(kFillRegister, 3);
        mContext.FillPolygon(left, 3);
        mContext.SetPaletteColor(kFillRegister, 4);
        mContext.FillPolygon(right, 3);
        mContext.SetPaletteColor(kFillRegister, 7);
    }
    mContext.SetPaletteColor(kPenRegister, 4);
    // Three ellipses, each one pixel larger than the last, build the ring around the disc; the two
    // after them line its outer and inner edges.
    for (int16_t i = 1; i <= 3; ++i)
        mContext.DrawEllipse(mCentreX, mCentreY, mRadiusX + i, mRadiusY + i, 1);
    mContext.SetPaletteColor(kPenRegister, 10);
    mContext.DrawEllipse(mCentreX, mCentreY, mRadiusX + 3, mRadiusY + 3, 0);
    mContext.DrawEllipse(mCentreX, mCentreY, mRadiusX, mRadiusY, 1);
}

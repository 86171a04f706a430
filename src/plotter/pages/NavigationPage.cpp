/*
 * Runs a page with a small square map around the current position, scaled by the off-course limit,
 * above a strip of data boxes. Navigation events and zoom keys lead to _SubmitPlot, which takes a
 * snapshot into mBuilt and hands its view to the plotter; the plot's done event copies mBuilt to
 * mShown, so the shown values match the finished image. ReloadSettings must run first, since it
 * sets the layout, units and surface that plotting uses. The plot flags decide whether a plot may
 * start, must wait or is to be ignored when it ends.
 */
#include "plotter/pages/NavigationPage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "base/geo/Position.h"
#include "base/numeric/NumericHelpers.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorSettings.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/text/Font.h"
#include "map/settings/MapSettingsRecords.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/fields/DataFieldItem.h"
#include "plotter/pages/MapPagePorts.h"
#include "plotter/pages/MapRangeRule.h"
#include "storage/store/DataStorageClient.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManager.h"

namespace {

// Blink, user data, navigation changes, navigation updates and the plot results.
constexpr int32_t kPageEvents[] = {1, 34, 35, 8, 13, 12, 14};

// "Show Map"; with the sensors "Show Compass" and "Show Digital Data".
constexpr tMenuRowEntry kMapRows[] = {{2069, 100}};
constexpr tMenuRowEntry kSensorRows[] = {{2067, 101}, {2070, 102}};
// "Route Planning", "Cancel Navigation", "Alarms".
constexpr tMenuRowEntry kPageRows[] = {{2002, 200}, {2020, 201}, {2001, 202}};

// Every model of the product table offers the map page.
constexpr bool kProductOffersMap = true;

constexpr int32_t kNameFont = 11;
constexpr int32_t kZoomKeyRepeatMs = 200;
constexpr int32_t kMapBackground = 0;
constexpr int32_t kLimitTextLength = 4;
constexpr int32_t kTargetNameLength = 20;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kMetresPerNm = 1851.9999999942988;

// The off-course limit's steps in the user's distance unit, and the units' factors from
// nautical miles (statute, nautical, metric).
constexpr double kLimitSteps[] = {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1,
                                  0.15, 0.2,  0.3,  0.4,  0.5,  0.6,  0.8,  1.0,
                                  1.5,  2.0,  3.0,  4.0,  5.0,  6.0,  8.0,  9.0};
constexpr int32_t kStepCount = static_cast<int32_t>(std::size(kLimitSteps));
// Half the smallest gap between steps, so a limit that is slightly off after unit conversion still
// counts as its own step.
constexpr double kStepTolerance = 0.005;
constexpr double kUnitFactor[3] = {1.15077944802, 1.0, 1.8519999999942989};

// An unknown unit system counts as statute.
double _UnitFactor(int32_t system) {
    return system >= 0 && system <= 2 ? kUnitFactor[system] : kUnitFactor[0];
}

// std::fmod keeps the sign of its argument, so negative results are moved up a turn: -90 degrees,
// in radians, becomes 270.
double _Fold(double angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

void _Cut(tString* text, int32_t length) {
    // DeleteRange includes its last index, so exactly the first length characters remain.
    if (text->Length() > length) text->DeleteRange(length, text->Length() - 1);
}

int16_t _FontHeight(int32_t font) {
    int16_t height = 0;
    int8_t top = 0, cap = 0, outline = 0;
    GraphicsGetFontMetrics(font, &height, &top, &cap, &outline);
    return height;
}

// Rejects NaN and infinity as well as zero and negative limits, since the limit is used as a
// divisor.
bool _UsableLimit(double limit) { return std::isfinite(limit) && limit > 0.0; }

}  // namespace

tNavigationPage::tNavigationPage(const tWindowArgs& args)
    : tWindow(args.key, args.rect, 0, args.owner, args.mutex, args.context, args.manager,
              args.language) {
    mEventList = kPageEvents;
    mEventCount = static_cast<int16_t>(std::size(kPageEvents));
    // The frame begun here is ended in OnClose, not in the destructor.
    MapPagePorts().BeginFrame();
}

tNavigationPage::~tNavigationPage() { ReleaseDataBoxOverlay(&mOverlay); }

tRefPtr<tWindow> tNavigationPage::Make(const tWindowArgs& args) {
    return MakeRef<tNavigationPage>(args);
}

void tNavigationPage::Register() { PageRegistry().RegisterPage(kKey, &tNavigationPage::Make); }

// ---- Layout and snapshot ----------------------------------------------------------------------

tNavLayout tNavigationPage::ComputeLayout(int16_t x0, int16_t y0, int16_t w, int16_t c, int16_t f,
                                          bool navigating) {
    // The smaller of the two radii wins, so the circle and its surroundings fit both ways;
    // navigating reserves different margins. A page 240 wide and 300 high with a font height of 20
    // gives 88 across and 104 down while navigating, so the radius is 88 and the side 175. A small
    // page can give a radius of zero or less, which is why the surface and view code asks HasMap
    // first.
    const int32_t ry = navigating ? (c - 2) / 2 - f - 25 : c / 2 - f - 19;
    const int32_t rx = navigating ? (w - 2) / 2 - 31 : w / 2 - 35;
    const int32_t r = std::min(rx, ry);
    tNavLayout l;
    l.radius = static_cast<int16_t>(r);
    l.side = static_cast<int16_t>(2 * r - 1);
    l.centreX = static_cast<int16_t>(x0 + ((w - 1) >> 1));
    l.centreY = static_cast<int16_t>(y0 + r + 40);
    l.mapLeft = static_cast<int16_t>(l.centreX - r);
    l.mapTop = static_cast<int16_t>(y0 + 40);
    // The name sits halfway between the end of the 2 * r + 86 rows above it and the bottom of the
    // page: with a radius of 88 and a height of 300, at 262 + 19 = 281.
    l.nameY = static_cast<int16_t>(y0 + (c - (2 * r + 86)) / 2 + 2 * r + 86);
    l.markA = static_cast<int16_t>(r + 27);
    l.markD = static_cast<int16_t>((r + 27) * 74 / 100);
    return l;
}

// Gathers what the page shows from one reading of the navigation data, without touching page
// state. Angles come in as radians, and the limit and distances as nautical miles.
tNavSnapshot tNavigationPage::TakeNavSnapshot(const tDataFieldNavigation& nav,
                                              const tNavLayout& layout, int32_t distanceSystem,
                                              int32_t headingReference, int32_t variant) {
    const tNavigationValues& v = nav.values;
    tNavSnapshot s;
    s.navigating = v.mNavigating != 0;
    s.valid = v.mValid != 0;
    s.position = tMercatorPoint(v.mPosition);
    s.alarmFlag1 = nav.anchorAlarm != 0;
    s.alarmFlag2 = nav.courseLineOff != 0;
    // The remainder is taken after rounding, so 359.6 degrees becomes 0 and not 360; a negative
    // course is then moved into 0 to 359.
    int32_t degrees = RoundDoubleToInt(v.mCourse * kDegreesPerRadian) % 360;
    if (degrees < 0) degrees += 360;
    s.courseDegrees = static_cast<uint16_t>(degrees);
    // Only the rose follows the heading reference; courseDegrees, which turns up again in the map
    // view, stays true.
    const double roseCourse =
        headingReference == 1 ? nav.magnetic.TrueToMagnetic(v.mCourse) : v.mCourse;
    s.roseAngle = kTwoPi - roseCourse;
    s.targetName = nav.targetName;
    _Cut(&s.targetName, kTargetNameLength);

    const double limit = nav.offCourseLimit;
    s.limitText = tString(limit * _UnitFactor(distanceSystem), 2);
    _Cut(&s.limitText, kLimitTextLength);
    // Directions are relative to the course: a bearing of 10 degrees on a course of 350 gives
    // -340, folded to 20.
    if (s.navigating) {
        s.bearingRel = _Fold(v.mBearingTo - v.mCourse);
        s.trackRel = _Fold(v.mDesiredTrack - v.mCourse);
    }
    s.alongTrack = v.mAlongTrack;
    // Record 24 is stored data: a limit that is not a distance draws the bar centred and no
    // destination mark rather than dividing by it.
    if (!_UsableLimit(limit)) return s;
    // The map is four limits wide, so side / (4 * limit) is pixels per nautical mile. With a side
    // of 175 and a limit of 0.5, a cross track of 0.1 gives -8.75 pixels. Variant 2 instead keeps
    // the plain ratio of cross track to limit.
    const double k = layout.side;
    const double deviation =
        variant == 2 ? -(v.mCrossTrack / limit) : -(v.mCrossTrack * k / (4.0 * limit));
    // The bound equals two thirds of the side, about 116.7 for a side of 175, and a deviation that
    // is not finite is centred.
    const double bound = (4.0 * layout.radius - 2.0) / 3.0;
    s.deviation = std::isfinite(deviation) ? std::clamp(deviation, -bound, bound) : 0.0;
    // Distances of more than four limits get the kNoAlong marker instead of a pixel offset. With a
    // side of 175 and a limit of 0.5, 1 mile along the track is 87.5 pixels.
    s.alongPixels =
        std::fabs(v.mAlongTrack) > 4.0 * limit ? kNoAlong : k * v.mAlongTrack / (4.0 * limit);
    return s;
}

// Finds the neighbouring step in the user's unit and returns it in nautical miles. Zooming in
// means a smaller limit, and so a smaller stretch of map. On false, next is left unwritten.
bool tNavigationPage::OffCourseStep(double limit, int32_t distanceSystem, bool zoomIn,
                                    double* next) {
    const double factor = _UnitFactor(distanceSystem);
    const double d = limit * factor;
    double step = 0.0;
    if (zoomIn) {
        // The ascending scan keeps the last step below the limit, so 1.0 gives 0.8. A limit above
        // the largest step comes down to 9.0 first.
        if (d < 9.0 + kStepTolerance) {
            step = kLimitSteps[0];
            for (int32_t i = 0; i < kStepCount - 1; ++i)
                if (kLimitSteps[i] <= d - kStepTolerance) step = kLimitSteps[i];
        } else {
            step = kLimitSteps[kStepCount - 1];
        }
        // Written as a negation so that a NaN limit also ends here as "no step".
        if (!(step < d)) return false;
    } else {
        if (d > kStepTolerance) {
            step = kLimitSteps[kStepCount - 1];
            // Scanning downwards leaves the smallest step above the limit: 1.0 gives 1.5. At 9.0
            // the preset last step remains, which is not larger, so the call returns false.
            for (int32_t i = kStepCount - 1; i >= 1; --i)
                if (kLimitSteps[i] >= d + kStepTolerance) step = kLimitSteps[i];
        } else {
            step = kLimitSteps[0];
        }
        if (!(step > d)) return false;
    }
    *next = step / factor;
    return true;
}

// ---- Window operations --------------------------------------------------------------------------

void tNavigationPage::InitControls() {
    // ReloadSettings shortens the page to make room for the data boxes. It starts again from this
    // size each time, otherwise the page would shrink with every reload.
    mInitialW = mW;
    mInitialH = mH;
}

void tNavigationPage::StartKeyRepeat() {
    tGroupManagerClient client(mOwner);
    for (int32_t code : {kKeyCodeZoomOut, kKeyCodeZoomIn})
        client.PostSetKeyRepeat(mKey, code, 1, kZoomKeyRepeatMs);
}

void tNavigationPage::OnActivated() {
    const tInterfaceModes modes = TheWindowManager().InterfaceModes();
    // In easy mode only variants 2 and 3 get menu rows; for the others the overlay is not sent the
    // activation event either.
    if (modes.easyMode && modes.variant != 2 && modes.variant != 3) return;
    tMenuServerClient menus(mOwner);
    if (kProductOffersMap) {
        menus.RegisterMenuRows(kMapRows);
        if (DataFieldSource().HasSensors()) menus.RegisterMenuRows(kSensorRows);
    }
    menus.RegisterMenuRows(kPageRows);
    if (mOverlay) mOverlay->HandleEvent(kEventActivated);
}

// Rebuilds everything that depends on settings, in a fixed order: the overlay decides the height
// left for the page, the height decides the layout, and the layout decides whether the surface
// still fits. Only then is a plot submitted.
void tNavigationPage::ReloadSettings() {
    mW = mInitialW;
    mH = mInitialH;
    mRight = static_cast<int16_t>(mX + mW - 1);
    mBottom = static_cast<int16_t>(mY + mH - 1);
    const int16_t lineHeight = _FontHeight(kNameFont);
    ReleaseDataBoxOverlay(&mOverlay);
    mOverlay =
        tDataBoxOverlay::Create(mKey, {mX, mY, mW, mH}, mOwner, Mutex(), mContext, mWindowManager,
                                mLanguage, CurrentDataBoxSet(mOwner), tDataBoxOverlay::kPlaceStrip);
    mOverlay->HandleEvent(kEventOpen);
    // An empty box set lies at the page's top with no height: the page keeps its height.
    if (mOverlay->mH > 0 && mOverlay->mY > mY) {
        // The page ends on the row above the boxes: with the page at 0 and the boxes at 200, the
        // height is 200 and the bottom 199.
        mH = static_cast<int16_t>(mOverlay->mY - mY);
        mBottom = static_cast<int16_t>(mY + mH - 1);
    }

    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    const int16_t previousSide = mLayout.side;
    mLayout = ComputeLayout(mX, mY, mW, mH, lineHeight, nav.values.mNavigating != 0);
    // A surface is made for one side length, so a new side needs a new surface. The plot is
    // cancelled while the handle still names the old one.
    if (!mMap.Empty() && mLayout.side != previousSide) {
        MapPagePorts().CancelPlot(kMapIndex, mMap);
        mMap = tSurfaceHandle();
    }
    _ClearPlotFlags();
    // Despite its name, this flag is the permission to submit: it is set when the plotter is idle
    // and a surface exists, and used up by one submission.
    mPlotRequested = false;
    // A plotter that is idle now sends no idle event: the page may ask at once.
    if (MapPagePorts().PlotterIdle()) {
        _CreateSurface();
        mPlotRequested = !mMap.Empty();
    }

    // The units must be loaded before _SubmitPlot, whose snapshot converts the limit and picks the
    // heading reference with them.
    LoadUnitsSettings(&mOwner, mUnits);
    _ForceMapSettings();
    tTrailOptions trail;
    tEventGeneratorClient(&mOwner).LoadTrailOptions(&trail);
    mTrailsAllowed = trail.recordingOn;
    _SubmitPlot();
    mOverlay->HandleEvent(kEventReloadSettings);
}

// The small map shows only the trail over the map, with no earth map detail and no boundaries.
void tNavigationPage::_ForceMapSettings() {
    // Options and data choice are loaded, changed and saved whole, so fields not set here keep
    // their stored values. This happens on every reload and overwrites changes made to the forced
    // ones for this map index.
    tMapObjectOptions options;
    LoadMapObjectOptions(&mOwner, kMapIndex, &options);
    constexpr bool kForced[] = {false, false, false, false, true, false};
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kForced)); ++i)
        options.options[i] = kForced[i];
    SaveMapObjectOptions(&mOwner, kMapIndex, options);
    tMapDataChoice choice;
    LoadMapDataChoice(&mOwner, kMapIndex, &choice);
    choice.earthMapDetail = 0;
    choice.drawBoundaries = false;
    SaveMapDataChoice(&mOwner, kMapIndex, choice);
}

void tNavigationPage::OnClose() {
    tMapPagePorts& ports = MapPagePorts();
    // The plot is cancelled before the frame ends and before the handle is dropped, as the call
    // needs both the index and the handle.
    if (!mMap.Empty()) ports.CancelPlot(kMapIndex, mMap);
    ports.EndFrame();
    mMap = tSurfaceHandle();
    ReleaseDataBoxOverlay(&mOverlay);
}

// With mPlotInProgress false, part and done events of an earlier plot are ignored. mPlotRequested
// is not cleared here, so ReloadSettings does that itself.
void tNavigationPage::_ClearPlotFlags() {
    mPlotWanted = false;
    mFirstPlotDone = false;
    mImageReady = false;
    mPlotInProgress = false;
    mTrailAllowed = false;
}

void tNavigationPage::_CreateSurface() {
    // An existing surface is kept, so repeated idle events don't create more. The handle may still
    // be empty afterwards, and callers check it before allowing a plot.
    if (!mMap.Empty() || !mLayout.HasMap()) return;
    MapPagePorts().CreateSurface({mLayout.side, mLayout.side}, &mMap);
}

// ---- Plotting -----------------------------------------------------------------------------------

void tNavigationPage::_BuildView(tNavSnapshot* s, double limit) {
    s->hasView = false;
    const tMercatorPoint& p = s->position;
    // Four limits span the map. Dividing by the cosine of the latitude turns ground metres into
    // Mercator units: a limit of 0.5 is 3704 metres, or 7408 units where the cosine is 0.5.
    const double range = limit * 4.0;
    const double eastWest = range * kMetresPerNm / std::cos(tPosition(p).mLatitude);
    // The span must be a positive int32: beyond it (near a pole, or no usable limit) there is
    // no map.
    mBeyondLimit = p.mY > tMapRangeRule::kLatitudeLimit || p.mY < -tMapRangeRule::kLatitudeLimit ||
                   !(eastWest >= 1.0 && eastWest < 2147483647.0);
    if (mBeyondLimit || !mLayout.HasMap()) return;
    const int32_t span = static_cast<int32_t>(eastWest);
    const int32_t k = mLayout.side;
    // Puts the position on the middle pixel: with a side of 175 this is span * 87 / 174, exactly
    // half the span.
    const int32_t half =
        static_cast<int32_t>(std::lround(static_cast<double>(span) * (k >> 1) / (k - 1)));
    // tMercatorPoint takes y before x. The far corner is derived before wrapping, so the span
    // holds even where the map crosses the edge of the x range.
    tMercatorPoint origin(p.mY - half, p.mX - half);
    tMercatorPoint far(origin.mY + span, origin.mX + span);
    origin.WrapX();
    far.WrapX();
    s->view = tMapView(origin, far, tPoint16{mLayout.side, mLayout.side},
                       static_cast<int16_t>(s->courseDegrees), p, 1.0f, false, tPoint16{});
    s->hasView = true;
}

void tNavigationPage::_ReadTrail(tNavSnapshot* s) {
    tTrailRecorder& recorder = NavigationMonitor().Trail();
    const uint16_t trail = recorder.GetActiveTrail();
    s->trailVisible = false;
    // Without an active trail, or with only the current one, there is no stored visibility to look
    // up.
    if (trail == tTrailRecorder::kNoTrail || trail == tTrailRecorder::kCurrentTrail) return;
    uint8_t visible = 0;
    // A failed read, reported by a result other than 0, counts as hidden.
    s->trailVisible =
        tDataStorageClient(&mOwner).GetTrailVisible(static_cast<int16_t>(trail), &visible) == 0 &&
        visible != 0;
}

// Notes that a plot is wanted and starts it if possible. When it can't start, mPlotWanted stays
// set and the done or idle event calls again.
void tNavigationPage::_SubmitPlot() {
    mPlotWanted = true;
    // mBuilt must not change during a plot, because the done event copies it to mShown as the data
    // belonging to that image.
    if (mPlotInProgress) return;
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    mBuilt = TakeNavSnapshot(nav, mLayout, mUnits[kUnitDistance], mUnits[kUnitHeading],
                             DataFieldSource().InterfaceVariant());
    _BuildView(&mBuilt, nav.offCourseLimit);
    _ReadTrail(&mBuilt);
    // Until a first plot has been submitted there is no image to match, so the page shows the
    // newest values at once.
    if (!mFirstPlotDone) mShown = mBuilt;
    // Leaving here keeps the wish and the permission as they are; the snapshot has still been
    // refreshed.
    if (!mPlotRequested || mBeyondLimit || !mBuilt.hasView || mMap.Empty()) return;
    mPlotRequested = false;
    mPlotWanted = false;
    // The last argument is true only for the first plot since the flags were cleared, so
    // mFirstPlotDone must be set after this call.
    mRequest = MapPagePorts().SubmitPlotOnBackground(kMapIndex, {mLayout.side, mLayout.side}, mMap,
                                                     mBuilt.view, kMapBackground, !mFirstPlotDone);
    mPlotInProgress = true;
    mFirstPlotDone = true;
}

void tNavigationPage::OnEvent(int32_t event) {
    tMapPagePorts& ports = MapPagePorts();
    switch (event) {
        case kNavigationEvent:
        case kUserDataEvent:
        case kNavigationChangedEvent:
            // During a plot this only records the wish, so several events in a row lead to one
            // later plot with the latest data.
            _SubmitPlot();
            Invalidate();
            return;
        case kPlotPartEvent:
            // A partial image may be shown, but mShown still waits for the done event.
            if (mPlotInProgress && ports.IsPlotPending(mRequest)) mImageReady = true;
            return;
        case kPlotDoneEvent: {
            // Filters out done events that don't belong to the current request, such as one from a
            // plot given up by a zoom.
            if (!mPlotInProgress || !ports.IsPlotDone(mRequest)) return;
            mShown = mBuilt;
            uint8_t continues = 0, known = 0;
            // The trail state is read after the copy, which would otherwise overwrite it; it gives
            // the last recorded point at the time the image was finished.
            NavigationMonitor().Trail().GetState(&mShown.trailLastPoint, &continues, &known);
            mShown.trailContinues = continues != 0;
            mShown.trailKnown = known != 0;
            mImageReady = true;
            mTrailAllowed = true;
            mPlotInProgress = false;
            // mPlotInProgress has to be false by now, or _SubmitPlot would return at once. If the
            // plotter hasn't reported idle yet, this only refreshes mBuilt, and the idle event
            // submits it.
            if (mPlotWanted) _SubmitPlot();
            Invalidate();
            return;
        }
        case kPlotterIdleEvent:
            // Idle is what renews the permission used up by the last submission, provided there is
            // a surface to draw on.
            _CreateSurface();
            mPlotRequested = !mMap.Empty();
            if (mPlotWanted) _SubmitPlot();
            return;
        default:
            return;
    }
}

// ---- Keys ---------------------------------------------------------------------------------------

void tNavigationPage::OnZoomInKey(bool pressed) { _Zoom(true, pressed); }

void tNavigationPage::OnZoomOutKey(bool pressed) { _Zoom(false, pressed); }

void tNavigationPage::_Zoom(bool zoomIn, bool pressed) {
    if (!pressed) {
        // Releasing the key resets the beep state for the next press.
        mRepeatBeep = 0;
        return;
    }
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    double next = 0.0;
    // At the end of the steps nothing is saved and the running plot goes on.
    if (!OffCourseStep(nav.offCourseLimit, mUnits[kUnitDistance], zoomIn, &next)) {
        BeepOnce();
        return;
    }
    tEventGeneratorClient client(&mOwner);
    tGpsAlarmSettings alarms;
    // The whole record is loaded first, so saving the new limit leaves the other alarm settings
    // unchanged.
    client.LoadGpsAlarmSettings(&alarms);
    alarms.offCourseLimit = next;
    client.SaveGpsAlarmSettings(alarms);
    // The running plot has the old scale. Clearing mPlotInProgress lets _SubmitPlot take a new
    // snapshot now and makes the old done event count for nothing; clearing mFirstPlotDone makes
    // the new values show before the new map is ready.
    mFirstPlotDone = false;
    mImageReady = false;
    mPlotInProgress = false;
    mTrailAllowed = false;
    _SubmitPlot();
    Invalidate();
}

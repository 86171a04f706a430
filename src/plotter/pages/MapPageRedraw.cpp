// The map page's view and its redraw state machine: the snapshot of the navigation values,
// the centre and rotation, building the view with the look-ahead and auto zoom, one plot in
// flight, scrolling inside the image and the plot results.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/geo/Position.h"
#include "graphics/engine/DrawingState.h"
#include "plotter/pages/MapPage.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr double kKnotsToMetresPerSecond = 0.514444444442860821;
// 400 statute miles. Above this range the map is drawn unrotated unless rotateAtAllRanges is set.
constexpr double kRotationRangeLimit = 643737.6;  // metres
// Bounds, in milliseconds, for mExpectedDuration, which _OnPlotDone moves in steps of 100.
constexpr int32_t kMaxDuration = 9000;
constexpr int32_t kMinDuration = 100;
// Limit for the weighted overshoot in Redraw, 240 per column and 180 per row: reached by 135
// columns alone or 180 rows alone.
constexpr int32_t kOvershootLimit = 32400;

// Returns 0 to 359. The remainder is taken after rounding, so 359.7 degrees rounds to 360 and
// becomes 0; -10 becomes 350.
int16_t WholeDegrees(double radians) {
    int32_t d = static_cast<int32_t>(std::lround(radians * 180.0 / std::numbers::pi));
    d %= 360;
    if (d < 0) d += 360;
    return static_cast<int16_t>(d);
}

}  // namespace

void tMapPage::_TakeSnapshot() {
    // The centre, rotation and view steps below work from this one copy, so the values they use
    // belong together.
    MapPagePorts().ReadNavigation(&mLive);
    mSimulating = mLive.simulated;
    if (!mWindowSettings.rotateAtAllRanges) mShown.heading = WholeDegrees(mLive.course);
}

void tMapPage::_Recentre() {
    // The destination is used as the centre only while one is active; otherwise the map follows
    // the live position.
    if (mWindowSettings.viewDestination && mLive.destinationActive)
        mCentre = mLive.destination;
    else
        mCentre = mLive.position;
}

// Redraw does nothing while this flag is set, so it has to be worked out again whenever the centre
// moves.
void tMapPage::_CheckLatitudeLimit() {
    mBeyondLimit = mCentre.mY > tMapRangeRule::kLatitudeLimit ||
                   mCentre.mY < -tMapRangeRule::kLatitudeLimit;
}

void tMapPage::_ComputeRotation() {
    if (mViewState.range > kRotationRangeLimit && !mWindowSettings.rotateAtAllRanges) {
        mRotation = 0;
        return;
    }
    switch (mOrientation) {
        case kTrackUp:
        case kHeadingUp:
        case kPerspective:
            mRotation = WholeDegrees(mLive.course);
            break;
        case kCourseUp:
            // Without navigation there is no course to turn to, so the map stays unrotated.
            mRotation = mLive.navigating ? WholeDegrees(mLive.bearingTo) : 0;
            break;
        default:
            mRotation = 0;
            break;
    }
}

// The low centre lies at 5/8 of the height, leaving more map ahead of the position: in a view 240
// high it is row 150 instead of 120.
tPoint16 tMapPage::tPlotShape::ScreenCentre() const {
    return {static_cast<int16_t>(view.mX / 2),
            static_cast<int16_t>(lowCentre ? 5 * view.mY / 8 : view.mY / 2)};
}

// Places the view inside the larger surface, dividing the spare rows in the same ratio as the
// centre. Surface 300 and view 240 leave 60, of which 37 go above a low centre or 30 above a
// middle one.
tPoint16 tMapPage::tPlotShape::ViewOffset() const {
    const int32_t spare = surface.mY - view.mY;
    return {static_cast<int16_t>(surface.mX / 2 - view.mX / 2),
            static_cast<int16_t>(lowCentre ? spare * 5 / 8 : spare / 2)};
}

// Widens the extents of the visible view to the whole surface, margins included, and builds the
// view around the centre.
tMapView tMapPage::PlotView(const tPlotShape& shape, const tMercatorPoint& c, int32_t extentX,
                            int32_t extentY, int16_t rotation, bool perspective) {
    const tPoint16 centre = shape.ScreenCentre();
    const tPoint16 offset = shape.ViewOffset();
    const double w1 = shape.view.mX > 1 ? shape.view.mX - 1 : 1;
    // Half the surface width in map units. View 181 and surface 241 give offset 30 and centre 90,
    // so extentX 1800 yields 120 * 1800 / 180 = 1200 on either side.
    const int32_t k = static_cast<int32_t>(
        std::lround(static_cast<double>(offset.mX + centre.mX) * extentX / w1));
    const int32_t l = static_cast<int32_t>(std::lround(static_cast<double>(offset.mY + centre.mY) *
                                                       extentY / std::max<int16_t>(1, centre.mY)));
    // Divides the full height at the centre row: 3/8 below and 5/8 above for a low centre, halves
    // otherwise.
    const int32_t below = shape.lowCentre ? 3 * l / 8 : l / 2;
    const int32_t above = shape.lowCentre ? 5 * l / 8 : l / 2;
    // The minimum of 1 here and in the far corner keeps a tiny extent from giving a box without
    // width or height.
    tMercatorPoint origin(c.mY - below, c.mX - std::max(1, k));
    tMercatorPoint far(c.mY + std::max(1, above), c.mX + std::max(1, k));
    origin.WrapX();
    far.WrapX();
    return tMapView(origin, far, shape.surface, rotation, c, 1.0f, perspective, shape.view);
}

tMapPage::tPlotShape tMapPage::_PlotShape() const {
    return {tPoint16{mViewWidth, mViewHeight}, tPoint16{mSurfaceWidth2, mSurfaceHeight2},
            mLowCentre};
}

// Must run before the view is built and before _LocateCentre, which use mLowCentre, mCentreX and
// mCentreY.
void tMapPage::_ComputeScreenCentre() {
    // A moved cursor or a displayed destination puts the centre back in the middle, since looking
    // ahead of the position no longer applies.
    mLowCentre = (mOrientation == kTrackUp || mOrientation == kPerspective) &&
                 !(mCursorUp && mCursorMoved) && !mWindowSettings.viewDestination;
    const tPoint16 centre = _PlotShape().ScreenCentre();
    mCentreX = centre.mX;
    mCentreY = centre.mY;
}

void tMapPage::_MakeView() {
    tMercatorPoint c = mCentre;
    // Moves the centre ahead by the distance covered while the plot is being drawn, so the picture
    // fits the position when it is ready.
    if (!mCursorUp && !mWindowSettings.viewDestination && mLive.fixValid) {
        // Mercator lengths grow by 1 / cos(latitude), so at 60 degrees 100 knots, or 51.4 m/s,
        // becomes about 103 map units a second; a 2000 ms plot shifts the centre by about 206. The
        // lower bound avoids dividing by zero at the pole.
        const double cosLat = std::max(1e-9, std::cos(tPosition(mCentre).mLatitude));
        const double speed = mLive.speedKnots * kKnotsToMetresPerSecond / cosLat;
        const double s = speed * mExpectedDuration * 0.001;
        c.mY += static_cast<int32_t>(std::lround(std::cos(mLive.course) * s));
        c.mX += static_cast<int32_t>(std::lround(std::sin(mLive.course) * s));
        c.WrapX();
    }
    mPlot.view =
        PlotView(_PlotShape(), c, mExtentX, mExtentY, mRotation, mOrientation == kPerspective);
    mPlot.hasView = true;
    // Records the centre without the look-ahead.
    mPlot.centre = mCentre;
    mPlot.rotation = mRotation;
}

void tMapPage::_BuildView() {
    mPlot.navigation = mLive;
    mPlot.heading = WholeDegrees(mLive.course);
    mAutoZoomDecision = 0;
    // Needed before the first pass, because _AutoZoom subtracts it to get from the surface to the
    // visible view.
    mViewOffset = _PlotShape().ViewOffset();
    // Auto zoom steps one level per pass; the table bounds the passes.
    for (int32_t pass = 0; pass <= tMapRangeRule::kLevels; ++pass) {
        _MakeView();
        // A zoom step changes the extents, so the loop goes round to build the view again. Variant
        // 1 takes the first view without zooming.
        if (mInterfaceVariant == 1 || !_AutoZoom()) break;
    }
    // The image was plotted at another scale, so scrolling inside it is not enough and a new plot
    // is needed.
    if (mExtentX != mImageExtentX) viewChanged = true;
}

// Returns true when it changed the range, which makes _BuildView run another pass.
bool tMapPage::_AutoZoom() {
    if (!mWindowSettings.autoZoom || mCursorUp) return false;
    if (mZoomHoldUntil != 0) return false;
    if (!mLive.destinationActive) return false;
    const tPoint16 p = mPlot.view.WorldToScreen(mLive.destination);
    const int32_t x = p.mX - mViewOffset.mX;
    const int32_t y = p.mY - mViewOffset.mY;
    const int32_t w = mViewWidth, h = mViewHeight;
    // The outer sixteenth on each side: in a view 240 wide, x below 15 or above 225. The inner box
    // below runs from 30 to 210.
    const bool edge = x < w / 16 || x > w - w / 16 || y < h / 16 || y > h - h / 16;
    // Inside the inner box on both axes; a point between the two boxes keeps the range, so
    // that one build cannot zoom in and out in turn.
    const bool central = w / 8 < x && x < w - w / 8 && h / 8 < y && y < h - h / 8;
    if (edge) {
        // No wider range is available, so the destination stays near or beyond the edge and the
        // passes end.
        if (!SetRange(tMapRangeRule::kOut)) return false;
        mAutoZoomDecision = 1;
        return true;
    }
    // Once this build has zoomed out it may not zoom in again.
    if (!central || mAutoZoomDecision == 1) return false;
    tMapRangeRule::tResult trial;
    trial.chartScale = mChartScale;
    // Tries the next closer range on a separate result, leaving the page's own range untouched
    // until the checks below have passed.
    tMapRangeRule::SetRange(tMapRangeRule::kIn, mCentre, mViewState.range, mUnits[0],
                            mViewWidth, mViewHeight, 0, nullptr, &trial);
    const double userUnits =
        trial.range * tMapRangeRule::Factor(mUnits[0]) * 0.0005399568034573858;
    // An unchanged range means there is no closer level. The other test refuses ranges under 0.1
    // of the user's unit, with a small allowance for rounding.
    if (trial.range == mViewState.range || userUnits < 0.1 - 1e-9) return false;
    SetRange(tMapRangeRule::kIn);
    mAutoZoomDecision = -1;
    return true;
}

// Finds how far the view is scrolled inside an image so that mCentre falls on the screen centre.
// On false *scroll is left as it was, and callers learn that the centre is outside the image.
bool tMapPage::_LocateCentre(const tMapView& view, tPoint16* scroll) const {
    if (view.mScreenSize.mX < 2) return false;
    const tPoint16 p = view.WorldToScreen(mCentre);
    if (p.mX < 0 || p.mY < 0 || p.mX >= view.mScreenSize.mX || p.mY >= view.mScreenSize.mY)
        return false;
    scroll->mX = static_cast<int16_t>(p.mX - mCentreX);
    scroll->mY = static_cast<int16_t>(p.mY - mCentreY);
    return true;
}

void tMapPage::_TakeLabels(bool empty) { MapPagePorts().TakeLabels(empty, &mLabels); }

// Gives up the current image and shows the planned view instead. Clearing plotInProgress also
// makes the part and done handlers ignore a plot still running.
void tMapPage::_DropImage() {
    mShown = mPlot;
    _TakeLabels(false);
    _LocateCentre(mShown.view, &mScroll);
    imageExists = imageValid = imageComplete = plotInProgress = false;
}

void tMapPage::Redraw() {
    if (mCovered) {
        redrawDeferred = true;
        return;
    }
    if (mBeyondLimit) return;
    // Stays set until a plot is submitted, so that _OnPlotDone and _OnPlotterIdle know to come
    // back here.
    redrawWanted = true;
    _ComputeScreenCentre();
    // The surfaces may be replaced only while the plotter is not drawing into them.
    if (!plotInProgress && plotterIdle) _ResizeSurfaces();
    // While a plot is in flight mPlot describes it and becomes mShown when it finishes, so it must
    // not be overwritten.
    if (!plotInProgress && (plotterIdle || !imageExists)) {
        _BuildView();
        if (!imageExists) {
            mShown = mPlot;
            _TakeLabels(true);
            _LocateCentre(mShown.view, &mScroll);
        }
    }
    if (imageExists) {
        tPoint16 scroll;
        if (!mShown.hasView || !_LocateCentre(mShown.view, &scroll)) {
            _DropImage();
        } else {
            mScroll = scroll;
            if (mOrientation == kTrackUp || mOrientation == kHeadingUp ||
                mOrientation == kPerspective) {
                // Takes the shorter way round: 358 against 1 differs by 357, which counts as 3 and
                // is enough for a new plot.
                int32_t diff = std::abs(mRotation - mShown.rotation) % 360;
                if (diff > 180) diff = 360 - diff;
                if (diff >= 3) viewChanged = true;
            }
            // A quarter of the margin is held in reserve, so a new plot starts before the view
            // reaches the image edge. A margin of 60 keeps 15.
            const int32_t qx = mMarginX / 2 / 2;
            const int32_t qy = mMarginY / 2 / 2;
            const int32_t surfaceW = mShown.view.mScreenSize.mX;
            const int32_t surfaceH = mShown.view.mScreenSize.mY;
            auto inside = [&](tPoint16 s) {
                return s.mX >= qx && s.mY >= qy && s.mX + mViewWidth + qx <= surfaceW &&
                       s.mY + mViewHeight + qy <= surfaceH;
            };
            if (inside(scroll)) {
                // The common cheap case: the image still covers the view, and the new scroll is
                // all that is needed.
                if (!viewChanged) return;
            } else {
                if (mCursorUp) plotInProgress = false;
                if (plotInProgress && !viewChanged) {
                    tPoint16 newest;
                    // The plot already running will cover the new centre, so it is left to finish.
                    if (_LocateCentre(mPlot.view, &newest) && inside(newest)) return;
                }
                const int32_t overX = std::max(0, -scroll.mX) +
                                      std::max(0, scroll.mX + mViewWidth - surfaceW);
                const int32_t overY = std::max(0, -scroll.mY) +
                                      std::max(0, scroll.mY + mViewHeight - surfaceH);
                // The view has run so far off the image that it is dropped instead of being shown
                // with a large empty part.
                if (240 * overX + 180 * overY > kOvershootLimit) _DropImage();
                viewChanged = true;
            }
        }
    }
    // _OnPlotDone calls Redraw again, because redrawWanted is still set.
    if (plotInProgress) return;
    tMapPagePorts& ports = MapPagePorts();
    if (plotterIdle) {
        if (mImage.Empty()) return;
        plotterIdle = false;
        redrawWanted = false;
        viewChanged = false;
        mSubmitTime = ports.NowMs();
        mImageExtentX = mExtentX;
        // The !imageExists argument has to be evaluated before the flag is raised below.
        mRequest = ports.SubmitPlot(mMapIndex, tScreenSize{mViewWidth, mViewHeight}, mImage,
                                    mCompanion, mPlot.view, !imageExists,
                                    mOrientation == kPerspective);
        _CancelObjectQueries();
        plotInProgress = true;
        imageExists = true;
    } else if (!mImage.Empty()) {
        // The plotter is busy with a plot that is no longer wanted. Once it is idle,
        // _OnPlotterIdle finds redrawWanted set and starts the new one.
        ports.CancelPlot(mMapIndex, mImage);
    }
}

void tMapPage::_OnPlotPart() {
    if (!plotInProgress || !MapPagePorts().IsPlotPending(mRequest)) return;
    // A partial picture may be shown, but imageComplete stays down, so the object queries keep
    // waiting.
    imageValid = true;
    _LocateCentre(mPlot.view, &mScroll);
    Invalidate();
}

void tMapPage::_OnPlotDone() {
    tMapPagePorts& ports = MapPagePorts();
    if (!plotInProgress || !ports.IsPlotDone(mRequest)) return;
    const int32_t took = static_cast<int32_t>(ports.NowMs() - mSubmitTime);
    // Moves the estimate one step towards the measured time, so a single slow plot changes the
    // look-ahead by only 100 ms.
    if (took > mExpectedDuration && mExpectedDuration < kMaxDuration)
        mExpectedDuration += 100;
    else if (took < mExpectedDuration && mExpectedDuration > kMinDuration)
        mExpectedDuration -= 100;
    mShown = mPlot;
    _TakeLabels(true);
    // The centre may have left the new image while it was drawn; the image then counts as not
    // existing.
    if (_LocateCentre(mShown.view, &mScroll)) {
        imageValid = imageComplete = true;
        tMapTrailState trail;
        ports.ReadTrail(&trail);
        mTrailEnd = trail.lastPoint;
        mTrailContinues = trail.continues;
        mTrailKnown = trail.known;
    } else {
        imageValid = imageComplete = imageExists = false;
    }
    // Must come before the two calls below: StartObjectQueries puts its questions off, and Redraw
    // submits nothing, while a plot is in progress.
    plotInProgress = false;
    if (mCursorUp) StartObjectQueries();
    if (redrawWanted) Redraw();
    Invalidate();
}

void tMapPage::_CreateSurfaces() {
    if (!mImage.Empty()) return;
    tMapPagePorts& ports = MapPagePorts();
    // If the surface with margins cannot be had, one of the bare view size is tried. The | 1 makes
    // the sizes odd, so 240 becomes 241.
    if (!ports.CreateSurface(tScreenSize{mSurfaceWidth2, mSurfaceHeight2}, &mImage)) {
        mMarginX = mMarginY = 0;
        mSurfaceWidth2 = static_cast<int16_t>(mViewWidth | 1);
        mSurfaceHeight2 = static_cast<int16_t>(mViewHeight | 1);
        if (!ports.CreateSurface(tScreenSize{mSurfaceWidth2, mSurfaceHeight2}, &mImage)) {
            mImage = tSurfaceHandle();
            tGroupManagerClient(mOwner).PostRefreshDisplay();
            return;
        }
    }
    // The companion is optional: without it the handle is empty and the page carries on with
    // mImage.
    if (!ports.CreateSurface(tScreenSize{mSurfaceWidth2, mSurfaceHeight2}, &mCompanion))
        mCompanion = tSurfaceHandle();
    // Fills new surfaces with the background colour, so a plot starts from a known picture.
    for (const tSurfaceHandle* surface : {&mImage, &mCompanion}) {
        if (surface->Empty()) continue;
        tDrawingContext context;
        context.AttachSurface(*surface);
        context.SetPaletteColor(kFillRegister, kBackgroundColour);
        context.DrawBox(0, 0, mSurfaceWidth2 - 1, mSurfaceHeight2 - 1, 0, 0);
    }
}

void tMapPage::_ResizeSurfaces() {
    if (mImage.Empty()) return;
    const tScreenSize size = mImage.Get()->ScreenSize();
    if (size.w == mSurfaceWidth2 && size.h == mSurfaceHeight2) return;
    // A title bar that came or went changed the view: a view of the new size drawn into the old
    // pictures would not match them. The plotter is idle, so they can be replaced.
    mImage = tSurfaceHandle();
    mCompanion = tSurfaceHandle();
    _CreateSurfaces();
    // The new surfaces hold no map yet, so none of the old image flags may survive.
    imageExists = imageValid = imageComplete = false;
}

void tMapPage::_OnPlotterIdle() {
    // Comes first because Redraw cannot submit without a surface; it returns at once if one
    // exists.
    _CreateSurfaces();
    plotterIdle = true;
    // Nothing is pending now: a plot still counted as in flight had its result dropped by the
    // tracker (results are not kept while no frame is open), and would hold every redraw.
    if (plotInProgress && !MapPagePorts().IsPlotPending(mRequest)) {
        plotInProgress = false;
        redrawWanted = viewChanged = true;
    }
    if (!mImage.Empty() && redrawWanted) Redraw();
}

void tMapPage::_OnUserData(bool navigationChanged) {
    viewChanged = true;
    // The running plot was made from old data; with this flag down _OnPlotDone ignores its result.
    plotInProgress = false;
    if (!plotterIdle && !mImage.Empty()) MapPagePorts().CancelPlot(mMapIndex, mImage);
    // After a navigation change the old picture is not kept on show. For other data it stays until
    // the new plot replaces it.
    if (navigationChanged) imageExists = imageValid = imageComplete = false;
    Redraw();
    Invalidate();
}

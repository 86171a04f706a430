/*
 * Runs one map view as a window: stored view state, settings and the navigation snapshot become a
 * screen layout, a range and a plotted image, which events then keep current. InitControls loads
 * the view state and makes a first layout; ReloadSettings reads the settings again, rebuilds the
 * data boxes and starts a new plot. After that OnEvent passes navigation, plotter and query
 * results to their handlers until OnClose cancels the plot and gives up the surfaces. The steps
 * feed each other in a fixed order: the title decides the layout, and the layout's view size and
 * the centre decide the range.
 */
#include "plotter/pages/MapPage.h"

#include <cmath>
#include <iterator>

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "gps/coords/CoordinateSettings.h"
#include "graphics/controls/GraphControl.h"
#include "kernel/memory/RefPtr.h"
#include "plotter/fields/DataBoxOverlay.h"
#include "plotter/view/MapWindowLinks.h"
#include "windows/actions/MarkingMapLink.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

// An id added here also needs a case in OnEvent, whose default branch ignores what it does not
// know.
constexpr int32_t kEvents[] = {1, 8, 13, 12, 14, 16, 17, 18, 15, 34, 35};

const tUiText kSimulating = TranslatedText("Simulating");

// Man Overboard and Home put every map view back into its plain mode first.
class tMapPageMarkingLink : public tMarkingMapLink {
public:
    // Views 0 and 1 are the two values the page constructor can give mMapIndex, so both maps are
    // reset whichever window is open.
    void ResetMapViewModes(const tMailboxAddress& /*owner*/) override {
        for (int32_t view = 0; view < 2; ++view) ResetMapViewState(view, false);
    }
};

// Static lifetime keeps the address handed out by Register valid for the whole run.
tMapPageMarkingLink gMarkingLink;

}  // namespace

tMapPage::tMapPage(const tWindowArgs& args)
    : tWindow(args.key, args.rect, 0, args.owner, args.mutex, args.context, args.manager,
              args.language) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
    // A map window can be its screen's active window: it then paints as active, publishes its
    // cursor and shows the object label.
    mSelectable = 1;
    // Any key other than kWindow0Key becomes view 1. The index then selects the stored state,
    // settings, plots and results of this window.
    mMapIndex = SameWindowKey(args.key, kWindow0Key) ? 0 : 1;
    mWindowSettings = DefaultMapWindowSettings(mMapIndex);
    tMapPagePorts& ports = MapPagePorts();
    mPromptDue = ports.NowMs() + kPromptDelayMs;
    mGroupActive = ports.GroupActiveWindow();
    // Paired with EndFrame in OnClose, not in the destructor.
    ports.BeginFrame();
}

// Covers a window destroyed without OnClose, which releases the overlay as well.
tMapPage::~tMapPage() { ReleaseDataBoxOverlay(&mOverlay); }

tRefPtr<tWindow> tMapPage::Make(const tWindowArgs& args) { return MakeRef<tMapPage>(args); }

// Both keys share one factory; the constructor tells the two maps apart by the key in its
// arguments.
void tMapPage::Register() {
    PageRegistry().RegisterPage(kWindow0Key, &tMapPage::Make);
    PageRegistry().RegisterPage(kWindow1Key, &tMapPage::Make);
    RegisterMarkingMapLink(&gMarkingLink);
}

int16_t tMapPage::LevelForRange(double range) const {
    return tMapRangeRule::LevelForRange(range, mUnits[0]);
}

// Works from the present centre, range and view size, so ComputeLayout must have run. Callers pass
// kind 0 to work the range out again after the centre or the layout changed.
bool tMapPage::SetRange(int32_t kind) {
    tMapRangeRule::tResult result;
    // Seeded with the present scale, so a rule that leaves this field alone hands back the old
    // value and not a default.
    result.chartScale = mChartScale;
    const bool changed = tMapRangeRule::SetRange(
        kind, mCentre, mViewState.range, mUnits[0], mViewWidth, mViewHeight,
        mDataChoice.mapKind,
        [](const tMercatorPoint& centre, double pixel, double threshold, int32_t zoom,
           double* newPixel) {
            return MapPagePorts().QueryChartAt(centre, pixel, threshold, zoom, newPixel);
        },
        &result);
    mViewState.range = result.range;
    mBeyondLimit = result.beyondLimit;
    // Range and limit flag are already stored here, but extents, chart scale and range text stay
    // those of the last range within the limit.
    if (mBeyondLimit) return changed;
    mExtentX = result.extentX;
    mExtentY = result.extentY;
    mChartScale = result.chartScale;
    mRangeText = result.text;
    return changed;
}

// A mode without a title gives plain "Simulating" during simulation, one with a title gives "title
// - Simulating". ComputeLayout reads the result, so call this first.
void tMapPage::UpdateTitle() {
    mModeTitle = UiText(MapModeTitle(mViewState.mode), mLanguage);
    if (mSimulating) {
        if (!mModeTitle.IsEmpty()) mModeTitle += tString(" - ");
        mModeTitle += UiText(kSimulating, mLanguage);
    }
    mTitle = mModeTitle;
}

// Derives the map rectangle from title, frame and data boxes. Example: a 180 by 240 window with a
// title, its right edge at mX + 179 and bottom at mY + 239, has a band of 16 and an offset of 18;
// the map runs from mX + 5 to mX + 176 and from mY + 18 to mY + 236, so the view is 172 by 219
// without boxes.
void tMapPage::ComputeLayout(bool opening) {
    const bool fullScreen = mW == 180 && mH == 240;
    mTitleHasText = !mModeTitle.IsEmpty();
    mTitleShown = mTitleHasText || !fullScreen;
    // Without text a smaller window keeps a 3 pixel strip for its frame, while a full-screen one
    // gives all rows to the map.
    mTitleBand = static_cast<int16_t>(mTitleHasText ? 16 : (mTitleShown ? 3 : 0));
    mTopOffset = static_cast<int16_t>(mTitleShown ? mTitleBand + 2 : 0);
    mInset = static_cast<int16_t>(mTitleShown ? 3 : 0);
    // With the title bar the map starts inside the frame's left edge whenever the bar shows, not
    // only when it showed at opening: else the frame's columns keep the map's old pixels.
    mMapLeft = static_cast<int16_t>(mTitleShown ? mX + 5 : mX);
    mMapTop = static_cast<int16_t>(mY + mTopOffset);
    mMapRight = static_cast<int16_t>(mRight - mInset);
    mMapBottom = static_cast<int16_t>(mBottom - mInset);
    // The data boxes take the bottom of the map, except while the cursor's read-out panel
    // shows there, and only on the group's full map or the second map of a map pair.
    const bool panel = mCursorUp && mW >= 180 && mH >= 180;
    const bool boxesTakeRoom = mGroupActive == 0 || (mGroupActive == 4 && mMapIndex == 1);
    if (mOverlay && !panel && boxesTakeRoom) {
        // A bottom edge above the top marks a strip with no boxes; it is dropped and the map keeps
        // the full area.
        if (mOverlay->mBottom < mOverlay->mY) {
            ReleaseDataBoxOverlay(&mOverlay);
        } else if (mOverlay->mY == 0) {
            // Boxes from the window's top lie along its left side.
            mMapLeft = static_cast<int16_t>(mOverlay->mRight + 1 + mInset);
        } else {
            // With boxes starting at row 200 and an inset of 3 the map ends at row 196, leaving
            // rows 197 to 199 between them.
            mMapBottom = static_cast<int16_t>(mOverlay->mY - mInset - 1);
        }
    }
    // The floor of 2 keeps the view size positive even if frame and boxes use up the window.
    mViewWidth = static_cast<int16_t>(std::max(2, mMapRight - mMapLeft + 1));
    mViewHeight = static_cast<int16_t>(std::max(2, mMapBottom - mMapTop + 1));
    // While an image is held the margins stay as they are, even if the view width crosses 90.
    if (opening || mImage.Empty()) {
        mMarginX = static_cast<int16_t>(mViewWidth < 90 ? 5 : 10);
        mMarginY = static_cast<int16_t>(mViewWidth < 90 ? 25 : 50);
    }
    // Setting the lowest bit makes both sizes odd, which gives the surface a true middle pixel:
    // 172 + 10 = 182 becomes 183, while 219 + 50 = 269 stays.
    mSurfaceWidth2 = static_cast<int16_t>((mViewWidth + mMarginX) | 1);
    mSurfaceHeight2 = static_cast<int16_t>((mViewHeight + mMarginY) | 1);
}

void tMapPage::_ReloadOverlay() {
    ReleaseDataBoxOverlay(&mOverlay);
    // Easy mode has no data boxes, so the navigation box depends on the window group alone.
    if (MapPagePorts().EasyMode()) {
        mShowNavigationBox = mGroupActive != 4;
        return;
    }
    mOverlay =
        tDataBoxOverlay::Create(mKey, {mX, mY, mW, mH}, mOwner, Mutex(), mContext, mWindowManager,
                                mLanguage, CurrentDataBoxSet(mOwner), tDataBoxOverlay::kPlaceStrip);
    mOverlay->HandleEvent(kEventOpen);
    // A set with the steer arrow shows it as the "Go to" box.
    mShowNavigationBox = mOverlay->HasSteerArrow();
}

// The view state must be loaded before UpdateTitle, which reads its mode. This first layout also
// picks the margins; ReloadSettings lays out again once the data boxes exist.
void tMapPage::InitControls() {
    mNorthSector = 0;
    mRotation = 0;
    mStep = kStepStart;
    mSelectableWindows = MapPagePorts().SelectableWindows();
    LoadUnitsSettings(&mOwner, mUnits);
    // A stored scale below 10, zero included, is raised to 10.
    mSpeedScale = std::max(10, MapPagePorts().LoadSpeedScale());
    mSpeedGraph = std::make_unique<tGraphControl>(tScreenSize{mW, mH}, mContext);
    mSpeedGraph->SetFont(11);
    mSpeedGraph->SetText(tString());
    mGraphUnit = -1;
    LoadMapViewState(&mOwner, mMapIndex, &mViewState);
    mCursorUp = mViewState.cursorShown;
    mCentre = mViewState.centre;
    UpdateTitle();
    ComputeLayout(true);
    if (mViewState.mode == kMapModePlanningRoute || mViewState.mode == kMapModeViewingRoute) {
        MapPagePorts().RefreshNavigationDisplays();
        _RouteNeighbours();
    }
}

void tMapPage::ReloadSettings() {
    LoadUnitsSettings(&mOwner, mUnits);
    tMapViewState stored;
    LoadMapViewState(&mOwner, mMapIndex, &stored);
    // With the cursor up in an unchanged mode the live view wins over the stored one, so the
    // user's cursor and centre survive a settings reload.
    const bool reloaded = !mCursorUp || stored.mode != mViewState.mode;
    if (reloaded) {
        mViewState = stored;
        mCursorUp = mViewState.cursorShown;
        mCentre = mViewState.centre;
        mPromptDue = MapPagePorts().NowMs() + kPromptDelayMs;
    }
    LoadMapWindowSettings(&mOwner, mMapIndex, &mWindowSettings);
    // Kept for the comparison further down that decides whether the map must turn.
    const int32_t orientation = mOrientation;
    mOrientation = mViewState.mode == kMapModePlain || mViewState.mode == kMapModeFindingDistance
                       ? mWindowSettings.orientation
                       : kNorthUp;
    LoadMapDataChoice(&mOwner, mMapIndex, &mDataChoice);
    LoadMapObjectOptions(&mOwner, mMapIndex, &mObjectOptions);
    tInterfaceModes modes;
    // If loading fails, the previous variant stays in force.
    if (tWindowManagerClient::LoadInterfaceModes(&modes) == 0) mInterfaceVariant = modes.variant;
    // Must precede ComputeLayout, which takes the boxes' edges out of the map area.
    _ReloadOverlay();

    // Refreshes mSimulating, which UpdateTitle reads next.
    _TakeSnapshot();
    UpdateTitle();
    ComputeLayout(false);
    const int32_t mode = mViewState.mode;
    const tTextArray* context = MapModeMenuText(mode);
    MapPagePorts().SetContextTitle(mOwner, context == nullptr,
                                   context ? UiText(*context, mLanguage) : tString());
    mRestrictPages = mode == kMapModeInitializingGps || mode == kMapModePlanningRoute ||
                     mode == kMapModeViewingRoute || mode == kMapModeFindingWaypoint;
    tCoordinateSettings coordinates;
    LoadCoordinateFormat(&mOwner, &coordinates);
    mFormat.Configure(coordinates, coordinates.mPrimaryFormat, mLanguage);

    // The centre has to be settled and checked against the latitude limit before SetRange, which
    // queries the charts at that point.
    if (!mCursorUp) _Recentre();
    _CheckLatitudeLimit();
    SetRange(0);
    _ClearReadoutTexts();
    // A new orientation turns the map now, also while the cursor is up (which keeps the
    // rotation of the map it was raised on otherwise).
    if (reloaded || mOrientation != orientation) _ComputeRotation();

    // Surfaces are replaced here only while the plotter is idle; otherwise kPlotterIdleEvent leads
    // to _OnPlotterIdle later.
    if (MapPagePorts().PlotterIdle()) {
        _CreateSurfaces();
        plotterIdle = true;
    }
    imageComplete = imageExists = plotInProgress = imageValid = false;
    viewChanged = true;
    _ClearObjects();
    Redraw();

    // Modes other than plain work with the cursor, so it is raised at once, or the mode is left if
    // the range is beyond the limit.
    if (!mCursorUp && mode != kMapModePlain) {
        if (mBeyondLimit) {
            _ExitRelease();
        } else {
            _RaiseCursor();
        }
    } else if (mCursorUp && !mBeyondLimit) {
        tPoint16 p;
        // The cursor's map position is projected through the view last shown, less the scroll:
        // (120, 90) with scroll (10, -5) gives (110, 95). If the position is not visible, mCursor
        // keeps its old value.
        if (mShown.hasView && mShown.view.WorldToScreenIfVisible(mViewState.cursorPosition, &p) &&
            (!mShown.view.mPerspective || mShown.view.PerspectivePoint(&p))) {
            mCursor = tPoint16{static_cast<int16_t>(p.mX - mScroll.mX),
                               static_cast<int16_t>(p.mY - mScroll.mY)};
        }
        // Counts the outer 20 pixels on each side: in a view 172 wide, x of 0 to 19 and 152 to
        // 171.
        const bool nearEdge = mCursor.mX < 20 || mCursor.mY < 20 ||
                              mCursor.mX > mViewWidth - 21 || mCursor.mY > mViewHeight - 21;
        if (nearEdge || reloaded) {
            _CentreOnCursor();
            SetRange(0);
            imageComplete = imageExists = plotInProgress = imageValid = false;
            viewChanged = true;
            Redraw();
            _CentreOnCursor();
        }
        QueueReadout();
        StartObjectQueries();
    }

    // mCentre is the working copy and may have moved above, so it goes back into the state before
    // saving.
    mViewState.centre = mCentre;
    SaveMapViewState(&mOwner, mMapIndex, mViewState, mWindowSettings.autoZoom);
}

void tMapPage::OnClose() {
    tMapPagePorts& ports = MapPagePorts();
    ports.WithdrawReadout(mMapIndex);
    ports.ClearPublishedCursor();
    // The plot is cancelled while the image handle is still held, since the call needs it to name
    // the plot.
    if (!mImage.Empty()) ports.CancelPlot(mMapIndex, mImage);
    mImage = tSurfaceHandle();
    mCompanion = tSurfaceHandle();
    ports.EndFrame();
    ports.ClearMapResults(mMapIndex);
    ReleaseDataBoxOverlay(&mOverlay);
}

void tMapPage::OnEvent(int32_t event) {
    switch (event) {
        case 1:
            // The flashing trails and the "?" follow the blink as it changes; the navigation
            // snapshot that also carries the phase is taken only once a second.
            mLive.blinkPhase = MapPagePorts().BlinkPhase();
            // Zero means no hold is pending. The signed difference stays correct when a 32-bit
            // clock wraps: a hold until 0xFFFFFFFB seen at 5 gives 10, so it has expired.
            if (mZoomHoldUntil != 0 &&
                static_cast<int32_t>(MapPagePorts().NowMs() - mZoomHoldUntil) >= 0) {
                // Cleared first so that one hold triggers one refresh.
                mZoomHoldUntil = 0;
                _OnUserData(false);
            }
            return;
        case kNavigationEvent: {
            const bool simulating = mSimulating;
            _TakeSnapshot();
            // The title text can change the band height, so a switch of simulation needs a new
            // layout as well.
            if (simulating != mSimulating) {
                UpdateTitle();
                ComputeLayout(false);
            }
            // With the cursor up the map stands still under it and just the read-out follows the
            // new position.
            if (mCursorUp) {
                QueueReadout();
                return;
            }
            _Recentre();
            _CheckLatitudeLimit();
            _ComputeRotation();
            // A covered window notes the missed redraw instead of working out a range and plotting
            // unseen.
            if (mCovered) {
                redrawDeferred = true;
            } else {
                SetRange(0);
                Redraw();
            }
            Invalidate();
            return;
        }
        case kPlotPartEvent:
            _OnPlotPart();
            return;
        case kPlotDoneEvent:
            _OnPlotDone();
            return;
        case kPlotterIdleEvent:
            _OnPlotterIdle();
            return;
        case kUserDataEvent:
            _OnUserData(false);
            return;
        case kObjectInfoEvent:
            _OnObjectInfoResult();
            return;
        case kWaypointsEvent:
            _OnWaypointsResult();
            return;
        case kTrailsEvent:
            _OnTrailsResult();
            return;
        case kIconsEvent:
            _OnIconsResult();
            return;
        case kNavigationChangedEvent:
            _OnUserData(true);
            return;
        default:
            return;
    }
}

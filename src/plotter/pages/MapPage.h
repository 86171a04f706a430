// The moving-map page: window {0, 3002} is map window 0, {0, 3003} map window 1. It follows the
// present position (or the destination) with a look-ahead, keeps the range on the table of the
// user's distance unit, asks the Plotter for one map image at a time into two surfaces larger
// than the view, scrolls small moves inside the image and replots near its edge or when the
// rotation or range changes, and paints the image with its overlays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "base/geo/NavLeg.h"
#include "base/settings/BaseSettings.h"
#include "base/text/String.h"
#include "gps/coords/CoordinateFormat.h"
#include "graphics/engine/SurfaceHandle.h"
#include "map/catalogue/PlacedLabel.h"
#include "map/settings/MapDataChoice.h"
#include "map/settings/MapSettingsRecords.h"
#include "map/view/MapView.h"
#include "plotter/pages/MapPagePorts.h"
#include "plotter/pages/MapRangeRule.h"
#include "plotter/view/MapViewState.h"
#include "plotter/view/MapWindowSettings.h"
#include "windows/base/Window.h"
#include "windows/base/WindowCalculation.h"
#include "windows/registry/WindowFactory.h"

class tDataBoxOverlay;
class tGraphControl;

class tMapPage : public tWindow, public tWindowCalculationItem {
public:
    static constexpr tWindowKey kWindow0Key{kCategoryApplication, 3002};
    static constexpr tWindowKey kWindow1Key{kCategoryApplication, 3003};
    static constexpr int32_t kBackgroundColour = 38;
    static constexpr int32_t kStartDuration = 1000;  // ms
    static constexpr int32_t kNavigationEvent = 8;
    static constexpr int32_t kPlotPartEvent = 12;
    static constexpr int32_t kPlotDoneEvent = 13;
    static constexpr int32_t kPlotterIdleEvent = 14;
    static constexpr int32_t kObjectInfoEvent = 15;
    static constexpr int32_t kWaypointsEvent = 16;
    static constexpr int32_t kTrailsEvent = 17;
    static constexpr int32_t kIconsEvent = 18;
    static constexpr int32_t kUserDataEvent = 34;
    static constexpr int32_t kNavigationChangedEvent = 35;
    // The kind of a waypoint made from a map item.
    static constexpr int32_t kMapItemWaypoint = 2;

    // The navigation values of a picture: those of the plot being drawn and of the image shown.
    struct tSnapshot {
        tMapNavigationSnapshot navigation;
        tMercatorPoint centre;
        int16_t heading = 0;  // whole degrees
        int16_t rotation = 0;
        tMapView view;
        bool hasView = false;
    };

    explicit tMapPage(const tWindowArgs& args);
    ~tMapPage() override;
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    // Registers both keys with the page registry and the marking link.
    static void Register();

    // ---- Range and view ---------------------------------------------------------------------
    int16_t LevelForRange(double range) const;
    // kind 0 keep, 1 in, 2 out; true when the range changed.
    bool SetRange(int32_t kind);
    void Redraw();

    // ---- Window operations --------------------------------------------------------------------
    void InitControls() override;
    void ReloadSettings() override;
    void OnClose() override;
    void OnEvent(int32_t event) override;
    void Paint() override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void OnActivated() override;  // event 50: the menu items
    struct tMenuRow {
        int32_t item;
        int16_t priority;
    };
    // The page's menu items with their priorities, as its state allows them.
    std::vector<tMenuRow> MenuItems() const;
    void StartKeyRepeat() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void RunCalculation() override { UpdateCursorReadout(); }

    // ---- Cursor, read-out and object queries ------------------------------------------------
    // The arrow keys' and the zoom keys' auto-repeat periods and the cursor step's bounds.
    static constexpr int32_t kRepeatMs = 50;
    static constexpr int32_t kZoomRepeatMs = 200;
    static constexpr int16_t kStepStart = 8;
    static constexpr int16_t kStepMost = 56;
    static constexpr uint32_t kPromptDelayMs = 300000;
    static constexpr uint32_t kLabelTimeoutMs = 8000;
    static constexpr uint32_t kExitPairMs = 1000;
    // The speed display's next full scale (ZoomIn or ZoomOut); extended lets it reach 1500.
    static int32_t NextSpeedScale(int32_t scale, bool zoomIn, bool extended);
    // The speed display's graph step for a full scale: its hundreds / 10, at least 10.
    static int32_t SpeedScaleStep(int32_t scale);
    // The speed display's odometer text: the distance in the unit (0 mi, 1 nm, 2 km), seven
    // digits padded with zeros and one decimal.
    static tString OdometerText(double nauticalMiles, int32_t unit);
    void StartObjectQueries();
    void QueueReadout();
    void UpdateCursorReadout();

    // The read-out's distance: feet or metres below 0.1 user units (not in interface variant
    // 2) or below 0.5 (variant 3), else the user unit with 2 decimals.
    static void FormatReadoutDistance(double nauticalMiles, int32_t unit, int32_t variant,
                                      int32_t language, tString* value, tString* unitText);
    void SetInterfaceVariant(int32_t variant) { mInterfaceVariant = variant; }
    const tMercatorPoint& Centre() const { return mCentre; }
    bool CursorUp() const { return mCursorUp; }
    tPoint16 CursorPoint() const { return mCursor; }
    void SetCursorPoint(tPoint16 point) { mCursor = point; }
    int16_t CursorStep() const { return mStep; }
    bool SpeedDisplay() const { return mSpeedDisplay; }
    int32_t SpeedScale() const { return mSpeedScale; }
    bool QueryPending() const { return mQueryPending; }
    bool RestartRequested() const { return mRestart; }
    bool WaypointFound() const { return mWaypointFound; }
    bool TrailFound() const { return mTrailFound; }
    bool ItemFound() const { return mItemFound; }
    bool IconFound() const { return mIconFound; }
    int32_t ItemKind() const { return mItemKind; }
    const tCountedHandle& FoundItem() const { return mItem; }
    const tString& ItemLabel() const { return mItemLabel; }
    // 0, 1 the position lines, 2 status, 3 distance value, 4 distance unit, 5 bearing.
    const tString& ReadoutText(int32_t i) const { return mReadout[i]; }
    const tNavLeg& ReadoutLeg() const { return mReadoutLeg; }
    bool LabelTimedOut() const { return mLabelTimedOut; }
    // The exit label's box for a cursor at (x, y) on a surface of the width and height, with
    // content of w by h; false when it is not drawn.
    static bool ExitLabelBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t surfaceW,
                             int32_t surfaceH, int32_t* left, int32_t* top, int32_t* right,
                             int32_t* bottom);
    // The distinct service symbols shown (at most five) and whether "..." follows.
    static std::vector<int32_t> ExitLabelSymbols(const std::vector<int32_t>& services, bool* more);

    // ---- State read by tests and the drawing helpers ------------------------------------
    int32_t MapIndex() const { return mMapIndex; }
    double Range() const { return mViewState.range; }
    const tString& RangeText() const { return mRangeText; }
    int32_t ExtentX() const { return mExtentX; }
    int32_t ExtentY() const { return mExtentY; }
    bool BeyondLimit() const { return mBeyondLimit; }
    int32_t ExpectedDuration() const { return mExpectedDuration; }
    int16_t Rotation() const { return mRotation; }
    int16_t NorthSector() const { return mNorthSector; }
    tPoint16 ScrollOffset() const { return mScroll; }
    tPoint16 ViewSize() const { return {mViewWidth, mViewHeight}; }
    tPoint16 SurfaceSize() const { return {mSurfaceWidth2, mSurfaceHeight2}; }
    const tMapView& CurrentView() const { return mPlot.view; }
    const tMapView& ShownView() const { return mShown.view; }
    const tMapViewState& ViewState() const { return mViewState; }
    const tMapWindowSettings& WindowSettings() const { return mWindowSettings; }
    tMapViewState& MutableViewState() { return mViewState; }
    tMapWindowSettings& MutableWindowSettings() { return mWindowSettings; }
    int32_t Orientation() const { return mOrientation; }
    bool TitleShown() const { return mTitleShown; }
    int16_t TitleBand() const { return mTitleBand; }
    int16_t MapLeft() const { return mMapLeft; }
    int16_t MapTop() const { return mMapTop; }
    int16_t MapRight() const { return mMapRight; }
    int16_t MapBottom() const { return mMapBottom; }
    const std::vector<tPlacedLabel>& Labels() const { return mLabels; }
    // The data boxes (null in easy mode or for a set without boxes) and the "Go to" box's flag.
    const tDataBoxOverlay* Overlay() const { return mOverlay.Get(); }
    bool ShowsNavigationBox() const { return mShowNavigationBox; }

    // The flags of the redraw state machine.
    bool plotterIdle = false;
    bool imageExists = false;
    bool imageValid = false;
    bool imageComplete = false;
    bool redrawWanted = false;
    bool plotInProgress = false;
    bool viewChanged = false;
    bool redrawDeferred = false;

    // The title of the present mode and simulator state; the layout follows it.
    void UpdateTitle();
    void ComputeLayout(bool opening);
    // The north-arrow sector for a rotation, kept within 12 degrees of the present one.
    static int16_t NorthArrowSector(int16_t rotation, int16_t sector);
    // The north arrow's "N" label and its arrow symbol (placed at the symbol's hot spot).
    struct tNorthArrowPlaces {
        tPoint16 label;
        tPoint16 arrow;
    };
    // Where the label and the arrow of a sector go in a map area with these right and bottom
    // edges: the label raised above the read-out panel, or at x = 114 beside the navigation
    // box; both kept 7 pixels inside the area's right and bottom edges.
    static tNorthArrowPlaces NorthArrowPlaces(int16_t sector, int16_t mapRight, int16_t mapBottom,
                                              bool readoutPanel, bool besideNavigationBox);
    // The time labels of a heading line: time t (s) at distance m (nm) for a line of length
    // (nm) at speed (knots); false when the speed is 0.
    static bool HeadingLineTimes(double length, double speedKnots, int32_t* t, double* m);
    // "1:02:03" with hours, else "7:30".
    static tString FormatHeadingTime(int32_t seconds);
    // The navigation box's first line.
    static tString GoToLabel(int32_t language, int32_t variant);
    // The shape of a plot: the visible map area (view) inside its image (surface, the view with
    // its margins), the view's screen centre (at 5/8 of its height for a low centre) and where
    // the view lies in the image.
    struct tPlotShape {
        tPoint16 view;
        tPoint16 surface;
        bool lowCentre = false;
        tPoint16 ScreenCentre() const;
        tPoint16 ViewOffset() const;
    };
    // The view of a plot of the shape about the centre c (a world point shown at the screen
    // centre), extentX and extentY the Mercator spans of the visible map, turned by rotation.
    static tMapView PlotView(const tPlotShape& shape, const tMercatorPoint& c, int32_t extentX,
                             int32_t extentY, int16_t rotation, bool perspective);

private:
    // ---- Redraw (MapPageRedraw.cpp) ---------------------------------------------------------
    void _TakeSnapshot();
    void _Recentre();
    void _CheckLatitudeLimit();
    void _ComputeRotation();
    void _ComputeScreenCentre();
    tPlotShape _PlotShape() const;
    void _BuildView();
    void _MakeView();
    bool _AutoZoom();
    bool _LocateCentre(const tMapView& view, tPoint16* scroll) const;
    void _DropImage();
    void _TakeLabels(bool empty);
    void _OnPlotPart();
    void _OnPlotDone();
    void _OnPlotterIdle();
    void _CreateSurfaces();
    // Makes the pictures again when the layout changed the surface size since they were made.
    void _ResizeSurfaces();
    void _OnUserData(bool navigationChanged);

    // ---- Paint (MapPagePaint.cpp) -------------------------------------------------------------
    void _PaintBeyondLimit();
    void _PaintImage(uint8_t blink);
    void _PaintRangeRings();
    void _PaintNorthArrow();
    // The read-out panel takes the bottom of a window of at least 180 x 180 while the cursor
    // is up.
    bool _ReadoutPanelShown() const { return mCursorUp && mW >= 180 && mH >= 180; }
    // The man-overboard symbol's hot spot, after the north arrow of this paint was placed.
    tPoint16 _ManOverboardPlace() const;
    void _PaintHeadingLine();
    void _PaintMarker(uint8_t blink);
    void _PaintNavigationBox();
    void _PaintRangeLabel();
    void _PaintStatusSymbols();
    void _PaintActiveMap();
    // Creates the data boxes of the current box set over the window (none in easy mode) and
    // takes from them whether the "Go to" box shows.
    void _ReloadOverlay();
    // The leg to the route point just added at the insertion position, with its two points,
    // drawn into both surfaces so that it shows before the replot.
    void _PaintNewLeg();
    // The active trail's newest segment, drawn into the surface being shown while the image is
    // complete, so that the trail grows between plots.
    void _PaintTrailIncrement();
    void _PaintLabels();
    tPoint16 _MarkerPoint(bool* visible) const;
    void _PaintCursor();
    void _PaintReadoutPanel();
    void _PaintObjectLabel();
    void _PaintExitLabel();
    void _PaintHighlight();
    void _PaintSpeedDisplay();
    void _PaintPrompt();

    // ---- Cursor and keys (MapPageCursor.cpp, MapPageKeys.cpp) ----------------------------
    // ask: start the object queries (not when a cursor move follows at once).
    void _RaiseCursor(bool ask = true);
    void _ArrowKey(int32_t direction, bool pressed);
    void _StoreCursor(bool ask = true);
    void _CentreOnCursor();
    void _Pan();
    void _ZoomKey(bool zoomIn, bool pressed);
    void _ClearReadoutTexts();
    void _KeyTouched(bool exitKey);
    void _BeepOnce();
    void _ExitRelease();
    void _EnterRelease();
    void _AddRoutePoint();
    void _RouteNeighbours();
    // The route point at a position of the route being planned, with its map item when it was
    // made from one; false when there is none.
    bool _ReadRoutePoint(int32_t position, tWaypoint* point, tCountedHandle* item);
    void _Message(const tTextArray& title, const tTextArray& text, int32_t timeoutMs);
    void _PublishCursor();
    bool _ViewLoaded() const { return mShown.hasView; }

    // ---- Object queries (MapPageReadout.cpp) -----------------------------------------------
    void _ClearObjects();
    // Stops the running query; the chain starts over once the question out has ended.
    void _CancelObjectQueries();
    tMapQuery _Query(uint16_t radius) const;
    void _OnWaypointsResult();
    void _OnTrailsResult();
    void _OnObjectInfoResult();
    void _OnIconsResult();
    bool _ObjectPoint(tMercatorPoint* point) const;

    int32_t mMapIndex = 0;
    tMapViewState mViewState;
    tMapWindowSettings mWindowSettings;
    tMapDataChoice mDataChoice;
    tMapObjectOptions mObjectOptions;
    int32_t mOrientation = 0;
    int32_t mUnits[kUnitChoices] = {};
    int32_t mInterfaceVariant = 0;
    bool mCursorUp = false;
    bool mCursorMoved = false;

    tString mRangeText;
    int32_t mExtentX = 0;
    int32_t mExtentY = 0;
    int32_t mImageExtentX = 0;
    int16_t mRotation = 0;
    int16_t mViewWidth = 2, mViewHeight = 2;
    int16_t mSurfaceWidth2 = 2, mSurfaceHeight2 = 2;
    int16_t mMarginX = 10, mMarginY = 50;
    int16_t mCentreX = 1, mCentreY = 1;
    bool mLowCentre = false;  // screen centre at 5/8 of the height
    tPoint16 mViewOffset;
    tPoint16 mScroll;
    bool mBeyondLimit = false;
    bool mChartScale = false;
    tMercatorPoint mCentre;

    tSurfaceHandle mImage;
    tSurfaceHandle mCompanion;
    uint16_t mRequest = 0;
    uint32_t mSubmitTime = 0;
    int32_t mExpectedDuration = kStartDuration;
    int32_t mAutoZoomDecision = 0;
    uint32_t mZoomHoldUntil = 0;

    tMapNavigationSnapshot mLive;
    tSnapshot mPlot;   // the plot being drawn
    tSnapshot mShown;  // the image shown
    std::vector<tPlacedLabel> mLabels;
    // Where the shown image's trail ends: the recorder's last point when the plot finished,
    // then the position of each segment added.
    tMercatorPoint mTrailEnd;
    bool mTrailContinues = false;  // the fix was valid at that point: a line follows
    bool mTrailKnown = false;

    bool mTitleShown = false;
    bool mTitleHasText = false;
    int16_t mTitleBand = 0;
    int16_t mTopOffset = 0;
    int16_t mInset = 0;
    int16_t mMapLeft = 0, mMapTop = 0, mMapRight = 0, mMapBottom = 0;
    int16_t mNorthSector = 0;
    // Where this paint put the north arrow; the man-overboard symbol keeps clear of it.
    bool mNorthArrowShown = false;
    tNorthArrowPlaces mNorthArrow;
    tString mModeTitle;
    bool mSimulating = false;

    // The cursor and the keys.
    tPoint16 mCursor;
    int16_t mStep = kStepStart;
    bool mHeld[4] = {};  // up, down, left, right
    uint32_t mPromptDue = 0;
    bool mPromptShown = false;
    bool mPromptOpen = false;
    bool mJustRaised = false;
    int16_t mExitCount = 0;
    uint32_t mExitTime = 0;
    bool mSpeedDisplay = false;
    int32_t mSpeedScale = 100;
    // The speed display's gauge over the window, and the full scale and unit its face shows.
    std::unique_ptr<tGraphControl> mSpeedGraph;
    int32_t mGraphScale = 0;
    int32_t mGraphUnit = -1;
    bool mRestrictPages = false;
    int32_t mGroupActive = 0;
    // The screen group's windows that may be active: "Active Map" and "Over Zoomed" show only
    // when there is more than one.
    int16_t mSelectableWindows = 1;

    // The data boxes over the bottom of the map, and whether the "Go to" box shows.
    tRefPtr<tDataBoxOverlay> mOverlay;
    bool mShowNavigationBox = true;

    // The object under the cursor.
    bool mRestart = false;
    bool mQueryPending = false;
    bool mIconFound = false;
    uint16_t mIconIndex = 0;
    tIcon mIcon;
    bool mWaypointFound = false;
    uint16_t mWaypointIndex = 0;
    tWaypoint mWaypoint;
    bool mTrailFound = false;
    uint16_t mTrailIndex = 0;
    tString mTrailName;
    tMercatorPoint mTrailPoint;
    bool mItemFound = false;
    int32_t mItemKind = 0;
    tMercatorPoint mItemPosition;
    tCountedHandle mItem;
    tString mItemName, mItemText, mItemSecondText, mItemLabel;
    bool mSecondTextShown = false;
    tMapExitLabel mExit;
    bool mLabelTimedOut = false;
    uint32_t mLabelTime = 0;

    // The read-out.
    tString mReadout[6];
    bool mResetPosition = false;
    bool mResetBearing = false;
    tNavLeg mReadoutLeg;
    tCoordinateFormat mFormat;

    // The route points around the insertion position ("Planning Route", "Viewing Route").
    bool mNeighbourValid[2] = {};
    tWaypoint mNeighbour[2];
    tCountedHandle mNeighbourItem[2];
};

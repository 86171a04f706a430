// The navigation page (0, 3005): a horizontal situation display. A course-up rose with the
// small map of map index 2 inside it (drawn by the Plotter, the trail added as the unit moves),
// the course deviation bar between the off-course lanes, the destination mark, the bearing
// pointer, the track and bearing above and the destination's name below; the overlay data boxes
// cover the bottom. The zoom keys step the off-course limit of record 24.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/settings/BaseSettings.h"
#include "base/text/String.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/memory/RefPtr.h"
#include "map/view/MapView.h"
#include "plotter/fields/DataBoxOverlay.h"
#include "plotter/fields/DataFieldSource.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

// The rose's geometry, recomputed when the settings are reloaded.
struct tNavLayout {
    int16_t radius = 0;   // R
    int16_t side = 0;     // K = 2R - 1, the map square
    int16_t centreX = 0;  // cx, cy
    int16_t centreY = 0;
    int16_t mapLeft = 0;  // the map square's corner
    int16_t mapTop = 0;
    int16_t nameY = 0;
    int16_t markA = 0;  // the fixed marks' offsets
    int16_t markD = 0;

    // A map needs a picture of at least 2 x 2 pixels: the view's scales divide by K - 1.
    bool HasMap() const { return radius >= 2; }
};

// The navigation values as the page draws them, in pixels of the rose.
struct tNavSnapshot {
    double bearingRel = 0.0;  // radians, 0..2 pi
    double trackRel = 0.0;
    double deviation = 0.0;  // pixels right of the centre
    double roseAngle = 0.0;
    double alongPixels = 999999.0;
    double alongTrack = 0.0;
    tString limitText;
    tString targetName;
    bool navigating = false;
    bool alarmFlag1 = false;
    bool alarmFlag2 = false;
    bool valid = false;
    uint16_t courseDegrees = 0;
    tMercatorPoint position;
    bool trailVisible = false;
    bool trailContinues = false;  // the recorder's first flag: the last point joins the next
    bool trailKnown = false;      // its second flag: the last point exists
    tMercatorPoint trailLastPoint;
    tMapView view;
    bool hasView = false;
};

class tNavigationPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryApplication, 3005};
    static constexpr int32_t kMapIndex = 2;
    static constexpr int32_t kNavigationEvent = 8;
    static constexpr int32_t kPlotPartEvent = 12;
    static constexpr int32_t kPlotDoneEvent = 13;
    static constexpr int32_t kPlotterIdleEvent = 14;
    static constexpr int32_t kUserDataEvent = 34;
    static constexpr int32_t kNavigationChangedEvent = 35;
    static constexpr double kNoAlong = 999999.0;

    explicit tNavigationPage(const tWindowArgs& args);
    ~tNavigationPage() override;
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static void Register();

    // The rose for a page of width w whose boxes begin c pixels below its top, with font 11's
    // line height f.
    static tNavLayout ComputeLayout(int16_t x0, int16_t y0, int16_t w, int16_t c, int16_t f,
                                    bool navigating);
    // The snapshot of the navigation values for the layout; limit in nautical miles.
    static tNavSnapshot TakeNavSnapshot(const tDataFieldNavigation& nav, const tNavLayout& layout,
                                        int32_t distanceSystem, int32_t headingReference,
                                        int32_t variant);
    // The next off-course limit of the zoom steps in the user's distance unit, in nautical
    // miles; false (nothing changes, the key beeps) at the end of the steps.
    static bool OffCourseStep(double limit, int32_t distanceSystem, bool zoomIn, double* next);

    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnActivated() override;
    void ReloadSettings() override;
    void StartKeyRepeat() override;
    void InitControls() override;
    void OnClose() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    const tNavLayout& Layout() const { return mLayout; }
    const tNavSnapshot& Shown() const { return mShown; }
    bool BeyondLimit() const { return mBeyondLimit; }
    bool MapImageReady() const { return mImageReady; }
    const tSurfaceHandle& MapSurface() const { return mMap; }

private:
    void _Zoom(bool zoomIn, bool pressed);
    void _SubmitPlot();
    void _BuildView(tNavSnapshot* snapshot, double limit);
    void _ReadTrail(tNavSnapshot* snapshot);
    void _CreateSurface();
    void _ClearPlotFlags();
    void _ForceMapSettings();

    // ---- Paint (NavigationPagePaint.cpp) --------------------------------------------------
    void _PaintLanes(const tNavSnapshot& s);
    void _PaintTrailIncrement();
    void _PaintBearingPointer(const tNavSnapshot& s);
    void _PaintRose(const tNavSnapshot& s, const tDataFieldNavigation& nav);
    void _PaintName(const tNavSnapshot& s);
    void _PaintTrackAndBearing(const tDataFieldNavigation& nav);

    tRefPtr<tDataBoxOverlay> mOverlay;
    int32_t mUnits[kUnitChoices] = {};
    bool mTrailsAllowed = true;
    int16_t mInitialW = 0, mInitialH = 0;
    tNavLayout mLayout;

    tSurfaceHandle mMap;
    uint16_t mRequest = 0;
    bool mPlotWanted = false;
    bool mPlotRequested = false;  // the plotter is free for the next request
    bool mFirstPlotDone = false;
    bool mImageReady = false;
    bool mPlotInProgress = false;
    bool mTrailAllowed = false;
    bool mBeyondLimit = false;

    tNavSnapshot mBuilt;
    tNavSnapshot mShown;
};

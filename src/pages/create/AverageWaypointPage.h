// Average Waypoint: a waypoint from many fixes. While the dialog is open every navigation update
// with a valid fix adds a sample; the dialog shows the averaged position and the number of
// samples and draws the track of the samples in a small plot kept centred on the average.
// "Save" stores the averaged position and altitude and opens the new waypoint's information
// page. Position Pinning is off while the dialog is open.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/MercatorPoint.h"
#include "gps/coords/CoordinateFormat.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/memory/RefPtr.h"
#include "map/view/MapView.h"
#include "pages/create/PositionAverage.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"

class tAverageWaypointPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2007};
    enum tSlot : int16_t {
        kSave = 0,
        kTitle = 1,
        kLatitude = 2,
        kLongitude = 3,
        kPointsLabel = 4,
        kCount = 5,
    };
    static constexpr int16_t kSlotCount = 6;
    static constexpr int32_t kNavigationEvent = 8;
    static constexpr int16_t kPlotSize = 159;
    // The plot's centre pixel, where the average lies.
    static constexpr int16_t kPlotCentre = 79;

    tAverageWaypointPage(const tRefPtr<tWindow>& parent, const tPointRequest& request);
    ~tAverageWaypointPage() override;
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void Close() override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void OnClose() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    void UpdateLabels();
    // One navigation update: the altitude counts when altitudeValid is set, the position when
    // valid is set.
    void AddSample(const tMercatorPoint& position, double altitudeFeet, bool valid,
                   bool altitudeValid);

    const tPositionAverage& Sums() const { return mSums; }
    const tSurfaceHandle& PlotSurface() const { return mPlotSurface; }
    bool PinningHeld() const { return mPinningHeld != 0; }

private:
    void _RestorePinning();
    void _Scroll(int32_t dx, int32_t dy);
    // A world point relative to the average, placed so that the average is the view's middle.
    tMercatorPoint _InView(const tMercatorPoint& point, const tMercatorPoint& average) const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mUnits[6] = {};
    tCoordinateFormat mFormat;
    tPositionAverage mSums;
    tDrawingContext mPlot;
    tSurfaceHandle mPlotSurface;
    tMapView mView;
    uint8_t mViewMade = 0;
    float mCarryX = 0.0f, mCarryY = 0.0f;
    float mPreviousX = 0.0f, mPreviousY = 0.0f;
    tMercatorPoint mPrevious;
    uint8_t mSavedPinning = 0;
    uint8_t mPinningHeld = 0;
    tPointRequest mRequest;
};

// Project Waypoint: a new waypoint at a distance and bearing from a reference point. The
// reference starts as the map cursor or the present position and can be chosen anew through
// Select Point; the bearing follows the compass until the user edits it, and a magnetic bearing
// is turned true with the declination at the reference. "Project" stores the point and opens
// its information page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "gps/coords/CoordinateFormat.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"

class tProjectWaypointPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2021};
    enum tSlot : int16_t {
        kDistance = 0,
        kBearing = 1,
        kSetReference = 2,
        kProject = 3,
        kTitle = 4,
        kDistanceUnit = 5,
        kReferenceName = 6,
        kLatitude = 7,
        kLongitude = 8,
    };
    static constexpr int16_t kSlotCount = 9;

    tProjectWaypointPage(const tRefPtr<tWindow>& parent, const tPointRequest& request);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;

    void SetReference(const tMercatorPoint& reference);
    void UpdateProjection();
    // Select Point's answer: takes the page's window mutex itself.
    static void OnReferenceChosen(tRefPtr<tWindow> requester, tMercatorPoint position,
                                  tString name);

    // The point distanceNm nautical miles from reference along the great circle leaving at
    // bearing degrees (true; 360 and more taken modulo 360). A magnetic bearing is first turned
    // true with the declination at the reference on the UTC date (seconds since 2000).
    static tMercatorPoint Project(const tMercatorPoint& reference, double distanceNm,
                                  int32_t bearingDegrees, bool magnetic, int32_t utcSeconds);

    bool ReferenceSet() const { return mReferenceSet != 0; }
    const tMercatorPoint& Reference() const { return mReference; }
    const tMercatorPoint& Projected() const { return mProjected; }
    bool FollowsCompass() const { return mFollowCompass != 0; }

private:
    void _SetLabels(const tString& first, const tString& second);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    uint8_t mFollowCompass = 1;
    int32_t mUnits[6] = {};
    tCoordinateFormat mFormat;
    tMercatorPoint mReference;
    uint8_t mReferenceSet = 0;
    tMercatorPoint mProjected;
    tPointRequest mRequest;
};

// The small action page of one row of a route's point list: go to the point, add a point
// before it from the map or from the stored points (the Select Point page), take it out of
// the route, or view it. Every action closes the page. Built by the Edit Route page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

class tEditRouteWaypointsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2009};
    enum tSlot : int16_t {
        kDirectTo = 0,
        kAddFromMap = 1,
        kAddWaypoint = 2,
        kRemove = 3,
        kView = 4,
        kTitle = 5,
        kAddIntersection = 6,
    };
    static constexpr int16_t kSlotCount = 7;
    static constexpr uint16_t kNoWaypoint = 0xFFFF;

    // position -1 stands for the two end rows, which have no waypoint (kNoWaypoint).
    tEditRouteWaypointsPage(const tRefPtr<tWindow>& parent, uint16_t route, int16_t position,
                            uint16_t waypoint, uint8_t isMapPlace, const tCountedHandle& mapPlace);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    // The Select Point page's answer: the waypoint goes in at the row (appended for an end
    // row).
    void InsertWaypoint(uint16_t waypoint);

    bool RouteFull() const { return mRouteFull != 0; }

private:
    int16_t _InsertPosition() const;
    void _DirectTo();
    void _AddFromMap();
    void _AddWaypoint();
    void _Remove();
    void _View();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int16_t mPosition = -1;
    uint16_t mRoute = 0;
    uint16_t mWaypoint = kNoWaypoint;
    uint8_t mIsMapPlace = 0;
    tCountedHandle mMapPlace;
    uint8_t mRouteFull = 0;
};

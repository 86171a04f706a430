// The Select Point page: the first step of a point request. The user picks where the point is
// to come from (own waypoints, map places, highway exits, and aviation waypoints in the
// aviation variant); the page closes and opens that search with the request, which hands the
// chosen point back to the requester.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"

class tSelectPointPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2055};
    enum tSlot : int16_t {
        kMyWaypoints = 0,
        kMapPlaces = 1,
        kHighwayExits = 2,
        kTitle = 3,
        kAviation = 4,
    };
    static constexpr int16_t kSlotCount = 5;
    // The interface variant (record 26) that offers aviation waypoints.
    static constexpr int32_t kAviationVariant = 2;

    // mapCategoriesFlag is handed on to the map categories page.
    tSelectPointPage(const tRefPtr<tWindow>& parent, const tPointRequest& request,
                     uint8_t mapCategoriesFlag);
    // The page registry's maker.
    static void Make(const tRefPtr<tWindow>& parent, const tPointRequest& request, int32_t flag);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tPointRequest mRequest;
    uint8_t mMapCategoriesFlag = 0;
};

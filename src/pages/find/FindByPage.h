// "Find By": the small popup that asks how a search for places goes on, "Nearest" (the find
// results page) or "Name" (the Find By Name page), for the user's waypoints or for one map
// category. Opened by the "My Waypoints" menu item through the window factory, and as a child
// of Select Point and the category chooser, whose point request it hands on.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"
#include "windows/registry/WindowFactory.h"

class tFindByPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2037};
    enum tSlot : int16_t { kNearest = 0, kName = 1, kIdentifier = 2, kCity = 3, kTitle = 4 };
    static constexpr int16_t kSlotCount = 5;

    // The factory's page: the user's waypoints with a default request.
    explicit tFindByPage(const tWindowArgs& args);
    tFindByPage(const tRefPtr<tWindow>& parent, uint8_t userWaypoints, const tString& category,
                const tString& subcategory, uint8_t subcategoryGiven, const tPointRequest& request);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    // The page registry's maker: a map category, and a subcategory when one is given.
    static void MakeForCategory(const tRefPtr<tWindow>& parent, const tString& category,
                                const tString& subcategory, bool hasSubcategory,
                                const tPointRequest& request);
    // The page registry's maker for the user's own waypoints.
    static void MakeForWaypoints(const tRefPtr<tWindow>& parent, const tPointRequest& request);

    void CreateControls() override;
    void InitControls() override;
    void AfterOpen() override;
    void OnButtonPressed(int16_t slot) override;

private:
    // True when a stored waypoint of kind 0 (the user's own) exists.
    bool _HasUserWaypoint();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    uint8_t mUserWaypoints = 1;
    tString mCategory;
    tString mSubcategory;
    uint8_t mSubcategoryGiven = 0;
    tPointRequest mRequest;
};

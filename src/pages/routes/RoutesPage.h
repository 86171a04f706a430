// "Route Planning": the stored routes in natural name order with their number of legs, the
// length of the selected one (asked of DataSearch through the query broker, event 33) and a
// marker on the route being followed. Creates routes and opens them in the Edit Route page,
// or deletes every route. Built by the window factory for its key; menu item 2002 opens it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/text/String.h"
#include "events/navigation/NavigationState.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tColumnList;

// One list row.
struct tRouteListEntry {
    uint16_t route = 0;
    tString name;
    uint16_t points = 0;
};

class tRoutesPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2010};
    enum tSlot : int16_t { kActions = 0, kList = 1, kTitle = 2, kLength = 3, kLegs = 4 };
    static constexpr int16_t kSlotCount = 5;
    enum tChoice : int16_t { kNewRoute = 0, kDeleteAll = 1 };
    static constexpr uint16_t kNoRoute = 0xFFFF;
    static constexpr int32_t kRouteSummaryEvent = 33;
    static constexpr int32_t kNavigationEvent = 8;
    static constexpr int32_t kFollowedMarker = 167;

    explicit tRoutesPage(const tWindowArgs& args);
    // The window factory's constructor.
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The route to select at the next fill (the Edit Route page, when it closes over this
    // page); takes the page's mutex.
    static void SetRouteToSelect(const tRefPtr<tWindow>& page, uint16_t route);

    void OnMessageBoxAnswer(int16_t answer) override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void ReloadSettings() override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void OnEvent(int32_t event) override;

    // Rebuilds the rows from the store, selecting the route to select when selectRoute is set.
    void FillList(bool selectRoute, uint16_t routeToSelect);
    // Asks for the selected route's length and shows its number of legs.
    void UpdateLabels();
    // Whether the row's route is being followed.
    bool RowActive(int32_t row) const;

    tColumnList* List() const;
    const std::vector<tRouteListEntry>& Entries() const { return mEntries; }
    tString LabelText(int16_t slot) const;

private:
    void _DeleteAll();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int16_t mRouteCount = 0;
    std::vector<tRouteListEntry> mEntries;
    uint16_t mRouteToSelect = 0;
    uint8_t mSelectFlag = 0;
    tNavigationState mNavigation;
    int32_t mUnits[6] = {};
};

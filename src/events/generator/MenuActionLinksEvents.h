// EventGenerator's side of the menu actions: the flags of the EventGenerator object, the
// navigation monitor and target, its settings records and the query broker's kept results,
// connected to the window system's menu-action links.
#pragma once

#include <vector>

#include "base/geo/MercatorPoint.h"
#include "kernel/memory/Object.h"
#include "windows/actions/MenuActionLinks.h"

// Reads the map points of DataSearch's route-from-trail point block; the block's layout is
// DataSearch's. False when the block cannot be read.
using tRoutePointReader = bool (*)(const tObject& block, std::vector<tMercatorPoint>* points);

class tMenuActionLinksEvents : public tMenuActionLinks {
public:
    bool DemoMode() override;
    bool PositionValid() override;
    bool NavigationRunning() override;
    bool CursorFlag() override;
    int16_t ActiveMapWindow() override;
    void CancelNavigation() override;
    void GoToCursor() override;
    void GoToWaypoint(int16_t waypoint) override;
    void ReloadSettings() override;
    void PostEvent(int32_t event) override;
    bool LoadRequireDgps() override;
    void SaveRequireDgps(bool on) override;
    bool LoadShowWaasAlarm() override;
    void SaveShowWaasAlarm(bool on) override;
    int16_t LoadActiveTrail() override;
    void SaveActiveTrail(int16_t trail) override;
    void OnAllRoutesDeleted() override;
    void OnAllWaypointsDeleted() override;
    void OnRouteDeleted(int16_t route) override;
    void OnWaypointDeleted(int16_t waypoint) override;
    void StartRouteNavigation(int16_t route) override;
    int32_t LocalTimeSeconds() override;
    bool LoadDestination(tDestinationTarget* out) override;
    void CreateRouteFromTrail(int16_t trail) override;
    bool TakeRouteFromTrail(std::vector<tMercatorPoint>* points) override;
    tSelectedMapItem SelectedItem(int16_t mapWindow) override;
};

// Connects the one instance to the menu actions.
void RegisterMenuActionLinksEvents();
// DataSearch connects its reader of the route-from-trail block; null disconnects it.
void SetRoutePointReader(tRoutePointReader reader);

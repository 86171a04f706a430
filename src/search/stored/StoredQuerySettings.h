// What the stored-data queries of DataSearch read of the other subsystems' settings: easy mode
// (record 26), the language, a map window's view mode and route (record 29) and object options
// (record 31), the navigation state (record 27), the active trail (record 33) and the waypoints
// the map draws with symbol and name. The default reads the records through their clients and
// the map page's links, and the shown waypoints from the Plotter. Tests register fakes.
#pragma once

#include <cstdint>
#include <vector>

#include "events/navigation/NavigationState.h"

class tStoredQuerySettings {
public:
    virtual ~tStoredQuerySettings() = default;

    virtual bool EasyMode();
    virtual int32_t Language();
    // The view mode and the route index of modes 4 and 5 of a map window.
    virtual void MapViewMode(int32_t slot, int32_t* mode, int32_t* route);
    // The nine object-option flags of a map window: 0 waypoints, 1 icons, 4 trails shown.
    virtual void ObjectOptions(int32_t slot, uint8_t flags[9]);
    virtual void Navigation(tNavigationState* state);
    // The active trail's slot (negative: none).
    virtual int16_t ActiveTrail();
    virtual void ShownWaypoints(std::vector<uint16_t>* slots);
};

tStoredQuerySettings& StoredQuerySettings();
// Null restores the default. The object must outlive its registration.
void RegisterStoredQuerySettings(tStoredQuerySettings* settings);

// Navigate Trail (menu item 2054): turns the active trail into the route "(Home)" and follows
// it back to the trail's start. The select action removes the old "(Home)" routes and asks the
// query broker for a route from the trail under a wait notice; the item's row window, which
// hears event 23, stores the route and its points and starts navigation.
#pragma once

#include <cstdint>
#include <vector>

#include "base/geo/MercatorPoint.h"

class tDataStorageClient;
class tMenuItemWindow;
class tWindow;

inline constexpr int32_t kNavigateTrailItem = 2054;
inline constexpr int32_t kRouteFromTrailEvent = 23;

void NavigateTrail(tMenuItemWindow& row, int32_t direction);
// Event 23: stores and follows the route when a run waits for it; otherwise nothing.
void CompleteNavigateTrail(tMenuItemWindow& row);
// Whether a run waits for its route (its wait notice is open).
bool NavigateTrailWaiting();

// Stores a route-from-trail answer's points as route-only waypoints of the route, in order or
// from the last point back; stops at the first refusal with one message box on parent. A
// waypoint the route cannot take is deleted again. Used by Navigate Trail and by the Edit
// Trail page's "Navigate".
void StoreTrailRoutePoints(tWindow& parent, tDataStorageClient& store, int16_t route,
                           const std::vector<tMercatorPoint>& points, int32_t time, bool reversed);

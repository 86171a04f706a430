// The tests by which a load skips what the store already holds: identical waypoints and icons,
// and routes and trails that equal another stored one. Each walks the store through its own
// calls, one store lock at a time.
#pragma once

#include <cstdint>

#include "search/userdata/UserDataStore.h"
#include "storage/userdata/Icon.h"
#include "storage/userdata/Waypoint.h"

// The slot of the first stored waypoint, in the store's index order, equal to the waypoint in
// every field; false when there is none.
bool FindIdenticalWaypoint(tUserDataStore& store, const tWaypoint& waypoint, uint16_t* slot);
// A stored icon has the same position and symbol.
bool IconExists(tUserDataStore& store, const tIcon& icon);
// Another stored route has an equal name, point count and reversed flag and, at every
// position, a waypoint equal in every field.
bool IsDuplicateRoute(tUserDataStore& store, uint16_t route);
// Another stored trail has an equal name, visible flag, point count and maximum and the same
// points with the same joined flags.
bool IsDuplicateTrail(tUserDataStore& store, uint16_t trail);

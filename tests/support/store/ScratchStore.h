// The unit's record store on a scratch file, for suites that run their code against real
// waypoints, routes, icons and trails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "storage/store/DataStorageClient.h"

namespace storetest {

// Starts the store on a fresh file under /tmp in the calling task, on the first call of the
// program only.
void StartStoreOnce();
// Deletes every route, waypoint, icon and trail.
void EmptyStore(tDataStorageClient& store);
// A new trail of the points, written in parts of 500; a point whose index is in breaks starts
// a new segment. Returns the trail's slot.
int16_t MakeTrail(tDataStorageClient& store, const std::vector<tMercatorPoint>& points,
                  const std::vector<size_t>& breaks, bool visible);

}  // namespace storetest

// The unit's record store on a scratch file, for suites that run their code against real
// waypoints, routes, icons and trails.
#pragma once

#include "storage/store/DataStorageClient.h"

namespace storetest {

// Starts the store on a fresh file under /tmp in the calling task, on the first call of the
// program only.
void StartStoreOnce();
// Deletes every route, waypoint, icon and trail.
void EmptyStore(tDataStorageClient& store);

}  // namespace storetest

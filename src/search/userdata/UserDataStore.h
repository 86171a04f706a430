// The store parts the user-data transfers read and merge into: the waypoints, icons and routes
// and the trails of one record store. Each call locks the store's mutex for itself, so other
// tasks (the trail recorder) may change the store between two calls of a transfer.
#pragma once

class tWaypointStore;
class tTrailStore;

struct tUserDataStore {
    tWaypointStore& waypoints;
    tTrailStore& trails;
};

// The unit's own store parts.
tUserDataStore UnitUserDataStore();

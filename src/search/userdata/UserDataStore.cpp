/*
 * Binds the unit's waypoint and trail stores by reference, copying neither.
 */
#include "search/userdata/UserDataStore.h"

#include "storage/userdata/TrailStore.h"
#include "storage/userdata/WaypointStore.h"

tUserDataStore UnitUserDataStore() { return {TheWaypointStore(), TheTrailStore()}; }

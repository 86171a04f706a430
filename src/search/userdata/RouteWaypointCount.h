// The number of stored routes that hold a waypoint: run synchronously in the caller's task
// (tDataSearchClient::CountRoutesWithWaypoint), for example by the start-up's clean-up of the
// waypoints the program made, which deletes only a waypoint that no route holds.
#pragma once

#include <cstdint>

// Counts each route once, however often it holds the slot; always 0 (success). A route that
// goes while it is counted is skipped.
int32_t CountRoutesWithWaypoint(uint16_t waypoint, uint16_t* count);

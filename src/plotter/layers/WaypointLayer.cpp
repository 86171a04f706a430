/*
 * Draws either the Home waypoint or the stored waypoints of kind 0, reading them from the data
 * store and passing each to DrawWaypoint.
 */
#include "plotter/layers/WaypointLayer.h"

#include "plotter/layers/WaypointMark.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr int32_t kUserMadeKind = 0;

}  // namespace

void DrawWaypoints(tLayerJob& job) {
    job.canvas.SetPaletteColor(1, 65);
    job.canvas.SetPaletteColor(2, 66);
    tDataStorageClient store;
    if (job.easyMode) {
        tWaypoint home;
        uint16_t slot = 0;
        if (store.FindHomeWaypoint(job.language, &home, &slot) == 0) DrawWaypoint(job, home);
        return;
    }
    uint16_t count = 0;
    if (store.GetWaypointCount(&count) != 0) return;
    for (int32_t position = 0; position < count; ++position) {
        if (job.Cancelled()) return;
        uint16_t slot = 0;
        tWaypoint waypoint;
        // The sorted list gives a slot for each position, and the slot is what ReadWaypoint needs.
        // An entry that fails either step is skipped.
        if (store.GetWaypointIndexAt(static_cast<int16_t>(position), &slot) != 0 ||
            store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0)
            continue;
        if (waypoint.mKind == kUserMadeKind) DrawWaypoint(job, waypoint);
    }
}

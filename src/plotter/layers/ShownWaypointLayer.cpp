/*
 * Picks and draws the waypoints of the plotter's shown list in two steps. SelectShownWaypoints
 * returns the numbers whose waypoints fall in the view, and DrawShownWaypoints reads each waypoint
 * again by its number, so only numbers pass between them.
 */
#include "plotter/layers/ShownWaypointLayer.h"

#include "kernel/tasks/KernelMutex.h"
#include "plotter/layers/WaypointMark.h"
#include "plotter/server/Plotter.h"
#include "storage/store/DataStorageClient.h"

namespace {

bool _Inside(const tMapBox& box, const tMercatorPoint& p) {
    return p.mY >= box.mMinY && p.mY <= box.mMaxY && p.mX >= box.mMinX && p.mX <= box.mMaxX;
}

}  // namespace

std::vector<int16_t> SelectShownWaypoints(tPlotter& plotter, const tMapView& view) {
    std::vector<int16_t> kept;
    tMutexLock lock(plotter.Mutex());
    int16_t count = 0;
    tRefArray<int16_t> list;
    plotter.GetShownWaypoints(&count, &list);
    tDataStorageClient store;
    // Both limits are tested, so a count larger than the list cannot index past its end.
    for (int32_t i = 0; i < count && i < list.Count(); ++i) {
        tWaypoint waypoint;
        if (store.ReadWaypoint(list[i], &waypoint) != 0) continue;
        tMercatorPoint offset = waypoint.mPosition;
        view.ToViewOffset(&offset);
        if (_Inside(view.mWideBounds, offset)) kept.push_back(list[i]);
    }
    return kept;
}

void DrawShownWaypoints(tLayerJob& job, const std::vector<int16_t>& numbers) {
    job.canvas.SetPaletteColor(1, 65);
    job.canvas.SetPaletteColor(2, 66);
    tDataStorageClient store;
    for (int16_t number : numbers) {
        tWaypoint waypoint;
        // The store is read afresh here; a number that can no longer be read is passed over and
        // the rest are still drawn.
        if (store.ReadWaypoint(number, &waypoint) != 0) continue;
        DrawWaypointMark(job.view, job.options, job.language, job.canvas, tPoint16{0, 0}, waypoint,
                         false);
    }
}

/*
 * Turns a waypoint into a symbol and a name on a canvas. The canvas form of DrawWaypointMark does
 * the work; the drawing context form wraps its context in a tContextCanvas, and DrawWaypoint and
 * DrawStoredWaypoint supply the job's settings, so a change to the canvas form reaches every
 * caller.
 */
#include "plotter/layers/WaypointMark.h"

#include "plotter/layers/ContextCanvas.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr int32_t kNameFont = 10;
constexpr int32_t kNameBelowSymbolFlags = 0xC01;
constexpr int32_t kNameAtPointFlags = 0x403;
constexpr int16_t kNameDrop = 12;  // pixels from the symbol's hot spot down to its name
constexpr int32_t kHiddenKind = 2;

}  // namespace

void DrawWaypointMark(const tMapView& view, const tMapObjectOptions& options, int32_t /*language*/,
                      tLayerCanvas& canvas, tPoint16 offset, const tWaypoint& waypoint, bool halo) {
    tPoint16 point;
    if (!view.WorldToScreenIfVisible(waypoint.mPosition, &point)) return;
    // Visibility was decided before this shift, so the offset neither hides nor reveals a
    // waypoint.
    point.mX = static_cast<int16_t>(point.mX + offset.mX);
    point.mY = static_cast<int16_t>(point.mY + offset.mY);
    // A point outside the perspective picture is drawn where it is.
    view.PerspectivePoint(&point);
    int32_t flags = kNameAtPointFlags;
    if (options.options[kShowWaypointSymbols]) {
        canvas.SelectSymbolSet(0);
        canvas.DrawSymbol(point, waypoint.mSymbol, halo);
        // The point moves down only after the symbol is drawn: a symbol at y 100 gets its name at
        // y 112. With symbols off the point stays put and the other flags place the name.
        point.mY = static_cast<int16_t>(point.mY + kNameDrop);
        flags = kNameBelowSymbolFlags;
    }
    if (options.options[kShowWaypointNames]) {
        canvas.SelectFont(kNameFont);
        canvas.DrawText(point, waypoint.mName, flags, 0);
    }
}

void DrawWaypointMark(const tMapView& view, const tMapObjectOptions& options, int32_t language,
                      tDrawingContext& context, tPoint16 offset, const tWaypoint& waypoint,
                      bool halo) {
    tContextCanvas canvas(context);
    DrawWaypointMark(view, options, language, canvas, offset, waypoint, halo);
}

void DrawWaypoint(tLayerJob& job, const tWaypoint& waypoint) {
    DrawWaypointMark(job.view, job.options, job.language, job.canvas, tPoint16{0, 0}, waypoint,
                     false);
}

void DrawStoredWaypoint(tLayerJob& job, int32_t number) {
    tWaypoint waypoint;
    if (tDataStorageClient().ReadWaypoint(static_cast<int16_t>(number), &waypoint) != 0) return;
    if (waypoint.mKind == kHiddenKind) return;
    DrawWaypoint(job, waypoint);
}

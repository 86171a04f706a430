/*
 * Draws either the route being planned or viewed, or the route and destination being navigated,
 * depending on the map view's mode. DrawRouteLayer loads that state and sets the colours,
 * DrawRoute draws the legs and waypoint marks, and DrawDestination adds the current course and
 * target. Registers 1 and 2 are set once in DrawRouteLayer, while each line drawing sets register
 * 0 first, so the order of the calls matters.
 */
#include "plotter/layers/RouteLayer.h"

#include <algorithm>
#include <optional>

#include "plotter/layers/LegDrawing.h"
#include "plotter/layers/WaypointMark.h"
#include "plotter/view/MapViewState.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr int32_t kMaxRoutePoints = 100;
constexpr int32_t kHiddenKind = 2;
constexpr int32_t kRouteColour = 44;
constexpr int32_t kCourseColour = 43;
constexpr int32_t kPlannedRouteStyle = 1;
constexpr int32_t kFollowedStyle = 5;
constexpr int32_t kLegStartSymbol = 120;
// Leg numbers start at 1, so -1 matches none and every leg is drawn.
constexpr int32_t kNoLeg = -1;

std::optional<tWaypoint> _RoutePoint(int32_t route, int32_t position) {
    tDataStorageClient store;
    uint16_t number = 0;
    tWaypoint waypoint;
    // Either read failing gives an empty result, which callers treat as a gap in the route.
    if (store.GetRouteWaypoint(static_cast<int16_t>(route), static_cast<int16_t>(position),
                               &number) != 0 ||
        store.ReadWaypoint(static_cast<int16_t>(number), &waypoint) != 0)
        return std::nullopt;
    return waypoint;
}

void _DrawPoint(tLayerJob& job, const std::optional<tWaypoint>& waypoint) {
    if (waypoint && waypoint->mKind != kHiddenKind) DrawWaypoint(job, *waypoint);
}

void _DrawSymbolAt(tLayerJob& job, const tMercatorPoint& at, int32_t symbol) {
    tPoint16 screen;
    if (!job.view.WorldToScreenIfVisible(at, &screen)) return;
    job.canvas.SelectSymbolSet(0);
    job.canvas.DrawSymbol(screen, symbol, false);
}

}  // namespace

void DrawRoute(tLayerJob& job, int32_t route, int32_t skippedLeg, int32_t style) {
    uint16_t stored = 0;
    if (tDataStorageClient().GetRouteWaypointCount(static_cast<int16_t>(route), &stored) != 0)
        return;
    const int32_t count = std::min<int32_t>(stored, kMaxRoutePoints);
    if (count <= 0) return;
    std::optional<tWaypoint> previous = _RoutePoint(route, 0);
    for (int32_t i = 1; i < count; ++i) {
        std::optional<tWaypoint> point = _RoutePoint(route, i);
        // Leg i runs from point i - 1 to point i. An unreadable point drops both legs that touch
        // it; its neighbours are not joined directly.
        if (i != skippedLeg && previous && point)
            DrawLeg(job, previous->mPosition, point->mPosition, style);
        // The mark is drawn one step late, after the legs on both sides of it, so that the lines
        // do not cover it. The last point follows after the loop.
        _DrawPoint(job, previous);
        previous = std::move(point);
    }
    _DrawPoint(job, previous);
}

void DrawDestination(tLayerJob& job, const tNavigationState& state) {
    const tMercatorPoint start(state.mLegStart);
    const tMercatorPoint destination(state.mDestination);
    const bool toStoredWaypoint =
        state.mSingleTarget && state.mTargetKind == tNavigationState::kTargetWaypoint;
    // The man overboard flag counts only when the target is a single stored waypoint.
    const bool noCourseLine = state.mAnchor || (toStoredWaypoint && state.mManOverboard);
    if (!noCourseLine) {
        job.canvas.SetLinePattern(0x33333333, 32);
        job.canvas.SetPaletteColor(0, kCourseColour);
        job.canvas.SetColor(17, 255);
        DrawLeg(job, start, destination, kFollowedStyle);
        // When the leg began at the previous route point, that waypoint's mark is drawn again over
        // the course line; otherwise a symbol marks the leg's start.
        if (state.mRoute && state.mRoutePosition != 0 && !state.mFromStart)
            _DrawPoint(job, _RoutePoint(state.mRouteIndex, state.mRoutePosition - 1));
        else
            _DrawSymbolAt(job, start, kLegStartSymbol);
    }
    if (state.mRoute)
        _DrawPoint(job, _RoutePoint(state.mRouteIndex, state.mRoutePosition));
    else if (toStoredWaypoint)
        DrawStoredWaypoint(job, state.mWaypointNumber);
    else
        _DrawSymbolAt(job, destination, state.mDestinationSymbol);
}

void DrawRouteLayer(tLayerJob& job) {
    tMapViewState view;
    LoadMapViewState(nullptr, job.mapIndex, &view);
    if (view.mode == kMapModeFindingWaypoint) return;
    job.canvas.SetPaletteColor(1, 65);
    job.canvas.SetPaletteColor(2, 66);
    if (view.mode == kMapModePlanningRoute || view.mode == kMapModeViewingRoute) {
        job.canvas.SetPaletteColor(0, kRouteColour);
        // With an insert position of 2, the leg from point 1 to point 2 is left open.
        const int32_t skipped =
            view.mode == kMapModePlanningRoute ? view.routeInsertPosition : kNoLeg;
        DrawRoute(job, view.routeIndex, skipped, kPlannedRouteStyle);
        return;
    }
    tNavigationState state;
    LoadNavigationState(&state);
    if (!state.mActive) return;
    if (state.mRoute) {
        job.canvas.SetLinePattern(0x1F1F1F1F, 32);
        job.canvas.SetPaletteColor(0, kRouteColour);
        job.canvas.SetColor(17, 255);
        // The leg to the current route point is left to DrawDestination, which draws it in the
        // course colour from the actual leg start. When navigating from the start position, the
        // route keeps all its legs.
        DrawRoute(job, state.mRouteIndex, state.mFromStart ? kNoLeg : state.mRoutePosition,
                  kFollowedStyle);
    }
    // Comes last so that the course line and target mark lie over the route.
    DrawDestination(job, state);
}

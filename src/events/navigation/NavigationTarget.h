// What the unit navigates to, kept across power cycles as settings record 27: go-to a waypoint,
// a position, the anchor point, a map item or the man-overboard waypoint, or one leg of a stored
// route. Sets the Navigation server's leg, keeps the distance left on the route after the
// current leg, moves to the next route leg on arrival and follows the edits of waypoints and
// routes. A member of the navigation monitor, which calls it with its own mutex held.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"
#include "base/text/String.h"
#include "events/navigation/NavigationState.h"
#include "kernel/tasks/KernelMutex.h"

class tNavigationTarget {
public:
    tNavigationTarget() = default;
    tNavigationTarget(const tNavigationTarget&) = delete;
    tNavigationTarget& operator=(const tNavigationTarget&) = delete;

    // Go-tos. A waypoint that cannot be read leaves navigation off (record 27 unchanged) and
    // returns false.
    bool GoToWaypoint(int16_t number, const tPosition& present, bool manOverboard);
    void GoToPosition(const tPosition& destination, const tPosition& present, const tString& name,
                      int32_t symbol, bool anchor);
    void GoToMapItem(const tPosition& item, const tPosition& present, const tString& name);
    // Follows the route from route point start (or the nearest leg); false when that point or
    // its waypoint cannot be read.
    bool StartRoute(int16_t route, int16_t start, bool findNearest, const tPosition& present,
                    bool fromStart);
    // On arrival or passing: the next route leg, set to wait in Navigation until the current
    // destination is passed. False (simulator steering off) when not on a route or at its end.
    bool Advance();
    void Stop();
    // At start-up once Navigation is located: record 27 back into Navigation.
    void Restore();

    // Edits of the stored user data. The bool results: navigation ended.
    void OnRouteWaypointInserted(int16_t route, int16_t position);
    bool OnRouteWaypointRemoved(int16_t route, int16_t position);
    bool OnRouteDeleted(int16_t route);
    bool OnAllRoutesDeleted();
    bool OnAllWaypointsDeleted();
    // True when a stored-waypoint target was stopped.
    bool OnWaypointDeleted(int16_t number);
    void OnWaypointChanged(int16_t number);
    void OnWaypointRenamed(int16_t number, const tString& name);
    void OnRouteReversed(int16_t route);

    // Reads, each under the target's mutex.
    tNavigationState GetState();
    tPosition GetLegStart();
    tPosition GetLegDestination();
    int16_t GetRouteIndex();           // -1 unless on a route
    int16_t GetRoutePosition();        // -1 unless on a route
    int16_t GetOriginRoutePosition();  // -1 unless on a route leg from a route point
    bool IsActive();
    bool IsManOverboard();
    double GetRemainingDistance();

    // The route point the nearest leg ends at (0: go to the first point).
    static int16_t NearestLeg(int16_t route, const tPosition& present);

private:
    bool _OnRoute(int16_t route) const;
    void _Deactivate();
    void _Save();
    void _ComputeRemaining();
    bool _SetLegToWaypoint(int16_t number, const tPosition& start, bool immediate,
                           const tString& fallbackName, bool addToRecent, const tString& finalName);
    bool _SetRoutePosition(int16_t index, bool clearFromStart, bool immediate);
    bool _RemovedPoint(int16_t position);
    void _StopLocked();

    double mRemaining = 0.0;
    tNavigationState mState;
    tKernelMutex mMutex{"NavigationTarget"};
};

// The route point's waypoint and its position; false when either cannot be read.
bool ReadRoutePoint(int16_t route, int16_t position, int16_t* waypoint, tPosition* at);

/*
 * Finds out whether the store already holds a record equal to a given one. Waypoints and icons are
 * read one by one and compared whole. Routes and trails are compared by their heads first, and
 * their points are read only when the heads match; the point loops take one count for both sides,
 * so they depend on that earlier test. A stored record that cannot be read counts as different,
 * and the walk goes on.
 */
#include "search/userdata/UserDataDuplicates.h"

#include <algorithm>

#include "kernel/tasks/Scheduler.h"
#include "search/userdata/UserDataFormat.h"
#include "storage/userdata/TrailPoints.h"
#include "storage/userdata/TrailStore.h"
#include "storage/userdata/WaypointStore.h"

namespace {

// The store hands out unsigned 16-bit counts and slots but takes signed 16-bit arguments, so the
// calls below narrow through here.
int16_t _S(int32_t value) { return static_cast<int16_t>(value); }

struct tRouteHead {
    tString name;
    uint16_t count = 0;
    uint8_t reversed = 0;
};

// The chain stops at the first failing call, so on false the head may be partly filled and must
// not be compared.
bool _ReadRouteHead(tWaypointStore& w, uint16_t route, tRouteHead* head) {
    return w.ReadRouteName(_S(route), &head->name) == 0 &&
           w.GetRouteWaypointCount(_S(route), &head->count) == 0 &&
           w.GetRouteReversed(_S(route), &head->reversed) == 0;
}

// Takes two steps: the position in the route gives a waypoint slot, and the slot gives the
// waypoint itself.
bool _RoutePoint(tWaypointStore& w, uint16_t route, int32_t position, tWaypoint* out) {
    uint16_t slot = 0;
    return w.GetRouteWaypoint(_S(route), _S(position), &slot) == 0 &&
           w.ReadWaypoint(_S(slot), out) == 0;
}

// Compares contents, not slots: routes that use slots 4 and 9 at the same position still match if
// both hold equal waypoints. A count of 0 gives true, so two empty routes with equal heads are
// duplicates.
bool _SameRoutePoints(tWaypointStore& w, uint16_t a, uint16_t b, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        tWaypoint first, second;
        if (!_RoutePoint(w, a, k, &first) || !_RoutePoint(w, b, k, &second) || !(first == second))
            return false;
    }
    return true;
}

struct tTrailHead {
    tString name;
    uint8_t visible = 0;
    uint16_t count = 0;
    uint16_t maximum = 0;
};

bool _ReadTrailHead(tTrailStore& t, uint16_t trail, tTrailHead* head) {
    return t.ReadTrailName(_S(trail), &head->name) == 0 &&
           t.GetTrailVisible(_S(trail), &head->visible) == 0 &&
           t.GetTrailPointCount(_S(trail), &head->count) == 0 &&
           t.GetTrailMaxPoints(_S(trail), &head->maximum) == 0;
}

// Works in chunks so that only two short runs of points are in memory at once: 450 points are read
// as 200, 200 and 50, starting at 0, 200 and 400.
bool _SameTrailPoints(tTrailStore& t, uint16_t a, uint16_t b, int32_t count) {
    for (int32_t first = 0; first < count; first += kUserDataChunkPoints) {
        const int16_t n = _S(std::min(kUserDataChunkPoints, count - first));
        tTrailPoints one, other;
        if (t.ReadTrailPoints(_S(a), _S(first), n, &one) != 0 ||
            t.ReadTrailPoints(_S(b), _S(first), n, &other) != 0 || !(one == other))
            return false;
    }
    return true;
}

}  // namespace

bool FindIdenticalWaypoint(tUserDataStore& store, const tWaypoint& waypoint, uint16_t* slot) {
    tWaypointStore& w = store.waypoints;
    uint16_t count = 0;
    w.GetWaypointCount(&count);
    for (int32_t i = 0; i < count; ++i) {
        PreemptionPoint();
        uint16_t at = 0;
        tWaypoint stored;
        // The position in the index order is turned into a slot first, and it is the slot that the
        // caller gets. *slot is written only on a match.
        if (w.GetWaypointIndexAt(_S(i), &at) != 0 || w.ReadWaypoint(_S(at), &stored) != 0) continue;
        if (stored == waypoint) {
            *slot = at;
            return true;
        }
    }
    return false;
}

bool IconExists(tUserDataStore& store, const tIcon& icon) {
    tWaypointStore& w = store.waypoints;
    uint16_t count = 0;
    w.GetIconCount(&count);
    for (int32_t i = 0; i < count; ++i) {
        tIcon stored;
        // Icons are read straight by their position, without the index step that waypoints and
        // routes need.
        if (w.ReadIcon(_S(i), &stored) == 0 && stored == icon) return true;
    }
    return false;
}

bool IsDuplicateRoute(tUserDataStore& store, uint16_t route) {
    tWaypointStore& w = store.waypoints;
    tRouteHead head;
    // A route whose own head cannot be read is reported as no duplicate.
    if (!_ReadRouteHead(w, route, &head)) return false;
    uint16_t routes = 0;
    w.GetRouteCount(&routes);
    for (int32_t j = 0; j < routes; ++j) {
        PreemptionPoint();
        uint16_t other = 0;
        tRouteHead otherHead;
        // The route is itself in the list and would always match, so it is passed over.
        if (w.GetRouteIndexAt(_S(j), &other) != 0 || other == route ||
            !_ReadRouteHead(w, other, &otherHead))
            continue;
        // The count test must stay ahead of the point comparison, which uses head.count for both
        // routes.
        if (otherHead.name == head.name && otherHead.count == head.count &&
            otherHead.reversed == head.reversed && _SameRoutePoints(w, route, other, head.count))
            return true;
    }
    return false;
}

bool IsDuplicateTrail(tUserDataStore& store, uint16_t trail) {
    tTrailStore& t = store.trails;
    tTrailHead head;
    if (!_ReadTrailHead(t, trail, &head)) return false;
    uint16_t trails = 0;
    t.GetTrailCount(&trails);
    for (int32_t j = 0; j < trails; ++j) {
        PreemptionPoint();
        uint16_t other = 0;
        tTrailHead otherHead;
        if (t.GetTrailIndexAt(_S(j), &other) != 0 || other == trail ||
            !_ReadTrailHead(t, other, &otherHead))
            continue;
        // The maximum takes part as well, so trails with the same points but different maximums
        // are distinct. The points, the costly part, are read last.
        if (otherHead.name == head.name && otherHead.visible == head.visible &&
            otherHead.count == head.count && otherHead.maximum == head.maximum &&
            _SameTrailPoints(t, trail, other, head.count))
            return true;
    }
    return false;
}

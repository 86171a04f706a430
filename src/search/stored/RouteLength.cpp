/*
 * Measures stored routes and single legs by reading waypoints from the data store and adding up
 * great-circle distances between neighbouring points. Each point takes two lookups, route index to
 * waypoint slot and slot to waypoint, and a failure of either fails the whole measurement. The two
 * request functions post a reply only after the matching length function returns true, so a failed
 * read ends without an answer rather than with a zero length.
 */
#include "search/stored/RouteLength.h"

#include "base/geo/NavLeg.h"
#include "base/geo/Position.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "search/messages/DataSearchReplies.h"
#include "storage/store/DataStorageClient.h"

namespace {

// The position of the route's point; false when it cannot be read.
bool _RoutePoint(tDataStorageClient& store, int16_t route, int32_t point, tMercatorPoint* out) {
    uint16_t slot = 0;
    tWaypoint waypoint;
    if (store.GetRouteWaypoint(route, static_cast<int16_t>(point), &slot) != 0 ||
        store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0)
        return false;
    *out = waypoint.mPosition;
    return true;
}

void _Post(tRefPtr<tDataSearchReply> reply, tReplyTo replyTo) {
    tRefPtr<tMessage> message(reply);
    tMailbox::Post(&replyTo, &message, kPostTimeout);
}

}  // namespace

// The leg is a scratch object: both ends are set first, then the position update and the
// computation run, and only then does mDistance hold the result.
double GreatCircleNm(const tMercatorPoint& from, const tMercatorPoint& to) {
    tNavLeg leg;
    leg.mPosition = tPosition(from);
    leg.SetDestination(tPosition(to));
    leg.UpdatePosition();
    leg.ComputeDistance();
    return leg.mDistance;
}

bool RouteLengthNm(int16_t route, double* length) {
    *length = 0.0;
    tDataStorageClient store;
    uint16_t count = 0;
    tMercatorPoint previous;
    if (store.GetRouteWaypointCount(route, &count) != 0 || !_RoutePoint(store, route, 0, &previous))
        return false;
    // A route of one point skips this loop and succeeds with length 0.
    for (int32_t i = 1; i < count; ++i) {
        tMercatorPoint point;
        // A failure here leaves the sum of the earlier legs in *length, so callers must check the
        // return value before using it.
        if (!_RoutePoint(store, route, i, &point)) return false;
        *length += GreatCircleNm(previous, point);
        previous = point;
    }
    return true;
}

bool LegLengthNm(int16_t route, int16_t point, double* length) {
    *length = 0.0;
    // Leg k joins points k - 1 and k, so leg 3 runs from point 2 to point 3 and point 0 ends no
    // leg.
    if (point <= 0) return false;
    tDataStorageClient store;
    tMercatorPoint from, to;
    if (!_RoutePoint(store, route, point - 1, &from) || !_RoutePoint(store, route, point, &to))
        return false;
    *length = GreatCircleNm(from, to);
    return true;
}

void ComputeRouteLength(uint16_t sequence, uint16_t route, tReplyTo replyTo) {
    double length = 0.0;
    if (!RouteLengthNm(static_cast<int16_t>(route), &length)) return;
    tRefPtr<tRouteSummaryReply> reply = MakeRef<tRouteSummaryReply>();
    if (!reply) return;
    reply->mNumber = sequence;
    reply->mDouble = length;
    _Post(tRefPtr<tDataSearchReply>(reply), replyTo);
}

void ComputeLegLength(uint16_t /*firstWord*/, uint16_t route, uint16_t point, tReplyTo replyTo) {
    double length = 0.0;
    if (!LegLengthNm(static_cast<int16_t>(route), static_cast<int16_t>(point), &length)) return;
    tRefPtr<tLegDistanceReply> reply = MakeRef<tLegDistanceReply>();
    if (!reply) return;
    reply->mDouble = length;
    _Post(tRefPtr<tDataSearchReply>(reply), replyTo);
}

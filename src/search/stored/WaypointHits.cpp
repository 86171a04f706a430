/*
 * Finds the waypoint or icon nearest the cursor of a map window and posts the outcome, hit or
 * miss. The waypoint search feeds one tScreenHit from three sources in turn: stored waypoints of
 * kind 0, the targets of the window's view mode or of the active navigation, and the waypoints
 * reported as shown. Since a tie normally goes to the later candidate, this order decides which of
 * two equally near waypoints is reported. Cancelling cuts the loops short, but the best candidate
 * so far is still posted.
 */
#include "search/stored/WaypointHits.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "map/search/MapSearchHooks.h"
#include "search/messages/DataSearchReplies.h"
#include "search/server/SearchCancelState.h"
#include "search/stored/ScreenHit.h"
#include "search/stored/StoredQuerySettings.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr int32_t kNoTargetsMode = 6;
constexpr int32_t kRoutePointMode = 4;
constexpr int32_t kRoutePreviewMode = 5;
constexpr int32_t kSystemKind = 1;
constexpr int32_t kMapPlaceKind = 2;

bool _Cancelled() { return MapQueryCancelled().load() != 0; }

template <class tReply>
void _Post(uint16_t sequence, const tScreenHit& hit, tReplyTo replyTo) {
    tRefPtr<tReply> reply = MakeRef<tReply>();
    if (!reply) return;
    reply->mNumber = sequence;
    // The flag is what tells a hit on slot 0 from a miss, because mValue16 is 0 in both cases.
    reply->mFlag = hit.Found() ? 1 : 0;
    reply->mValue16 = static_cast<int16_t>(hit.Found() ? hit.Value() : 0);
    tRefPtr<tMessage> message(reply);
    tMailbox::Post(&replyTo, &message, kPostTimeout);
}

bool _Read(tDataStorageClient& store, uint16_t slot, tWaypoint* waypoint) {
    return store.ReadWaypoint(static_cast<int16_t>(slot), waypoint) == 0;
}

// Every point of the route, route points of kind 2 skipped.
void _RoutePoints(tDataStorageClient& store, int32_t route, tScreenHit* hit) {
    if (route < 0) return;
    uint16_t count = 0;
    if (store.GetRouteWaypointCount(static_cast<int16_t>(route), &count) != 0) return;
    for (int32_t i = 0; i < count && !_Cancelled(); ++i) {
        uint16_t slot = 0;
        tWaypoint waypoint;
        // An unreadable point is passed over and the rest of the route still competes, unlike a
        // length sum, which needs each point.
        if (store.GetRouteWaypoint(static_cast<int16_t>(route), static_cast<int16_t>(i), &slot) !=
                0 ||
            !_Read(store, slot, &waypoint) || waypoint.mKind == kMapPlaceKind)
            continue;
        // The value is the waypoint's slot and not its place in the route, so a waypoint reached
        // through different sources is reported the same way.
        hit->Consider(waypoint.mPosition, slot);
    }
}

}  // namespace

void FindWaypointAtPoint(uint16_t sequence, const tMailboxAddress& /*requester*/, uint16_t viewSlot,
                         const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                         uint16_t radius, tReplyTo replyTo) {
    BeginMapQuery();
    tScreenHit hit(MapViewFromBytes(view), worldPoint, radius);
    tStoredQuerySettings& settings = StoredQuerySettings();
    tDataStorageClient store;
    uint8_t options[9] = {};
    settings.ObjectOptions(viewSlot, options);

    // The stored waypoints of the user's own kind.
    if (options[0]) {
        // Easy mode offers the home waypoint alone, looked up by language, and only if it is of
        // kind 0.
        if (settings.EasyMode()) {
            tWaypoint home;
            uint16_t slot = 0;
            if (store.FindHomeWaypoint(settings.Language(), &home, &slot) == 0 && home.mKind == 0)
                hit.Consider(home.mPosition, slot);
        } else {
            uint16_t count = 0;
            store.GetWaypointCount(&count);
            for (int32_t i = 0; i < count && !_Cancelled(); ++i) {
                uint16_t slot = 0;
                tWaypoint waypoint;
                if (store.GetWaypointIndexAt(static_cast<int16_t>(i), &slot) != 0 ||
                    !_Read(store, slot, &waypoint) || waypoint.mKind != 0)
                    continue;
                hit.Consider(waypoint.mPosition, slot);
            }
        }
    }

    // The navigation targets the view shows.
    int32_t mode = 0;
    // A negative index makes _RoutePoints return at once, should the settings supply no route.
    int32_t route = -1;
    settings.MapViewMode(viewSlot, &mode, &route);
    // The empty branch skips the targets for mode 6 or a cancelled query. In mode 6 the shown
    // waypoints below are still searched.
    if (_Cancelled() || mode == kNoTargetsMode) {
    } else if (mode == kRoutePointMode || mode == kRoutePreviewMode) {
        // In modes 4 and 5 the window's own route replaces the navigation state, so an active
        // navigation adds no candidates here.
        _RoutePoints(store, route, &hit);
    } else {
        tNavigationState navigation;
        settings.Navigation(&navigation);
        if (navigation.mActive) {
            // A route takes precedence over a single target, and a single target that is not a
            // waypoint adds no candidate.
            if (navigation.mRoute) {
                _RoutePoints(store, navigation.mRouteIndex, &hit);
            } else if (navigation.mSingleTarget &&
                       navigation.mTargetKind == tNavigationState::kTargetWaypoint) {
                // If the best squared distance is already 25, a target of kind 1 at 25 is refused
                // and one at 24 is taken; a target of another kind wins at 25 as well.
                const uint16_t slot = static_cast<uint16_t>(navigation.mWaypointNumber);
                tWaypoint waypoint;
                // A go-to waypoint of the system's own kind loses a tie.
                if (_Read(store, slot, &waypoint))
                    hit.ConsiderStrict(waypoint.mPosition, slot, waypoint.mKind != kSystemKind);
            }
        }
    }

    // The waypoints the map draws with symbol and name, whatever their kind.
    std::vector<uint16_t> shown;
    settings.ShownWaypoints(&shown);
    for (size_t i = 0; i < shown.size() && !_Cancelled(); ++i) {
        tWaypoint waypoint;
        // A waypoint considered earlier may come up again. If it is the current best it ties with
        // itself and stays, and it can now win over another at the same distance.
        if (_Read(store, shown[i], &waypoint)) hit.Consider(waypoint.mPosition, shown[i]);
    }
    _Post<tMapWaypointsReply>(sequence, hit, replyTo);
}

void FindIconAtPoint(uint16_t sequence, const tMailboxAddress& /*requester*/, uint16_t viewSlot,
                     const tMercatorPoint& worldPoint, const tMapViewBytes& view, uint16_t radius,
                     tReplyTo replyTo) {
    BeginMapQuery();
    tScreenHit hit(MapViewFromBytes(view), worldPoint, radius);
    uint8_t options[9] = {};
    StoredQuerySettings().ObjectOptions(viewSlot, options);
    // With icons hidden nothing is read, and the reply reports a miss.
    if (options[1]) {
        tDataStorageClient store;
        uint16_t count = 0;
        store.GetIconCount(&count);
        for (int32_t i = 0; i < count && !_Cancelled(); ++i) {
            tIcon icon;
            // Icons are read directly by index, and that index is the reported value. An
            // unreadable icon is skipped without renumbering those after it.
            if (store.ReadIcon(static_cast<int16_t>(i), &icon) == 0)
                hit.Consider(icon.mPosition, i);
        }
    }
    _Post<tMapIconsReply>(sequence, hit, replyTo);
}

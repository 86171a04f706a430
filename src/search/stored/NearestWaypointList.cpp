/*
 * Finds the stored waypoints nearest to a position and posts them, nearest first, in one reply.
 * Candidates are offered one by one to a bounded list sorted by distance. Once the list is full, a
 * Mercator box around its farthest entry rejects distant candidates cheaply, before the leg
 * computes a real distance, and each later insertion recomputes the box. Names, symbols and
 * bearings are fetched only for the entries that remain at the end.
 */
#include "search/stored/NearestWaypointList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/Scheduler.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "search/stored/StoredQuerySettings.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
// The kept distances are floats: the box is grown by this much so that their rounding never
// narrows it below the true circle.
constexpr double kDistanceSlack = 1e-5;

}  // namespace

tNearestWaypointList::tNearestWaypointList(const tPosition& reference, int32_t limit)
    : mReference(reference),
      mMercatorReference(reference),
      mLimit(static_cast<size_t>(std::max(limit, 0))) {
    mLeg.mPosition = reference;
    mEntries.reserve(mLimit);
}

bool tNearestWaypointList::InBox(const tMercatorPoint& position) const {
    // The box is computed only once the list is full; until then every position passes.
    if (mEntries.size() < mLimit) return true;
    if (position.mY < mBoxSouth || position.mY > mBoxNorth) return false;
    if (mWholeEasting) return true;
    // The difference is taken in 64 bits and wrapped, so a point just across the date line counts
    // as near.
    const int64_t dx = tMercatorPoint::WrapDeltaX(int64_t{position.mX} - mMercatorReference.mX);
    return dx >= -mHalfWidth && dx <= mHalfWidth;
}

bool tNearestWaypointList::Offer(uint16_t slot, const tMercatorPoint& position) {
    // A limit of 0 must be caught first, because InBox would then take the empty list as full and
    // read a box that was never computed.
    if (mLimit == 0 || !InBox(position)) return false;
    mLeg.SetDestination(tPosition(position));
    mLeg.UpdatePosition();
    mLeg.ComputeDistance();
    ++mDistances;
    // Narrowed before the search so that it is compared at the same precision as the stored
    // distances.
    const float distance = static_cast<float>(mLeg.mDistance);
    // After every element of equal distance.
    const auto place =
        std::upper_bound(mEntries.begin(), mEntries.end(), distance,
                         [](float d, const tEntry& entry) { return d < entry.mDistance; });
    // Kept as an index because the pop_back below can invalidate the iterator.
    const auto index = place - mEntries.begin();
    // With limit 3 and distances 1, 2, 2, another 2 gets index 3 and is refused, so the earlier of
    // equals stays. A 1.5 gets index 1, pushes out the last 2 and leaves 1, 1.5, 2.
    if (static_cast<size_t>(index) >= mLimit) return false;
    if (mEntries.size() == mLimit) mEntries.pop_back();
    mEntries.insert(mEntries.begin() + index, tEntry{slot, distance, position});
    if (mEntries.size() == mLimit) _ComputeBox();
    return true;
}

// The box holds the whole circle of the largest kept distance: its latitudes are limited to the
// poles, and once the circle reaches a pole (or the reference lies at one) every easting is in.
void tNearestWaypointList::_ComputeBox() {
    // The last entry is the farthest, as the list is ascending. The added constant keeps the angle
    // above zero even when that distance is 0.
    const double j =
        (mEntries.back().mDistance * (1.0 + kDistanceSlack) + kDistanceSlack) * kNmToRadians;
    const double phi = std::clamp(mReference.mLatitude, -kHalfPi, kHalfPi);
    const double north = phi + j;
    const double south = phi - j;
    // A circle of 2 degrees around latitude 89 passes the pole and so meets every meridian.
    mWholeEasting = north >= kHalfPi || south <= -kHalfPi;
    // The extra unit here and in the southern limit makes up for rounding in the conversion to
    // Mercator units.
    mBoxNorth = north >= kHalfPi ? tMercatorPoint::kNorthPoleY
                                 : tMercatorPoint(tPosition(north, 0.0)).mY + 1;
    mBoxSouth = south <= -kHalfPi ? tMercatorPoint::kSouthPoleY
                                  : tMercatorPoint(tPosition(south, 0.0)).mY - 1;
    if (mWholeEasting) return;
    // The sine of the circle's largest longitude offset, which grows with latitude: at 60 degrees,
    // a radius of 1 degree reaches about 2 degrees of longitude.
    const double sine = std::sin(j) / std::cos(phi);
    // Written as a negation so that a NaN also selects every easting; asin has no result above 1.
    if (!(sine < 1.0)) {
        mWholeEasting = true;
        return;
    }
    mHalfWidth = static_cast<int64_t>(std::ceil(std::asin(sine) * tMercatorPoint::kRadius)) + 1;
}

// Redirects the same leg that Offer uses, so each call sets the destination again before
// computing.
double tNearestWaypointList::BearingTo(const tMercatorPoint& position) {
    mLeg.SetDestination(tPosition(position));
    mLeg.UpdatePosition();
    mLeg.ComputeBearing();
    return mLeg.mBearing;
}

void FindNearestWaypoints(uint16_t sequence, const tPosition& position, uint16_t maxCount,
                          tReplyTo replyTo) {
    tNearestWaypointList list(position, maxCount);
    tDataStorageClient store;
    std::vector<tWaypoint> kept;
    // With a count of 0 the store is not searched, but the empty reply is still posted.
    if (maxCount > 0) {
        tStoredQuerySettings& settings = StoredQuerySettings();
        const int32_t language = settings.Language();
        auto offer = [&](uint16_t slot, const tWaypoint& waypoint) {
            // Only waypoints of kind 0 compete for a place; others are passed over without a
            // distance.
            if (waypoint.mKind == 0) list.Offer(slot, waypoint.mPosition);
        };
        if (settings.EasyMode()) {
            tWaypoint home;
            uint16_t slot = 0;
            // In easy mode the home waypoint is the only candidate, and if it is not found the
            // reply is empty.
            if (store.FindHomeWaypoint(language, &home, &slot) == 0) offer(slot, home);
        } else {
            uint16_t count = 0;
            store.GetWaypointCount(&count);
            for (int32_t i = 0; i < count; ++i) {
                // Gives other tasks a chance to run during a long scan, so the store may change
                // between two reads.
                PreemptionPoint();
                uint16_t slot = 0;
                tWaypoint waypoint;
                // The loop index is a position in the waypoint index, which yields the slot to
                // read. An entry that fails either read is skipped and the scan goes on.
                if (store.GetWaypointIndexAt(static_cast<int16_t>(i), &slot) != 0 ||
                    store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) != 0)
                    continue;
                offer(slot, waypoint);
            }
        }
    }

    tNearWaypointList reply;
    const auto& entries = list.Entries();
    if (!entries.empty()) {
        reply.mItems = tRefArray<tNearWaypoint>::Make(static_cast<int32_t>(entries.size()));
        // If the array cannot be allocated, the reply still goes out with a count of 0.
        if (reply.mItems) {
            for (const auto& entry : entries) {
                tWaypoint waypoint;
                // A waypoint deleted meanwhile keeps its slot and distance, without a name.
                if (store.ReadWaypoint(static_cast<int16_t>(entry.mSlot), &waypoint) != 0)
                    waypoint = tWaypoint();
                tNearWaypoint& item = reply.mItems[reply.mCount++];
                item.mIndex = entry.mSlot;
                item.mDistance = entry.mDistance;
                item.mName = waypoint.mName;
                item.mSymbol = waypoint.mSymbol;
                // Uses the position kept when the waypoint was offered, so bearing and distance
                // describe the same point even if the waypoint has since moved.
                item.mBearing = static_cast<float>(list.BearingTo(entry.mPosition));
            }
        }
    }
    tRefPtr<tNearestWaypointsReply> message = MakeRef<tNearestWaypointsReply>();
    if (!message) return;
    message->mNumber = sequence;
    SetResult(message.Get(), reply);
    tRefPtr<tMessage> posted(message);
    tMailbox::Post(&replyTo, &posted, kPostTimeout);
}

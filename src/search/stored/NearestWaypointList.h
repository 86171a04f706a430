// Request 22: the stored waypoints nearest a position, nearest first. tNearestWaypointList is the
// bounded sorted list the work fills: once it is full, a candidate outside the box that holds the
// whole circle of the largest kept distance is skipped without computing its distance.
#pragma once

#include <cstdint>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "base/geo/NavLeg.h"
#include "base/geo/Position.h"
#include "search/server/DataSearchWork.h"

class tNearestWaypointList {
public:
    struct tEntry {
        uint16_t mSlot = 0;
        float mDistance = 0.0f;  // nautical miles
        tMercatorPoint mPosition;
    };

    tNearestWaypointList(const tPosition& reference, int32_t limit);

    // Offers a waypoint; true when it was kept (so far).
    bool Offer(uint16_t slot, const tMercatorPoint& position);
    // Whether a full list's box could hold the point (always true while the list is not full).
    bool InBox(const tMercatorPoint& position) const;
    const std::vector<tEntry>& Entries() const { return mEntries; }
    // The bearing from the reference to a point, radians.
    double BearingTo(const tMercatorPoint& position);
    // How many distances were computed (the box's saving shows in tests).
    int32_t DistancesComputed() const { return mDistances; }

private:
    void _ComputeBox();

    tPosition mReference;
    tMercatorPoint mMercatorReference;
    size_t mLimit;
    tNavLeg mLeg;  // present position = the reference
    std::vector<tEntry> mEntries;
    int32_t mBoxSouth = 0;
    int32_t mBoxNorth = 0;
    bool mWholeEasting = true;
    int64_t mHalfWidth = 0;
    int32_t mDistances = 0;
};

void FindNearestWaypoints(uint16_t sequence, const tPosition& position, uint16_t maxCount,
                          tReplyTo replyTo);

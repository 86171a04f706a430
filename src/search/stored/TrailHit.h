// Request 75: the stored trail under the map cursor and the trail's point nearest to it, by
// distance in map units kept in integers: the differences are shifted down until the squared
// hit radius (in map units) fits in 2^30.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "search/server/DataSearchWork.h"

class tTrailHit {
public:
    // scale: the view's pixels per map unit; radius in pixels.
    tTrailHit(const tMercatorPoint& cursor, double scale, uint16_t radius);

    // False when the scale is not a positive finite number: nothing can be found.
    bool Usable() const { return mUsable; }
    // A single point, and the segment from a point to the next (its line drawn).
    bool TestPoint(const tMercatorPoint& point, int16_t trail);
    bool TestSegment(const tMercatorPoint& from, const tMercatorPoint& to, int16_t trail);

    bool Found() const { return mFound; }
    int16_t Trail() const { return mTrail; }
    const tMercatorPoint& Nearest() const { return mNearest; }
    int32_t Shift() const { return mShift; }
    int64_t Best() const { return mBest; }

private:
    bool _Take(int64_t distance, const tMercatorPoint& nearest, int16_t trail);

    tMercatorPoint mCursor;
    bool mUsable = false;
    int32_t mShift = 0;
    int64_t mBest = 0;
    bool mFound = false;
    int16_t mTrail = 0;
    tMercatorPoint mNearest;
};

void FindTrailAtPoint(uint16_t sequence, const tMailboxAddress& requester, uint16_t viewSlot,
                      const tMercatorPoint& worldPoint, const tMapViewBytes& view, uint16_t radius,
                      tReplyTo replyTo);

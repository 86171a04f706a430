// The running best of the map-cursor hits of requests 2 and 4: candidates are turned into screen
// pixels with the request's map view and compared by squared screen distance with the cursor,
// starting from the squared hit radius. Distances are taken in 64 bits: far points saturate at
// the int16 range, where a sum of squares passes the int32 range.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "events/requests/DataSearchLinks.h"
#include "map/view/MapView.h"

// The map view a request carries as bytes, and back.
tMapView MapViewFromBytes(const tMapViewBytes& bytes);
tMapViewBytes MapViewToBytes(const tMapView& view);

class tScreenHit {
public:
    tScreenHit(const tMapView& view, const tMercatorPoint& cursor, uint16_t radius);

    int64_t DistanceSquared(const tMercatorPoint& point) const;
    // Takes the candidate when its distance is at most the best (the later of equals wins).
    bool Consider(const tMercatorPoint& point, int32_t value);
    // Takes the candidate only when its distance is below the best, or equal to it and tie is set.
    bool ConsiderStrict(const tMercatorPoint& point, int32_t value, bool winsTie);

    bool Found() const { return mFound; }
    int32_t Value() const { return mValue; }
    int64_t Best() const { return mBest; }

private:
    tMapView mView;
    tPoint16 mCursor;
    int64_t mBest;
    bool mFound = false;
    int32_t mValue = 0;
};

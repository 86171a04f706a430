// Universal Transverse Mercator: zones of 6 degrees with the Norway and Svalbard exceptions,
// scale 0.9996, false easting 500000 and 10000000 added to southern northings. UTM and MGRS
// formats run it on the ellipsoid of the coordinate format's datum.
#pragma once

#include <cstdint>

#include "base/geo/Position.h"

struct tUtmPoint {
    int32_t mEasting = 0;   // metres, with the false easting
    int32_t mNorthing = 0;  // metres, with 10000000 in the south
    int32_t mZone = 0;      // 1..60
    bool mNorth = true;
};

inline constexpr int32_t kUtmZones = 60;

// False for latitudes above 84 or below -80 degrees. A longitude beyond +-180 degrees is
// taken round to that range first.
bool UtmForward(int32_t datum, const tPosition& position, tUtmPoint* point);
void UtmInverse(int32_t datum, tPosition* position, const tUtmPoint& point);

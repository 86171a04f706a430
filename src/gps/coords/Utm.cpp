/*
 * Converts between latitude/longitude and whole-metre UTM coordinates. Going forward, the latitude
 * is checked, the longitude wrapped and a zone picked, whose central meridian is given to the
 * projection; scale and false origin are applied last. The inverse removes them first and takes
 * the meridian from the stored zone. Nothing is kept between calls.
 */
#include "gps/coords/Utm.h"

#include <cmath>
#include <numbers>

#include "base/numeric/NumericHelpers.h"
#include "gps/coords/Datum.h"
#include "gps/coords/TransverseMercator.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr double kNorthLimit = 1.4660765716752369;  // 84 degrees
constexpr double kSouthLimit = -80 * kDeg;
constexpr double kScale = 0.9996;
constexpr double kInverseScale = 1.0004001600640255;
constexpr int32_t kFalseEasting = 500000;
constexpr int32_t kFalseNorthing = 10000000;

int32_t _Zone(const tPosition& position) {
    const double lat = position.mLatitude / kDeg;
    const double lon = position.mLongitude / kDeg;
    // Svalbard.
    if (lat > 72 && lat < 84 && lon > 0 && lon < 42) {
        if (lon < 9) return 31;
        if (lon < 21) return 33;
        if (lon < 33) return 35;
        return 37;
    }
    // South-western Norway.
    if (lat > 56 && lat < 64 && lon > 0 && lon < 12) return lon < 3 ? 31 : 32;
    // Longitude 10 gives 32.67, cut to zone 32, whose meridian is 32 * 6 - 183 = 9 degrees.
    const double zone = (lon + 180) / 6 + 1;
    // Longitude +180 lies on the last zone's eastern edge, not in a 61st zone.
    if (zone >= kUtmZones + 1) return kUtmZones;
    return zone < 1 ? 1 : static_cast<int32_t>(zone);
}

double _CentralMeridian(int32_t zone) { return (zone * 6 - 183) * kDeg; }

}  // namespace

bool UtmForward(int32_t datum, const tPosition& unwrapped, tUtmPoint* point) {
    // Written as a negated range so that a NaN latitude, which fails both comparisons, is refused
    // too; point is then left untouched.
    if (!(unwrapped.mLatitude <= kNorthLimit && unwrapped.mLatitude >= kSouthLimit)) return false;
    if (!std::isfinite(unwrapped.mLongitude)) return false;
    // The zone and the projection both need the longitude within a turn of 0: a longitude of
    // many turns would get an edge zone and grid values far outside it.
    tPosition position = unwrapped;
    position.mLongitude = std::remainder(position.mLongitude, 2 * std::numbers::pi);
    const int32_t zone = _Zone(position);
    double x = 0;
    double y = 0;
    TransverseMercatorForward(DatumEllipsoid(datum), 0, _CentralMeridian(zone), position, &x, &y);
    point->mZone = zone;
    point->mEasting = RoundDoubleToInt(x * kScale) + kFalseEasting;
    point->mNorthing = RoundDoubleToInt(y * kScale);
    // The hemisphere is read from the rounded northing before the offset is added: -1 becomes
    // 9999999 in the south, while a value that rounds to 0 counts as north.
    point->mNorth = point->mNorthing >= 0;
    if (!point->mNorth) point->mNorthing += kFalseNorthing;
    return true;
}

void UtmInverse(int32_t datum, tPosition* position, const tUtmPoint& point) {
    const double northing = point.mNorth ? point.mNorthing : point.mNorthing - 10000000.0;
    const double x = (point.mEasting - static_cast<double>(kFalseEasting)) * kInverseScale;
    const double y = northing * kInverseScale;
    // The zone number alone fixes the meridian, so the Norway and Svalbard exceptions need no
    // handling here.
    TransverseMercatorInverse(DatumEllipsoid(datum), 0, _CentralMeridian(point.mZone), x, y,
                              position);
}

/*
 * Projects positions to integer Mercator metres and measures how far a point lies from a segment.
 * Both distance functions first move the points into a frame carried on from the segment's start,
 * where the date line causes no jump, and let _NearestPoint work there in doubles. Results that
 * leave as points are rounded and wrapped back into one turn. The stream functions at the end
 * store the records field by field.
 */
#include "base/geo/MercatorPoint.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/containers/MemoCache.h"
#include "base/geo/Position.h"
#include "base/numeric/NumericHelpers.h"
#include "base/streams/Stream.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A point in the plane of the segment's start, with the easting carried across the date line so
// that differences are the short way round.
struct tLocal {
    double y;
    double x;
};

// The easting may run past the normal range, which is why it is kept as a double. From an origin
// at 19970000, a point at -19970000 differs by -39940000, wrapped to 650, and so lies at 19970650.
// The 64-bit difference can't overflow.
tLocal _Local(const tMercatorPoint& origin, const tMercatorPoint& p) {
    return {static_cast<double>(p.mY),
            static_cast<double>(origin.mX) +
                static_cast<double>(tMercatorPoint::WrapDeltaX(int64_t{p.mX} - origin.mX))};
}

bool _Between(double value, double a, double b) {
    return a <= b ? (a <= value && value <= b) : (b <= value && value <= a);
}

// The nearest point of the segment, in the start's local frame (y, x).
tLocal _NearestPoint(const tMercatorPoint& start, const tMercatorPoint& end,
                     const tMercatorPoint& point) {
    const tLocal s = _Local(start, start);
    const tLocal e = _Local(start, end);
    const tLocal p = _Local(start, point);

    tLocal foot;
    if (s.x == e.x) {
        foot = {p.y, s.x};
    } else {
        // Foot of the perpendicular on the endless line through both ends, rounded to whole
        // metres. For a segment from (0, 0) to (10, 10) and a point at x = 10, y = 0, the slope is
        // 1, fy = 10 / 2 = 5 and fx = 10 - 5 = 5. The vertical case above avoids a division by
        // zero.
        const double slope = (s.y - e.y) / (s.x - e.x);
        const double px = p.x - s.x;
        const double fy =
            std::round((px * slope + p.y * slope * slope + s.y) / (slope * slope + 1));
        const double fx = std::round(p.x - (fy - p.y) * slope);
        foot = {fy, fx};
    }

    // The longer extent decides whether the foot lies on the segment, as rounding by a metre
    // matters least there.
    const double dy = std::fabs(e.y - s.y);
    const double dx = std::fabs(e.x - s.x);
    // A diagonal segment (equal extents) is tested along x like a wide one; only a segment of no
    // extent at all falls straight to its endpoint.
    if (dy > dx) {
        if (_Between(foot.y, s.y, e.y)) return foot;
    } else if (dx > 0) {
        if (_Between(foot.x, s.x, e.x)) return foot;
    }
    // The foot is beyond an end, so the end nearer to it wins; a tie, or a segment without extent,
    // gives the start.
    if (s.y == e.y) {
        return std::fabs(e.x - foot.x) < std::fabs(s.x - foot.x) ? e : s;
    }
    return std::fabs(e.y - foot.y) < std::fabs(s.y - foot.y) ? e : s;
}

tMercatorPoint _ToPoint(const tLocal& local) {
    tMercatorPoint result(RoundDoubleToInt(local.y), RoundDoubleToInt(local.x));
    result.WrapX();
    return result;
}

}  // namespace

tMercatorPoint::tMercatorPoint(const tPosition& position) {
    mX = RoundDoubleToInt(kRadius * position.mLongitude);
    // The logarithm runs off to infinity towards the poles, so latitudes at or past them get fixed
    // northings.
    if (position.mLatitude >= kPi / 2) {
        mY = kNorthPoleY;
    } else if (position.mLatitude <= -kPi / 2) {
        mY = kSouthPoleY;
    } else {
        mY = RoundDoubleToInt(kRadius * std::log(MathTan(kPi / 4 + position.mLatitude / 2)));
    }
}

// Makes a single correction, so x must be within one turn of the range. 19970400 becomes
// -19970250, while 19970325 and -19970325 both stay.
int32_t tMercatorPoint::WrapX() {
    if (mX >= kMaxX + 1) {
        mX -= kTurn;
    } else if (mX < -kMaxX) {
        mX += kTurn;
    }
    return mX;
}

int32_t SegmentDistanceSquared(const tMercatorPoint& start, const tMercatorPoint& end,
                               const tMercatorPoint& point, int shift, tMercatorPoint* nearest) {
    const tLocal n = _NearestPoint(start, end, point);
    const tLocal p = _Local(start, point);
    *nearest = _ToPoint(n);
    const double ax = std::ldexp(std::fabs(n.x - p.x), -shift);
    const double ay = std::ldexp(std::fabs(n.y - p.y), -shift);
    // Checked before the casts and squares: two differences of 32767 give 2147352578, which still
    // fits an int32 and stays below kFarSquared.
    if (std::floor(ax) > 0x7FFF || std::floor(ay) > 0x7FFF) return kFarSquared;
    const int32_t ix = static_cast<int32_t>(ax);
    const int32_t iy = static_cast<int32_t>(ay);
    return ix * ix + iy * iy;
}

void SegmentDistance(const tMercatorPoint& start, const tMercatorPoint& end,
                     const tMercatorPoint& point, int32_t* distance, bool* atStart) {
    const tLocal n = _NearestPoint(start, end, point);
    const tLocal p = _Local(start, point);
    const double dx = n.x - p.x;
    const double dy = n.y - p.y;
    *distance = RoundDoubleToInt(MathSqrt(dx * dx + dy * dy));
    *atStart = n.y == start.mY && n.x == start.mX;
}

void SerializeMercatorPoint(tStream& stream, const tMercatorPoint& point) {
    stream.WriteInt32(point.mY).WriteInt32(point.mX);
}

// Must read in the order SerializeMercatorPoint writes; the rectangle form relies on this pair as
// well.
void DeserializeMercatorPoint(tStream& stream, tMercatorPoint* point) {
    stream.ReadInt32(&point->mY).ReadInt32(&point->mX);
}

void SerializeMercatorRect(tStream& stream, const tMercatorRect& rect) {
    SerializeMercatorPoint(stream, rect.mFirst);
    SerializeMercatorPoint(stream, rect.mSecond);
}

void DeserializeMercatorRect(tStream& stream, tMercatorRect* rect) {
    DeserializeMercatorPoint(stream, &rect->mFirst);
    DeserializeMercatorPoint(stream, &rect->mSecond);
}

void SerializePoint16(tStream& stream, const tPoint16& point) {
    stream.WriteInt16(point.mX).WriteInt16(point.mY);
}

void DeserializePoint16(tStream& stream, tPoint16* point) {
    stream.ReadInt16(&point->mX).ReadInt16(&point->mY);
}

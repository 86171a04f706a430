#include "search/streets/LineCrossing.h"

#include <cstdint>

namespace {

__extension__ typedef __int128 tWide;

bool _InRange(const tStreetPoint& p) {
    return p.mY >= INT32_MIN && p.mY <= INT32_MAX && p.mX >= INT32_MIN && p.mX <= INT32_MAX;
}

// The cross product of a and b (easting, northing), exact: every difference fits 33 bits.
tWide _Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return tWide{ax} * by - tWide{ay} * bx;
}

int32_t _Sign(tWide v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Orientation of c against the line a-b.
int32_t _Orientation(const tStreetPoint& a, const tStreetPoint& b, const tStreetPoint& c) {
    return _Sign(_Cross(b.mX - a.mX, b.mY - a.mY, c.mX - a.mX, c.mY - a.mY));
}

// a / b rounded to the nearest integer, halves away from zero; b is not 0.
int64_t _RoundedQuotient(tWide a, tWide b) {
    if (b < 0) {
        a = -a;
        b = -b;
    }
    const bool negative = a < 0;
    const tWide magnitude = negative ? -a : a;
    tWide q = magnitude / b;
    if ((magnitude % b) * 2 >= b) ++q;
    return static_cast<int64_t>(negative ? -q : q);
}

}  // namespace

bool SegmentsCross(const tStreetPoint& p, const tStreetPoint& q, const tStreetPoint& r,
                   const tStreetPoint& s, tStreetPoint* crossing) {
    if (!_InRange(p) || !_InRange(q) || !_InRange(r) || !_InRange(s)) return false;
    const int64_t dx1 = q.mX - p.mX, dy1 = q.mY - p.mY;
    const int64_t dx2 = s.mX - r.mX, dy2 = s.mY - r.mY;
    const tWide denominator = _Cross(dx1, dy1, dx2, dy2);
    if (denominator == 0) return false;
    const int32_t o1 = _Orientation(p, q, r);
    const int32_t o2 = _Orientation(p, q, s);
    const int32_t o3 = _Orientation(r, s, p);
    const int32_t o4 = _Orientation(r, s, q);
    if (o1 * o2 > 0 || o3 * o4 > 0) return false;
    // p + t (q - p) with t = cross(r - p, s - r) / cross(q - p, s - r); the products stay
    // below 2^100.
    const tWide numerator = _Cross(r.mX - p.mX, r.mY - p.mY, dx2, dy2);
    crossing->mY = p.mY + _RoundedQuotient(numerator * dy1, denominator);
    crossing->mX = p.mX + _RoundedQuotient(numerator * dx1, denominator);
    return true;
}

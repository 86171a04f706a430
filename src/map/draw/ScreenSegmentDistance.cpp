#include "map/draw/ScreenSegmentDistance.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

int32_t _Square(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::min<int64_t>(a * a + b * b, std::numeric_limits<int32_t>::max()));
}

bool _Between(int64_t v, int64_t a, int64_t b) { return (a <= v && v <= b) || (b <= v && v <= a); }

}  // namespace

int32_t SegmentDistance(int32_t dx, int32_t dy, const tPoint32& a, const tPoint32& b,
                        const tPoint32& p, int32_t width, int32_t* quadrant) {
    const int64_t h = width >> 1;
    *quadrant = 0;
    const int64_t adx = std::llabs(dx);
    const int64_t ady = std::llabs(dy);
    if (dx == 0 && dy == 0) {
        // A point: nothing to divide by.
        const int64_t ex = std::max<int64_t>(0, std::llabs(int64_t{p.mX} - a.mX) - h);
        const int64_t ey = std::max<int64_t>(0, std::llabs(int64_t{p.mY} - a.mY) - h);
        *quadrant = (p.mY > a.mY ? 2 : 0) + (ex > 0 ? 1 : 0);
        return _Square(ex, ey);
    }
    if (adx > ady) {
        if (_Between(p.mX, a.mX, b.mX)) {
            const int64_t e = int64_t{p.mY} - a.mY - int64_t{dy} * (int64_t{p.mX} - a.mX) / dx;
            const int64_t dist = std::max<int64_t>(0, std::llabs(e) - h);
            if (e > 0) *quadrant = 2;
            const int64_t left = std::min(a.mX, b.mX);
            const int64_t right = std::max(a.mX, b.mX);
            if (p.mX - left < right - p.mX) *quadrant += 1;
            return _Square(dist, 0);
        }
        const tPoint32& end =
            std::llabs(int64_t{p.mX} - b.mX) < std::llabs(int64_t{p.mX} - a.mX) ? b : a;
        const int64_t ex = std::max<int64_t>(0, std::llabs(int64_t{p.mX} - end.mX) - h);
        const int64_t ey = std::max<int64_t>(0, std::llabs(int64_t{p.mY} - end.mY) - h);
        *quadrant = (p.mY > end.mY ? 2 : 0) + (ex > 0 ? 1 : 0);
        return _Square(ex, ey);
    }
    if (_Between(p.mY, a.mY, b.mY)) {
        const int64_t e = int64_t{p.mX} - a.mX - int64_t{dx} * (int64_t{p.mY} - a.mY) / dy;
        const int64_t dist = std::max<int64_t>(0, std::llabs(e) - h);
        if (e > 0) *quadrant = 1;
        const int64_t top = std::min(a.mY, b.mY);
        const int64_t bottom = std::max(a.mY, b.mY);
        if (p.mY - top < bottom - p.mY) *quadrant += 2;
        return _Square(dist, 0);
    }
    const tPoint32& end =
        std::llabs(int64_t{p.mY} - b.mY) < std::llabs(int64_t{p.mY} - a.mY) ? b : a;
    const int64_t ex = std::max<int64_t>(0, std::llabs(int64_t{p.mX} - end.mX) + h);
    const int64_t ey = std::max<int64_t>(0, std::llabs(int64_t{p.mY} - end.mY) + h);
    *quadrant = (p.mY > end.mY ? 2 : 0) + (p.mX > end.mX ? 1 : 0);
    return _Square(ex, ey);
}

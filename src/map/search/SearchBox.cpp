/*
 * Tests boxes against a search box by how far east of its west edge they start. Make brings the
 * bounds into range first, so both tests can rely on that one distance, and a box across the date
 * line needs no case of its own.
 */
#include "map/search/SearchBox.h"

#include <algorithm>

#include "base/geo/MercatorPoint.h"
#include "base/numeric/NumericHelpers.h"

namespace {

constexpr int64_t kTurn = tMercatorPoint::kTurn;

// x - from taken eastward round the world: 0 .. kTurn - 1.
int64_t _EastOf(int64_t x, int64_t from) {
    // The remainder takes the sign of the dividend, so a point to the west gives a negative value.
    const int64_t d = (x - from) % kTurn;
    return d < 0 ? d + kTurn : d;
}

}  // namespace

tSearchBox tSearchBox::Make(int64_t minY, int64_t minX, int64_t maxY, int64_t spanX) {
    tSearchBox box;
    box.mEmpty = false;
    box.mMinY = SaturateToInt32(minY);
    box.mMaxY = SaturateToInt32(std::max(minY, maxY));
    box.mMinX = tMercatorPoint::WrapEasting(minX);
    box.mSpanX = std::clamp<int64_t>(spanX, 0, kTurn);
    return box;
}

tSearchBox tSearchBox::AtPoint(const tMercatorPoint& point) {
    return Make(point.mY, point.mX, point.mY, 0);
}

bool tSearchBox::Meets(int64_t minY, int64_t minX, int64_t maxY, int64_t maxX) const {
    if (mEmpty || maxY < mMinY || minY > mMaxY || maxX < minX) return false;
    if (mSpanX >= kTurn || maxX - minX >= kTurn) return true;
    // A box starting 20 west of the edge has start kTurn - 20, so it meets this one once it is 20
    // wide.
    const int64_t start = _EastOf(minX, mMinX);
    // The box starts inside this one, or runs round to its west edge.
    return start <= mSpanX || start + (maxX - minX) >= kTurn;
}

bool tSearchBox::StrictlyContains(int64_t minY, int64_t minX, int64_t maxY, int64_t maxX) const {
    if (mEmpty || !(minY > mMinY && maxY < mMaxY) || maxX < minX) return false;
    if (mSpanX >= kTurn) return maxX - minX < kTurn;
    const int64_t start = _EastOf(minX, mMinX);
    return start > 0 && start + (maxX - minX) < mSpanX;
}

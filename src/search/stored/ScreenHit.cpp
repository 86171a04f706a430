/*
 * Projects map points to screen pixels and keeps the one nearest the cursor, and copies a map view
 * to and from the byte block of a request. The cursor is projected once, at construction, and each
 * accepted candidate lowers the limit for those that follow.
 */
#include "search/stored/ScreenHit.h"

#include <cstring>
#include <type_traits>

// Copying with memcpy is defined only for a trivially copyable type, and the size check keeps both
// copies inside the byte block.
static_assert(std::is_trivially_copyable_v<tMapView>);
static_assert(sizeof(tMapView) <= tMapViewBytes::kSize);

tMapView MapViewFromBytes(const tMapViewBytes& bytes) {
    tMapView view;
    std::memcpy(static_cast<void*>(&view), bytes.mBytes, sizeof(tMapView));
    return view;
}

tMapViewBytes MapViewToBytes(const tMapView& view) {
    tMapViewBytes bytes;
    std::memcpy(bytes.mBytes, static_cast<const void*>(&view), sizeof(tMapView));
    return bytes;
}

tScreenHit::tScreenHit(const tMapView& view, const tMercatorPoint& cursor, uint16_t radius)
    : mView(view), mCursor(view.WorldToScreen(cursor)), mBest(int64_t{radius} * radius) {}

int64_t tScreenHit::DistanceSquared(const tMercatorPoint& point) const {
    const tPoint16 screen = mView.WorldToScreen(point);
    const int64_t dx = int64_t{screen.mX} - mCursor.mX;
    const int64_t dy = int64_t{screen.mY} - mCursor.mY;
    return dx * dx + dy * dy;
}

bool tScreenHit::Consider(const tMercatorPoint& point, int32_t value) {
    return ConsiderStrict(point, value, true);
}

bool tScreenHit::ConsiderStrict(const tMercatorPoint& point, int32_t value, bool winsTie) {
    const int64_t d = DistanceSquared(point);
    // With radius 10 the limit starts at 100, so a first point at dx 6, dy 8 is taken only when
    // winsTie is set.
    if (d > mBest || (d == mBest && !winsTie)) return false;
    mBest = d;
    mFound = true;
    mValue = value;
    return true;
}

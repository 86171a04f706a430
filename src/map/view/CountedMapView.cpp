/*
 * Forwards both conversions to the held view and repacks its tPoint16 pixels as tScreenPoint; a
 * false answer returns before the caller's points are written, so they hold a new pixel position
 * only after true.
 */
#include "map/view/CountedMapView.h"

namespace {

tScreenPoint _ScreenPoint(const tPoint16& point) { return tScreenPoint{point.mX, point.mY}; }

}  // namespace

bool tCountedMapView::SegmentToScreen(const tMercatorPoint& a, const tMercatorPoint& b,
                                      tScreenPoint* screenA, tScreenPoint* screenB) const {
    tPoint16 pa, pb;
    if (!mView.SegmentToScreen(a, b, &pa, &pb)) return false;
    *screenA = _ScreenPoint(pa);
    *screenB = _ScreenPoint(pb);
    return true;
}

bool tCountedMapView::WorldToScreenIfVisible(const tMercatorPoint& point,
                                             tScreenPoint* screen) const {
    tPoint16 p;
    if (!mView.WorldToScreenIfVisible(point, &p)) return false;
    *screen = _ScreenPoint(p);
    return true;
}

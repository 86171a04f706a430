#include "map/view/ClipSegment.h"

namespace {

// Both ends at or beyond the same edge of 0..max along one axis.
bool _Outside(int32_t a, int32_t b, int32_t max) {
    return (a <= 0 && b <= 0) || (a >= max && b >= max);
}

// Where the segment from moving to fixed meets the line at `at` of the cut axis, along the
// other axis; the ends lie on both sides of the line.
int32_t _Cut(int32_t movingCut, int32_t movingOther, int32_t fixedCut, int32_t fixedOther,
             int32_t at) {
    const double other =
        static_cast<double>(fixedOther) - (static_cast<double>(fixedOther) - movingOther) *
                                              (static_cast<double>(fixedCut) - at) /
                                              (static_cast<double>(fixedCut) - movingCut);
    return static_cast<int32_t>(other);  // lies between the two ends: no overflow
}

// Moves p onto x = at; false when what is left lies outside along y.
bool _CutX(tPoint32* p, const tPoint32& q, int32_t at, const tPoint32& max) {
    p->mY = _Cut(p->mX, p->mY, q.mX, q.mY, at);
    p->mX = at;
    return !_Outside(p->mY, q.mY, max.mY);
}

bool _CutY(tPoint32* p, const tPoint32& q, int32_t at, const tPoint32& max) {
    p->mX = _Cut(p->mY, p->mX, q.mY, q.mX, at);
    p->mY = at;
    return !_Outside(p->mX, q.mX, max.mX);
}

}  // namespace

bool ClipSegment(tPoint32* a, tPoint32* b, const tPoint32& max) {
    if (_Outside(a->mX, b->mX, max.mX) || _Outside(a->mY, b->mY, max.mY)) return false;
    // The fixed order: left, right, top, bottom; A before B at each edge.
    if (a->mX < 0 && !_CutX(a, *b, 0, max)) return false;
    if (b->mX < 0 && !_CutX(b, *a, 0, max)) return false;
    if (a->mX > max.mX && !_CutX(a, *b, max.mX, max)) return false;
    if (b->mX > max.mX && !_CutX(b, *a, max.mX, max)) return false;
    if (a->mY < 0 && !_CutY(a, *b, 0, max)) return false;
    if (b->mY < 0 && !_CutY(b, *a, 0, max)) return false;
    if (a->mY > max.mY && !_CutY(a, *b, max.mY, max)) return false;
    if (b->mY > max.mY && !_CutY(b, *a, max.mY, max)) return false;
    return true;
}

/*
 * Turns world points into pixels by one chain: take the origin off, rotate about the rotation
 * centre, clip segments to the extent, then scale and flip the northing; ScreenToWorld walks it
 * backwards. The constructor derives the extent, scales, sine and cosine, centre offset and two
 * bounding boxes that the other methods read. The box and visibility tests compare unrotated
 * offsets, while clipping and scaling expect rotated ones, so mixing the two goes wrong as soon as
 * the rotation is not 0.
 */
#include "map/view/MapView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/containers/MemoCache.h"
#include "base/geo/Position.h"
#include "base/numeric/NumericHelpers.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int64_t kTurn = tMercatorPoint::kTurn;

// Integer conversions saturate: a far point must stay far, never wrap back into the view.
int16_t _Clamp16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Truncates towards zero; beyond the int32 range it saturates (NaN gives 0).
int32_t _Truncate(double value) {
    // NaN would fail both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

int32_t _WrapDelta(int64_t delta) { return SaturateToInt32(tMercatorPoint::WrapDeltaX(delta)); }

// The overlap of [min, max] with [low, high], bounds inclusive.
bool _Overlaps(int64_t min, int64_t max, int32_t low, int32_t high) {
    return max >= low && min <= high;
}

// Clips two rotated offsets, as (easting, northing) pairs, to the view's extent.
bool _ClipToExtent(const tMapView& view, tMercatorPoint* a, tMercatorPoint* b) {
    // tPoint32 takes the easting first and tMercatorPoint the northing, hence the swapped order on
    // the way back. A rejected segment leaves a and b as they were.
    tPoint32 pa{a->mX, a->mY};
    tPoint32 pb{b->mX, b->mY};
    if (!ClipSegment(&pa, &pb, tPoint32{view.mExtent.mX, view.mExtent.mY})) return false;
    *a = tMercatorPoint(pa.mY, pa.mX);
    *b = tMercatorPoint(pb.mY, pb.mX);
    return true;
}

}  // namespace

tMapView::tMapView(const tMercatorPoint& origin, const tMercatorPoint& farCorner,
                   tPoint16 screenSize, int16_t rotation, const tMercatorPoint& rotationCentre,
                   float pixelFactor, bool perspective, tPoint16 perspectiveSize)
    : mOrigin(origin),
      mFarCorner(farCorner),
      mScreenSize(screenSize),
      mRotation(rotation),
      mPerspective(perspective),
      mPerspectiveSize(perspectiveSize) {
    // The extent comes first because the scales, the view's middle and both boxes are computed
    // from it. Only the easting wraps, so a view across the date line still gets a positive span.
    mExtent.mY = SaturateToInt32(int64_t{farCorner.mY} - origin.mY);
    mExtent.mX = _WrapDelta(int64_t{farCorner.mX} - origin.mX);

    const int32_t width = screenSize.mX;
    const int32_t height = screenSize.mY;
    // Both corners lie on pixel positions, so the span covers width - 1 steps: 2540 units on 255
    // pixels give a scale of 0.1 and 10 units per pixel.
    mScaleX = static_cast<float>(width - 1) / static_cast<float>(mExtent.mX);
    mScaleY = static_cast<float>(height - 1) / static_cast<float>(mExtent.mY);
    mUnitsPerPixel = width > 1 ? mExtent.mX / (width - 1) : mExtent.mX;

    mRotationCos = static_cast<float>(MathCos(rotation * kRadiansPerDegree));
    mRotationSin = static_cast<float>(MathSin(rotation * kRadiansPerDegree));

    mRotationCentre = rotationCentre;
    // The centre is kept as an offset, the form Rotate and Unrotate subtract. This must precede
    // the RotateBox calls below, which also need the sine and cosine.
    ToViewOffset(&mRotationCentre);

    tMercatorPoint centre(SaturateToInt32(int64_t{origin.mY} + (mExtent.mY >> 1)),
                          _WrapDelta(int64_t{origin.mX} + (mExtent.mX >> 1)));
    const tPosition centrePosition(centre);
    // Mercator stretches lengths by 1 / cos(latitude), so the cosine at the view's middle brings
    // them back to ground metres: at 60 degrees, 20000 units over 200 pixels at factor 1 give 50.
    mGroundPerPixel =
        static_cast<float>(MathCos(centrePosition.mLatitude) * mExtent.mX / width / pixelFactor);

    const int32_t halfY = mExtent.mY >> 1;
    const int32_t halfX = mExtent.mX >> 1;
    mBounds = {0, 0, mExtent.mY, mExtent.mX};
    // Unrotating the screen's box gives the offsets that can land on it. An extent of 1000 by 1000
    // turned 45 degrees about (500, 500) gives -207..1207 both ways, so a test against it can pass
    // points off the screen.
    RotateBox(&mBounds, true);
    mWideBounds = {-halfY, -halfX, SaturateToInt32(int64_t{mExtent.mY} + halfY),
                   SaturateToInt32(int64_t{mExtent.mX} + halfX)};
    RotateBox(&mWideBounds, true);
}

// ---- Offsets and rotation ---------------------------------------------------------------

void tMapView::FromViewOffset(tMercatorPoint* offset) const {
    offset->mY = SaturateToInt32(int64_t{offset->mY} + mOrigin.mY);
    offset->mX = _WrapDelta(int64_t{offset->mX} + mOrigin.mX);
}

void tMapView::SubtractOrigin(tMercatorPoint* point) const {
    point->mY = SaturateToInt32(int64_t{point->mY} - mOrigin.mY);
    point->mX = SaturateToInt32(int64_t{point->mX} - mOrigin.mX);
}

void tMapView::Rotate(tMercatorPoint* offset) const {
    if (mRotation == 0) return;
    // Both differences are taken before either coordinate is overwritten. At rotation 90 an offset
    // 100 east of the centre ends up 100 north of it, so east is up.
    const double dy = static_cast<double>(offset->mY) - mRotationCentre.mY;
    const double dx = static_cast<double>(offset->mX) - mRotationCentre.mX;
    offset->mY = _Truncate(mRotationCentre.mY + std::trunc(dy * mRotationCos + dx * mRotationSin));
    offset->mX = _Truncate(mRotationCentre.mX + std::trunc(dx * mRotationCos - dy * mRotationSin));
}

void tMapView::Unrotate(tMercatorPoint* offset) const {
    if (mRotation == 0) return;
    // The same turn with the sine's signs swapped. Both directions truncate, so a round trip can
    // miss the starting offset slightly.
    const double dy = static_cast<double>(offset->mY) - mRotationCentre.mY;
    const double dx = static_cast<double>(offset->mX) - mRotationCentre.mX;
    offset->mY = _Truncate(mRotationCentre.mY + std::trunc(dy * mRotationCos - dx * mRotationSin));
    offset->mX = _Truncate(mRotationCentre.mX + std::trunc(dx * mRotationCos + dy * mRotationSin));
}

void tMapView::RotateBox(tMapBox* box, bool inverse) const {
    if (mRotation == 0) return;
    // Two opposite corners would not do: at 45 degrees those of a square can land on the same
    // northing and leave a box without height.
    tMercatorPoint corners[4] = {{box->mMinY, box->mMinX},
                                 {box->mMinY, box->mMaxX},
                                 {box->mMaxY, box->mMaxX},
                                 {box->mMaxY, box->mMinX}};
    for (tMercatorPoint& corner : corners) inverse ? Unrotate(&corner) : Rotate(&corner);
    *box = {corners[0].mY, corners[0].mX, corners[0].mY, corners[0].mX};
    for (const tMercatorPoint& corner : corners) {
        box->mMinY = std::min(box->mMinY, corner.mY);
        box->mMinX = std::min(box->mMinX, corner.mX);
        box->mMaxY = std::max(box->mMaxY, corner.mY);
        box->mMaxX = std::max(box->mMaxX, corner.mX);
    }
}

// ---- Points -----------------------------------------------------------------------------

tPoint16 tMapView::OffsetToScreen(const tMercatorPoint& rotatedOffset) const {
    const float x = static_cast<float>(rotatedOffset.mX) * mScaleX;
    // Northings grow upwards and rows downwards: with an extent of 1000 and 101 rows, offset 1000
    // gives row 0 and offset 0 gives row 100. The 64-bit difference keeps a saturated offset from
    // overflowing.
    const float y = static_cast<float>(int64_t{mExtent.mY} - rotatedOffset.mY) * mScaleY;
    return tPoint16{_Clamp16(RoundFloatToInt(x)), _Clamp16(RoundFloatToInt(y))};
}

tPoint16 tMapView::WorldToScreen(const tMercatorPoint& point) const {
    tMercatorPoint offset = point;
    ToViewOffset(&offset);
    Rotate(&offset);
    return OffsetToScreen(offset);
}

bool tMapView::WorldToScreenIfVisible(const tMercatorPoint& point, tPoint16* screen) const {
    tMercatorPoint offset = point;
    ToViewOffset(&offset);
    // Tested before Rotate because mWideBounds holds unrotated offsets. A point that passes may
    // still lie off the screen, so its pixel can be negative or past the last column or row.
    if (offset.mY < mWideBounds.mMinY || offset.mY > mWideBounds.mMaxY ||
        offset.mX < mWideBounds.mMinX || offset.mX > mWideBounds.mMaxX)
        return false;
    Rotate(&offset);
    *screen = OffsetToScreen(offset);
    return true;
}

tMercatorPoint tMapView::ScreenToWorld(int16_t x, int16_t y) const {
    tMercatorPoint offset;
    offset.mX = RoundFloatToInt(static_cast<float>(x) / mScaleX);
    offset.mY =
        SaturateToInt32(int64_t{mExtent.mY} - RoundFloatToInt(static_cast<float>(y) / mScaleY));
    // The steps of WorldToScreen in reverse: the rotation centre is relative to the origin, so the
    // rotation is undone before the origin is added.
    Unrotate(&offset);
    FromViewOffset(&offset);
    return offset;
}

// The vector is scaled from the unrounded difference, so it can differ from the difference of
// rounded ends: eastings 4 and 8 at scale 0.1 give dx 0, though the ends round to 0 and 1. Nothing
// is clipped here.
void tMapView::SegmentVector(const tMercatorPoint& a, const tMercatorPoint& b, int32_t* dx,
                             int32_t* dy, int32_t* startX, int32_t* startY) const {
    tMercatorPoint oa = a;
    tMercatorPoint ob = b;
    ToViewOffset(&oa);
    ToViewOffset(&ob);
    Rotate(&oa);
    Rotate(&ob);
    *dx = RoundFloatToInt(static_cast<float>(int64_t{ob.mX} - oa.mX) * mScaleX);
    *dy = RoundFloatToInt(static_cast<float>(int64_t{oa.mY} - ob.mY) * mScaleY);
    *startX = RoundFloatToInt(static_cast<float>(oa.mX) * mScaleX);
    *startY = RoundFloatToInt(static_cast<float>(int64_t{mExtent.mY} - oa.mY) * mScaleY);
}

// ---- Boxes ------------------------------------------------------------------------------

bool tMapView::SegmentInBounds(const tMapBox& box) const {
    const int64_t minY = int64_t{box.mMinY} - mOrigin.mY;
    const int64_t maxY = int64_t{box.mMaxY} - mOrigin.mY;
    const int64_t minX = _WrapDelta(int64_t{box.mMinX} - mOrigin.mX);
    const int64_t maxX = _WrapDelta(int64_t{box.mMaxX} - mOrigin.mX);
    // Overlap with the bounding box of the turned screen is a coarse test; a segment that passes
    // can still be clipped away entirely.
    return _Overlaps(minY, maxY, mBounds.mMinY, mBounds.mMaxY) &&
           _Overlaps(minX, maxX, mBounds.mMinX, mBounds.mMaxX);
}

bool tMapView::BoxInBounds(const tMapBox& box) const {
    const int64_t minY = int64_t{box.mMinY} - mOrigin.mY;
    const int64_t maxY = int64_t{box.mMaxY} - mOrigin.mY;
    int64_t minX = int64_t{box.mMinX} - mOrigin.mX;
    int64_t maxX = int64_t{box.mMaxX} - mOrigin.mX;
    if (!_Overlaps(minY, maxY, mBounds.mMinY, mBounds.mMaxY)) return false;
    if (_Overlaps(minX, maxX, mBounds.mMinX, mBounds.mMaxX)) return true;
    // A box starting west of the origin is retried one world width east, any other one west. In a
    // toy world 40 wide, with the origin at 18 and an extent of 4, a box at -19..-17 has offsets
    // -37..-35 and matches as 3..5.
    const int64_t shift = minX <= 0 ? kTurn : -kTurn;
    return _Overlaps(minX + shift, maxX + shift, mBounds.mMinX, mBounds.mMaxX);
}

bool tMapView::BoxContainsCentre(const tMapBox& box) const {
    const int64_t minY = int64_t{box.mMinY} - mOrigin.mY;
    const int64_t maxY = int64_t{box.mMaxY} - mOrigin.mY;
    const int64_t minX = int64_t{box.mMinX} - mOrigin.mX;
    const int64_t maxX = int64_t{box.mMaxX} - mOrigin.mX;
    // The centre tested is the rotation centre, which need not be the middle of the screen. It is
    // already an offset, so the box edges get the origin taken off as well.
    const int64_t y = mRotationCentre.mY;
    const int64_t x = mRotationCentre.mX;
    if (y < minY || y > maxY) return false;
    if (x >= minX && x <= maxX) return true;
    const int64_t shift = minX <= 0 ? kTurn : -kTurn;
    return x >= minX + shift && x <= maxX + shift;
}

// ---- Segments ---------------------------------------------------------------------------

bool tMapView::ClipViewSegment(const tMercatorPoint& a, const tMercatorPoint& b, tPoint16* screenA,
                               tPoint16* screenB) const {
    // The clip starts with the quick reject of both ends beyond one edge.
    tMercatorPoint ca = a;
    tMercatorPoint cb = b;
    // Clipping comes before scaling because pixels saturate at int16: an end at pixel (100000,
    // 50000) would become (32767, 32767) and change the line's slope.
    if (!_ClipToExtent(*this, &ca, &cb)) return false;
    *screenA = OffsetToScreen(ca);
    *screenB = OffsetToScreen(cb);
    return true;
}

bool tMapView::SegmentToScreen(const tMercatorPoint& a, const tMercatorPoint& b, tPoint16* screenA,
                               tPoint16* screenB) const {
    tMercatorPoint oa = a;
    tMercatorPoint ob = b;
    ToViewOffset(&oa);
    ToViewOffset(&ob);
    if (std::llabs(int64_t{oa.mX} - ob.mX) > tMercatorPoint::kMaxX) {
        // The ends were wrapped to opposite sides: the end farther from the middle of the view
        // goes one world width towards the other, so the short piece is drawn.
        const int64_t middle = mExtent.mX / 2;
        // With kTurn 40, kMaxX 20 and an extent of 4, eastings 2 and -19 lie 21 apart. The middle
        // is 2, so -19 is the farther end and moves to 21, leaving a piece 19 long. On a tie ob
        // moves.
        tMercatorPoint* farther =
            std::llabs(oa.mX - middle) > std::llabs(ob.mX - middle) ? &oa : &ob;
        const tMercatorPoint& other = farther == &oa ? ob : oa;
        farther->mX =
            SaturateToInt32(farther->mX > other.mX ? farther->mX - kTurn : farther->mX + kTurn);
    }
    // Rotation has to follow the shift, since a world width runs along the unrotated easting.
    Rotate(&oa);
    Rotate(&ob);
    return ClipViewSegment(oa, ob, screenA, screenB);
}

void tMapView::SegmentToScreenWrapped(const tMercatorPoint& a, const tMercatorPoint& b,
                                      bool* visible1, tPoint16* a1, tPoint16* b1, bool* visible2,
                                      tPoint16* a2, tPoint16* b2) const {
    tMercatorPoint oa = a;
    tMercatorPoint ob = b;
    SubtractOrigin(&oa);
    SubtractOrigin(&ob);
    // The first copy is rotated separately because the choice and the shift of the second copy
    // need the unrotated offsets.
    tMercatorPoint ra = oa;
    tMercatorPoint rb = ob;
    Rotate(&ra);
    Rotate(&rb);
    *visible1 = ClipViewSegment(ra, rb, a1, b1);

    // An end west of the origin calls for a copy one world width east; otherwise an end beyond the
    // extent calls for one to the west. When both ends lie within 0..extent there is no second
    // copy, and a2 and b2 stay unwritten.
    int64_t shift = -kTurn;
    if (oa.mX < 0 || ob.mX < 0) {
        shift = kTurn;
    } else if (oa.mX <= mExtent.mX && ob.mX <= mExtent.mX) {
        *visible2 = false;
        return;
    }
    oa.mX = SaturateToInt32(oa.mX + shift);
    ob.mX = SaturateToInt32(ob.mX + shift);
    Rotate(&oa);
    Rotate(&ob);
    *visible2 = ClipViewSegment(oa, ob, a2, b2);
}

bool tMapView::_ClipScreenSegment(tPoint32* a, tPoint32* b) const {
    // Reached when at least one end is not strictly inside, so a segment lying along the border
    // row or column comes here and is rejected.
    return ClipSegment(a, b, tPoint32{mScreenSize.mX - 1, mScreenSize.mY - 1});
}

bool tMapView::_ClipCentredSegment(tPoint32* a, tPoint32* b) const {
    // ClipSegment's box starts at 0, so the points move by half a screen first. For a width of 240
    // the shift is 120 and the maximum 479, which is -120..359 in the caller's coordinates.
    const int32_t shiftX = mScreenSize.mX >> 1;
    const int32_t shiftY = mScreenSize.mY >> 1;
    for (tPoint32* p : {a, b}) {
        p->mX = SaturateToInt32(int64_t{p->mX} + shiftX);
        p->mY = SaturateToInt32(int64_t{p->mY} + shiftY);
    }
    const tPoint32 max{mScreenSize.mX + 2 * shiftX - 1, mScreenSize.mY + 2 * shiftY - 1};
    const bool visible = ClipSegment(a, b, max);
    // The shift is undone after a reject too, so the points return to the caller's coordinates
    // either way.
    for (tPoint32* p : {a, b}) {
        p->mX = SaturateToInt32(int64_t{p->mX} - shiftX);
        p->mY = SaturateToInt32(int64_t{p->mY} - shiftY);
    }
    return visible;
}

// tMapView: which piece of the world a map picture shows and how world points become pixels.
// The map and navigation pages build one, the Plotter copies it into every layer request, and
// every renderer of the plotter and the map database turns points, segments and boxes into
// screen points with it. It also maps the flat picture into the optional perspective picture.
//
// World points are Mercator metres; an offset is a world point minus mOrigin (eastings wrapped
// across the date line unless an operation says otherwise). Screen points are pixels from the
// top-left, y downwards: mOrigin lands on (0, height - 1) and mFarCorner on (width - 1, 0).
// Conversions to pixels round half away from zero; rotation and clipping truncate. Screen
// points saturate at the int16 range, so a point far off the screen stays off it.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/numeric/NumericHelpers.h"
#include "map/view/ClipSegment.h"

class tDrawingContext;
class tSurfaceHandle;

// A box of world points or offsets, bounds inclusive.
struct tMapBox {
    int32_t mMinY = 0;
    int32_t mMinX = 0;
    int32_t mMaxY = 0;
    int32_t mMaxX = 0;

    bool operator==(const tMapBox& other) const = default;
};

// A plain copyable record: copies travel inside plot messages and drawing jobs.
struct tMapView {
    tMercatorPoint mOrigin;     // south-west corner
    tMercatorPoint mFarCorner;  // north-east corner, as given
    tMercatorPoint mExtent;     // northing span (mY) and wrapped easting span (mX)
    tPoint16 mScreenSize;       // pixels of the flat picture
    int16_t mRotation = 0;      // whole degrees, 0 = north up
    float mRotationCos = 1.0f;
    float mRotationSin = 0.0f;
    tMercatorPoint mRotationCentre;  // relative to mOrigin, easting wrapped
    float mScaleX = 0.0f;            // pixels per world unit across
    float mScaleY = 0.0f;            // pixels per world unit down
    int32_t mUnitsPerPixel = 0;      // easting span / (width - 1), truncated
    float mGroundPerPixel = 0.0f;    // ground metres per pixel at a pixel factor of 1
    tMapBox mBounds;                 // offsets that can land on the screen
    tMapBox mWideBounds;             // the same for the screen grown by half a view per side
    bool mPerspective = false;
    tPoint16 mPerspectiveSize;  // W and H of the perspective picture

    tMapView() = default;
    // Both spans must be positive and the screen at least 2 pixels in each direction.
    // rotationCentre is a world point; pixelFactor scales mGroundPerPixel (1.0 except for the
    // Plotter's requests).
    tMapView(const tMercatorPoint& origin, const tMercatorPoint& farCorner, tPoint16 screenSize,
             int16_t rotation, const tMercatorPoint& rotationCentre, float pixelFactor,
             bool perspective, tPoint16 perspectiveSize);

    // ---- Offsets and rotation ---------------------------------------------------------
    void ToViewOffset(tMercatorPoint* point) const {
        point->mY = SaturateToInt32(int64_t{point->mY} - mOrigin.mY);
        point->mX = SaturateToInt32(tMercatorPoint::WrapDeltaX(int64_t{point->mX} - mOrigin.mX));
    }
    void FromViewOffset(tMercatorPoint* offset) const;
    // Subtracts mOrigin with no wrapping.
    void SubtractOrigin(tMercatorPoint* point) const;
    // Rotation of an offset about mRotationCentre; nothing happens at rotation 0.
    void Rotate(tMercatorPoint* offset) const;
    void Unrotate(tMercatorPoint* offset) const;
    // The bounding box of the box's four corners rotated (or, with inverse, unrotated).
    void RotateBox(tMapBox* box, bool inverse) const;

    // ---- Points ---------------------------------------------------------------------------
    tPoint16 OffsetToScreen(const tMercatorPoint& rotatedOffset) const;
    // No visibility test.
    tPoint16 WorldToScreen(const tMercatorPoint& point) const;
    // False (screen untouched) when the point lies beyond half a view outside the screen.
    bool WorldToScreenIfVisible(const tMercatorPoint& point, tPoint16* screen) const;
    tMercatorPoint ScreenToWorld(int16_t x, int16_t y) const;
    // The screen vector from a to b and the screen position of a, in 32 bits.
    void SegmentVector(const tMercatorPoint& a, const tMercatorPoint& b, int32_t* dx, int32_t* dy,
                       int32_t* startX, int32_t* startY) const;

    // ---- Boxes ------------------------------------------------------------------------------
    // World boxes against mBounds: with each corner's easting wrapped...
    bool SegmentInBounds(const tMapBox& box) const;
    // ...or unwrapped, retried one world width over when only the eastings miss.
    bool BoxInBounds(const tMapBox& box) const;
    bool BoxContainsCentre(const tMapBox& box) const;

    // ---- Segments ---------------------------------------------------------------------------
    // Two rotated offsets clipped to the view and turned into screen points; false when
    // nothing is left.
    bool ClipViewSegment(const tMercatorPoint& a, const tMercatorPoint& b, tPoint16* screenA,
                         tPoint16* screenB) const;
    // A world segment, taken the short way across the date line.
    bool SegmentToScreen(const tMercatorPoint& a, const tMercatorPoint& b, tPoint16* screenA,
                         tPoint16* screenB) const;
    // A segment that may cross the date line, as up to two copies one world width apart.
    void SegmentToScreenWrapped(const tMercatorPoint& a, const tMercatorPoint& b, bool* visible1,
                                tPoint16* a1, tPoint16* b1, bool* visible2, tPoint16* a2,
                                tPoint16* b2) const;
    // Clips screen points to the screen; the common case, both ends inside, is inline.
    bool ClipScreenSegment(tPoint32* a, tPoint32* b) const {
        return (_ScreenInside(*a) && _ScreenInside(*b)) || _ClipScreenSegment(a, b);
    }
    // Clips points relative to the screen centre to the screen grown by half a view per side.
    // The renderers clip every segment: the common case, both ends inside, is inline.
    bool ClipCentredSegment(tPoint32* a, tPoint32* b) const {
        return (_CentredInside(*a) && _CentredInside(*b)) || _ClipCentredSegment(a, b);
    }
    // The grown screen of ClipCentredSegment as bounds taken once, for a caller that clips many
    // segments: Inside is the test of one end that lets a segment through unclipped.
    struct tCentredBounds {
        int64_t xLow, xHigh, yLow, yHigh;  // exclusive
        bool Inside(const tPoint32& p) const {
            return p.mX > xLow && p.mX < xHigh && p.mY > yLow && p.mY < yHigh;
        }
    };
    tCentredBounds CentredBounds() const {
        const int64_t shiftX = mScreenSize.mX >> 1;
        const int64_t shiftY = mScreenSize.mY >> 1;
        return {-shiftX, mScreenSize.mX + shiftX - 1, -shiftY, mScreenSize.mY + shiftY - 1};
    }

    // ---- Perspective --------------------------------------------------------------------------
    // Flat picture point to perspective picture point; true (and unchanged) when the view has
    // no perspective, false (unchanged) when the point is not in the perspective picture.
    bool PerspectivePoint(tPoint16* point) const;
    // False unless both coordinates lie in -1999..1999.
    bool PerspectivePointChecked(tPoint32* point) const {
        if (point->mX < -kCheckedLimit || point->mX > kCheckedLimit ||
            point->mY < -kCheckedLimit || point->mY > kCheckedLimit)
            return false;
        return !mPerspective || _PerspectivePointInRange(point);
    }
    static constexpr int32_t kCheckedLimit = 1999;
    // angle (degrees, 0 = none) becomes the direction of a symbol at the point as seen in the
    // perspective picture.
    bool PerspectiveTransform(tPoint16* point, int32_t* angle) const;
    // The inverse; a point in row -1 becomes (-1000, -1000) and false.
    bool UnperspectivePoint(tPoint16* point) const;
    // The squared screen distance from the point (moved by offset and through the perspective)
    // to screen; false when the point is not visible.
    bool ScreenDistanceSquared(const tMercatorPoint& point, tPoint16 offset, tPoint16 screen,
                               int32_t* distance) const;
    // Draws the perspective picture of the flat picture whose top-left lies at sourceCorner of
    // source into the context's surface with its top-left at destCorner.
    void RenderPerspective(tDrawingContext& context, tPoint16 destCorner, tPoint16 sourceCorner,
                           const tSurfaceHandle& source, bool smooth) const;

private:
    // A point relative to the screen centre strictly inside the grown screen.
    bool _CentredInside(const tPoint32& p) const {
        const int32_t shiftX = mScreenSize.mX >> 1;
        const int32_t shiftY = mScreenSize.mY >> 1;
        const int64_t x = int64_t{p.mX} + shiftX;
        const int64_t y = int64_t{p.mY} + shiftY;
        return x > 0 && x < int64_t{mScreenSize.mX} + 2 * shiftX - 1 && y > 0 &&
               y < int64_t{mScreenSize.mY} + 2 * shiftY - 1;
    }
    bool _ClipCentredSegment(tPoint32* a, tPoint32* b) const;
    // A screen point strictly inside the screen.
    bool _ScreenInside(const tPoint32& p) const {
        return p.mX > 0 && p.mX < mScreenSize.mX - 1 && p.mY > 0 && p.mY < mScreenSize.mY - 1;
    }
    bool _ClipScreenSegment(tPoint32* a, tPoint32* b) const;
    // PerspectivePointChecked of a point in range on a view with perspective.
    bool _PerspectivePointInRange(tPoint32* point) const;
};

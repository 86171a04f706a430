// The clipper of polygon contours against the screen 0..W-1, 0..H-1. Vertices come in screen
// pixels (int32, far outside allowed); what reaches the sink lies on or inside the screen. Where
// a contour leaves the screen and comes back, the screen corners it went round outside are
// added, counted by the winding of the zones it passed; a contour that never meets the screen
// but winds round it becomes the whole screen. The polygon filler thus never sees far-away
// vertices.
#pragma once

#include <cstdint>

#include "map/view/ClipSegment.h"

class tMapView;

// Where the clipped contours go (the drawing context in the unit, a recorder in tests).
class tContourSink {
public:
    virtual ~tContourSink() = default;
    virtual void StartContour(bool pattern) = 0;
    virtual void AddPoint(int32_t x, int32_t y) = 0;
    virtual void CloseContour() = 0;
};

class tContourClipper {
public:
    static constexpr int32_t kInside = -1;
    static constexpr int32_t kNoSide = -1;

    // The screen size; the view also clips the segments that cross its border.
    void SetView(const tMapView* view);

    // Zones of a point, clockwise from the top left: 0 top-left, 1 top, 2 top-right, 3 right,
    // 4 bottom-right, 5 bottom, 6 bottom-left, 7 left; -1 inside.
    int32_t ZoneOf(const tPoint32& p) const {
        const int32_t right = mWidth - 1;
        const int32_t bottom = mHeight - 1;
        const int32_t column = p.mX <= 0 ? 0 : (p.mX >= right ? 2 : 1);
        if (p.mY <= 0) return column;           // 0, 1, 2
        if (p.mY >= bottom) return 6 - column;  // 6, 5, 4
        if (column == 0) return 7;
        if (column == 2) return 3;
        return kInside;
    }
    // 0 top, 1 right, 2 bottom, 3 left, tested in that order; -1 when on no side.
    int32_t SideOf(const tPoint32& p) const;

    void Start(tContourSink& sink, const tPoint32& first, bool pattern);
    // The common case, a vertex inside after one inside, is inline.
    void Add(tContourSink& sink, const tPoint32& p) {
        if (mZone == kInside && ZoneOf(p) == kInside) {
            mPreviousZone = kInside;
            if (!mVertexAdded) _AddVertex(sink, mPrevious);
            if (!(p == mLastVertex)) _AddVertex(sink, p);
            mPrevious = p;
            return;
        }
        _Add(sink, p);
    }
    void Close(tContourSink& sink, bool pattern);
    // Adds the corners from the last exit side round to the pending entry side, then entry.
    void WalkCorners(tContourSink& sink, const tPoint32& exit, const tPoint32& entry);

private:
    void _Add(tContourSink& sink, const tPoint32& p);
    void _AddVertex(tContourSink& sink, const tPoint32& p) {
        sink.AddPoint(p.mX, p.mY);
        mLastVertex = p;
        mVertexAdded = 1;
    }
    tPoint32 _Corner(int32_t index) const;

    const tMapView* mView = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    tPoint32 mPrevious;
    int32_t mPreviousZone = kInside;
    int32_t mZone = kInside;
    int16_t mWinding = 0;
    int32_t mExitSide = kNoSide;
    int32_t mEntrySide = kNoSide;
    int32_t mFirstEntrySide = kNoSide;
    tPoint32 mFirstEntry;
    int16_t mFirstWinding = 0;
    tPoint32 mLastExit;
    uint8_t mVertexAdded = 0;
    tPoint32 mLastVertex;
};

/*
 * Clips a contour one segment at a time, keeping only the previous vertex, its zone and a signed
 * count of the eighths of a turn passed outside, clockwise positive. Each return to the screen
 * turns that count into the corners to insert since the last exit. If the contour began outside,
 * its first entry is remembered, and Close joins the last exit to it. Points go to the sink as
 * soon as they are known, so no vertex list is stored.
 */
#include "map/draw/ContourClipper.h"

#include <cstdlib>

#include "map/view/MapView.h"

namespace {

// A difference of zones (or eighths of a turn) folded into -4..4.
int32_t _Fold(int32_t d) {
    while (d > 4) d -= 8;
    while (d < -4) d += 8;
    // Going from zone 7 to zone 0 is a difference of -7, which folds to one step clockwise. Both 4
    // and -4 stay as they are, since half a turn has no shorter way.
    return d;
}

}  // namespace

// With a null view the size is 0, so ZoneOf finds no point inside and _Add treats each segment as
// missing the screen.
void tContourClipper::SetView(const tMapView* view) {
    mView = view;
    mWidth = view ? view->mScreenSize.mX : 0;
    mHeight = view ? view->mScreenSize.mY : 0;
}

// A corner pixel lies on two sides and the test order settles it: the top right counts as top, the
// bottom left as bottom.
int32_t tContourClipper::SideOf(const tPoint32& p) const {
    if (p.mY == 0) return 0;
    if (p.mX == mWidth - 1) return 1;
    if (p.mY == mHeight - 1) return 2;
    if (p.mX == 0) return 3;
    return kNoSide;
}

// Corner i is where side i begins going clockwise; the mask lets WalkCorners ask for side 3 + 1
// and get corner 0.
tPoint32 tContourClipper::_Corner(int32_t index) const {
    switch (index & 3) {
        case 0:
            return tPoint32{0, 0};
        case 1:
            return tPoint32{mWidth - 1, 0};
        case 2:
            return tPoint32{mWidth - 1, mHeight - 1};
        default:
            return tPoint32{0, mHeight - 1};
    }
}

// The first vertex is only held in mPrevious: whether it is sent, or replaced by an entry point,
// depends on the next one.
void tContourClipper::Start(tContourSink& sink, const tPoint32& first, bool pattern) {
    mPrevious = first;
    mVertexAdded = 0;
    mZone = ZoneOf(first);
    mPreviousZone = mZone;
    mWinding = 0;
    mExitSide = kNoSide;
    mEntrySide = kNoSide;
    mFirstEntrySide = kNoSide;
    mFirstWinding = 0;
    sink.StartContour(pattern);
}

void tContourClipper::_Add(tContourSink& sink, const tPoint32& p) {
    // One end or both lie outside: Add takes a vertex inside after one inside.
    mPreviousZone = mZone;
    mZone = ZoneOf(p);
    tPoint32 e1 = mPrevious;
    tPoint32 e2 = p;
    const bool meets = mView && mView->ClipScreenSegment(&e1, &e2);
    if (mPreviousZone != kInside && mZone != kInside) {
        int32_t d = _Fold(mZone - mPreviousZone);
        const int32_t ad = std::abs(d);
        // Neighbouring zones, or two corner zones along one side such as 0 and 2, cannot cut
        // through the interior, so only the winding changes. From a middle zone, 1 to 3 may cut
        // the corner, and there the clip result decides.
        if (ad <= 1 || (ad == 2 && (mPreviousZone & 1) == 0) || !meets) {
            if (!meets && ad == 4) {
                // Opposite zones: which way round the screen the segment passed, from where it
                // crosses the top edge's line. The products need 64 bits for far vertices.
                const int64_t dy = int64_t{p.mY} - mPrevious.mY;
                const int64_t x0 =
                    dy ? p.mX - (int64_t{p.mX} - mPrevious.mX) * p.mY / dy : int64_t{p.mX};
                // On a 100 by 100 screen, (-10,-200) to (300,110) goes from zone 0 to 4 and
                // crosses the top line at x0 = 190. It passes above and to the right, so d is 4.
                if (x0 <= 0)
                    d = mPreviousZone > 3 ? 4 : -4;
                else
                    d = mPreviousZone <= 3 ? 4 : -4;
            }
            mWinding = static_cast<int16_t>(mWinding + d);
            mPrevious = p;
            return;
        }
    } else if (!meets) {
        // One end inside always meets the screen; kept for safety.
        mPrevious = p;
        return;
    }
    // A segment that crosses the whole screen runs both this block and the next. Entering must
    // come first, as it uses the exit side and winding that leaving overwrites.
    if (mPreviousZone != kInside) {
        // Entering.
        const int32_t side = SideOf(e1);
        mEntrySide = side;
        // The eighths from the previous zone to the entry side, the short way.
        mWinding = static_cast<int16_t>(mWinding + _Fold(2 * side - mPreviousZone + 1));
        if (mExitSide == kNoSide) {
            mFirstEntrySide = side;
            mFirstEntry = e1;
            mFirstWinding = mWinding;
        } else {
            WalkCorners(sink, mLastExit, e1);
        }
    }
    if (mZone != kInside) {
        // Leaving.
        mLastExit = e2;
        mExitSide = SideOf(e2);
        // The count restarts at the middle zone of the exit side, 2 * side + 1. Leaving by the
        // right side (zone 3) into zone 4 gives 1.
        mWinding = static_cast<int16_t>(_Fold(mZone - 2 * mExitSide - 1));
    }
    if (!mVertexAdded) _AddVertex(sink, e1);
    if (!(e2 == e1) && !(e2 == mLastVertex)) _AddVertex(sink, e2);
    mPrevious = p;
}

void tContourClipper::WalkCorners(tContourSink& sink, const tPoint32&, const tPoint32& entry) {
    int32_t s = mExitSide;
    const int32_t t = mEntrySide;
    // Coming back through the same side needs no corners unless the contour went right round,
    // which a count beyond 4 shows. The do loop then adds all four, where a plain while would add
    // none. Leaving right and entering left with winding 4 adds the bottom right, then the bottom
    // left.
    if (s >= 0 && t >= 0 && !(s == t && std::abs(mWinding) <= 4)) {
        do {
            tPoint32 corner;
            if (mWinding < 0) {
                corner = _Corner(s);
                s = s == 0 ? 3 : s - 1;
            } else {
                corner = _Corner(s + 1);
                s = s == 3 ? 0 : s + 1;
            }
            if (!(mVertexAdded && corner == mLastVertex)) _AddVertex(sink, corner);
        } while (s != t);
    }
    if (!(mVertexAdded && entry == mLastVertex)) _AddVertex(sink, entry);
}

void tContourClipper::Close(tContourSink& sink, bool pattern) {
    if (mZone == kInside) {
        sink.CloseContour();
        return;
    }
    if (mExitSide == kNoSide && mFirstEntrySide == kNoSide) {
        sink.CloseContour();
        // No net turn means the screen lies outside the contour, which therefore stays empty.
        if (mWinding == 0) return;
        // The contour goes round the screen without touching it.
        sink.StartContour(pattern);
        for (int32_t i = 0; i < 4; ++i) {
            const tPoint32 c = _Corner(i);
            sink.AddPoint(c.mX, c.mY);
        }
        sink.AddPoint(0, 0);
        sink.CloseContour();
        return;
    }
    // Began and ended outside: the turn since the last exit plus the turn before the first entry
    // gives the way between them. No edge from the last vertex to the first is counted here, so
    // the two join up when the last vertex repeats the first.
    if (mExitSide != kNoSide && mFirstEntrySide != kNoSide) {
        mWinding = static_cast<int16_t>(mWinding + mFirstWinding);
        mEntrySide = mFirstEntrySide;
        WalkCorners(sink, mLastExit, mFirstEntry);
    }
    sink.CloseContour();
}

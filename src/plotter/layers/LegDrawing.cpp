/*
 * Splits a long leg into points projected from both ends along their own bearings, then draws the
 * two chains and the piece that joins them. LegPieces does the geometry and DrawLeg the drawing;
 * empty side lists are the sign for a single straight segment.
 */
#include "plotter/layers/LegDrawing.h"

#include <algorithm>
#include <cmath>

#include "base/geo/NavLeg.h"

namespace {

constexpr double kStraightBelowNm = 25.0;
constexpr int32_t kFewestPieces = 3;

void _Segment(tLayerJob& job, const tMercatorPoint& a, const tMercatorPoint& b, int32_t style) {
    tPoint16 screenA;
    tPoint16 screenB;
    if (job.view.SegmentToScreen(a, b, &screenA, &screenB))
        job.canvas.DrawLine(screenA, screenB, style);
}

void _Path(tLayerJob& job, const tMercatorPoint& start, const std::vector<tPosition>& points,
           int32_t style) {
    tMercatorPoint previous = start;
    for (const tPosition& p : points) {
        const tMercatorPoint next(p);
        _Segment(job, previous, next, style);
        previous = next;
    }
}

}  // namespace

tLegPieces LegPieces(const tPosition& from, const tPosition& to) {
    tLegPieces out;
    tNavLeg leg;
    leg.mPosition = from;
    leg.SetDestination(to);
    leg.UpdatePosition();
    leg.ComputeDistance();
    leg.ComputeBearing();
    leg.ComputeReverseBearing();
    out.distanceNm = leg.mDistance;
    if (out.distanceNm < kStraightBelowNm) return out;
    // The count is always odd, so equal numbers of points on both sides leave one middle piece. A
    // 250 nm leg gets 1 + 2 * 2 = 5 pieces of 50 nm; below 200 nm it is 3.
    out.pieces =
        std::max(kFewestPieces, 1 + 2 * static_cast<int32_t>(std::trunc(out.distanceNm * 0.01)));
    const double step = out.distanceNm / out.pieces;
    const int32_t k = out.pieces >> 1;
    // In that example k is 2: each side has points 50 and 100 nm from its end, and the last 50 nm
    // between them is closed by DrawLeg.
    for (int32_t i = 1; i <= k; ++i) {
        tPosition p = from;
        p.Project(step * i, leg.mBearing);
        out.fromSide.push_back(p);
        tPosition q = to;
        q.Project(step * i, leg.mReverseBearing);
        out.toSide.push_back(q);
    }
    return out;
}

void DrawLeg(tLayerJob& job, const tMercatorPoint& from, const tMercatorPoint& to, int32_t style) {
    const tLegPieces pieces = LegPieces(tPosition(from), tPosition(to));
    if (pieces.fromSide.empty()) {
        _Segment(job, to, from, style);
        return;
    }
    _Path(job, from, pieces.fromSide, style);
    _Path(job, to, pieces.toSide, style);
    _Segment(job, tMercatorPoint(pieces.fromSide.back()), tMercatorPoint(pieces.toSide.back()),
             style);
}

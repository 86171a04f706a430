// The line rasteriser: the Bresenham walk, the line clipper and the 19 line styles of
// tDrawingContext::DrawLine, in stored coordinates. Boxes, circles, triangles and polygons use
// the walk and the styled line from here.
#pragma once

#include <cstdint>

#include "graphics/raster/RasterTarget.h"

enum tLineStyle : int32_t {
    kLinePlain = 0,      // 0..3: one to four pixels wide
    kLinePatterned = 4,  // 4..7: patterned, one to four pixels wide
    kLineThick = 8,      // the line width, round ends
    kLineMarks = 9,      // 9..11: plain, two-wide or thick with tick marks
    kLineStrokes = 12,   // 12..14: patterned strokes across the line
    kLineWave = 15,      // wavy strokes
    kLineCrossed = 16,   // crossed strokes
    kLineFillHigh = 17,  // everything on the high-u side
    kLineFillLow = 18,   // everything on the low-u side
    kLineStyleCount = 19,
};

// Visits every pixel from (us, vs) to (ue, ve), both included, one per step of the major axis.
// A line and its reverse visit the same pixels.
template <class tPlot>
void WalkStoredLine(int64_t us, int64_t vs, int64_t ue, int64_t ve, tPlot&& plot) {
    const int64_t du = ue >= us ? ue - us : us - ue;
    const int64_t dv = ve >= vs ? ve - vs : vs - ve;
    const int64_t su = ue >= us ? 1 : -1;
    const int64_t sv = ve >= vs ? 1 : -1;
    int64_t u = us, v = vs;
    if (du < dv) {
        int64_t error = -dv - (su < 0 ? 1 : 0);
        for (;;) {
            plot(u, v);
            if (v == ve) break;
            error += 2 * du;
            v += sv;
            if (error >= 0) {
                u += su;
                error -= 2 * dv;
            }
        }
    } else {
        int64_t error = -du - (sv < 0 ? 1 : 0);
        plot(u, v);
        while (u != ue) {
            u += su;
            error += 2 * dv;
            if (error >= 0) v += sv;
            plot(u, v);
            if (error >= 0) error -= 2 * du;
        }
    }
}

// The walk above as steps, for walks that keep their own position (a pixel address rather than
// coordinates): plot() at every pixel, major() between pixels and minor() before a pixel where
// the minor axis moves too; it visits the same pixels. dMajor >= dMinor >= 0; minorBack when the
// minor axis steps down. Without plotFirst the first pixel is left out.
template <class tMajor, class tMinor, class tPlot>
[[gnu::always_inline]] inline void WalkStoredSteps(int64_t dMajor, int64_t dMinor, bool minorBack,
                                                   tMajor&& major, tMinor&& minor, tPlot&& plot,
                                                   bool plotFirst = true) {
    int64_t error = -dMajor - (minorBack ? 1 : 0);
    if (plotFirst) plot();
    for (int64_t k = 0; k < dMajor; ++k) {
        major();
        error += 2 * dMinor;
        if (error >= 0) {
            minor();
            error -= 2 * dMajor;
        }
        plot();
    }
}

// The minor-axis steps taken after k major steps of the walk above, computed directly so that a
// caller can visit only part of a long line: major distance dMajor, minor distance dMinor,
// negativeMinor when the minor axis steps down.
int64_t WalkMinorSteps(int64_t k, int64_t dMajor, int64_t dMinor, bool negativeMinor);

// Clips a segment with an end outside the target's bounds; false when nothing of it is left.
bool ClipStoredLineAtEdges(const tRasterTarget& target, int64_t* us, int64_t* vs, int64_t* ue,
                           int64_t* ve);

// Clips the segment to the target's bounds (inclusive); false when nothing of it is left. The
// common case, both ends inside, is inline.
inline bool ClipStoredLine(const tRasterTarget& target, int64_t* us, int64_t* vs, int64_t* ue,
                           int64_t* ve) {
    return (target.Inside(*us, *vs) && target.Inside(*ue, *ve)) ||
           ClipStoredLineAtEdges(target, us, vs, ue, ve);
}

// A styled line in stored coordinates with the surface's drawing state. With clip the line is
// clipped to the clip rectangle; without, the caller keeps it on the surface (it is still kept
// inside the image).
void RasterLine(tDrawingSurface& surface, int64_t us, int64_t vs, int64_t ue, int64_t ve,
                int32_t style, bool clip, int32_t param);

// A clipped line of style 0 to 3 in the given grey, with no drawing-state changes.
void RasterPlainLine(const tRasterTarget& target, int64_t us, int64_t vs, int64_t ue, int64_t ve,
                     int32_t style, tGreyLevel grey);

// The wavy style's position in its wave table, shared by all surfaces; tests start it afresh.
void ResetLineWave();

// An observer of what the map renderers draw: the line segments with their styles, the fill
// batches with their colours and patterns, the polygon contours and the label marks. A draw
// job without one (the unit's case) only draws; tests hang a recorder on a job to check the
// primitives themselves instead of pixels.
#pragma once

#include <cstdint>

class tString;

class tMapDrawTrace {
public:
    virtual ~tMapDrawTrace() = default;
    // A segment drawn with a line style number, width and pen colour (register 0).
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style,
                      int32_t width, int32_t colour) = 0;
    // A fill batch begun with its mapped colour and pattern (-1: none), and its end.
    virtual void BeginBatch(int32_t colour, int32_t pattern) = 0;
    virtual void EndBatch() = 0;
    // A clipped contour of the open batch and its vertices.
    virtual void StartContour() = 0;
    virtual void Vertex(int32_t x, int32_t y) = 0;
    // A label mark along a line: its screen point, angle, symbol and the referenced point
    // definition.
    virtual void Mark(int32_t x, int32_t y, int32_t angle, int32_t symbol, int32_t definition) = 0;
    // A symbol of a symbol set drawn at a screen point.
    virtual void Symbol(int32_t /*x*/, int32_t /*y*/, int32_t /*set*/, int32_t /*symbol*/) {}
    // A label's text drawn at its point (offset applied) and angle.
    virtual void Text(int32_t /*x*/, int32_t /*y*/, const tString& /*text*/, int32_t /*angle*/) {}
    // A station's value drawn at a screen point: a tide's present height (kind 10) or a
    // current's speed and direction (kind 11).
    virtual void StationValue(int32_t /*x*/, int32_t /*y*/, int32_t /*kind*/, double /*value*/,
                              double /*second*/) {}
};

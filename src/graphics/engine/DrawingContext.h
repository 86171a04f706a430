// The drawing context: a small value object that names one surface and forwards every drawing
// call to it, turning screen coordinates (x, y) into the surface's stored ones
// (u, v) = (H - y - 1, x). The drawing state lives in the surface, so all contexts on one
// surface share it. A context without a surface draws nothing and returns 0.
#pragma once

#include <cstdint>

#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/GraphicsTypes.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/memory/RefPtr.h"

class tBitmap;
class tString;
struct tSymbolItem;

// The base that holds the surface handle and the surface reference; destruction releases the
// reference, then the handle.
class tDrawingContextBase {
public:
    virtual ~tDrawingContextBase() = default;

protected:
    tSurfaceHandle mHandle;
    tRefPtr<tDrawingSurface> mSurface;
};

// Text flags of DrawText and its relatives.
enum tTextFlags : int32_t {
    kTextCentreX = 0x1,       // centred on x
    kTextBlockCentreY = 0x2,  // the whole block centred on y
    kTextHighlight = 0x4,     // highlight colours (0x10 selects the inactive set)
    kTextHighlightInactive = 0x10,
    kTextDisabled = 0x20,      // disabled look (embossed) without 0x4
    kTextEndAtX = 0x40,        // the text ends at x
    kTextBottomAtY = 0x80,     // the text's bottom is at y
    kTextBaselineAtY = 0x100,  // the bottom row of the capitals is at y
    kTextLineCentreY = 0x200,  // one line centred on y
    kTextBackground = 0x400,   // background in register 2 first (unless it is 1)
    kTextTopAtY = 0x800,       // y is the top of the glyphs
};

class tDrawingContext : public tDrawingContextBase {
public:
    tDrawingContext() = default;
    tDrawingContext(const tDrawingContext&) = default;
    tDrawingContext& operator=(const tDrawingContext&) = default;

    // ---- Surface ----------------------------------------------------------------------
    void AttachSurface(const tSurfaceHandle& handle);
    void GetSurface(tSurfaceHandle* handle) const { *handle = mHandle; }
    tDrawingSurface* Surface() const { return mSurface.Get(); }
    // 0 and the screen-oriented size; 2 without a surface.
    int32_t GetSurfaceSize(tScreenSize* size) const;
    void Present();
    void AttachToLcd();

    // ---- Drawing state ----------------------------------------------------------------
    void SetColor(int32_t reg, int32_t value);
    void SetPaletteColor(int32_t reg, tLogicalColor logical);
    void SelectFont(int32_t font);
    void SelectSymbolSet(int32_t set);
    void SelectPattern(int32_t item);
    void SetLinePattern(uint32_t bits, int32_t period);
    void SetLineWidth(int32_t width);
    void SetLineMarkPhase(int32_t n);
    void SetClipRect(const tScreenRect& rect);
    void SaveState();
    void RestoreState();
    // Two operations kept for callers that expect them; they do nothing.
    void Flush() {}
    void SetOption(int32_t) {}

    // ---- Text ---------------------------------------------------------------------------
    // Text in the selected font and register 1; angle in degrees counter-clockwise.
    int32_t DrawText(int32_t x, int32_t y, const tString& text, int32_t flags, int32_t angle);
    // Horizontal text whose cells first..last are highlighted on a box padded by padBefore and
    // padAfter along the text; first < 0 means no highlight.
    int32_t DrawTextInBox(tScreenPoint point, const tString& text, int32_t flags, int16_t first,
                          int16_t last, int32_t padBefore, int32_t padAfter);
    // DrawText with flag 0x4, cells first..last on a highlight box reaching extraAbove and
    // extraBelow pixels above and below the text line.
    int32_t DrawTextHighlighted(tScreenPoint point, const tString& text, int32_t flags,
                                int16_t first, int16_t last, int16_t extraAbove,
                                int16_t extraBelow);
    int32_t DrawTextWrapAround(tScreenPoint point, const tString& text);

    // ---- Lines ----------------------------------------------------------------------------
    void SetPixel(int32_t x, int32_t y);
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style, bool clip,
                  int32_t param);
    void DrawLine(tScreenPoint from, tScreenPoint to, int32_t style, bool clip, int32_t param);
    // The segments in turn, each drawn as DrawLine draws it; one call for the many short lines
    // of a map feature.
    void DrawLines(const tScreenSegment* segments, int32_t count, int32_t style, bool clip,
                   int32_t param);
    void DrawHLine(int32_t x1, int32_t y, int32_t x2);
    void DrawVLine(int32_t x, int32_t y1, int32_t y2);
    void DrawSplitHLine(int32_t x1, int32_t y, int32_t xs, int32_t x2);

    // ---- Boxes, circles, arcs -------------------------------------------------------------
    void DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style, int32_t param);
    void DrawCircle(int32_t x, int32_t y, int32_t radius, int32_t style);
    void DrawEllipse(int32_t x, int32_t y, int32_t radiusX, int32_t radiusY, int32_t style);
    void DrawArc(int32_t cx, int32_t cy, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                 int32_t thick);

    // ---- Polygons and area fills ------------------------------------------------------------
    void BeginPolygon();
    void StartContour(bool pattern);
    void AddPolygonPoint(int32_t x, int32_t y);
    void CloseContour();
    void EndPolygon();
    // The triangle of three points; with scale ≠ 0 the points are offsets from centre, scaled
    // (16.16), rotated by angle degrees and placed at centre.
    void DrawTriangle(const tScreenPoint points[3], int32_t style, int32_t angle, int32_t scale,
                      tScreenPoint centre, int32_t param);
    // Fills the polygon of a point list in register 5.
    void FillPolygon(const tScreenPoint* points, int32_t count);
    // The ring sector between the radii, filled in register 5, running clockwise from
    // startAngle to endAngle (degrees, 0 = left of the centre, 90 = above it; an end below the
    // start counts whole turns more; equal angles draw one radial line).
    void FillRingSector(int32_t x, int32_t y, int32_t outerRadius, int32_t innerRadius,
                        int32_t startAngle, int32_t endAngle);
    void FillQuad(const tScreenPoint points[4], int32_t percent);

    // ---- Symbols, images, copies ------------------------------------------------------------
    void DrawSymbol(int32_t x, int32_t y, int32_t symbol, bool atHotSpot, bool halo);
    // The screen size of a symbol of the selected set; false when it has no picture.
    bool SymbolSize(int32_t symbol, tScreenSize* size) const;
    void DrawSymbolWrapped(int32_t x, int32_t y, int32_t symbol);
    // A packed image with its top-left at (x, y); with transparent, levels 2 and 3 become 1.
    void DrawImage(int32_t x, int32_t y, const tRefPtr<tPackedImage>& image, bool transparent,
                   int32_t ignored);
    // A symbol item's packed image with its mask.
    void DrawImage(int32_t x, int32_t y, const tSymbolItem& item, int32_t mode, int32_t option);
    void DrawBitmap(int32_t x, int32_t y, const tRefPtr<tBitmap>& bitmap, bool transparent);
    void DrawMirroredQuadrant(tScreenPoint centre, const uint8_t* runs, const uint8_t* colors,
                              int32_t rows);
    void CopyFromSurface(tScreenSize size, const tSurfaceHandle& source, tScreenPoint from,
                         tScreenPoint to, bool transparent);
    void CopyFromSurfaceWrapped(tScreenSize size, const tSurfaceHandle& source, tScreenPoint from,
                                tScreenPoint to, bool transparent, int32_t zoomY);
    void ScrollRect(tScreenPoint topLeft, tScreenPoint bottomRight, tScreenPoint offset);
    void ZoomRows(int32_t a, int32_t b);
};

// The drawing context of the whole screen; empty until the screen's surface is attached.
tDrawingContext& ScreenDrawingContext();

// What the plotter's own layers draw with: the few drawing-context calls they make, behind an
// interface so that a test can record them. tContextCanvas forwards to a drawing context.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"

class tLayerCanvas {
public:
    virtual ~tLayerCanvas() = default;

    // Register r = logical colour c.
    virtual void SetPaletteColor(int32_t reg, int32_t logical) = 0;
    // Register r := colour value v.
    virtual void SetColor(int32_t reg, int32_t value) = 0;
    virtual void SetLinePattern(uint32_t bits, int32_t period) = 0;
    virtual void SelectFont(int32_t font) = 0;
    virtual void SelectSymbolSet(int32_t set) = 0;
    virtual void DrawLine(tPoint16 from, tPoint16 to, int32_t style) = 0;
    virtual void DrawCircle(tPoint16 centre, int32_t radius, int32_t style) = 0;
    // The symbol with its hot spot at the point.
    virtual void DrawSymbol(tPoint16 at, int32_t symbol, bool halo) = 0;
    virtual void DrawText(tPoint16 at, const tString& text, int32_t flags, int32_t angle) = 0;
    // Later calls draw into the job's second work surface.
    virtual void UseSecondSurface() = 0;
};

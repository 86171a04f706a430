/*
 * Passes each layer call straight on to the drawing context, splitting points into coordinates and
 * filling in the arguments the layer interface does not offer. It holds no drawing state of its
 * own, so registers, font and pattern persist in the context between calls.
 */
#include "plotter/layers/ContextCanvas.h"

void tContextCanvas::SetPaletteColor(int32_t reg, int32_t logical) {
    mContext.SetPaletteColor(reg, logical);
}

void tContextCanvas::SetColor(int32_t reg, int32_t value) { mContext.SetColor(reg, value); }

void tContextCanvas::SetLinePattern(uint32_t bits, int32_t period) {
    mContext.SetLinePattern(bits, period);
}

void tContextCanvas::SelectFont(int32_t font) { mContext.SelectFont(font); }

void tContextCanvas::SelectSymbolSet(int32_t set) { mContext.SelectSymbolSet(set); }

void tContextCanvas::DrawLine(tPoint16 from, tPoint16 to, int32_t style) {
    mContext.DrawLine(from.mX, from.mY, to.mX, to.mY, style, true, 0);
}

void tContextCanvas::DrawCircle(tPoint16 centre, int32_t radius, int32_t style) {
    mContext.DrawCircle(centre.mX, centre.mY, radius, style);
}

void tContextCanvas::DrawSymbol(tPoint16 at, int32_t symbol, bool halo) {
    mContext.DrawSymbol(at.mX, at.mY, symbol, true, halo);
}

void tContextCanvas::DrawText(tPoint16 at, const tString& text, int32_t flags, int32_t angle) {
    mContext.DrawText(at.mX, at.mY, text, flags, angle);
}

// Acts on the shared context, so it affects later calls only; no method here switches back.
void tContextCanvas::UseSecondSurface() { mContext.AttachSurface(mSecond); }

// The layer canvas of a real drawing context: every call goes to the context; the second
// surface is attached to the same context when a layer asks for it.
#pragma once

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/SurfaceHandle.h"
#include "plotter/layers/LayerCanvas.h"

class tContextCanvas : public tLayerCanvas {
public:
    explicit tContextCanvas(tDrawingContext& context, tSurfaceHandle second = tSurfaceHandle())
        : mContext(context), mSecond(second) {}

    void SetPaletteColor(int32_t reg, int32_t logical) override;
    void SetColor(int32_t reg, int32_t value) override;
    void SetLinePattern(uint32_t bits, int32_t period) override;
    void SelectFont(int32_t font) override;
    void SelectSymbolSet(int32_t set) override;
    void DrawLine(tPoint16 from, tPoint16 to, int32_t style) override;
    void DrawCircle(tPoint16 centre, int32_t radius, int32_t style) override;
    void DrawSymbol(tPoint16 at, int32_t symbol, bool halo) override;
    void DrawText(tPoint16 at, const tString& text, int32_t flags, int32_t angle) override;
    void UseSecondSurface() override;

private:
    tDrawingContext& mContext;
    tSurfaceHandle mSecond;
};

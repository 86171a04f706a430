#include "plotter/helpers/CdiDrawing.h"

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/DrawingState.h"
#include "graphics/raster/CircleRasteriser.h"
#include "graphics/raster/LineRasteriser.h"

namespace {

// Raw colour values.
constexpr int32_t kDotColor = 7;
constexpr int32_t kHaloColor = 8;
constexpr int32_t kFillAfter = 6;

constexpr int32_t kDotRadius = 3;
constexpr int32_t kHaloRadius = 5;
constexpr int32_t kArrowLine = 6;                 // pixels of the stem beside a side arrow
constexpr int32_t kNeedleStyle = kLinePlain + 2;  // three pixels wide
constexpr int32_t kRightArrowSymbol = 10;
constexpr int32_t kLeftArrowSymbol = 11;

void _Halo(tDrawingContext& context, int32_t x, int32_t y) {
    context.SetColor(kPenRegister, kHaloColor);
    context.DrawCircle(x, y, kHaloRadius, kRoundDoubleOutline);
    context.SetColor(kPenRegister, kDotColor);
}

}  // namespace

void DrawCdi(tDrawingContext& context, int16_t x, int16_t y, int16_t w, int16_t h, int32_t needle,
             bool halo) {
    const int32_t e = w >> 1;
    const int32_t m = y + h / 2;
    const bool beyondRight = needle > e;
    const bool beyondLeft = needle < ((-w) >> 1);

    context.SetColor(kPenRegister, kDotColor);
    for (int32_t i = 1; i <= 3; ++i) {
        const int32_t f = e * i / 3;
        const bool outermost = i == 3;
        if (!(outermost && beyondRight)) {
            context.DrawCircle(x + f, m, kDotRadius, kRoundFilledOutline);
            if (halo) _Halo(context, x + f, m);
        }
        if (!(outermost && beyondLeft)) {
            context.DrawCircle(x - f, m, kDotRadius, kRoundFilledOutline);
            if (halo) _Halo(context, x - f, m);
        }
    }

    context.SetColor(kFillRegister, kDotColor);
    context.DrawCircle(x, m, kDotRadius, kRoundFilled);
    if (halo) {
        context.SetColor(kPenRegister, kHaloColor);
        context.DrawCircle(x, m, kHaloRadius, kRoundDoubleOutline);
    }
    context.SetColor(kFillRegister, kFillAfter);
    context.SetColor(kPenRegister, kDotColor);

    if (beyondRight) {
        context.DrawLine(x + e - kArrowLine, m, x + e, m, kNeedleStyle, true, 0);
        context.DrawSymbol(x + e + 1, m, kRightArrowSymbol, true, false);
    } else if (beyondLeft) {
        context.DrawLine(x - e + kArrowLine, m, x - e, m, kNeedleStyle, true, 0);
        context.DrawSymbol(x - e - 1, m, kLeftArrowSymbol, true, false);
    } else {
        context.DrawLine(x + needle, y, x + needle, y + h - 1, kNeedleStyle, true, 0);
    }
    context.SetColor(kPenRegister, kDotColor);
}

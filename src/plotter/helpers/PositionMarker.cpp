/*
 * Rotates a fixed arrow shape by the heading, scales it, moves it to the point and draws it as two
 * triangles. All six corners are worked out before any drawing, so a failed perspective mapping
 * leaves the surface and the colour registers untouched.
 */
#include "plotter/helpers/PositionMarker.h"

#include <cmath>
#include <numbers>

#include "graphics/engine/DrawingState.h"
#include "map/view/MapView.h"

namespace {

// Offsets from the point with y downwards, so heading 0 points up. The halves share the edge from
// the tip (0, -10) to the notch (0, 4).
constexpr int32_t kShape[2][3][2] = {{{0, -10}, {8, 7}, {0, 4}}, {{0, 4}, {-8, 7}, {0, -10}}};

}  // namespace

void DrawPositionMarker(tDrawingContext& context, tPoint16 corner, tPoint16 point,
                        int32_t heading, bool circle, const tMapView* view, int32_t scale,
                        int32_t colour) {
    heading %= 360;
    if (heading < 0) heading += 360;
    // Headings 356 to 359 and 0 to 4 snap to 0; 5 and 355 are drawn as they are.
    if (heading <= 4 || heading >= 356) heading = 0;
    const double a = heading * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double factor = scale / 3.0;
    const bool perspective = view && view->mPerspective;

    tScreenPoint triangles[2][3];
    for (int32_t t = 0; t < 2; ++t) {
        for (int32_t i = 0; i < 3; ++i) {
            const double x = kShape[t][i][0] * factor, y = kShape[t][i][1] * factor;
            tPoint16 p{static_cast<int16_t>(point.mX + std::lround(x * c - y * s)),
                       static_cast<int16_t>(point.mY + std::lround(x * s + y * c))};
            if (perspective && !view->PerspectivePoint(&p)) return;
            triangles[t][i] = {static_cast<int16_t>(corner.mX + p.mX),
                               static_cast<int16_t>(corner.mY + p.mY)};
        }
    }
    context.SetColor(kFillRegister, colour);
    context.SetColor(kPenRegister, colour);
    context.SetColor(7, 15);
    for (const auto& triangle : triangles) context.DrawTriangle(triangle, 4, 0, 0, {}, 0);
    if (circle && !perspective)
        context.DrawCircle(corner.mX + point.mX, corner.mY + point.mY, 10, 0);
    context.SetPaletteColor(kFillRegister, 6);
    context.SetPaletteColor(7, 1);
}

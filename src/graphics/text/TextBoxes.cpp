// Framed help and label boxes placed beside a rectangle or centred under a point.
#include "base/text/String.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextBox.h"

namespace {

constexpr int32_t kBoxFont = 11;
constexpr int32_t kWrapWidth = 176;
constexpr int32_t kBoxStyle = 21;

bool _Wrap(tDrawingContext& context, const tString& text, tScreenSize* surface, tString* wrapped,
           tScreenSize* size) {
    if (context.GetSurfaceSize(surface) != 0) return false;
    context.SelectFont(kBoxFont);
    return GraphicsWrapText(kBoxFont, text, kWrapWidth, wrapped, size) == 0;
}

void _DrawBox(tDrawingContext& context, const tString& wrapped, int32_t left, int32_t top,
              int32_t right, int32_t bottom) {
    context.SetClipRect({static_cast<int16_t>(left), static_cast<int16_t>(top),
                         static_cast<int16_t>(right), static_cast<int16_t>(bottom)});
    context.SetPaletteColor(0, 12);
    context.SetPaletteColor(5, 11);
    context.SetPaletteColor(1, 12);
    context.DrawBox(left, top, right, bottom, kBoxStyle, 0);
    context.SelectFont(kBoxFont);
    context.DrawText(left + 2, top + 2, wrapped, kTextTopAtY, 0);
    context.SetPaletteColor(1, 7);
    context.SetPaletteColor(5, 6);
}

}  // namespace

bool DrawTextBoxAt(tDrawingContext& context, const tString& text, tScreenPoint corner1,
                   tScreenPoint corner2, tScreenPoint* corner) {
    if (!(0 <= corner1.x && corner1.x <= corner2.x && corner2.x < kLcdWidth && 0 <= corner1.y &&
          corner1.y <= corner2.y && corner2.y < kLcdHeight))
        return false;
    if (text.IsEmpty()) return true;
    tScreenSize surface, size;
    tString wrapped;
    if (!_Wrap(context, text, &surface, &wrapped, &size)) return false;
    int32_t left = corner2.x + 1;
    int32_t right = corner2.x + size.w + 4;
    if (right >= surface.w) {
        right = surface.w - 1;
        left = surface.w - size.w - 4;
        if (left < 0) return false;
    }
    int32_t top = corner1.y - size.h - 4;
    if (top < 0) top = corner2.y + 1;
    int32_t bottom = top + size.h + 3;
    if (bottom >= surface.h) return false;
    _DrawBox(context, wrapped, left, top, right, bottom);
    if (corner) *corner = {static_cast<int16_t>(left), static_cast<int16_t>(top)};
    return true;
}

bool DrawTextBox(tDrawingContext& context, const tString& text, tScreenPoint corner1,
                 tScreenPoint corner2) {
    return DrawTextBoxAt(context, text, corner1, corner2, nullptr);
}

void DrawCenteredTextBox(tDrawingContext& context, const tString& text, int32_t x, int32_t y) {
    if (text.IsEmpty()) return;
    tScreenSize surface, size;
    tString wrapped;
    if (!_Wrap(context, text, &surface, &wrapped, &size)) return;
    int32_t boxWidth = size.w + 4;
    int32_t left = x - boxWidth / 2;
    if (left < 0) left = 0;
    int32_t right = left + boxWidth - 1;
    int32_t top = y;
    int32_t bottom = y + size.h + 3;
    if (bottom >= surface.h) {
        bottom = surface.h - 1;
        top = bottom - size.h - 3;
        if (top < 0) return;
    }
    _DrawBox(context, wrapped, left, top, right, bottom);
}

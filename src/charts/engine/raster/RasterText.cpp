// Text with the engine's bitmap fonts: the fast glyph routine for plain upright text, the general
// one for scales, transparency and the three turned directions, and the advance at any angle.
#include <cmath>
#include <cstring>

#include "charts/engine/raster/ChartFont.h"
#include "charts/engine/raster/ChartRaster.h"

namespace {

// Halves go away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3; a bare cast would cut
// both towards zero.
int32_t RoundAway(double v) {
    return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

struct tGlyph {
    const uint8_t* rows = nullptr;  // bottom row first
    int32_t width = 0;
};

// A code outside first..last has no glyph: (code - first) mod 256 would index past the offset
// table of a font that does not cover all 256 codes, and chart texts come from files.
bool FindGlyph(const tChartFont& font, uint8_t code, tGlyph& glyph) {
    // A false return leaves glyph untouched, and RasterDrawText then skips the character without
    // moving the pen.
    if (font.glyphs == nullptr || code < font.firstCode || code > font.lastCode) return false;
    const uint8_t* entry = font.glyphs + 4 * (code - font.firstCode);
    // The offset is little-endian and counts from font.glyphs. The fourth byte is widened first
    // because 128 or more shifted by 24 would overflow a signed int.
    const uint32_t offset = entry[0] | entry[1] << 8 | entry[2] << 16 | uint32_t{entry[3]} << 24;
    // At the offset stands one width byte, then the rows. The width is cut to the font's own so
    // that Ink is not asked for columns beyond it.
    glyph.width = font.glyphs[offset];
    if (glyph.width > font.width) glyph.width = font.width;
    glyph.rows = font.glyphs + offset + 1;
    return true;
}

bool Ink(const tChartFont& font, const tGlyph& glyph, int32_t gx, int32_t gy) {
    // Two pixels share a byte, the even column in the low nibble: 0x0F means ink at gx 0 and none
    // at gx 1.
    const uint8_t byte = glyph.rows[gy * font.bytesPerRow + gx / 2];
    return ((gx % 2 == 0 ? byte : byte >> 4) & 0xF) != 0;
}

tChartStatus FastGlyph(tChartRaster& ctx, const tChartFont& font, const tGlyph& glyph) {
    const int32_t top = ctx.curRow - (font.height - 1);
    // Two opposite corners stand for the whole box, so a glyph that is partly outside is dropped
    // entirely, where GeneralGlyph would cut it pixel by pixel.
    if (!raster::InClip(ctx, ctx.curX, top) ||
        !raster::InClip(ctx, ctx.curX + glyph.width - 1, ctx.curRow)) {
        return kRasterClipped;
    }
    for (int32_t gy = 0; gy < font.height; ++gy) {
        for (int32_t gx = 0; gx < glyph.width; ++gx) {
            raster::WritePixel(ctx, ctx.curX + gx, ctx.curRow - gy,
                               Ink(font, glyph, gx, gy) ? ctx.color : 0);
        }
    }
    return kChartSuccess;
}

tChartStatus GeneralGlyph(tChartRaster& ctx, const tChartFont& font, const tGlyph& glyph) {
    tChartStatus status = kChartSuccess;
    const int32_t sx = ctx.textScaleX, sy = ctx.textScaleY;
    for (int32_t gy = 0; gy < font.height; ++gy) {
        for (int32_t gx = 0; gx < glyph.width; ++gx) {
            const bool ink = Ink(font, glyph, gx, gy);
            // Transparent blanks are skipped before the clip test, so they cannot turn the status
            // to clipped.
            if (!ink && ctx.transparent != 0) continue;
            const uint8_t color = ink ? ctx.color : 0;
            for (int32_t j = 0; j < sy; ++j) {
                for (int32_t i = 0; i < sx; ++i) {
                    // A font pixel becomes a block of sx by sy: gx 3 at scale 2 covers along 6 and
                    // 7. A scale of 0 draws nothing.
                    const int32_t along = gx * sx + i, up = gy * sy + j;
                    int32_t x = ctx.curX, row = ctx.curRow;
                    switch (ctx.textDirection & 3) {
                        case 2:
                            x -= up, row -= along;
                            break;  // reads upwards
                        case 3:
                            x += up, row += along;
                            break;  // reads downwards
                        default:
                            x += along, row -= up;
                            break;
                    }
                    if (!raster::InClip(ctx, x, row)) {
                        status = kRasterClipped;
                        continue;
                    }
                    raster::WritePixel(ctx, x, row, color);
                }
            }
        }
    }
    return status;
}

void Advance(tChartRaster& ctx, const tChartFont& font, int32_t width) {
    const int32_t along = ctx.textScaleX * width;
    // A direction other than 0 overrides the angle. Direction 1 keeps the glyphs upright and
    // stacks them downwards by the box height.
    if (ctx.textDirection != 0 || ctx.textAngle == 0) {
        switch (ctx.textDirection & 3) {
            case 0:
                ctx.curX += along;
                break;
            case 1:
                ctx.curRow += font.height * ctx.textScaleY;
                break;
            case 2:
                ctx.curRow -= along;
                break;
            default:
                ctx.curRow += along;
                break;
        }
        return;
    }
    // The tangent has its poles here, so the two vertical angles are stepped exactly.
    if (ctx.textAngle == 90 || ctx.textAngle == 270) {
        ctx.curRow += ctx.textAngle == 90 ? -along : along;
        return;
    }
    // The box turned by the angle: the axis nearer the direction governs, the other moves by
    // the tangent (or its inverse) times it.
    const double a = ctx.textAngle * 3.14159265358979323846 / 180;
    const double c = std::cos(a), s = std::sin(a);
    // With along 10 at 30 degrees the pen goes 10 right and 5.77, rounded to 6, up. At 60 degrees
    // a box 8 high gives 8 up and 8 / 1.73, rounded to 5, right.
    if (std::fabs(c) >= std::fabs(s)) {
        const int32_t dx = c > 0 ? along : -along;
        ctx.curX += dx;
        ctx.curRow -= RoundAway(std::tan(a) * dx);
    } else {
        const int32_t dy = s > 0 ? font.height * ctx.textScaleY : -font.height * ctx.textScaleY;
        ctx.curRow -= dy;
        ctx.curX += RoundAway(dy / std::tan(a));
    }
}

}  // namespace

// For each character this finds the glyph, draws it with one of the two routines and advances the
// pen, also when the glyph was clipped, so later ones keep their places. The pen stays behind the
// last glyph, ready for a following call.
tChartStatus RasterDrawText(tChartRaster& ctx, const char* text) {
    if (ctx.hosted != 0) return kRasterHosted;
    if (ctx.font == nullptr || text == nullptr) return kChartSuccess;
    const tChartFont& font = *ctx.font;
    const bool fast = ctx.textDirection == 0 && ctx.textScaleX == 1 && ctx.textScaleY == 1 &&
                      ctx.transparent == 0;
    // From 90 up to 269 degrees the pen runs up or to the left. Taking the string from its end
    // keeps it readable: "AB" at 180 puts B first and A to its left.
    const bool reversed = ctx.textDirection == 0 && ctx.textAngle >= 90 && ctx.textAngle < 270;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    tChartStatus status = kChartSuccess;
    for (int32_t n = 0; n < length; ++n) {
        const uint8_t code = static_cast<uint8_t>(text[reversed ? length - 1 - n : n]);
        tGlyph glyph;
        if (!FindGlyph(font, code, glyph)) continue;
        const tChartStatus drawn =
            fast ? FastGlyph(ctx, font, glyph) : GeneralGlyph(ctx, font, glyph);
        // A later success does not clear an earlier clipped status.
        if (drawn != kChartSuccess) status = drawn;
        ctx.lastGlyphWidth = static_cast<uint8_t>(glyph.width);
        Advance(ctx, font, glyph.width);
    }
    return status;
}

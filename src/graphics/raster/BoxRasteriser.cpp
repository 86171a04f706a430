// tDrawingContext::DrawBox: plain fills, raised and sunken 3-D frames of one and two pixels,
// an etched groove, a pattern fill, a pen frame, split faces and a double frame, all drawn in
// screen coordinates. Boxes are kept on the surface but not clipped to the clip rectangle, so a
// frame or a background lands whole whatever clip is set; callers keep their boxes where they
// belong. The drawing state is left as it was: the colours are read from their registers,
// never written.
#include <algorithm>

#include "graphics/engine/DrawingContext.h"
#include "graphics/raster/RasterTarget.h"
#include "graphics/text/TextProbe.h"

namespace {

enum tBoxRegister : int32_t {
    kFill = 5,
    kDarkEdge = 6,    // outer bottom-right of a raised frame
    kLightInner = 7,  // inner top-left of a raised frame
    kDarkInner = 8,   // inner bottom-right of a raised frame
    kLightEdge = 9,   // outer top-left of a raised frame
    kTint11 = 11,
    kTint13 = 13,
};

// Screen-coordinate runs over the whole surface; empty ranges draw nothing. A text observer sees
// the rows and columns as a frame's edges, and the rectangles as fills that cover what lies
// beneath them.
class tBoxPainter {
public:
    explicit tBoxPainter(tDrawingSurface& surface)
        : mTarget(surface, false), mTop(surface.ToU(0)) {}

    tGreyLevel Reg(int32_t reg) const { return mTarget.Color(reg); }
    void Row(int64_t x1, int64_t x2, int64_t y, tGreyLevel g) const {
        if (x1 > x2) return;
        mTarget.RunV(mTop - y, x1, x2, g);
        _Report(x1, y, x2, y);
    }
    void Column(int64_t x, int64_t y1, int64_t y2, tGreyLevel g) const {
        if (y1 > y2) return;
        mTarget.RunU(mTop - y2, mTop - y1, x, g);
        _Report(x, y1, x, y2);
    }
    void Rect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, tGreyLevel g) const {
        if (x1 > x2 || y1 > y2) return;
        mTarget.Block(mTop - y2, x1, mTop - y1, x2, g);
        _Report(x1, y1, x2, y2, tDrawnMark::kCover);
    }
    void Pixel(int64_t x, int64_t y, tGreyLevel g) const { mTarget.Pixel(mTop - y, x, g); }
    const tRasterTarget& Target() const { return mTarget; }
    int64_t Top() const { return mTop; }

private:
    void _Report(int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                 tDrawnMark::tKind kind = tDrawnMark::kMark) const {
        ReportMark(mTarget.Surface(), x1, y1, x2, y2, false, kind);
    }

    tRasterTarget mTarget;
    int64_t mTop;  // u of screen row 0
};

// Two-pixel frame: outer top-left, inner top-left, outer bottom-right, inner bottom-right.
void _TwoPixelFrame(const tBoxPainter& p, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                    tGreyLevel outerTL, tGreyLevel innerTL, tGreyLevel outerBR,
                    tGreyLevel innerBR) {
    p.Column(x1, y1, y2, outerTL);
    p.Row(x1 + 1, x2 - 1, y1, outerTL);
    p.Column(x1 + 1, y1 + 1, y2 - 1, innerTL);
    p.Row(x1 + 2, x2 - 2, y1 + 1, innerTL);
    p.Row(x1, x2, y2, outerBR);
    p.Column(x2, y1, y2, outerBR);
    p.Row(x1 + 1, x2 - 1, y2 - 1, innerBR);
    p.Column(x2 - 1, y1 + 1, y2 - 1, innerBR);
}

void _PatternBox(const tBoxPainter& p, const tPackedImage& pattern, int64_t x1, int64_t y1,
                 int64_t x2, int64_t y2) {
    // The pattern's screen size is {height, width} of its stored image; tiles start at the
    // rectangle's top-left corner and are copied with every level, 1 included.
    const int64_t w = pattern.Height(), h = pattern.Width();
    if (w <= 0 || h <= 0) return;
    const tRasterTarget& t = p.Target();
    const int64_t xFrom = std::max<int64_t>(x1, t.VLow()), xTo = std::min<int64_t>(x2, t.VHigh());
    const int64_t yFrom = std::max<int64_t>(y1, p.Top() - t.UHigh());
    const int64_t yTo = std::min<int64_t>(y2, p.Top() - t.ULow());
    for (int64_t y = yFrom; y <= yTo; ++y) {
        const int64_t py = (y - y1) % h;
        for (int64_t x = xFrom; x <= xTo; ++x) {
            const int64_t px = (x - x1) % w;
            p.Pixel(x, y,
                    pattern.GetPixel(static_cast<int32_t>(h - py - 1), static_cast<int32_t>(px)));
        }
    }
}

}  // namespace

void tDrawingContext::DrawBox(int32_t ix1, int32_t iy1, int32_t ix2, int32_t iy2, int32_t style,
                              int32_t /*param*/) {
    if (!mSurface || mSurface->Image().Empty()) return;
    const tRefPtr<tPackedImage> pattern = mSurface->State().fillPattern;
    if (style == 13 && !pattern) return;
    const tBoxPainter p(*mSurface);
    const int64_t x1 = ix1, y1 = iy1, x2 = ix2, y2 = iy2;
    const int64_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    // A frame needs room for its rings across both sides.
    auto fits = [&](int64_t n) { return w >= n && h >= n; };
    auto fillFor = [&](int32_t s) {
        if (s == 6 || s == 9 || s == 16 || s == 19) return p.Reg(kTint11);
        if (s == 7 || s == 10 || s == 17 || s == 20) return p.Reg(kTint13);
        return p.Reg(kFill);
    };
    const tGreyLevel fill = fillFor(style);
    const tGreyLevel pen = p.Reg(kPenRegister);
    switch (style) {
        case 1:
        case 26:
            break;
        case 2:
            p.Rect(x1, y1, x2, y2, p.Reg(kTint11));
            break;
        case 3:
            p.Rect(x1, y1, x2, y2, p.Reg(kTint13));
            break;
        case 4:
        case 5:
        case 6:
        case 7:
            if (!fits(4)) break;
            _TwoPixelFrame(p, x1, y1, x2, y2, p.Reg(kLightEdge), p.Reg(kLightInner),
                           p.Reg(kDarkEdge), p.Reg(kDarkInner));
            if (style != 5) p.Rect(x1 + 2, y1 + 2, x2 - 2, y2 - 2, fill);
            break;
        case 8:
        case 9:
        case 10:
        case 11:
            if (!fits(4)) break;
            _TwoPixelFrame(p, x1, y1, x2, y2, p.Reg(kDarkInner), p.Reg(kDarkEdge),
                           p.Reg(kLightEdge), p.Reg(kLightInner));
            if (style != 11) p.Rect(x1 + 2, y1 + 2, x2 - 2, y2 - 2, fill);
            break;
        case 12: {
            if (!fits(4)) break;
            const tGreyLevel light = p.Reg(kLightInner), dark = p.Reg(kDarkInner);
            p.Column(x1 + 1, y1, y2 - 1, light);
            p.Column(x2, y1, y2 - 1, light);
            p.Row(x1 + 2, x2, y1 + 1, light);
            p.Row(x1 + 2, x2, y2, light);
            p.Column(x1, y1 + 1, y2, dark);
            p.Column(x2 - 1, y1 + 1, y2, dark);
            p.Row(x1 + 1, x2 - 2, y1, dark);
            p.Row(x1 + 1, x2 - 2, y2 - 1, dark);
            break;
        }
        case 13:
            _PatternBox(p, *pattern, x1, y1, x2, y2);
            break;
        case 14:
        case 21:
            if (style == 21) p.Rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill);
            p.Column(x1, y1, y2, pen);
            p.Column(x2, y1, y2, pen);
            p.Row(x1 + 1, x2 - 1, y1, pen);
            p.Row(x1 + 1, x2 - 1, y2, pen);
            break;
        case 15:
        case 16:
        case 17:
            if (!fits(2)) break;
            p.Column(x1, y1, y2, p.Reg(kLightInner));
            p.Row(x1 + 1, x2 - 1, y1, p.Reg(kLightInner));
            p.Row(x1, x2, y2, p.Reg(kDarkEdge));
            p.Column(x2, y1, y2, p.Reg(kDarkEdge));
            p.Rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill);
            break;
        case 18:
        case 19:
        case 20:
            if (!fits(2)) break;
            p.Column(x1, y1 + 1, y2, p.Reg(kDarkInner));
            p.Row(x1, x2 - 1, y1, p.Reg(kDarkInner));
            p.Row(x1, x2, y2, p.Reg(kLightInner));
            p.Column(x2, y1, y2, p.Reg(kLightInner));
            p.Rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill);
            break;
        case 22: {
            if (h < 4 || w < 2) break;
            const int64_t m = y1 + ((y2 - y1 - 3) >> 1);
            const tGreyLevel r6 = p.Reg(kDarkEdge), r7 = p.Reg(kLightInner);
            const tGreyLevel r8 = p.Reg(kDarkInner), r9 = p.Reg(kLightEdge);
            p.Row(x1 + 1, x2 - 1, y1, r8);
            p.Rect(x1, y1 + 1, x2, m, r8);
            p.Row(x1 + 1, x2 - 1, m + 1, r6);
            p.Pixel(x1, m + 1, r8);
            p.Pixel(x2, m + 1, r8);
            p.Row(x1 + 1, x2 - 1, m + 2, r9);
            p.Pixel(x1, m + 2, r7);
            p.Pixel(x2, m + 2, r7);
            p.Rect(x1, m + 3, x2, y2 - 1, r7);
            p.Row(x1 + 1, x2 - 1, y2, r7);
            break;
        }
        case 23: {
            if (w < 4 || h < 2) break;
            const int64_t m = x1 + ((x2 - x1 - 3) >> 1);
            const tGreyLevel r6 = p.Reg(kDarkEdge), r7 = p.Reg(kLightInner);
            const tGreyLevel r8 = p.Reg(kDarkInner), r9 = p.Reg(kLightEdge);
            p.Column(x1, y1 + 1, y2 - 1, r8);
            p.Rect(x1 + 1, y1, m, y2, r8);
            p.Column(m + 1, y1 + 1, y2 - 1, r6);
            p.Pixel(m + 1, y1, r8);
            p.Pixel(m + 1, y2, r8);
            p.Column(m + 2, y1 + 1, y2 - 1, r9);
            p.Pixel(m + 2, y1, r7);
            p.Pixel(m + 2, y2, r7);
            p.Rect(m + 3, y1, x2 - 1, y2, r7);
            p.Column(x2, y1 + 1, y2 - 1, r7);
            break;
        }
        case 24: {
            if (!fits(10)) break;
            const tGreyLevel r6 = p.Reg(kDarkEdge), r7 = p.Reg(kLightInner);
            const tGreyLevel r8 = p.Reg(kDarkInner), r9 = p.Reg(kLightEdge);
            // One ring: top-left sides, then bottom-right sides, each spanning the ring's
            // corners as in the two-pixel frames.
            auto ring = [&](int64_t k, tGreyLevel tl, tGreyLevel br) {
                p.Column(x1 + k, y1 + k, y2 - k, tl);
                p.Row(x1 + k + 1, x2 - k - 1, y1 + k, tl);
                p.Row(x1 + k, x2 - k, y2 - k, br);
                p.Column(x2 - k, y1 + k, y2 - k, br);
            };
            p.Column(x1, y1 + 1, y2, r9);
            p.Row(x1 + 1, x2, y1, r9);
            p.Column(x2, y1 + 1, y2, r6);
            p.Row(x1, x2, y2, r6);
            ring(1, r7, r8);
            ring(2, r9, r9);
            ring(3, r8, r7);
            ring(4, r6, r9);
            p.Rect(x1 + 5, y1 + 5, x2 - 5, y2 - 5, fill);
            break;
        }
        case 25: {
            if (!fits(4)) break;
            auto ring = [&](int64_t k, tGreyLevel g) {
                p.Column(x1 + k, y1 + k, y2 - k, g);
                p.Column(x2 - k, y1 + k, y2 - k, g);
                p.Row(x1 + k, x2 - k, y1 + k, g);
                p.Row(x1 + k, x2 - k, y2 - k, g);
            };
            ring(0, p.Reg(kLightInner));
            ring(1, p.Reg(kDarkEdge));
            p.Rect(x1 + 2, y1 + 2, x2 - 2, y2 - 2, fill);
            break;
        }
        default:
            p.Rect(x1, y1, x2, y2, p.Reg(kFill));
            break;
    }
}

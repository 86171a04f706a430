// Images, symbols, copies between surfaces and scrolling: the drawing context's operations that
// move 4-bit pixels rather than rasterise shapes. Coordinates are turned into the surfaces'
// stored ones: screen (x, y) of a surface whose stored width is H is (u, v) = (H - y - 1, x).
#include "graphics/raster/ImageDrawing.h"

#include <algorithm>
#include <vector>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/Graphics.h"
#include "graphics/pictures/SymbolSet.h"
#include "graphics/raster/Bitmap.h"
#include "graphics/raster/NibbleBlit.h"
#include "graphics/text/TextProbe.h"

namespace {

// A stored rectangle, inclusive.
struct tSpan {
    int32_t u0, v0, u1, v1;
    bool Empty() const { return u0 > u1 || v0 > v1; }
};

tSpan _Intersect(tSpan a, tSpan b) {
    return {std::max(a.u0, b.u0), std::max(a.v0, b.v0), std::min(a.u1, b.u1), std::min(a.v1, b.v1)};
}

tSpan _ClipOf(const tDrawingSurface& surface) {
    const tStoredRect& c = surface.State().clip;
    const tPackedImage& image = surface.Image();
    return _Intersect({c.uLow, c.vLow, c.uHigh, c.vHigh},
                      {0, 0, image.Width() - 1, image.Height() - 1});
}

tNibbleRect _At(const tPackedImage& image, int32_t u, int32_t v) {
    return {image.Pixels(), int64_t{v} * image.NibblesPerRow() + u, image.NibblesPerRow()};
}

// The image's stored pixel (0, 0) lands on the surface's (u0, v0); draws the part inside clip,
// blended through the table, or opaque without one.
void _Blit(tDrawingSurface& surface, const tPackedImage& image, int32_t u0, int32_t v0, tSpan clip,
           const tBlendTable* table) {
    if (image.Empty() || surface.Image().Empty()) return;
    tSpan area = _Intersect({u0, v0, u0 + image.Width() - 1, v0 + image.Height() - 1}, clip);
    if (area.Empty()) return;
    const tNibbleRect from = _At(image, area.u0 - u0, area.v0 - v0);
    const tNibbleRect to = _At(surface.Image(), area.u0, area.v0);
    const int32_t nibbles = area.u1 - area.u0 + 1, rows = area.v1 - area.v0 + 1;
    if (table)
        BlendNibbles(from, to, nibbles, rows, *table);
    else
        CopyNibblesOpaque(from, to, nibbles, rows);
}

// The surface's stored u of an image's first stored column when its screen top is at y.
int32_t _ImageU(const tDrawingSurface& surface, int32_t y, const tPackedImage& image) {
    return surface.Image().Width() - y - image.Width();
}

int32_t _Wrap(int32_t value, int32_t size) {
    value %= size;
    return value < 0 ? value + size : value;
}

// Screen offsets of the halo copies around a symbol.
constexpr tScreenPoint kHaloOffsets[] = {
    {1, 0},   {-1, 0}, {-2, 0}, {2, 0},  {0, -1}, {1, -1},
    {-1, -1}, {0, 1},  {1, 1},  {-1, 1}, {0, -2}, {0, 2},
};
constexpr int32_t kHaloReach = 2;

// Tells a text observer where a picture of the screen size lands, grown by margin on every side.
void _ReportPicture(const tDrawingSurface& surface, int32_t x, int32_t y, int32_t w, int32_t h,
                    int32_t margin) {
    if (w > 0 && h > 0)
        ReportMark(surface, int64_t{x} - margin, int64_t{y} - margin, int64_t{x} + w - 1 + margin,
                   int64_t{y} + h - 1 + margin, true);
}

}  // namespace

void DrawImageOnSurface(tDrawingSurface& surface, int32_t x, int32_t y, const tPackedImage& image,
                        tImageBlend blend, tGreyLevel a, tGreyLevel b) {
    // The stored width runs down the screen.
    _ReportPicture(surface, x, y, image.Height(), image.Width(), 0);
    if (blend == kBlendOpaque) {
        _Blit(surface, image, _ImageU(surface, y, image), x, _ClipOf(surface), nullptr);
        return;
    }
    tBlendTable table;
    if (blend == kBlendMask)
        MakeMaskTable(&table, a);
    else
        MakeTransparentTable(&table, a, b);
    _Blit(surface, image, _ImageU(surface, y, image), x, _ClipOf(surface), &table);
}

// ---- Images ------------------------------------------------------------------------------

void tDrawingContext::DrawImage(int32_t x, int32_t y, const tRefPtr<tPackedImage>& image,
                                bool transparent, int32_t) {
    if (!mSurface || !image) return;
    DrawImageOnSurface(*mSurface, x, y, *image, transparent ? kBlendTransparent : kBlendOpaque,
                       kTransparentGrey, kTransparentGrey);
}

void tDrawingContext::DrawImage(int32_t x, int32_t y, const tSymbolItem& item, int32_t mode,
                                int32_t option) {
    if (mSurface)
        mSurface->DrawImageAtPoint({static_cast<int16_t>(x), static_cast<int16_t>(y)}, item, mode,
                                   option);
}

void tDrawingSurface::DrawImageAtPoint(tScreenPoint point, const tSymbolItem& symbol, int32_t,
                                       int32_t) {
    if (!symbol.image) return;
    DrawImageOnSurface(*this, point.x, point.y, *symbol.image, kBlendTransparent, symbol.color,
                       symbol.color);
}

void tDrawingContext::DrawBitmap(int32_t x, int32_t y, const tRefPtr<tBitmap>& bitmap,
                                 bool transparent) {
    if (!mSurface || !bitmap || !bitmap->Pixels()) return;
    tDrawingSurface& surface = *mSurface;
    const tSpan clip = _ClipOf(surface);
    const tGreyLevel pen = surface.State().colors[kPenRegister];
    const int32_t w = bitmap->Width(), h = bitmap->Height();
    const uint8_t* pixels = bitmap->Pixels();
    for (int32_t row = 0; row < h; ++row) {
        const int32_t u = surface.ToU(y + row);
        if (u < clip.u0 || u > clip.u1) continue;
        for (int32_t col = 0; col < w; ++col) {
            const int32_t v = x + col;
            if (v < clip.v0 || v > clip.v1) continue;
            const uint8_t value = pixels[row * w + col];
            if (transparent && value == kBitmapTransparent) continue;
            surface.PutPixel(u, v, transparent && value == 254 ? pen : GreyOfBitmapValue(value));
        }
    }
}

// An image given as one quadrant: per row, pairs {run length, colour index} ended by a run
// length of 0; colour index 255 skips the run, any other picks a colour value of colors. The
// quadrant is the lower right one; it is drawn mirrored into the other three about the centre.
void tDrawingContext::DrawMirroredQuadrant(tScreenPoint centre, const uint8_t* runs,
                                           const uint8_t* colors, int32_t rows) {
    if (!mSurface || !runs || !colors) return;
    tDrawingSurface& surface = *mSurface;
    const tSpan clip = _ClipOf(surface);
    auto put = [&](int32_t x, int32_t y, tGreyLevel grey) {
        const int32_t u = surface.ToU(y);
        if (u >= clip.u0 && u <= clip.u1 && x >= clip.v0 && x <= clip.v1)
            surface.PutPixel(u, x, grey);
    };
    for (int32_t row = 0; row < rows; ++row) {
        int32_t dx = 0;
        for (; *runs != 0; runs += 2) {
            const int32_t length = runs[0];
            const uint8_t index = runs[1];
            if (index != 255) {
                const tGreyLevel grey = Graphics().ColorValueToGrey(colors[index]);
                for (int32_t i = dx; i < dx + length; ++i) {
                    put(centre.x + i, centre.y + row, grey);
                    put(centre.x - i, centre.y + row, grey);
                    put(centre.x + i, centre.y - row, grey);
                    put(centre.x - i, centre.y - row, grey);
                }
            }
            dx += length;
        }
        ++runs;  // the row's closing 0
    }
}

// ---- Symbols -----------------------------------------------------------------------------

bool tDrawingContext::SymbolSize(int32_t symbol, tScreenSize* size) const {
    *size = {0, 0};
    if (!mSurface) return false;
    const tSymbolSet* set = mSurface->State().symbolSet;
    tSymbolItem item;
    if (!set || !ResolveSymbol(*set, symbol, &item)) return false;
    *size = item.image->GetScreenSize();
    return true;
}

void tDrawingContext::DrawSymbol(int32_t x, int32_t y, int32_t symbol, bool atHotSpot, bool halo) {
    if (!mSurface) return;
    tSymbolSet* set = mSurface->State().symbolSet;
    tSymbolItem item;
    if (!set || !ResolveSymbol(*set, symbol, &item)) return;
    if (atHotSpot) {
        x -= item.hotSpot.x;
        y -= item.hotSpot.y;
    }
    tDrawingSurface& surface = *mSurface;
    const tPackedImage& image = *item.image;
    if (halo) {
        // The halo: the icon's shape in the halo colour, drawn transparently around it.
        tGreyLevel level = surface.State().colors[kHaloRegister];
        if (level == 2 || level == 3) level = item.color;
        if (level != kTransparentGrey) {
            tBlendTable table;
            MakeMaskTable(&table, level);
            const tSpan clip = _ClipOf(surface);
            for (const tScreenPoint& d : kHaloOffsets)
                _Blit(surface, image, _ImageU(surface, y + d.y, image), x + d.x, clip, &table);
            _ReportPicture(surface, x, y, image.Height(), image.Width(), kHaloReach);
        }
    }
    DrawImageOnSurface(surface, x, y, image, kBlendTransparent, item.color, item.color);
}

void tDrawingContext::DrawSymbolWrapped(int32_t x, int32_t y, int32_t symbol) {
    if (!mSurface) return;
    tSymbolSet* set = mSurface->State().symbolSet;
    tSymbolItem item;
    if (!set || !ResolveSymbol(*set, symbol, &item)) return;
    tDrawingSurface& surface = *mSurface;
    const tPackedImage& image = *item.image;
    const int32_t width = surface.Image().Width(), height = surface.Image().Height();
    if (width <= 0 || height <= 0) return;
    const tGreyLevel pen = surface.State().colors[kPenRegister];
    const tGreyLevel fill = surface.State().colors[kFillRegister];
    const int32_t u0 = _ImageU(surface, y, image);
    for (int32_t iv = 0; iv < image.Height(); ++iv)
        for (int32_t iu = 0; iu < image.Width(); ++iu) {
            tGreyLevel level = image.GetPixel(iu, iv);
            if (level == kTransparentGrey) continue;
            if (level == 2) level = pen;
            if (level == 3) level = fill;
            surface.PutPixel(_Wrap(u0 + iu, width), _Wrap(x + iv, height), level);
        }
}

// ---- Copies between surfaces -------------------------------------------------------------

void tDrawingContext::CopyFromSurface(tScreenSize size, const tSurfaceHandle& source,
                                      tScreenPoint from, tScreenPoint to, bool transparent) {
    if (!mSurface || size.w <= 0 || size.h <= 0) return;
    tRefPtr<tDrawingSurface> sourceSurface = source.Object();
    if (!sourceSurface) return;
    // An opaque copy (a map image) covers what was drawn beneath it.
    if (!transparent)
        ReportMark(*mSurface, to.x, to.y, to.x + size.w - 1, to.y + size.h - 1, true,
                   tDrawnMark::kCover);
    tMutexLock lock(Graphics().BlitLock());
    tDrawingSurface& destination = *mSurface;
    const tPackedImage& sourceImage = sourceSurface->Image();
    if (destination.Image().Empty()) return;
    const tDrawingState& state = destination.State();
    const tSpan clip = _ClipOf(destination);

    // The destination rectangle in stored coordinates: size.h nibbles along u, size.w rows.
    const int32_t su = sourceImage.Width() - from.y - size.h, sv = from.x;
    const int32_t du = destination.Image().Width() - to.y - size.h, dv = to.x;
    const tSpan whole = {du, dv, du + size.h - 1, dv + size.w - 1};
    // The part of it that has source pixels.
    const tSpan covered = _Intersect(whole, {du - su, dv - sv, du - su + sourceImage.Width() - 1,
                                             dv - sv + sourceImage.Height() - 1});

    // Strips without source pixels take the fill colour, within the clip rectangle.
    const tGreyLevel fill = state.colors[kFillRegister];
    auto fillSpan = [&](tSpan span) {
        span = _Intersect(span, clip);
        if (!span.Empty()) destination.FillStored(span.u0, span.v0, span.u1, span.v1, fill);
    };
    if (covered.Empty()) {
        fillSpan(whole);
        return;
    }
    fillSpan({whole.u0, whole.v0, whole.u1, covered.v0 - 1});
    fillSpan({whole.u0, covered.v1 + 1, whole.u1, whole.v1});
    fillSpan({whole.u0, covered.v0, covered.u0 - 1, covered.v1});
    fillSpan({covered.u1 + 1, covered.v0, whole.u1, covered.v1});

    const tSpan area = _Intersect(covered, clip);
    if (area.Empty()) return;
    const int32_t nibbles = area.u1 - area.u0 + 1, rows = area.v1 - area.v0 + 1;
    tNibbleRect fromRect = _At(sourceImage, area.u0 - du + su, area.v0 - dv + sv);
    const tNibbleRect toRect = _At(destination.Image(), area.u0, area.v0);

    // A copy inside one surface goes through a copy of the source area, so that no source
    // pixel is overwritten before it is read.
    tPackedImage scratch;
    if (sourceSurface.Get() == &destination) {
        if (!scratch.Allocate({static_cast<int16_t>(nibbles), static_cast<int16_t>(rows)}, false))
            return;
        const tNibbleRect scratchRect = _At(scratch, 0, 0);
        CopyNibblesOpaque(fromRect, scratchRect, nibbles, rows);
        fromRect = scratchRect;
    }
    if (transparent)
        CopyNibblesTransparent(fromRect, toRect, nibbles, rows, state.colors[kPenRegister], fill);
    else
        CopyNibblesOpaque(fromRect, toRect, nibbles, rows);
}

void tDrawingContext::CopyFromSurfaceWrapped(tScreenSize size, const tSurfaceHandle& source,
                                             tScreenPoint from, tScreenPoint to, bool transparent,
                                             int32_t zoomY) {
    if (!mSurface || size.w <= 0 || size.h <= 0 || zoomY < 0 || zoomY > 15) return;
    tRefPtr<tDrawingSurface> sourceSurface = source.Object();
    if (!sourceSurface) return;
    tMutexLock lock(Graphics().BlitLock());
    tDrawingSurface& destination = *mSurface;
    const tPackedImage& sourceImage = sourceSurface->Image();
    const tPackedImage& destinationImage = destination.Image();
    if (sourceImage.Empty() || destinationImage.Empty()) return;
    // Read the whole source area first: the source may be this surface.
    std::vector<tGreyLevel> pixels(static_cast<size_t>(size.w) * size.h);
    const int32_t su = sourceImage.Width() - from.y - size.h, sv = from.x;
    const int32_t du = destinationImage.Width() - to.y - size.h, dv = to.x;
    for (int32_t row = 0; row < size.w; ++row)
        for (int32_t i = 0; i < size.h; ++i)
            pixels[static_cast<size_t>(row) * size.h + i] = sourceImage.GetPixel(
                _Wrap(su + i, sourceImage.Width()),
                _Wrap(static_cast<int32_t>((int64_t{sv} + row) << zoomY), sourceImage.Height()));
    const tGreyLevel pen = destination.State().colors[kPenRegister];
    const tGreyLevel fill = destination.State().colors[kFillRegister];
    for (int32_t row = 0; row < size.w; ++row)
        for (int32_t i = 0; i < size.h; ++i) {
            tGreyLevel level = pixels[static_cast<size_t>(row) * size.h + i];
            if (transparent) {
                if (level == kTransparentGrey) continue;
                if (level == 2) level = pen;
                if (level == 3) level = fill;
            }
            destination.PutPixel(_Wrap(du + i, destinationImage.Width()),
                                 _Wrap(dv + row, destinationImage.Height()), level);
        }
}

// ---- Scrolling and zoom -------------------------------------------------------------------

void tDrawingContext::ScrollRect(tScreenPoint topLeft, tScreenPoint bottomRight,
                                 tScreenPoint offset) {
    if (!mSurface || (offset.x == 0 && offset.y == 0)) return;
    tDrawingSurface& surface = *mSurface;
    const tPackedImage& image = surface.Image();
    if (image.Empty()) return;
    const tSpan bounds = {0, 0, image.Width() - 1, image.Height() - 1};
    tSpan source = {surface.ToU(bottomRight.y), topLeft.x, surface.ToU(topLeft.y), bottomRight.x};
    if (source.u0 > source.u1) std::swap(source.u0, source.u1);
    if (source.v0 > source.v1) std::swap(source.v0, source.v1);
    source = _Intersect(source, bounds);
    const int32_t du = offset.y, dv = offset.x;
    const tSpan target =
        _Intersect({source.u0 + du, source.v0 + dv, source.u1 + du, source.v1 + dv}, bounds);
    if (source.Empty() || target.Empty()) return;
    const int32_t nibbles = target.u1 - target.u0 + 1, rows = target.v1 - target.v0 + 1;
    // Rows are distinct memory, so only their order matters: moving towards higher v, the far
    // rows go first. Within a row the blitter moves overlapping nibbles safely.
    for (int32_t n = 0; n < rows; ++n) {
        const int32_t r = dv > 0 ? rows - 1 - n : n;
        CopyNibblesOpaque(_At(image, target.u0 - du, target.v0 + r - dv),
                          _At(image, target.u0, target.v0 + r), nibbles, 1);
    }
}

void tDrawingContext::ZoomRows(int32_t a, int32_t b) {
    if (!mSurface || a <= 0 || b <= 0) return;
    tDrawingSurface& surface = *mSurface;
    const tPackedImage& image = surface.Image();
    const tGreyLevel fill = surface.State().colors[kFillRegister];
    std::vector<tGreyLevel> row(image.Width());
    for (int32_t v = 0; v < image.Height(); ++v) {
        for (int32_t u = 0; u < image.Width(); ++u) row[u] = image.GetPixel(u, v);
        for (int32_t u = 0; u < image.Width(); ++u) {
            const int64_t from = int64_t{u} * b / a;
            surface.PutPixel(u, v, from < image.Width() ? row[from] : fill);
        }
    }
}

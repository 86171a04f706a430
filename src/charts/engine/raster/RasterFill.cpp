// The seed fills: a scan-line flood fill bounded by the current colour, with a stack of 1000
// spans, and the safe fill that refuses a seed next to the boundary. The fill works on whole
// pixel words: a word's open pixels are found as a mask of nibbles, eight at a time.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "charts/engine/raster/ChartRaster.h"

namespace {

constexpr int32_t kFillStackSpans = 1000;
constexpr uint32_t kNibbleHighBits = 0x88888888u;

struct tSeed {
    int32_t x;
    int32_t row;
};

// The open pixels of a fill: inside the clip rectangle, not yet filled, and not of the boundary
// colour. Filled pixels are remembered apart from their colour only when the raster op is not
// copy: then a filled pixel need not take the boundary colour, and the fill must still end.
class tFillArea {
public:
    explicit tFillArea(tChartRaster& ctx)
        : ctx_(ctx),
          boundaryWord_((ctx.color & 0xFu) * 0x11111111u),
          left_(std::max(ctx.clipLeft, 0)),
          right_(std::min(ctx.clipRight, ctx.width - 1)),
          top_(std::max(ctx.clipTop, 0)),
          bottom_(std::min(ctx.clipBottom, ctx.height - 1)) {
        if (ctx.rasterOp != kRasterOpCopy) {
            filled_.assign(static_cast<size_t>(ctx.wordsPerRow) * ctx.height, 0);
        }
    }

    bool RowInside(int32_t row) const { return row >= top_ && row <= bottom_; }

    // High bit of each nibble set for an open pixel of word w of the row (clip not applied).
    uint32_t OpenBits(int32_t row, int32_t w) const {
        const size_t at = static_cast<size_t>(row) * ctx_.wordsPerRow + w;
        const uint32_t v = ctx_.pixels[at] ^ boundaryWord_;
        uint32_t open = (((v & 0x77777777u) + 0x77777777u) | v) & kNibbleHighBits;
        if (!filled_.empty()) open &= ~filled_[at];
        return open;
    }

    bool Open(int32_t x, int32_t row) const {
        if (x < left_ || x > right_ || !RowInside(row)) return false;
        return (OpenBits(row, x / 8) >> (4 * (x % 8) + 3)) & 1;
    }

    // The first pixel from x to the right (up to last) that is open (wantOpen) or closed; last + 1
    // when there is none.
    int32_t ScanRight(int32_t x, int32_t last, int32_t row, bool wantOpen) const {
        while (x <= last) {
            const int32_t w = x / 8;
            uint32_t bits = OpenBits(row, w);
            if (!wantOpen) bits = ~bits & kNibbleHighBits;
            bits &= raster::NibbleMask(x % 8, 7);
            if (bits != 0) return std::min(w * 8 + std::countr_zero(bits) / 4, last + 1);
            x = w * 8 + 8;
        }
        return last + 1;
    }

    // The last closed pixel from x to the left (down to first - 1 when all are open).
    int32_t ScanLeftToClosed(int32_t x, int32_t first, int32_t row) const {
        while (x >= first) {
            const int32_t w = x / 8;
            const uint32_t closed =
                ~OpenBits(row, w) & kNibbleHighBits & raster::NibbleMask(0, x % 8);
            if (closed != 0) return std::max(w * 8 + (31 - std::countl_zero(closed)) / 4, first - 1);
            x = w * 8 - 1;
        }
        return first - 1;
    }

    // Extends the open run through (x, row) to the clip rectangle or the nearest closed pixels.
    void Run(int32_t x, int32_t row, int32_t& left, int32_t& right) const {
        left = ScanLeftToClosed(x, left_, row) + 1;
        right = ScanRight(x, right_, row, false) - 1;
    }

    // Fills left..right of a row in the current colour with the raster op.
    void FillSpan(int32_t left, int32_t right, int32_t row) {
        raster::WriteRowSpan(ctx_, left, right, row, ctx_.color);
        if (filled_.empty()) return;
        for (int32_t w = left / 8; w <= right / 8; ++w)
            filled_[static_cast<size_t>(row) * ctx_.wordsPerRow + w] |=
                raster::NibbleMask(w == left / 8 ? left % 8 : 0, w == right / 8 ? right % 8 : 7) &
                kNibbleHighBits;
    }

private:
    tChartRaster& ctx_;
    const uint32_t boundaryWord_;
    const int32_t left_, right_, top_, bottom_;
    std::vector<uint32_t> filled_;
};

}  // namespace

tChartStatus RasterFloodFill(tChartRaster& ctx, int32_t x, int32_t y) {
    if (ctx.hosted != 0) return kRasterHosted;
    const int32_t row = ctx.height - 1 - y;
    if (!raster::InClip(ctx, x, row)) return kRasterClipped;
    const uint8_t seed = raster::ReadPixelRow(ctx, x, row);
    if (seed == ctx.color || seed == 255) return kChartSuccess;
    tFillArea area(ctx);
    tSeed stack[kFillStackSpans];
    int32_t depth = 0;
    stack[depth++] = {x, row};
    while (depth > 0) {
        const tSeed s = stack[--depth];
        if (!area.Open(s.x, s.row)) continue;
        int32_t left = 0, right = 0;
        area.Run(s.x, s.row, left, right);
        area.FillSpan(left, right, s.row);
        // Push each run of open pixels directly above and below; the span just filled is
        // closed now, so the part the run came from is skipped.
        for (const int32_t next : {s.row - 1, s.row + 1}) {
            if (!area.RowInside(next)) continue;
            int32_t px = area.ScanRight(left, right, next, true);
            while (px <= right) {
                if (depth == kFillStackSpans) return kRasterFillStackFull;
                stack[depth++] = {px, next};
                px = area.ScanRight(area.ScanRight(px, right, next, false), right, next, true);
            }
        }
    }
    return kChartSuccess;
}

tChartStatus RasterSafeFill(tChartRaster& ctx, int32_t x, int32_t y) {
    if (ctx.hosted != 0) return kRasterHosted;
    const int32_t row = ctx.height - 1 - y;
    if (!raster::InClip(ctx, x, row)) return kRasterClipped;
    for (int32_t dr = -1; dr <= 1; ++dr) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if ((dr == 0 && dx == 0) || !raster::InClip(ctx, x + dx, row + dr)) continue;
            const uint8_t c = raster::ReadPixelRow(ctx, x + dx, row + dr);
            if (c == ctx.color || c == 255) return kChartSuccess;
        }
    }
    return RasterFloodFill(ctx, x, y);
}

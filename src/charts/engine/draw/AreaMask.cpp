// The area fill mask: edge table, scan conversion by span inversion and transfer to the raster.
#include "charts/engine/draw/AreaMask.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "charts/engine/raster/ChartRaster.h"

namespace {

// Turns the rings of one area into bits and paints those bits into a raster. MaskInit binds the
// record to a word buffer. For each area the caller runs MaskBeginArea, then MaskAddEdges for the
// points of a ring and MaskScanConvert once that ring is complete, and finally MaskFillRaster as
// many times as there are fills. The dirty rectangle links the steps: it limits the spans or grows
// with them, bounds the painting, and tells the next area which words to clear.
constexpr int32_t kOutAbove = 1;
constexpr int32_t kOutBelow = 2;
constexpr int32_t kOutRight = 4;
constexpr int32_t kOutLeft = 8;

int32_t _Outcode(const tAreaMask& mask, int32_t x, int32_t y) {
    int32_t code = 0;
    if (y > mask.yMax) code |= kOutAbove;
    if (y < mask.yMin) code |= kOutBelow;
    if (x > mask.xMax) code |= kOutRight;
    if (x < mask.xMin) code |= kOutLeft;
    return code;
}

// An edge is spread over four parallel arrays, so all four entries must move together or a start
// row would be paired with another edge's slope.
void _SwapEdges(tAreaMask& mask, int32_t a, int32_t b) {
    std::swap(mask.yStart[a], mask.yStart[b]);
    std::swap(mask.yEnd[a], mask.yEnd[b]);
    std::swap(mask.x[a], mask.x[b]);
    std::swap(mask.slope[a], mask.slope[b]);
}

void _CopyEdge(tAreaMask& mask, int32_t to, int32_t from) {
    mask.yStart[to] = mask.yStart[from];
    mask.yEnd[to] = mask.yEnd[from];
    mask.x[to] = mask.x[from];
    mask.slope[to] = mask.slope[from];
}

// Heap sort of the edges [0, count) by the key, ascending.
template <typename tKey>
void _HeapSort(tAreaMask& mask, int32_t count, tKey key) {
    // Moves the edge at root down until neither child has a larger key. The key reads the live
    // table, so it follows each swap. Children of root r are 2r + 1 and 2r + 2.
    auto sift = [&](int32_t root, int32_t end) {
        while (2 * root + 1 < end) {
            int32_t child = 2 * root + 1;
            if (child + 1 < end && key(child) < key(child + 1)) ++child;
            if (!(key(root) < key(child))) return;
            _SwapEdges(mask, root, child);
            root = child;
        }
    };
    for (int32_t start = count / 2 - 1; start >= 0; --start) sift(start, count);
    // The largest key sits at the root; each pass parks it behind the shrinking heap, which gives
    // ascending order in place without a second table.
    for (int32_t end = count - 1; end > 0; --end) {
        _SwapEdges(mask, 0, end);
        sift(0, end);
    }
}

uint32_t* _Row(tAreaMask& mask, int32_t y) {
    // Rows are stored top down while y counts up: with yMax 1023, y 1000 is row 23.
    return mask.bits + static_cast<int64_t>(mask.yMax - y) * mask.wordsPerRow;
}

// Inverts pixels x0 up to x1 - 1 of the row at y.
void _InvertSpan(tAreaMask& mask, int32_t y, int32_t x0, int32_t x1) {
    uint32_t* row = _Row(mask, y);
    for (int32_t x = x0; x < x1;) {
        const int32_t bit = x % 32;
        const int32_t n = std::min(32 - bit, x1 - x);
        // Bit 0 is the word's leftmost pixel. Example: x0 30 and x1 35 invert bits 30 and 31 of
        // word 0, then bits 0 to 2 of word 1. A full word is a case of its own because shifting a
        // 32-bit value by 32 is undefined.
        const uint32_t bits = n == 32 ? 0xFFFFFFFFu : ((1u << n) - 1) << bit;
        row[x / 32] ^= bits;
        x += n;
    }
}

// Clips the half-open span from left up to right - 1 and inverts what remains. The limits stay in
// 64 bits until they are clipped, since edges far outside the view need not fit 32 bits.
void _Span(tAreaMask& mask, int32_t y, int64_t left, int64_t right) {
    // Every mode keeps to the mask; with a box the spans keep to it too, so that every set bit
    // lies in the dirty rectangle that the next area clears.
    int64_t xLow = mask.xMin, xHigh = int64_t{mask.xMax} + 1;
    int32_t yLow = mask.yMin, yHigh = mask.yMax;
    if (mask.mode != kMaskNoBox) {
        xLow = std::max<int64_t>(xLow, mask.dirty.x0);
        xHigh = std::min<int64_t>(xHigh, int64_t{mask.dirty.x1} + 1);
        yLow = std::max(yLow, mask.dirty.y0);
        yHigh = std::min(yHigh, mask.dirty.y1);
    }
    if (y < yLow || y > yHigh) return;
    left = std::max(left, xLow);
    right = std::min(right, xHigh);
    if (left >= right) return;
    _InvertSpan(mask, y, static_cast<int32_t>(left), static_cast<int32_t>(right));
    // Without a box the rectangle starts inside out and grows to cover each inverted span; right
    // is exclusive, hence the - 1.
    if (mask.mode == kMaskNoBox) {
        mask.dirty.x0 = std::min(mask.dirty.x0, static_cast<int32_t>(left));
        mask.dirty.x1 = std::max(mask.dirty.x1, static_cast<int32_t>(right - 1));
        mask.dirty.y0 = std::min(mask.dirty.y0, y);
        mask.dirty.y1 = std::max(mask.dirty.y1, y);
    }
}

bool _DirtyEmpty(const tAreaMask& mask) {
    return mask.dirty.x0 < 0 || mask.dirty.x0 > mask.dirty.x1 || mask.dirty.y0 > mask.dirty.y1;
}

// Whether pixel x of buffer row r is set in the raster's current area pattern.
bool _PatternBit(const tRasterPattern& pattern, int32_t x, int32_t r) {
    if (pattern.bits == nullptr || pattern.width <= 0 || pattern.height <= 0) return false;
    const int32_t rowBytes = pattern.width % 8 == 0 ? pattern.width / 8 : pattern.width / 8 + 1;
    // When the width is not a multiple of 8, the unused bits come first in each pattern row. Width
    // 12 takes 2 bytes and starts at bit 4, so x 0 is bit 4 of the first byte and x 11 is bit 7 of
    // the second.
    const int32_t first = pattern.width % 8 == 0 ? 0 : 8 - pattern.width % 8;
    const int64_t bit = first + x % pattern.width;
    const int64_t at = static_cast<int64_t>(r % pattern.height) * rowBytes + bit / 8;
    if (at >= pattern.length) return false;
    return (pattern.bits[at] >> (bit % 8)) & 1;
}

// Paints x0 to x1, both included. A plain run goes out as one clipped row span; a patterned run
// has to test each pixel and leaves the raster untouched where the pattern bit is clear.
void _PaintRun(tChartRaster& raster, int32_t row, int32_t x0, int32_t x1, uint8_t colour) {
    if (raster.patternOn == 0) {
        if (row < raster.clipTop || row > raster.clipBottom) return;
        raster::WriteRowSpan(raster, std::max(x0, raster.clipLeft), std::min(x1, raster.clipRight),
                             row, colour);
        return;
    }
    const tRasterPattern& pattern = RegisteredPattern(raster.patternIndex);
    for (int32_t x = x0; x <= x1; ++x) {
        if (_PatternBit(pattern, x, row)) raster::WritePixel(raster, x, row, colour);
    }
}

}  // namespace

tChartStatus MaskInit(tAreaMask& mask, int32_t width, int32_t height, uint32_t* bits) {
    // Rounds up to whole words: a width of 1000 takes 32 words a row, and 1024 x 1024 pixels take
    // exactly kMaskMaxBytes.
    const int64_t words = (int64_t{width} + 31) / 32;
    if (bits == nullptr || width <= 0 || height <= 0 || words * height * 4 > kMaskMaxBytes) {
        // With no bits and mode kMaskEmpty, the later calls collect, scan and paint nothing, so a
        // caller may ignore the status.
        mask.bits = nullptr;
        mask.mode = kMaskEmpty;
        return kMaskNothing;
    }
    mask.bits = bits;
    mask.pixelsPerWord = 32;
    mask.wordsPerRow = static_cast<int32_t>(words);
    mask.rows = height;
    mask.bytes = mask.rows * mask.wordsPerRow * 4;
    mask.xMin = 0;
    mask.yMin = 0;
    mask.xMax = width - 1;
    mask.yMax = height - 1;
    mask.dirty = tMaskRect{};
    mask.mode = kMaskEmpty;
    mask.edgeCount = mask.nextEdge = mask.activeCount = 0;
    std::memset(bits, 0, static_cast<size_t>(mask.bytes));
    return kChartSuccess;
}

void MaskBeginArea(tAreaMask& mask, const int32_t* box, bool clear) {
    // Must come before the dirty rectangle is replaced below, as that rectangle is the record of
    // where the last area left bits.
    if (clear) MaskClearDirty(mask);
    mask.edgeCount = mask.nextEdge = mask.activeCount = 0;
    if (mask.bits == nullptr) {
        mask.mode = kMaskEmpty;
        mask.dirty = tMaskRect{};
        return;
    }
    if (box == nullptr) {
        mask.mode = kMaskNoBox;
        // The corners are swapped on purpose, so that the minimum and maximum taken in _Span start
        // from the first span's own limits.
        mask.dirty = {mask.xMax, mask.yMax, mask.xMin, mask.yMin};
        return;
    }
    const int32_t x0 = std::min(box[0], box[2]), x1 = std::max(box[0], box[2]);
    const int32_t y0 = std::min(box[1], box[3]), y1 = std::max(box[1], box[3]);
    const int32_t a = _Outcode(mask, x0, y0), b = _Outcode(mask, x1, y1);
    // The corners are ordered, so a side shared by both codes means the box lies wholly beyond it.
    // No code at all means wholly inside; anything else overlaps and is cut to the mask.
    if ((a | b) == 0) {
        mask.mode = kMaskInside;
        mask.dirty = {x0, y0, x1, y1};
    } else if ((a & b) != 0) {
        mask.mode = kMaskEmpty;
        mask.dirty = tMaskRect{};
    } else {
        mask.mode = kMaskOverlap;
        mask.dirty = {std::max(x0, mask.xMin), std::max(y0, mask.yMin), std::min(x1, mask.xMax),
                      std::min(y1, mask.yMax)};
    }
}

tChartStatus MaskAddEdges(tAreaMask& mask, const int32_t* points, int32_t count) {
    if (count < 2 || mask.mode == kMaskEmpty) return kChartSuccess;
    // Tested before anything is stored: count points give at most count - 1 edges, so a refused
    // buffer leaves the table as it was. Edges add up over several calls until MaskScanConvert
    // empties the table.
    if (int64_t{mask.edgeCount} + count > kMaskEdgeLimit) return kMaskTooManyEdges;
    for (int32_t i = 0; i + 1 < count; ++i) {
        int64_t xa = points[2 * i], ya = points[2 * i + 1];
        int64_t xb = points[2 * i + 2], yb = points[2 * i + 3];
        // A level edge crosses no row and would divide by zero in the slope; the edges next to it
        // already give the span ends.
        if (ya == yb) continue;
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        const int32_t e = mask.edgeCount++;
        mask.yStart[e] = static_cast<int32_t>(ya);
        mask.yEnd[e] = static_cast<int32_t>(yb);
        mask.x[e] = xa * 1024;
        // Example: (10, 5) to (13, 9) stores x 10240 and slope 3072 / 4 = 768. Row 6 then has x
        // 11008, which rounds to pixel 11, and row 7 has 11776, which rounds to 12.
        mask.slope[e] = (xb - xa) * 1024 / (yb - ya);
    }
    return kChartSuccess;
}

// Walks upward from the lowest start row, keeping the edges that cross the current row and
// inverting between each pair of them. Run it once per ring, so that a hole's spans flip the outer
// ring's bits back to clear.
tChartStatus MaskScanConvert(tAreaMask& mask) {
    if (mask.edgeCount == 0 || mask.bits == nullptr) {
        mask.edgeCount = mask.nextEdge = mask.activeCount = 0;
        return kMaskNothing;
    }
    _HeapSort(mask, mask.edgeCount, [&](int32_t i) { return mask.yStart[i]; });
    mask.nextEdge = 0;
    mask.activeCount = 0;
    int32_t y = mask.yStart[0];
    const int32_t yLow = mask.yMin, yHigh = mask.yMax;
    for (;;) {
        // Edges starting at this row join the active list, which lives in the table's front
        // (never past the next unread edge).
        while (mask.nextEdge < mask.edgeCount && mask.yStart[mask.nextEdge] == y) {
            _CopyEdge(mask, mask.activeCount++, mask.nextEdge++);
        }
        int32_t kept = 0;
        for (int32_t i = 0; i < mask.activeCount; ++i) {
            // An edge counts from yStart up to but not including yEnd. Where two edges meet end to
            // end, the row is counted once and the crossings stay paired.
            if (mask.yEnd[i] != y) {
                if (kept != i) _CopyEdge(mask, kept, i);
                ++kept;
            }
        }
        mask.activeCount = kept;
        if (mask.activeCount == 0) break;
        // Sorted again on each row handled, because stepping by the slopes can make edges change
        // places.
        _HeapSort(mask, mask.activeCount, [&](int32_t i) { return mask.x[i]; });
        for (int32_t i = 0; i + 1 < mask.activeCount; i += 2) {
            _Span(mask, y, (mask.x[i] + 512) >> 10, (mask.x[i + 1] + 512) >> 10);
        }
        // Rows above the mask paint nothing; rows below it only move the edges on, so the scan
        // jumps to the next row where an edge joins or leaves or the mask begins.
        if (y >= yHigh) break;
        int64_t next = int64_t{y} + 1;
        if (y + 1 < yLow) {
            // Joining and leaving test for an exact row, so a jump may not pass a start or an end.
            // With the mask at 0, the scan at -5000 and no event before 0, it moves 5000 rows at
            // once and each x advances by 5000 slopes.
            int64_t event = yLow;
            if (mask.nextEdge < mask.edgeCount) event = std::min<int64_t>(event, mask.yStart[mask.nextEdge]);
            for (int32_t i = 0; i < mask.activeCount; ++i) event = std::min<int64_t>(event, mask.yEnd[i]);
            next = std::max(next, event);
        }
        const int64_t step = next - y;
        for (int32_t i = 0; i < mask.activeCount; ++i) mask.x[i] += mask.slope[i] * step;
        y = static_cast<int32_t>(next);
    }
    mask.edgeCount = mask.nextEdge = mask.activeCount = 0;
    return kChartSuccess;
}

tChartStatus MaskFillRaster(tAreaMask& mask, tChartRaster& raster, uint8_t colour) {
    if (mask.mode == kMaskEmpty || mask.bits == nullptr || _DirtyEmpty(mask) ||
        raster.pixels == nullptr) {
        return kMaskNothing;
    }
    const uint8_t saved = raster.color;
    RasterSetColor(raster, colour);
    // Each fill starts the pattern afresh. The mask itself is only read here, so further fills can
    // be painted from the same bits.
    RasterRestartPattern(raster);
    const int32_t x0 = std::max(mask.dirty.x0, raster.clipLeft);
    const int32_t x1 = std::min(mask.dirty.x1, raster.clipRight);
    for (int32_t y = mask.dirty.y0; y <= mask.dirty.y1 && x0 <= x1; ++y) {
        const int32_t row = raster.height - 1 - y;
        if (row < raster.clipTop || row > raster.clipBottom) continue;
        const uint32_t* words = _Row(mask, y);
        // A run carries over word borders: with bits 30 to 100 set it opens in word 0, passes the
        // full words 1 and 2 and closes in word 3 as one run from 30 to 100.
        int32_t runStart = -1;
        for (int32_t w = x0 / 32; w <= x1 / 32; ++w) {
            const uint32_t word = words[w];
            if (word == 0xFFFFFFFFu) {
                if (runStart < 0) runStart = w * 32;
                continue;
            }
            if (word == 0) {
                if (runStart >= 0) _PaintRun(raster, row, std::max(runStart, x0), w * 32 - 1, colour);
                runStart = -1;
                continue;
            }
            for (int32_t b = 0; b < 32; ++b) {
                const int32_t x = w * 32 + b;
                if ((word >> b) & 1) {
                    if (runStart < 0) runStart = x;
                } else if (runStart >= 0) {
                    _PaintRun(raster, row, std::max(runStart, x0), std::min(x - 1, x1), colour);
                    runStart = -1;
                }
            }
        }
        if (runStart >= 0) {
            _PaintRun(raster, row, std::max(runStart, x0), x1, colour);
        }
    }
    RasterSetColor(raster, saved);
    return kChartSuccess;
}

tChartStatus MaskClearDirty(tAreaMask& mask) {
    if (mask.bits == nullptr || _DirtyEmpty(mask)) {
        mask.dirty = tMaskRect{};
        return kMaskNothing;
    }
    const int32_t x0 = std::clamp(mask.dirty.x0, mask.xMin, mask.xMax);
    const int32_t x1 = std::clamp(mask.dirty.x1, mask.xMin, mask.xMax);
    const int32_t y0 = std::clamp(mask.dirty.y0, mask.yMin, mask.yMax);
    const int32_t y1 = std::clamp(mask.dirty.y1, mask.yMin, mask.yMax);
    for (int32_t y = y0; y <= y1; ++y) {
        uint32_t* row = _Row(mask, y);
        // Whole words are cleared although the rectangle may begin or end inside one; no set bit
        // lies outside the rectangle, so nothing else is lost.
        for (int32_t w = x0 / 32; w <= x1 / 32; ++w) row[w] = 0;
    }
    mask.dirty = tMaskRect{};
    return kChartSuccess;
}

// Bounded writes into a surface's 4-bit store in stored coordinates, for the line, box, circle
// and polygon rasterisers. Every write is kept inside the target's bounds (the surface's clip
// rectangle, or the whole image), and the bounds never reach outside the image, so no stored or
// computed geometry can write outside the pixel buffer. Coordinates are 64-bit, so callers can
// pass points far off the surface without overflow.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/engine/DrawingSurface.h"

class tRasterTarget {
public:
    // Bounded by the clip rectangle (clipToRect) or by the whole image.
    explicit tRasterTarget(tDrawingSurface& surface, bool clipToRect = true) : mSurface(surface) {
        const tPackedImage& image = surface.Image();
        if (image.Empty()) return;
        mPixels = image.Pixels();
        mBytesPerRow = image.BytesPerRow();
        mUHigh = image.Width() - 1;
        mVHigh = image.Height() - 1;
        if (clipToRect) {
            const tStoredRect& clip = surface.State().clip;
            mULow = std::max<int32_t>(mULow, clip.uLow);
            mVLow = std::max<int32_t>(mVLow, clip.vLow);
            mUHigh = std::min<int32_t>(mUHigh, clip.uHigh);
            mVHigh = std::min<int32_t>(mVHigh, clip.vHigh);
        }
    }

    tDrawingSurface& Surface() const { return mSurface; }
    tDrawingState& State() const { return mSurface.State(); }
    tGreyLevel Color(int32_t reg) const { return mSurface.State().colors[reg]; }

    // The inclusive bounds; Empty when low lies above high.
    int32_t ULow() const { return mULow; }
    int32_t VLow() const { return mVLow; }
    int32_t UHigh() const { return mUHigh; }
    int32_t VHigh() const { return mVHigh; }
    bool Empty() const { return mULow > mUHigh || mVLow > mVHigh; }

    bool Inside(int64_t u, int64_t v) const {
        return u >= mULow && u <= mUHigh && v >= mVLow && v <= mVHigh;
    }
    // Inside, at least margin pixels from every edge of the bounds.
    bool InsideBy(int64_t u, int64_t v, int32_t margin) const {
        return u >= int64_t{mULow} + margin && u <= int64_t{mUHigh} - margin &&
               v >= int64_t{mVLow} + margin && v <= int64_t{mVHigh} - margin;
    }
    // True when the rectangle between the two corners (in any order) meets the bounds.
    bool Meets(int64_t u0, int64_t v0, int64_t u1, int64_t v1) const;

    void Pixel(int64_t u, int64_t v, tGreyLevel grey) const {
        if (Inside(u, v)) _Put(static_cast<int32_t>(u), static_cast<int32_t>(v), grey);
    }
    // A pixel the caller knows to lie inside the bounds.
    void PixelInside(int32_t u, int32_t v, tGreyLevel grey) const { _Put(u, v, grey); }
    // For walks that step from row to row themselves: the first byte of stored row v, the step
    // to the next row, and pixel u of a row. The caller keeps to the bounds.
    uint8_t* Row(int32_t v) const { return mPixels + v * mBytesPerRow; }
    int32_t BytesPerRow() const { return mBytesPerRow; }
    static void PutInRow(uint8_t* row, int32_t u, tGreyLevel grey) {
        _PutNibble(row[u >> 1], u, grey);
    }
    // A run along u in one stored row (a screen column); the ends may come in either order.
    // A short run inside the bounds is drawn pixel by pixel here.
    void RunU(int64_t u0, int64_t u1, int64_t v, tGreyLevel grey) const {
        if (u1 < u0) std::swap(u0, u1);
        if (u1 - u0 < kShortRun && Inside(u0, v) && Inside(u1, v)) {
            uint8_t* row = Row(static_cast<int32_t>(v));
            for (int32_t u = static_cast<int32_t>(u0); u <= u1; ++u) PutInRow(row, u, grey);
            return;
        }
        Block(u0, v, u1, v, grey);
    }
    // A run along v in one stored column (a screen row); the ends may come in either order.
    void RunV(int64_t u, int64_t v0, int64_t v1, tGreyLevel grey) const;
    // Every pixel of the rectangle between the corners.
    void Block(int64_t u0, int64_t v0, int64_t u1, int64_t v1, tGreyLevel grey) const;

private:
    static constexpr int64_t kShortRun = 8;

    void _Put(int32_t u, int32_t v, tGreyLevel grey) const {
        _PutNibble(mPixels[v * mBytesPerRow + (u >> 1)], u, grey);
    }
    // Pixel u's nibble of its byte: the high one for even u.
    static void _PutNibble(uint8_t& cell, int32_t u, tGreyLevel grey) {
        const uint32_t g = grey & 0xFu;
        const uint32_t old = cell;
        const uint32_t odd = (old & 0xF0u) | g;
        const uint32_t even = (old & 0x0Fu) | (g << 4);
        cell = static_cast<uint8_t>((u & 1) ? odd : even);
    }

    tDrawingSurface& mSurface;
    uint8_t* mPixels = nullptr;
    int32_t mBytesPerRow = 0;
    int32_t mULow = 0;
    int32_t mVLow = 0;
    int32_t mUHigh = -1;
    int32_t mVHigh = -1;
};

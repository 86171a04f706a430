#include "map/view/PerspectiveRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/numeric/NumericHelpers.h"

namespace {

// Steps are in 1/1024 pixel; blends in quarter pixels.
constexpr int32_t kStepBits = 10;
constexpr int32_t kQuarterBits = 8;
// A gap of more rows is averaged with a doubled row stride.
constexpr int64_t kMaxAveragedRows = 16;

// The two channels of a picture byte.
constexpr int32_t _High(uint8_t pixel) { return pixel >> 5; }
constexpr int32_t _Low(uint8_t pixel) { return pixel & 0x1F; }
constexpr uint8_t _Join(int32_t high, int32_t low) { return static_cast<uint8_t>(high << 5 | low); }

// The geometry of one destination row.
struct tRow {
    const tBytePicture* source;
    uint8_t beyond;   // value of pixels beside the source
    int64_t centreX;  // source column of the picture's middle column
    int64_t step;     // source pixels per destination pixel, in 1/1024
    int64_t sourceY;  // source row
    int32_t firstK;   // destination columns run k = firstK .. firstK + width - 1
    int32_t width;
};

uint8_t _At(const tRow& r, int64_t x, int64_t y) {
    if (x < 0 || x >= r.source->mWidth) return r.beyond;
    return r.source->mPixels[y * r.source->mStride + x];
}

void _NearestRow(const tRow& r, uint8_t* out) {
    for (int32_t i = 0; i < r.width; ++i) {
        const int64_t x = r.centreX + (((r.firstK + i) * r.step) >> kStepBits);
        out[i] = _At(r, x, r.sourceY);
    }
}

// The rows of a gap (between this source row and the previous one) averaged down each column:
// a power of two of them, at a stride that keeps their number at most 16.
void _AveragedRow(const tRow& r, int64_t gap, uint8_t* out) {
    int64_t stride = 1;
    while (gap > kMaxAveragedRows) {
        stride <<= 1;
        gap >>= 1;
    }
    int32_t shift = 0;
    while ((int64_t{2} << shift) <= gap) ++shift;
    const int32_t count = 1 << shift;
    const tBytePicture& source = *r.source;
    for (int32_t i = 0; i < r.width; ++i) {
        const int64_t x = r.centreX + (((r.firstK + i) * r.step) >> kStepBits);
        if (x < 0 || x >= source.mWidth) {
            out[i] = r.beyond;
            continue;
        }
        const uint8_t* pixel = source.mPixels + r.sourceY * source.mStride + x;
        int32_t high = 0;
        int32_t low = 0;
        for (int32_t j = 0; j < count; ++j, pixel += stride * source.mStride) {
            high += _High(*pixel);
            low += _Low(*pixel);
        }
        out[i] = _Join(high >> shift, low >> shift);
    }
}

// Each pixel blended in quarter pixels from itself, its right neighbour and the two pixels
// above them; fy is the quarter of a row towards the row above.
void _BlendedRow(const tRow& r, int32_t fy, uint8_t* out) {
    for (int32_t i = 0; i < r.width; ++i) {
        const int64_t position = (r.firstK + i) * r.step;
        const int64_t x = r.centreX + (position >> kStepBits);
        const int32_t fx = static_cast<int32_t>(position >> kQuarterBits) & 3;
        const uint8_t p00 = _At(r, x, r.sourceY);
        const uint8_t p10 = _At(r, x + 1, r.sourceY);
        const uint8_t p01 = _At(r, x, r.sourceY - 1);
        const uint8_t p11 = _At(r, x + 1, r.sourceY - 1);
        if (p00 == p10 && p00 == p01 && p00 == p11) {
            out[i] = p00;
            continue;
        }
        const int32_t w00 = (4 - fx) * (4 - fy);
        const int32_t w10 = fx * (4 - fy);
        const int32_t w01 = (4 - fx) * fy;
        const int32_t w11 = fx * fy;
        const int32_t high =
            _High(p00) * w00 + _High(p10) * w10 + _High(p01) * w01 + _High(p11) * w11;
        const int32_t low = _Low(p00) * w00 + _Low(p10) * w10 + _Low(p01) * w01 + _Low(p11) * w11;
        out[i] = _Join(high >> 4, low >> 4);
    }
}

// One destination row, clipped to the destination picture.
void _StoreRow(const tBytePicture& dest, int64_t y, int64_t x, const uint8_t* row, int32_t count) {
    if (y < 0 || y >= dest.mHeight) return;
    const int64_t first = std::max<int64_t>(0, -x);
    const int64_t end = std::min<int64_t>(count, dest.mWidth - x);
    if (first >= end) return;
    std::memcpy(dest.mPixels + y * dest.mStride + x + first, row + first,
                static_cast<size_t>(end - first));
}

}  // namespace

int32_t PerspectiveDepth(int32_t height) { return RoundDoubleToInt(0.28 * height); }

void RenderPerspectiveRows(const tBytePicture& source, tPoint16 sourceCorner,
                           const tBytePicture& dest, tPoint16 destCorner, tPoint16 size,
                           bool smooth, tPerspectiveFills fills) {
    const int32_t width = size.mX;
    const int32_t height = size.mY;
    if (width <= 0 || height <= 0 || !source.mPixels || !dest.mPixels) return;
    const int64_t depth = PerspectiveDepth(height);
    std::vector<uint8_t> row(static_cast<size_t>(width));

    tRow r;
    r.source = &source;
    r.beyond = fills.mBeyond;
    r.centreX = int64_t{sourceCorner.mX} + width / 2;
    r.firstK = -(width >> 1);
    r.width = width;
    int64_t previous = -1;  // source row of the previous destination row
    for (int32_t i = 0; i < height; ++i) {
        const int64_t destY = int64_t{destCorner.mY} + height - 1 - i;
        r.step = (depth << kStepBits) / (height - i);
        const int64_t position = i * r.step;  // in 1/1024 rows up from the base row
        r.sourceY =
            int64_t{sourceCorner.mY} + height - (position >> kStepBits) - kPerspectiveBaseRows;
        if (r.sourceY <= 1) {
            // Past the top of the flat picture: sky up to the top of the picture.
            std::fill(row.begin(), row.end(), fills.mSky);
            for (int32_t j = i; j < height; ++j)
                _StoreRow(dest, int64_t{destCorner.mY} + height - 1 - j, destCorner.mX, row.data(),
                          width);
            return;
        }
        if (r.sourceY >= source.mHeight) {
            std::fill(row.begin(), row.end(), fills.mBeyond);
            previous = source.mHeight;
        } else {
            const int64_t gap = previous < 0 ? 0 : previous - r.sourceY;
            previous = r.sourceY;
            if (!smooth)
                _NearestRow(r, row.data());
            else if (gap > 2)
                _AveragedRow(r, gap, row.data());
            else
                _BlendedRow(r, static_cast<int32_t>(position >> kQuarterBits) & 3, row.data());
        }
        _StoreRow(dest, destY, destCorner.mX, row.data(), width);
    }
}

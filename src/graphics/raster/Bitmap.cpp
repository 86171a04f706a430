#include "graphics/raster/Bitmap.h"

#include <algorithm>

#include "base/streams/Stream.h"

tBitmap::tBitmap(tScreenSize size, const uint8_t* pixels)
    : mPixels(const_cast<uint8_t*>(pixels)), mWidth(size.w), mHeight(size.h) {}

tBitmap::tBitmap(tScreenSize size) { Resize(size.w, size.h); }

void tBitmap::SetPixels(const uint8_t* pixels) { mPixels.Reset(const_cast<uint8_t*>(pixels)); }

bool tBitmap::Resize(int16_t width, int16_t height) {
    mPixels = nullptr;
    if (width < 0 || height < 0) {
        mWidth = mHeight = 0;
        return false;
    }
    mWidth = width;
    mHeight = height;
    if (width == 0 || height == 0) return true;
    auto* pixels = static_cast<uint8_t*>(MemAlloc(int32_t{width} * height));
    if (!pixels) return false;
    mPixels.Reset(pixels);
    return true;
}

int32_t ReadBitmap(tStream& stream, tBitmap* out) {
    *out = tBitmap();
    int16_t width = 0, height = 0;
    stream.ReadInt16(&width).ReadInt16(&height);
    if (width < 0 || height < 0 || int32_t{width} * height > kMaxStreamBitmapPixels)
        return kBitmapReadBadSize;
    tBitmap bitmap;
    if (!bitmap.Resize(width, height)) return kBitmapReadNoMemory;
    // Copy window by window so that a stream ending early is noticed (a short copy would
    // otherwise leave uninitialised pixels behind).
    uint8_t* to = bitmap.MutablePixels();
    int32_t remaining = int32_t{width} * height;
    while (remaining > 0) {
        if (stream.ReadPosition() >= stream.Size() &&
            (!stream.Refill() || stream.ReadPosition() >= stream.Size()))
            return kBitmapReadShortData;
        int32_t chunk = std::min(remaining, stream.Size() - stream.ReadPosition());
        stream.ReadBytes(to, chunk);
        to += chunk;
        remaining -= chunk;
    }
    *out = bitmap;
    return kBitmapReadOk;
}

tStream& operator<<(tStream& stream, const tBitmap& bitmap) {
    stream.WriteInt16(bitmap.Width()).WriteInt16(bitmap.Height());
    const uint8_t* pixels = bitmap.Pixels();
    if (!pixels) return stream;
    const int32_t count = int32_t{bitmap.Width()} * bitmap.Height();
    for (int32_t i = 0; i < count; ++i) stream.WriteUInt8(pixels[i]);
    return stream;
}

tStream& operator>>(tStream& stream, tBitmap& bitmap) {
    ReadBitmap(stream, &bitmap);
    return stream;
}

void DeleteBitmapArray(void* bitmaps) {
    auto* first = static_cast<tBitmap*>(bitmaps);
    if (!first) return;
    if (MemArrayCount(first) >= 0)  // the word before an array's first element is its count
        MemDeleteArray(first);
    else
        MemDelete(first);
}

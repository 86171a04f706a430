// A plain image of one byte per pixel (255 transparent) over a counted pixel buffer that copies
// share: the form in which icons and fill patterns are given before the drawing engine turns
// them into 4-bit images. Built-in pictures are tBitmap objects over constant pixel tables;
// map files carry bitmaps in the stream form (int16 width, int16 height, the pixel bytes).
#pragma once

#include <cstdint>

#include "graphics/engine/GraphicsTypes.h"
#include "kernel/memory/RefPtr.h"

class tStream;

inline constexpr uint8_t kBitmapTransparent = 255;

class tBitmap {
public:
    tBitmap() = default;
    // Over a pixel buffer of at least w × h bytes; a buffer outside the unit heap (constant
    // data) is used in place and never counted or freed. The buffer's length is not checked.
    tBitmap(tScreenSize size, const uint8_t* pixels);
    // A fresh, uninitialised buffer for the size (see Resize).
    explicit tBitmap(tScreenSize size);

    void GetSize(tScreenSize* size) const { *size = {mWidth, mHeight}; }
    tScreenSize Size() const { return {mWidth, mHeight}; }
    int16_t Width() const { return mWidth; }
    int16_t Height() const { return mHeight; }
    const uint8_t* Pixels() const { return mPixels.Get(); }
    uint8_t* MutablePixels() const { return mPixels.Get(); }

    // Replaces the pixel buffer (counted); the size does not change.
    void SetPixels(const uint8_t* pixels);

    // Stores the size and gives the bitmap a fresh block of width × height bytes (contents
    // undefined), or none when a side is 0. False when a side is negative (the bitmap is then
    // empty) or the heap cannot supply the block (the size stays, no block is held).
    bool Resize(int16_t width, int16_t height);

private:
    tRefPtr<uint8_t> mPixels;
    int16_t mWidth = 0;
    int16_t mHeight = 0;
};

// Stream results of a bitmap read.
enum tBitmapReadResult : int32_t {
    kBitmapReadOk = 0,
    kBitmapReadBadSize = 1,    // a negative side, or more pixels than a bitmap may have
    kBitmapReadNoMemory = 2,   // the heap could not supply the pixels
    kBitmapReadShortData = 3,  // the stream ended before width × height pixel bytes
};

// The most pixels a bitmap read from a stream may have: far more than any icon or fill pattern
// of a map file, far less than the unit heap.
inline constexpr int32_t kMaxStreamBitmapPixels = 0x40000;

// Reads the stream form into out; on any failure out is left empty ({0, 0}, no pixels).
int32_t ReadBitmap(tStream& stream, tBitmap* out);
tStream& operator<<(tStream& stream, const tBitmap& bitmap);
tStream& operator>>(tStream& stream, tBitmap& bitmap);

// The deleter of counted pointers to heap bitmaps: one bitmap or an array of them.
void DeleteBitmapArray(void* bitmaps);

template <>
struct tRefDeleter<tBitmap> {
    static void Delete(void* p) { DeleteBitmapArray(p); }
};

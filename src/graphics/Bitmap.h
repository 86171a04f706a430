// A plain image of one byte per pixel (255 transparent) over a counted pixel buffer that copies
// share: the form in which icons and fill patterns are given before the drawing engine turns
// them into 4-bit images. Built-in pictures are tBitmap objects over constant pixel tables.
#pragma once

#include <cstdint>

#include "graphics/GraphicsTypes.h"
#include "kernel/RefPtr.h"

inline constexpr uint8_t kBitmapTransparent = 255;

class tBitmap {
public:
    tBitmap() = default;
    // Over a pixel buffer of at least w × h bytes; a buffer outside the unit heap (constant
    // data) is used in place and never counted or freed.
    tBitmap(tScreenSize size, const uint8_t* pixels);

    void GetSize(tScreenSize* size) const { *size = {mWidth, mHeight}; }
    int16_t Width() const { return mWidth; }
    int16_t Height() const { return mHeight; }
    const uint8_t* Pixels() const { return mPixels.Get(); }
    uint8_t* MutablePixels() const { return mPixels.Get(); }

    // Allocates width × height pixels on the unit heap (contents undefined); false and an
    // empty bitmap when a side is not positive or the heap is exhausted.
    bool Resize(int16_t width, int16_t height);

private:
    tRefPtr<uint8_t> mPixels;
    int16_t mWidth = 0;
    int16_t mHeight = 0;
};

#include "graphics/Bitmap.h"

tBitmap::tBitmap(tScreenSize size, const uint8_t* pixels)
    : mPixels(const_cast<uint8_t*>(pixels)), mWidth(size.w), mHeight(size.h) {}

bool tBitmap::Resize(int16_t width, int16_t height) {
    mPixels = nullptr;
    mWidth = mHeight = 0;
    if (width <= 0 || height <= 0) return false;
    auto* pixels = static_cast<uint8_t*>(MemAlloc(int32_t{width} * height));
    if (!pixels) return false;
    mPixels.Reset(pixels);
    mWidth = width;
    mHeight = height;
    return true;
}

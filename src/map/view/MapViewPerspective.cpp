// tMapView: the perspective mapping of points and the perspective picture of a surface.
#include <algorithm>
#include <memory>
#include <new>

#include "base/numeric/NumericHelpers.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/Graphics.h"
#include "graphics/engine/SurfaceHandle.h"
#include "map/view/MapView.h"
#include "map/view/PerspectiveRows.h"

namespace {

// Points of the perspective picture may lie this far outside it.
constexpr int64_t kPerspectiveMargin = 100;

// Screen pixels of a surface (stored rotated: screen (x, y) at u = H - y - 1, v = x) into a
// picture of one byte per pixel.
void _Unpack(const tDrawingSurface& surface, uint8_t* out) {
    const tPackedImage& image = surface.Image();
    const int32_t screenWidth = image.Height();
    const int32_t screenHeight = image.Width();
    for (int32_t x = 0; x < screenWidth; ++x) {
        const uint8_t* stored = image.Pixels() + x * image.BytesPerRow();
        uint8_t* column = out + int64_t{screenHeight - 1} * screenWidth + x;
        for (int32_t u = 0; u < screenHeight; ++u, column -= screenWidth) {
            const uint8_t pair = stored[u >> 1];
            *column = (u & 1) ? (pair & 0xF) : (pair >> 4);
        }
    }
}

// A picture into the surface with its top-left at corner, clipped to the surface; the surface
// keeps the low four bits of each byte.
void _Pack(const tBytePicture& picture, tPoint16 corner, tDrawingSurface& surface) {
    tPackedImage& image = surface.Image();
    const int32_t screenWidth = image.Height();
    const int32_t screenHeight = image.Width();
    const int32_t x0 = std::max<int32_t>(0, corner.mX);
    const int32_t x1 = std::min<int32_t>(screenWidth, corner.mX + picture.mWidth);
    const int32_t y0 = std::max<int32_t>(0, corner.mY);
    const int32_t y1 = std::min<int32_t>(screenHeight, corner.mY + picture.mHeight);
    for (int32_t x = x0; x < x1; ++x) {
        uint8_t* stored = image.Pixels() + x * image.BytesPerRow();
        const uint8_t* in = picture.mPixels + (y0 - corner.mY) * picture.mStride + (x - corner.mX);
        for (int32_t y = y0; y < y1; ++y, in += picture.mStride) {
            const int32_t u = screenHeight - 1 - y;
            uint8_t& pair = stored[u >> 1];
            pair = (u & 1) ? static_cast<uint8_t>((pair & 0xF0) | (*in & 0xF))
                           : static_cast<uint8_t>((pair & 0x0F) | (*in & 0xF) << 4);
        }
    }
}

}  // namespace

bool tMapView::PerspectivePoint(tPoint16* point) const {
    int32_t noAngle = 0;
    return PerspectiveTransform(point, &noAngle);
}

bool tMapView::_PerspectivePointInRange(tPoint32* point) const {
    tPoint16 p{static_cast<int16_t>(point->mX), static_cast<int16_t>(point->mY)};
    const bool visible = PerspectivePoint(&p);
    *point = {p.mX, p.mY};
    return visible;
}

bool tMapView::PerspectiveTransform(tPoint16* point, int32_t* angle) const {
    if (!mPerspective) return true;
    const int64_t h = mPerspectiveSize.mY;
    const int64_t halfW = mPerspectiveSize.mX / 2;
    const int64_t d = PerspectiveDepth(mPerspectiveSize.mY);
    const int64_t u = h - point->mY - kPerspectiveBaseRows;
    if (u <= -20 || u >= 250) return false;
    // A picture under 72 rows has D below 20: a row with u + D of 0 or less lies at or beyond
    // the horizon and has no place in the perspective picture.
    if (d <= 0 || u + d <= 0) return false;
    const int64_t f = h * u / (u + d);
    const int64_t g = (point->mX - halfW) * (h - f) / d;
    if (angle && *angle != 0) {
        const int64_t y = (u + d) * IntSinDeg(*angle) / h;
        const int64_t x = d * IntCosDeg(*angle) / (h - f);
        *angle = IntAtan2Deg(static_cast<int32_t>(y), static_cast<int32_t>(x));
    }
    if (f < -kPerspectiveMargin || f > h + kPerspectiveMargin || g < -kPerspectiveMargin - halfW ||
        g > halfW + kPerspectiveMargin)
        return false;
    point->mY = static_cast<int16_t>(h - f - 1);
    point->mX = static_cast<int16_t>(halfW + g);
    return true;
}

bool tMapView::UnperspectivePoint(tPoint16* point) const {
    if (!mPerspective) return true;
    const int64_t h = mPerspectiveSize.mY;
    const int64_t halfW = mPerspectiveSize.mX / 2;
    const int64_t d = PerspectiveDepth(mPerspectiveSize.mY);
    const int64_t e = h - point->mY - 1;
    if (e == h) {
        *point = {-1000, -1000};
        return false;
    }
    const int64_t y = h - e * d / (h - e) - kPerspectiveBaseRows;
    const int64_t x = (point->mX - halfW) * d / (h - e) + halfW;
    point->mY = static_cast<int16_t>(std::clamp<int64_t>(y, INT16_MIN, INT16_MAX));
    point->mX = static_cast<int16_t>(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX));
    return true;
}

bool tMapView::ScreenDistanceSquared(const tMercatorPoint& point, tPoint16 offset, tPoint16 screen,
                                     int32_t* distance) const {
    tPoint16 p;
    if (!WorldToScreenIfVisible(point, &p)) return false;
    p.mX = static_cast<int16_t>(std::clamp<int32_t>(p.mX + offset.mX, INT16_MIN, INT16_MAX));
    p.mY = static_cast<int16_t>(std::clamp<int32_t>(p.mY + offset.mY, INT16_MIN, INT16_MAX));
    if (!PerspectivePoint(&p)) return false;
    const int64_t dx = int64_t{p.mX} - screen.mX;
    const int64_t dy = int64_t{p.mY} - screen.mY;
    *distance = static_cast<int32_t>(std::min<int64_t>(dx * dx + dy * dy, INT32_MAX));
    return true;
}

void tMapView::RenderPerspective(tDrawingContext& context, tPoint16 destCorner,
                                 tPoint16 sourceCorner, const tSurfaceHandle& source,
                                 bool smooth) const {
    tDrawingSurface* target = context.Surface();
    const tDrawingSurface* from = source.Get();
    const int32_t width = mPerspectiveSize.mX;
    const int32_t height = mPerspectiveSize.mY;
    if (!target || !from || from->Image().Empty() || target->Image().Empty() || width <= 0 ||
        height <= 0)
        return;

    // The source is read whole first, so a surface may also be drawn onto itself.
    const tScreenSize sourceSize = from->ScreenSize();
    const int64_t sourceBytes = int64_t{sourceSize.w} * sourceSize.h;
    std::unique_ptr<uint8_t[]> sourcePixels(new (std::nothrow) uint8_t[sourceBytes]);
    std::unique_ptr<uint8_t[]> picturePixels(new (std::nothrow) uint8_t[int64_t{width} * height]);
    if (!sourcePixels || !picturePixels) return;
    _Unpack(*from, sourcePixels.get());

    const tBytePicture flat{sourcePixels.get(), sourceSize.w, sourceSize.h, sourceSize.w};
    const tBytePicture picture{picturePixels.get(), width, height, width};
    // The sky and beyond values are colour values, like every raw colour the engine is given.
    const tPerspectiveFills fills{Graphics().ColorValueToGrey(kPerspectiveSkyValue),
                                  Graphics().ColorValueToGrey(kPerspectiveBeyondValue)};
    RenderPerspectiveRows(flat, sourceCorner, picture, tPoint16{0, 0}, mPerspectiveSize, smooth,
                          fills);
    _Pack(picture, destCorner, *target);
}

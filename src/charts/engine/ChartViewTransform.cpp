/*
 * Converts between chart metres, view pixels and drawing units, and holds the wrapping and unit
 * helpers these conversions need. Chart points go through an origin and a scale in floating point,
 * drawing units through an origin and a bit shift. Results too large for 32 bits are clamped, and
 * the conversions between points and view pixels report through their status whether the pixel
 * lies in the view.
 */
#include "charts/engine/ChartViewTransform.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "charts/engine/ChartCell.h"

namespace {

// One full turn around the earth in Mercator metres; adding or subtracting it gives the same place
// again.
constexpr int64_t kWorldWidth = 40076600;
// Each factor to metres is the reciprocal of the one from metres, so a round trip returns the
// value up to rounding.
constexpr double kFeetToMetres = 0.3048000000012192;
constexpr double kMetresToFeet = 3.280839895;
constexpr double kFathomsToMetres = 1.8280867578532185;
constexpr double kMetresToFathoms = 0.54701999;

// Both edges count as inside: x equal to mWidth is still in the view.
bool _Outside(const tChartViewTransform& view, int64_t x, int64_t y) {
    return x < 0 || x > view.mWidth || y < 0 || y > view.mHeight;
}

// (value - origin) / scale + 0.5, truncated; false when it leaves the int32 range (clamped).
bool _ToPixel(double value, double origin, double scale, int32_t* pixel) {
    // Truncation goes towards zero, so 2.6 becomes 3 but -2.6 becomes -2.
    const double p = std::trunc((value - origin) / scale + 0.5);
    // Written as a negated test so that NaN fails it as well and takes the minimum.
    if (!(p >= std::numeric_limits<int32_t>::min() && p <= std::numeric_limits<int32_t>::max())) {
        *pixel = p > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
        return false;
    }
    *pixel = static_cast<int32_t>(p);
    return true;
}

int32_t _Clamp32(double value) {
    // The negated comparison sends NaN to the minimum too, before a cast that is undefined for it.
    if (!(value >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// A negative shift turns the direction round: 5 shifted right by -3 gives 40. Right shifts round
// down, so -5 by 1 gives -3. The cap at 31 keeps the product of a difference of two int32 values
// within 64 bits.
int32_t _Shift(int64_t value, int32_t shift, bool right) {
    if (shift < 0) {
        shift = -shift;
        right = !right;
    }
    if (shift > 31) shift = 31;
    const int64_t shifted = right ? value >> shift : value * (int64_t{1} << shift);
    return _Clamp32(static_cast<double>(shifted));
}

}  // namespace

tChartStatus ViewPixelToChart(const tChartViewTransform& view, tChartViewKind kind,
                              const tChartPixel& pixel, tChartPoint* point) {
    point->y = _Clamp32(std::round(pixel.y * view.mScaleY + view.mOriginY));
    // Held in 64 bits because the wrap below adds or subtracts a whole turn. The point is filled
    // in even when the pixel lies outside the view.
    int64_t x = _Clamp32(std::round(pixel.x * view.mScaleX + view.mOriginX));
    if (x > kChartMaxX) x -= kWorldWidth;
    if (x < -kChartMaxX) x += kWorldWidth;
    point->x = static_cast<int32_t>(x);
    if (_Outside(view, pixel.x, pixel.y))
        return kind == tChartViewKind::kContext ? kChartOutsideView : kChartBaseOutsideView;
    return kChartSuccess;
}

tChartStatus ChartToViewPixel(const tChartViewTransform& view, tChartViewKind kind,
                              const tChartPoint& point, tChartPixel* pixel) {
    const bool context = kind == tChartViewKind::kContext;
    *pixel = tChartPixel{};
    // Points beyond the chart bounds are refused before any conversion, and the pixel stays 0,0.
    if (point.y < -kChartMaxY || point.y > kChartMaxY)
        return context ? kChartIndexedBoundY : kChartBoundY;
    if (point.x < -kChartMaxX || point.x > kChartMaxX)
        return context ? kChartIndexedBoundX : kChartBoundX;
    bool inRange = _ToPixel(point.y, view.mOriginY, view.mScaleY, &pixel->y);
    double x = point.x;
    double originX = view.mOriginX;
    // The view crosses the 180th meridian, so point and origin are both moved to the 0 to 40076600
    // scale. With the origin at 20000000, a point at -20000000 becomes 20076600 and lies 76600
    // metres right of the origin.
    if (view.mRightEdgeX < view.mOriginX) {
        x = WrapMercatorX(point.x);
        originX = WrapMercatorX(view.mOriginX);
    }
    // The conversion stands before the && so that x is filled in even when y was out of range.
    inRange = _ToPixel(x, originX, view.mScaleX, &pixel->x) && inRange;
    if (!inRange) return context ? kChartClamped : kChartBaseClamped;
    if (_Outside(view, pixel->x, pixel->y))
        return context ? kChartOutsideView : kChartBaseOutsideView;
    return kChartSuccess;
}

tChartStatus ViewDistanceToPixels(const tChartViewTransform& view, const tChartPoint& point,
                                  tChartPixel* pixels) {
    *pixels = tChartPixel{};
    if (view.mScaleX == 0 || view.mScaleY == 0) return kChartZeroScale;
    _ToPixel(point.x, view.mOriginX, view.mScaleX, &pixels->x);
    _ToPixel(point.y, view.mOriginY, view.mScaleY, &pixels->y);
    return kChartSuccess;
}

tChartPixel UnitsToPixels(const tChartViewTransform& view, const tChartPoint& units) {
    // Subtracts in 64 bits, as two int32 values can differ by more than int32 holds.
    return {_Shift(int64_t{units.x} - view.mUnitOriginX, view.mUnitShift, true),
            _Shift(int64_t{units.y} - view.mUnitOriginY, view.mUnitShift, true)};
}

// Undoes UnitsToPixels except for the bits shifted out: with shift 4 and origin 0, 37 units give
// pixel 2, which gives 32 units.
tChartPoint PixelsToUnits(const tChartViewTransform& view, const tChartPixel& pixels) {
    return {
        _Clamp32(static_cast<double>(_Shift(pixels.x, view.mUnitShift, false)) + view.mUnitOriginX),
        _Clamp32(static_cast<double>(_Shift(pixels.y, view.mUnitShift, false)) +
                 view.mUnitOriginY)};
}

int32_t WrapMercatorX(int32_t x) {
    // Widened first, because the lowest int32 has no positive counterpart in 32 bits.
    const int64_t magnitude = std::llabs(int64_t{x}) % kWorldWidth;
    // -1 gives 40076599. A negative whole turn gives 40076600, not 0, so both ends of the range
    // can occur.
    return static_cast<int32_t>(x < 0 ? kWorldWidth - magnitude : magnitude);
}

double Normalize360(double degrees) {
    // fmod keeps the sign of its argument: -30 stays -30 and becomes 330 below.
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360;
    return d;
}

double Normalize180(double degrees) {
    const double d = Normalize360(degrees);
    // 180 itself stays, and 190 becomes -170.
    return d > 180 ? d - 360 : d;
}

double FeetMetres(double value, bool toMetres) {
    return value * (toMetres ? kFeetToMetres : kMetresToFeet);
}

double FathomsMetres(double value, bool toMetres) {
    return value * (toMetres ? kFathomsToMetres : kMetresToFathoms);
}

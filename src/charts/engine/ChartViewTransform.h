// Conversions between chart points and the pixels of a view (a context's view or the host's
// base view; the two differ only in their statuses), drawing units, wrapping and unit
// factors.
#pragma once

#include <cstdint>

#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/ChartStatus.h"

struct tChartViewTransform {
    int32_t mOriginX = 0;  // Mercator metres
    int32_t mOriginY = 0;
    double mScaleX = 1;  // metres per pixel
    double mScaleY = 1;
    int32_t mWidth = 0;  // pixels
    int32_t mHeight = 0;
    int32_t mRightEdgeX = 0;  // west of the origin: the view crosses the 180th meridian
    int32_t mUnitShift = 0;   // drawing units: pixels = (units - origin) >> shift
    int32_t mUnitOriginX = 0;
    int32_t mUnitOriginY = 0;
};

struct tChartPixel {
    int32_t x = 0;
    int32_t y = 0;
};

enum class tChartViewKind { kContext, kBase };

tChartStatus ViewPixelToChart(const tChartViewTransform& view, tChartViewKind kind,
                              const tChartPixel& pixel, tChartPoint* point);
tChartStatus ChartToViewPixel(const tChartViewTransform& view, tChartViewKind kind,
                              const tChartPoint& point, tChartPixel* pixel);
tChartStatus ViewDistanceToPixels(const tChartViewTransform& view, const tChartPoint& point,
                                  tChartPixel* pixels);
tChartPixel UnitsToPixels(const tChartViewTransform& view, const tChartPoint& units);
tChartPoint PixelsToUnits(const tChartViewTransform& view, const tChartPixel& pixels);

// Into 0 to 40076600.
int32_t WrapMercatorX(int32_t x);
double Normalize360(double degrees);
double Normalize180(double degrees);
double FeetMetres(double value, bool toMetres);
double FathomsMetres(double value, bool toMetres);

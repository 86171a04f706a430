// Conversions between the map's Mercator (tMercatorPoint, the unit's sphere) and the chart
// engine's Mercator (int32 metres on a sphere of 6378388 m with corrected latitudes).
#pragma once

#include "base/geo/MercatorPoint.h"
#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/ChartStatus.h"

inline constexpr tChartStatus kChartMercatorLatitude = 0x2001;
inline constexpr tChartStatus kChartMercatorLongitude = 0x2002;

// A latitude beyond 80 degrees gives y = 0 and kChartMercatorLatitude; a longitude beyond 180
// degrees gives x = 0 and kChartMercatorLongitude.
tChartStatus ChartMercatorFromMap(const tMercatorPoint& map, tChartPoint* chart);
tChartStatus ChartMercatorFromDegrees(double latitude, double longitude, tChartPoint* chart);
tMercatorPoint MapMercatorFromChart(const tChartPoint& chart);

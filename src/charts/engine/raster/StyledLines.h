// The chart engine's styled lines: the wavy line of pattern 0 variant 15, circular arcs for light
// sectors, sector legs and the fast solid line the host asks for when speed matters.
#pragma once

#include <cstdint>

#include "charts/engine/raster/ChartRaster.h"

// Pattern 0's dash bytes, one per variant (the host registers them; variant 5 draws nothing).
inline constexpr uint8_t kDashTable[6] = {0x0F, 0x99, 0x49, 0xCC, 0x0F, 0x00};
inline constexpr uint8_t kWavyVariant = 15;

// A wave of amplitude 2 and period 8 pixels along the segment, in buffer rows.
tChartStatus DrawWavyLine(tChartRaster& ctx, int32_t x0, int32_t row0, int32_t x1, int32_t row1);
// An arc round the current point moved by (dx, dy), angles in radians, in 200 steps a turn.
tChartStatus DrawArc(tChartRaster& ctx, int32_t dx, int32_t dy, double startAngle, double endAngle,
                     int32_t radius);
// A leg of a light sector: from (x, y) moved by offset along the angle, length pixels long.
tChartStatus DrawSectorLeg(tChartRaster& ctx, double angle, int32_t x, int32_t y, uint8_t color,
                           int32_t length, int32_t offset, bool dashed, uint8_t variant);
// A solid line in y-up coordinates, both ends included, with the colour and raster op only.
tChartStatus DrawFastLine(tChartRaster& ctx, bool clip, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1);
// Clips a segment in buffer rows against the clip rectangle by outcodes; false when it misses.
bool ClipSegment(const tChartRaster& ctx, double& x0, double& row0, double& x1, double& row1);
// The arc table: sine and cosine of 2 pi i / 200, to six decimals.
double ArcSine(int32_t index);
double ArcCosine(int32_t index);

// A view's rotation and the turning of points and path buffers with it.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartStatus.h"

void ChartEngineRotationReset(tChartRotation& rotation);
void ChartEngineRotationSetCentre(tChartRotation& rotation, int32_t x, int32_t y);
// Reduces degrees into (-180, 180] and stores the angle, quadrant and integer sines; an angle of
// 0 also clears the centre offsets.
void ChartEngineRotationSetAngle(tChartRotation& rotation, double degrees);
// The angle in whole degrees, truncated.
int32_t RotationWholeDegrees(const tChartRotation& rotation);

struct tRotatedPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// With turn set, the point turned about the centre and moved by the centre and the offsets;
// otherwise the point as it is.
tRotatedPoint RotatePoint(const tChartRotation& rotation, tRotatedPoint point, bool turn);
// Turns count points (x, y pairs) in place; nothing when the angle is 0 in whole degrees.
void RotatePoints(const tChartRotation& rotation, int32_t* points, int32_t count, bool turn);

// The last point of a path before and after turning. A line list goes on from one buffer to the
// next in the middle of a line, with steps from the point the buffer before ended on, so the
// turning of a list keeps one of these from buffer to buffer.
struct tChartPathTurn {
    tRotatedPoint at;
    tRotatedPoint turned;
};

// A path buffer: an int32 count of values, then moves {0, 0, 0, x, y} and steps {dx, dy}.
// Moves are turned and stay moves; steps become the differences between turned points, and a
// step that turns into (0, 0) is dropped. Nothing when the angle is 0.
void ChartEngineRotatePath(int32_t* buffer, const tChartRotation& rotation, tChartPathTurn& turn);

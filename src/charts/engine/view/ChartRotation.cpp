/*
 * Turns points, point lists and path buffers with sines and cosines held as integers scaled by
 * 1024. Setting the angle derives the factors that RotatePoint multiplies with; the centre is set
 * separately. The buffer functions rewrite their values in place.
 */
#include "charts/engine/view/ChartRotation.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnit = 1024;
constexpr int64_t kHalfUnit = 512;

int32_t _Scaled(double v) { return static_cast<int32_t>(v * kUnit); }

// A quotient by 1024 rounded half away from zero.
int32_t _Unscale(int64_t v) {
    // 1536 gives 2 and -1536 gives -2; plain division would pull both toward zero.
    return static_cast<int32_t>(v >= 0 ? (v + kHalfUnit) / 1024 : (v - kHalfUnit) / 1024);
}

}  // namespace

void ChartEngineRotationReset(tChartRotation& rotation) { rotation = tChartRotation{}; }

void ChartEngineRotationSetCentre(tChartRotation& rotation, int32_t x, int32_t y) {
    rotation.mCentreX = x;
    rotation.mCentreY = y;
}

void ChartEngineRotationSetAngle(tChartRotation& rotation, double degrees) {
    double a = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
    // Brings the angle above -180 and up to 180: 270 becomes -90, which falls in quadrant 4 with a
    // reduced angle of 0.
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    double reduced = a;
    if (a >= -45 && a < 45) {
        rotation.mQuadrant = 1;
    } else if (a >= 45 && a < 135) {
        rotation.mQuadrant = 2;
        reduced = a - 90;
    } else if (a >= -135 && a < -45) {
        rotation.mQuadrant = 4;
        reduced = a + 90;
    } else {
        rotation.mQuadrant = 3;
        reduced = a > 0 ? a - 180 : a + 180;
    }
    rotation.mAngle = a * kPi / 180;
    rotation.mReduced = reduced * kPi / 180;
    rotation.mSin = _Scaled(std::sin(rotation.mAngle));
    rotation.mCos = _Scaled(std::cos(rotation.mAngle));
    rotation.mMinusTanHalf = _Scaled(-std::tan(rotation.mReduced / 2));
    rotation.mSinReduced = _Scaled(std::sin(rotation.mReduced));
    if (a == 0) {
        rotation.mOffsetX = 0;
        rotation.mOffsetY = 0;
    }
}

// Truncates toward zero, so an angle of 0.9 or -0.9 degrees gives 0.
int32_t RotationWholeDegrees(const tChartRotation& rotation) {
    return static_cast<int32_t>(rotation.mAngle * 180 / kPi);
}

tRotatedPoint RotatePoint(const tChartRotation& rotation, tRotatedPoint point, bool turn) {
    if (!turn) return point;
    // Widened to 64 bits so that the products with factors up to 1024 cannot overflow.
    const int64_t dx = int64_t{point.x} - rotation.mCentreX;
    const int64_t dy = int64_t{point.y} - rotation.mCentreY;
    const int32_t x = _Unscale(dx * rotation.mCos - dy * rotation.mSin);
    const int32_t y = _Unscale(dx * rotation.mSin + dy * rotation.mCos);
    return {x + rotation.mCentreX + rotation.mOffsetX, y + rotation.mCentreY + rotation.mOffsetY};
}

void RotatePoints(const tChartRotation& rotation, int32_t* points, int32_t count, bool turn) {
    if (RotationWholeDegrees(rotation) == 0) return;
    for (int32_t i = 0; i < count; ++i) {
        const tRotatedPoint p = RotatePoint(rotation, {points[2 * i], points[2 * i + 1]}, turn);
        points[2 * i] = p.x;
        points[2 * i + 1] = p.y;
    }
}

void ChartEngineRotatePath(int32_t* buffer, const tChartRotation& rotation, tChartPathTurn& turn) {
    if (rotation.mAngle == 0) return;
    const int32_t count = buffer[0];
    int32_t* values = buffer + 1;
    int32_t in = 0, out = 0;
    // Held by the caller between buffers, as a buffer may begin with steps that go on from the
    // last point.
    tRotatedPoint& at = turn.at;
    tRotatedPoint& turned = turn.turned;
    while (in + 1 < count) {
        if (values[in] == 0 && values[in + 1] == 0 && in + 4 < count) {
            at = {values[in + 3], values[in + 4]};
            turned = RotatePoint(rotation, at, true);
            values[out] = values[out + 1] = values[out + 2] = 0;
            values[out + 3] = turned.x;
            values[out + 4] = turned.y;
            in += 5;
            out += 5;
            continue;
        }
        at = {at.x + values[in], at.y + values[in + 1]};
        // Turning the running point and taking the difference keeps rounding errors from adding
        // up. At 45 degrees about 0, 0, two steps of 1, 0 from there both land on 1, 1, so the
        // second is dropped and its distance shows in a later step.
        const tRotatedPoint next = RotatePoint(rotation, at, true);
        in += 2;
        // A step of 0, 0 could be read as a move.
        if (next.x == turned.x && next.y == turned.y) continue;
        values[out] = next.x - turned.x;
        values[out + 1] = next.y - turned.y;
        out += 2;
        turned = next;
    }
    buffer[0] = out;
}

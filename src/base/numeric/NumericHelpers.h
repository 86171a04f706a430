// Rounding to integers and the fixed-point trigonometry of the drawing code: cosine and sine
// in 1/65536 from whole degrees, arc tangent in eighths of a degree, integer square roots.
#pragma once

#include <cstdint>

// The value saturated to the int32 range.
constexpr int32_t SaturateToInt32(int64_t value) {
    return value < INT32_MIN   ? INT32_MIN
           : value > INT32_MAX ? INT32_MAX
                               : static_cast<int32_t>(value);
}

// Rounds half away from zero; values beyond the int32 range saturate, NaN gives 0.
int32_t RoundDoubleToInt(double value);
int32_t RoundFloatToInt(float value);
inline int32_t RoundDoubleToInt2(double value) { return RoundDoubleToInt(value); }
inline int32_t RoundFloatToInt2(float value) { return RoundFloatToInt(value); }

// cos × 65536 of any whole number of degrees.
int32_t IntCosDeg(int32_t degrees);
inline int32_t IntSinDeg(int32_t degrees) { return IntCosDeg(degrees % 360 - 90); }
// The angle of (x, y) in eighths of a degree, -1440..1440.
int32_t IntAtan2(int32_t y, int32_t x);
// The same in whole degrees (rounded toward minus infinity).
inline int32_t IntAtan2Deg(int32_t y, int32_t x) { return IntAtan2(y, x) >> 3; }
// The square root rounded to the nearest integer.
int32_t IntSqrt(uint32_t value);

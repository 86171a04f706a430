/*
 * Decodes integers and floating-point values from a byte buffer. The readers all fetch through
 * _Bytes, which does the bounds check, and then sign-extend or decode the raw bits.
 */
#include "charts/stations/StationMemoryReaders.h"

#include <bit>
#include <cmath>

namespace {

constexpr uint64_t kNoValueBits = ~uint64_t{0};
constexpr int32_t kExponentBias = 127;
constexpr int32_t kExponentReach = 32;

// Goes from the highest byte down, so 0x34, 0x12 gives 0x1234. Each byte is checked by itself, and
// a value cut off by the end keeps its low bytes.
uint32_t _Bytes(std::span<const uint8_t> bytes, int64_t at, int32_t count) {
    uint32_t value = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        const int64_t index = at + i;
        const uint32_t byte =
            index >= 0 && index < static_cast<int64_t>(bytes.size()) ? bytes[index] : 0;
        value = (value << 8) | byte;
    }
    return value;
}

}  // namespace

int32_t StationReadS8(std::span<const uint8_t> bytes, int64_t at) {
    return static_cast<int8_t>(_Bytes(bytes, at, 1));
}
int32_t StationReadS16(std::span<const uint8_t> bytes, int64_t at) {
    // The narrowing cast restores the sign: 0xFFFE becomes -2.
    return static_cast<int16_t>(_Bytes(bytes, at, 2));
}
int32_t StationReadS32(std::span<const uint8_t> bytes, int64_t at) {
    return static_cast<int32_t>(_Bytes(bytes, at, 4));
}
uint32_t StationReadU16(std::span<const uint8_t> bytes, int64_t at) { return _Bytes(bytes, at, 2); }

double DecodeStationF32(uint32_t bits) {
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF);
    if (exponent == 0) return 0;
    // Exponent fields 95 to 159 pass; infinities and NaNs, with field 255, become the marker.
    if (std::abs(exponent - kExponentBias) > kExponentReach) return StationNoValue();
    // For 0x3FC00000 the exponent is 127 and the mantissa 1.5, giving 1.5.
    const double mantissa = 1.0 + (bits & 0x7FFFFF) / 8388608.0;
    const double value = std::ldexp(mantissa, exponent - kExponentBias);
    return (bits & 0x80000000u) ? -value : value;
}

double StationReadF32(std::span<const uint8_t> bytes, int64_t at) {
    return DecodeStationF32(_Bytes(bytes, at, 4));
}

double StationNoValue() { return std::bit_cast<double>(kNoValueBits); }
// The marker is a NaN, which never equals itself, so the bits are compared.
bool IsStationNoValue(double value) { return std::bit_cast<uint64_t>(value) == kNoValueBits; }

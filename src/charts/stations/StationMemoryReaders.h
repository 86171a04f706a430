// Readers of the little-endian values inside a station's prediction record once it is copied
// into memory. Reads past the buffer's end give 0 (the record is outside input).
#pragma once

#include <cstdint>
#include <span>

int32_t StationReadS8(std::span<const uint8_t> bytes, int64_t at);
int32_t StationReadS16(std::span<const uint8_t> bytes, int64_t at);
int32_t StationReadS32(std::span<const uint8_t> bytes, int64_t at);
uint32_t StationReadU16(std::span<const uint8_t> bytes, int64_t at);
// An IEEE single decoded by hand: a zero exponent field gives 0, an exponent more than 32 away
// from the bias gives the no-value marker.
double StationReadF32(std::span<const uint8_t> bytes, int64_t at);
double DecodeStationF32(uint32_t bits);

// The no-value marker: a double with all 64 bits set.
double StationNoValue();
bool IsStationNoValue(double value);

// Number formatting into texts: integers with thousands separators, fixed-point values,
// values fitted into data fields of 3 to 6 characters and byte sizes. Values beyond the
// int32 range saturate; NaN formats as 0.
#pragma once

#include <cstdint>

#include "base/text/String.h"

// Cell writers: the decimal text of value into cells (room for 7 or 14); returns the count.
int32_t FormatInt16Cells(uint16_t* cells, int16_t value, bool thousands);
int32_t FormatInt32Cells(uint16_t* cells, int32_t value, bool thousands);
// The fixed-point text of value with decimals (0 to 9) into cells (room for 22); returns
// the count. "-" precedes any negative value, even one that rounds to 0.
int32_t FormatFixedCells(uint16_t* cells, double value, int32_t decimals);

// The fixed-point text padded on the left with fill to width (+1 for the point), or cut.
void FormatFixedPadded(tString* out, double value, int32_t width, int32_t decimals, char fill);
// The int32 text without separators padded on the left with fill to width, or cut.
void FormatIntPadded(tString* out, int32_t value, int32_t width, char fill);
// value clamped to a field of widthClass (3 to 6) characters, with fewer decimals when the
// value needs the room.
void FormatNumberFitted(tString* out, double value, int32_t widthClass, int32_t decimals);
// size in megabytes (above 1048576), kilobytes (above 1024) or bytes, followed by the unit.
void FormatByteSize(tString* out, int64_t size, const tString& megabytes, const tString& kilobytes,
                    const tString& bytes);

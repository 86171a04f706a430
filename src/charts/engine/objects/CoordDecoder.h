// The geometry of a cell's line and area objects: the object's segment table and the
// delta-coded coordinate streams its references point at, decoded into point buffers at the
// cell's drawing resolution. The presentation passes call ReadObjectGeometry until it reports
// the object done; a buffer holds at most 64 points and the next call resumes where it stopped.
#pragma once

#include <cstdint>

#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/ChartStatus.h"

struct tChartObjectRecord;

inline constexpr tChartStatus kCoordBufferFull = 0x10008103;
inline constexpr tChartStatus kCoordPartGoesOn = 0x10008112;
// A segment table that does not fit in its object's record.
inline constexpr tChartStatus kCoordCountTooLarge = 0x8122;

inline constexpr int32_t kCoordBufferValues = 128;  // 64 points, x then y
// A point buffer: the count of values, then the values.
inline constexpr int32_t kCoordBufferWords = kCoordBufferValues + 1;

enum tCoordState : int32_t {
    kCoordStart = 2,
    kCoordDone = 3,
    kCoordListEnded = 4,
    kCoordResume = 5,
    kCoordNextSegment = 6,
};

// Bits of a segment reference.
inline constexpr uint32_t kSegmentOffsetMask = 0x3FFFFFFF;
inline constexpr uint32_t kSegmentMasked = 1u << 30;
inline constexpr uint32_t kSegmentNewPart = 1u << 31;

struct tCoordDecoder {
    int32_t x = 0;  // the last point at drawing resolution
    int32_t y = 0;
    int32_t fracX = 0;  // remainders in units of 2^-shift
    int32_t fracY = 0;
    int32_t resumePosition = 0;
    int32_t nextSegmentRef = 0;
    int32_t segmentOffset = 0;
    uint8_t masked = 0;
    uint32_t segmentCount = 0;
    uint32_t segmentIndex = 0;
    int32_t state = kCoordStart;
};

// The splits of a delta at shifts 0 to 6: for a byte of two nibbles {q dx, q dy, r dx, r dy},
// for a whole signed byte {q, r}; q is the delta over 2^shift truncated toward zero, r the rest.
// The escape nibble 8 splits as +8.
inline constexpr int32_t kCoordTableShifts = 7;
const int8_t* CoordNibbleSplit(int32_t shift, uint8_t byte);
const int8_t* CoordByteSplit(int32_t shift, uint8_t byte);

// Decodes the stream at the cursor into buffer (count first) from its current count: the
// absolute start point when start is set, then deltas up to the 0 byte. kCoordBufferFull when
// the buffer reached 128 values (the decoder keeps the stream position), else success.
tChartStatus DecodeCoordStream(const tCellResolution& resolution, tChartCursor& cursor,
                               tCoordDecoder& decoder, int32_t* buffer, bool start);

// One buffer of the object's geometry. kCoordBufferFull: call again for the rest of the
// segment; kCoordPartGoesOn: the segment ended and the next one continues its part; success:
// the part is complete (state kCoordDone after the last segment, where further calls return
// an empty buffer).
tChartStatus ReadObjectGeometry(const tChartIndexedViewRecord& cell,
                                const tChartObjectRecord& object, tCoordDecoder& decoder,
                                int32_t* buffer);

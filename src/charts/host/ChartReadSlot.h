// One of the chart host's three read slots (one per engine context): a buffered stream over
// the chart file that context reads, kept open between reads, with the position after the last
// read so that sequential reads cost no seek.
#pragma once

#include <cstdint>

#include "storage/flash/FileStream.h"

class tChartReadSlot {
public:
    // Forgets the open chart (last position 0, last chart -1); the stream stays as it is.
    void Reset();
    // Closes the stream and resets.
    void Close();

    // Reads bytes (1, 2 or 4) little-endian at a position of the chart's file; 0 outside it.
    uint32_t Read(int16_t chart, int32_t fileId, int64_t position, int32_t bytes);
    // Reads count bytes from a position of the chart's file into out, which the caller has
    // zeroed: the bytes outside the file stay 0, as one-byte reads would give them.
    void ReadBytes(int16_t chart, int32_t fileId, int64_t position, int32_t count, uint8_t* out);
    // The size of the chart's file, opening it in the slot when needed.
    int32_t FileBytes(int16_t chart, int32_t fileId);

    int32_t LastPosition() const { return mLastPosition; }
    int32_t LastChart() const { return mLastChart; }
    bool IsOpen() const { return !mStream.IsClosed(); }
    // Opens and seeks so far, for tests and benchmarks.
    int32_t Opens() const { return mOpens; }
    int32_t Seeks() const { return mSeeks; }

private:
    bool _Open(int16_t chart, int32_t fileId);

    int32_t mLastPosition = 0;  // the position after the last read, -1 unknown
    int32_t mLastChart = -1;
    tFileStream mStream;
    int32_t mOpens = 0;
    int32_t mSeeks = 0;
};

// How the engine reads a chart: it never opens files, it names a place by a cursor and asks
// the host, through callbacks the host registers, for little-endian values there. A handle
// carries the read slot in its upper 16 bits and the chart's index in the host's chart file
// table in its lower 16 bits. Without registered callbacks every read gives 0.
#pragma once

#include <cstdint>

struct tChartCursor {
    int32_t mHandle = 0;
    int32_t mPosition = 0;  // relative to the chart's first byte; every read advances it
    int32_t mMode = 0;      // 1: the host's in-memory image; 0, 2, 3, 4: the file
};

inline constexpr int32_t kChartModeFile = 0;
inline constexpr int32_t kChartModeImage = 1;

constexpr int16_t ChartHandleSlot(int32_t handle) {
    return static_cast<int16_t>(static_cast<uint32_t>(handle) >> 16);
}
constexpr int16_t ChartHandleChart(int32_t handle) { return static_cast<int16_t>(handle & 0xFFFF); }
constexpr int32_t ChartHandle(int16_t slot, int16_t chart) {
    return static_cast<int32_t>((static_cast<uint32_t>(slot) << 16) | static_cast<uint16_t>(chart));
}

struct tChartReadCallbacks {
    // Reads bytes (1, 2 or 4) little-endian at the cursor and advances it; fromFile ignores the
    // cursor's image mode. A chart the host does not hold gives 0 and leaves the cursor.
    uint32_t (*read)(tChartCursor* cursor, int32_t bytes, bool fromFile) = nullptr;
    // The chart's bytes from its first byte to the end of its file; 0 for a chart the host
    // does not hold. Record walks stop there.
    int32_t (*chartBytes)(int32_t handle) = nullptr;
    // Reads count bytes at the cursor into out as count one-byte reads would (zeros outside the
    // chart's file) and advances the cursor by count; a chart the host does not hold gives
    // zeros and leaves the cursor. Optional: without it the engine reads byte by byte.
    void (*readBytes)(tChartCursor* cursor, int32_t count, uint8_t* out) = nullptr;
};

// Null removes them. The host registers once, before any context is used.
void SetChartReadCallbacks(const tChartReadCallbacks* callbacks);

uint8_t ChartReadU8(tChartCursor& cursor);
uint16_t ChartReadU16(tChartCursor& cursor);
uint32_t ChartReadU32(tChartCursor& cursor);
uint8_t ChartFileReadU8(tChartCursor& cursor);
uint16_t ChartFileReadU16(tChartCursor& cursor);
// count bytes at the cursor, as count ChartReadU8 calls would read them, in one host call when
// the host offers one.
void ChartReadBytes(tChartCursor& cursor, int32_t count, uint8_t* out);
int32_t ChartBytes(int32_t handle);

void ChartCursorInit(tChartCursor& cursor, int32_t handle, int32_t position);
inline void ChartCursorSetPosition(tChartCursor& cursor, int32_t position) {
    cursor.mPosition = position;
}
inline void ChartCursorSetMode(tChartCursor& cursor, int32_t mode) { cursor.mMode = mode; }
// Adds n to the position, saturating at the int32 range (past any file's end).
void ChartCursorSkip(tChartCursor& cursor, int64_t n);

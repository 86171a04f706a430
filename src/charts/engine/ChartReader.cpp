/*
 * Forwards the engine's reads to the functions the host registered, held in process-wide atomic
 * pointers. The typed readers share _Read and differ in width and in whether they bypass the
 * cursor's image mode. Moving the cursor on a read is left to the host.
 */
#include "charts/engine/ChartReader.h"

#include <atomic>

#include "base/numeric/NumericHelpers.h"

namespace {

// Each pointer is atomic by itself, not the three as a set: a read during a change could meet old
// and new callbacks mixed.
std::atomic<uint32_t (*)(tChartCursor*, int32_t, bool)> gRead{nullptr};
std::atomic<int32_t (*)(int32_t)> gChartBytes{nullptr};
std::atomic<void (*)(tChartCursor*, int32_t, uint8_t*)> gReadBytes{nullptr};

uint32_t _Read(tChartCursor& cursor, int32_t bytes, bool fromFile) {
    // Loaded once, so the pointer tested is the pointer called.
    auto read = gRead.load();
    return read ? read(&cursor, bytes, fromFile) : 0;
}

}  // namespace

void SetChartReadCallbacks(const tChartReadCallbacks* callbacks) {
    gRead = callbacks ? callbacks->read : nullptr;
    gChartBytes = callbacks ? callbacks->chartBytes : nullptr;
    gReadBytes = callbacks ? callbacks->readBytes : nullptr;
}

uint8_t ChartReadU8(tChartCursor& cursor) { return static_cast<uint8_t>(_Read(cursor, 1, false)); }
uint16_t ChartReadU16(tChartCursor& cursor) {
    return static_cast<uint16_t>(_Read(cursor, 2, false));
}
uint32_t ChartReadU32(tChartCursor& cursor) { return _Read(cursor, 4, false); }
uint8_t ChartFileReadU8(tChartCursor& cursor) {
    return static_cast<uint8_t>(_Read(cursor, 1, true));
}
uint16_t ChartFileReadU16(tChartCursor& cursor) {
    return static_cast<uint16_t>(_Read(cursor, 2, true));
}

void ChartReadBytes(tChartCursor& cursor, int32_t count, uint8_t* out) {
    if (auto readBytes = gReadBytes.load()) {
        readBytes(&cursor, count, out);
        return;
    }
    // With no callbacks at all this fills out with zeros and the cursor stays put.
    for (int32_t i = 0; i < count; ++i) out[i] = ChartReadU8(cursor);
}

int32_t ChartBytes(int32_t handle) {
    auto bytes = gChartBytes.load();
    return bytes ? bytes(handle) : 0;
}

// Resets the mode to the file, so image mode must be chosen after this call.
void ChartCursorInit(tChartCursor& cursor, int32_t handle, int32_t position) {
    cursor.mHandle = handle;
    cursor.mPosition = position;
    cursor.mMode = kChartModeFile;
}

void ChartCursorSkip(tChartCursor& cursor, int64_t n) {
    // Summed in 64 bits, since an int32 sum could overflow before it is saturated.
    const int64_t position = int64_t{cursor.mPosition} + n;
    cursor.mPosition = SaturateToInt32(position);
}

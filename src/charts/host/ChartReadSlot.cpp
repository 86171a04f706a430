/*
 * Serves small values and runs of bytes from one chart file at a time. Each read passes through
 * _Open, which changes files when needed, and seeks only if the wanted position differs from
 * mLastPosition, so reads in sequence simply continue.
 */
#include "charts/host/ChartReadSlot.h"

#include <algorithm>

void tChartReadSlot::Reset() {
    mLastPosition = 0;
    mLastChart = -1;
}

void tChartReadSlot::Close() {
    mStream.Close();
    Reset();
}

bool tChartReadSlot::_Open(int16_t chart, int32_t fileId) {
    if (mLastChart == chart && !mStream.IsClosed()) return true;
    ++mOpens;
    mLastChart = chart;
    // No valid position equals -1, so the first read after opening always seeks.
    mLastPosition = -1;
    return mStream.OpenById(fileId, true);
}

uint32_t tChartReadSlot::Read(int16_t chart, int32_t fileId, int64_t position, int32_t bytes) {
    if (!_Open(chart, fileId) || position < 0 || position + bytes > mStream.FileSize()) {
        mLastPosition = -1;
        return 0;
    }
    if (position != mLastPosition) {
        ++mSeeks;
        mStream.Seek(static_cast<int32_t>(position));
    }
    uint32_t value = 0;
    if (bytes == 1) {
        uint8_t v = 0;
        mStream.ReadUInt8(&v);
        value = v;
    } else if (bytes == 2) {
        uint16_t v = 0;
        mStream.ReadUInt16(&v);
        value = v;
    } else {
        mStream.ReadUInt32(&value);
    }
    mLastPosition = static_cast<int32_t>(position + bytes);
    return value;
}

void tChartReadSlot::ReadBytes(int16_t chart, int32_t fileId, int64_t position, int32_t count,
                               uint8_t* out) {
    if (!_Open(chart, fileId)) {
        mLastPosition = -1;
        return;
    }
    // The range is cut to the file. In a file of 100 bytes, 8 bytes from 96 fill out[0] to out[3]
    // and leave the position at -1; 8 bytes from -2 fill out[2] to out[7].
    const int64_t first = std::max<int64_t>(position, 0);
    const int64_t end = std::min<int64_t>(position + count, mStream.FileSize());
    if (first >= end) {
        mLastPosition = -1;
        return;
    }
    if (first != mLastPosition) {
        ++mSeeks;
        mStream.Seek(static_cast<int32_t>(first));
    }
    mStream.ReadBytes(out + (first - position), static_cast<int32_t>(end - first));
    // Bytes past the end leave the position unknown, as a one-byte read there does.
    mLastPosition = end == position + count ? static_cast<int32_t>(end) : -1;
}

int32_t tChartReadSlot::FileBytes(int16_t chart, int32_t fileId) {
    return _Open(chart, fileId) ? mStream.FileSize() : 0;
}

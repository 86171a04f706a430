#include "charts/host/ChartReadSlot.h"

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

int32_t tChartReadSlot::FileBytes(int16_t chart, int32_t fileId) {
    return _Open(chart, fileId) ? mStream.FileSize() : 0;
}

// Serves one chart's bytes to the engine's read callbacks while it lives, for tests that need
// no chart host; every handle reads the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "charts/engine/ChartReader.h"

class tChartBytesSource {
public:
    explicit tChartBytesSource(std::vector<uint8_t> bytes) {
        Bytes() = std::move(bytes);
        static const tChartReadCallbacks callbacks{&_Read, &_Size};
        SetChartReadCallbacks(&callbacks);
    }
    ~tChartBytesSource() {
        SetChartReadCallbacks(nullptr);
        Bytes().clear();
    }
    tChartBytesSource(const tChartBytesSource&) = delete;
    tChartBytesSource& operator=(const tChartBytesSource&) = delete;

    static std::vector<uint8_t>& Bytes() {
        static std::vector<uint8_t> bytes;
        return bytes;
    }

private:
    static uint32_t _Read(tChartCursor* cursor, int32_t count, bool) {
        uint32_t value = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int64_t at = int64_t{cursor->mPosition} + i;
            if (at >= 0 && at < static_cast<int64_t>(Bytes().size())) {
                value |= uint32_t{Bytes()[static_cast<size_t>(at)]} << (8 * i);
            }
        }
        cursor->mPosition += count;
        return value;
    }
    static int32_t _Size(int32_t) { return static_cast<int32_t>(Bytes().size()); }
};

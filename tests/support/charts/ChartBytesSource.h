// Serves one chart's bytes to the engine's read callbacks while it lives, for tests that need
// no chart host; every handle reads the same bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "charts/engine/ChartReader.h"

class tChartBytesSource {
public:
    explicit tChartBytesSource(std::vector<uint8_t> bytes) {
        Bytes() = std::move(bytes);
        static const tChartReadCallbacks callbacks{&_Read, &_Size, &_ReadBytes};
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
    static void _ReadBytes(tChartCursor* cursor, int32_t count, uint8_t* out) {
        const std::vector<uint8_t>& bytes = Bytes();
        const int64_t position = cursor->mPosition;
        const int64_t first = std::max<int64_t>(position, 0);
        const int64_t end = std::min<int64_t>(position + count, static_cast<int64_t>(bytes.size()));
        std::fill(out, out + count, uint8_t{0});
        if (first < end)
            std::copy(bytes.begin() + first, bytes.begin() + end, out + (first - position));
        cursor->mPosition += count;
    }
    static int32_t _Size(int32_t) { return static_cast<int32_t>(Bytes().size()); }
};

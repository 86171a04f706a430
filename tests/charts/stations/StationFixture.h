// A chart image in memory read through the engine's callbacks, with a sine table published, for
// the station database and prediction tests. One image at a time; the callbacks only read it,
// so several threads may predict from it at once.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "charts/engine/ChartEngineMemory.h"
#include "charts/engine/ChartReader.h"
#include "charts/stations/ChartStationDb.h"
#include "charts/stations/EngineTime.h"
#include "support/charts/ChartStationWriter.h"

namespace stationtest {

inline const std::vector<uint8_t>* gImage = nullptr;

inline uint32_t ReadImage(tChartCursor* cursor, int32_t bytes, bool) {
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes; ++i) {
        const int64_t at = int64_t{cursor->mPosition} + i;
        const uint32_t byte = gImage && at >= 0 && at < static_cast<int64_t>(gImage->size())
                                  ? (*gImage)[static_cast<size_t>(at)]
                                  : 0;
        value |= byte << (8 * i);
    }
    ChartCursorSkip(*cursor, bytes);
    return value;
}

// Seconds since 2000-01-01 of 00:00 of a DDMMYY date.
inline int32_t SecondsOfDate(int32_t ddmmyy) {
    tEngineDate d;
    d.mYear = 100 + ddmmyy % 100;
    d.mMonth = ddmmyy / 100 % 100 - 1;
    d.mDay = ddmmyy / 10000;
    int32_t seconds = 0;
    EngMakeTime(d, &seconds);
    return seconds - 946684800;
}

inline int32_t ImageBytes(int32_t) { return gImage ? static_cast<int32_t>(gImage->size()) : 0; }

class StationImage : public ::testing::Test {
protected:
    StationImage() : mSine(kChartSineEntries) {
        SetChartSineTable(mSine.data());
        static const tChartReadCallbacks callbacks{ReadImage, ImageBytes};
        SetChartReadCallbacks(&callbacks);
    }
    ~StationImage() override {
        SetChartReadCallbacks(nullptr);
        SetChartSineTable(nullptr);
        gImage = nullptr;
    }

    // Loads an own-base database (source 2 at base 0) and opens it.
    tChartStatus Open(const tStationDbSpec& spec, tChartStationDb& db) {
        mImage = WriteStationDb(spec);
        gImage = &mImage;
        StationDbInit(db);
        StationDbSetSource(db, kStationSourceOwnBase, 0);
        return StationDbOpen(db, 0);
    }

    std::vector<double> mSine;
    std::vector<uint8_t> mImage;
};

}  // namespace stationtest

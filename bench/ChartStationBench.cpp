// The chart station predictions' hot paths: a day's tide events and the present height of a
// station with 150 constituents (the most a record holds), read from a database in memory
// through the engine's read callbacks; and what a map redraw with 100 tide stations in view
// computes for their labels. Goals: the day's events under 5 ms, the present height under
// 0.5 ms, the labels under 200 ms per redraw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "charts/engine/ChartEngineMemory.h"
#include "charts/engine/ChartReader.h"
#include "charts/stations/ChartPrediction.h"
#include "charts/stations/ChartStationDay.h"
#include "support/charts/ChartStationWriter.h"

namespace {

const std::vector<uint8_t>* gImage = nullptr;

uint32_t _Read(tChartCursor* cursor, int32_t bytes, bool) {
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes; ++i) {
        const int64_t at = int64_t{cursor->mPosition} + i;
        const uint32_t byte =
            at >= 0 && at < static_cast<int64_t>(gImage->size()) ? (*gImage)[at] : 0;
        value |= byte << (8 * i);
    }
    ChartCursorSkip(*cursor, bytes);
    return value;
}

int32_t _Bytes(int32_t) { return static_cast<int32_t>(gImage->size()); }

// A tide station with 150 constituents: a strong semidiurnal pair and diurnal pair, the rest
// small, at speeds from 0.04 to 120 degrees per hour.
struct tDatabase {
    std::vector<double> sine = std::vector<double>(kChartSineEntries);
    std::vector<uint8_t> image;
    tChartStationDb db;

    tDatabase() {
        tStationDbSpec spec;
        spec.firstYear = 2024;
        spec.years = 2;
        std::vector<std::pair<float, float>> constants;
        for (int32_t i = 0; i < 150; ++i) {
            const float speed = i == 0   ? 28.984104f
                                : i == 1 ? 30.f
                                : i == 2 ? 15.041069f
                                : i == 3 ? 13.943035f
                                         : 0.04f + 0.8f * static_cast<float>(i);
            spec.constituents.push_back(
                {speed,
                 {{static_cast<float>(std::fmod(37.0 * i, 360.0)), 1.0f},
                  {static_cast<float>(std::fmod(53.0 * i, 360.0)), 1.01f}}});
            const float amplitude = i < 4 ? 1.2f / static_cast<float>(i + 1) : 0.01f;
            constants.push_back({amplitude, static_cast<float>(std::fmod(71.0 * i, 360.0))});
        }
        tStationSpec station;
        station.name = "Bench";
        station.tide = tStationRecordSpec{0, HarmonicTideData(0, 2.5f, constants)};
        spec.stations.push_back(station);
        image = WriteStationDb(spec);
        gImage = &image;
        static const tChartReadCallbacks callbacks{_Read, _Bytes};
        SetChartReadCallbacks(&callbacks);
        SetChartSineTable(sine.data());
        StationDbInit(db);
        StationDbSetSource(db, kStationSourceOwnBase, 0);
        StationDbOpen(db, 0);
    }
    ~tDatabase() {
        SetChartReadCallbacks(nullptr);
        SetChartSineTable(nullptr);
    }
};

void ChartTideEventsOfADay(benchmark::State& state) {
    tDatabase database;
    tEngineTideEvent events[kTideEventsPerDay];
    int32_t day = 1;
    for (auto _ : state) {
        const tChartStatus status =
            ChartTideEvents(database.db, 1, (day % 28 + 1) * 10000 + 624, events);
        benchmark::DoNotOptimize(status);
        ++day;
    }
}
BENCHMARK(ChartTideEventsOfADay)->Unit(benchmark::kMillisecond);

void ChartTideNowOfAStation(benchmark::State& state) {
    tDatabase database;
    tEngineTideEvent sample;
    int32_t minute = 0;
    for (auto _ : state) {
        const int32_t time = (minute / 60 % 24) * 10000 + minute % 60 * 100;
        benchmark::DoNotOptimize(ChartTideNow(database.db, 1, 150624, time, &sample));
        ++minute;
    }
}
BENCHMARK(ChartTideNowOfAStation)->Unit(benchmark::kMicrosecond);

// Each station label shows the present height with its trend and the day's highest and lowest
// water; the redraw works them out for every station in view, here 100 times for one station.
void HundredStationLabelsOfARedraw(benchmark::State& state) {
    tDatabase database;
    constexpr int32_t kJune24Of2024 = 8941 * 86400;  // seconds since 2000
    int32_t minute = 0;
    for (auto _ : state) {
        const int32_t t = kJune24Of2024 + 12 * 3600 + minute % 600 * 60;
        for (int32_t station = 0; station < 100; ++station) {
            tTideEvent now, highest, lowest;
            benchmark::DoNotOptimize(ChartTideNowAt(database.db, 1, t, &now));
            benchmark::DoNotOptimize(ChartTideExtremesAt(database.db, 1, t, &highest, &lowest));
        }
        ++minute;
    }
}
BENCHMARK(HundredStationLabelsOfARedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The tide predictor's hot paths: a station's day (98 samples) with the 37 standard
// constituents and with all 128 slots in use, the present height for a map symbol, and a
// year of days. Goals: each day under 3 ms, the present height under 0.5 ms, the year under
// 1 s (the tide table's year of days within a second of asking).
#include <benchmark/benchmark.h>

#include <cmath>

#include "kernel/messages/Mailbox.h"
#include "kernel/tasks/KernelLock.h"
#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/TideConstants.h"
#include "tides/prediction/TidePredictor.h"
#include "tides/prediction/TideStationHeader.h"

namespace {

// Times the tide predictor on made-up station data held in memory. A tStation carries the three
// inputs of a prediction, filled by formulas over the slot index so that each run computes the
// same numbers. The day and year benchmarks pass them to PredictTideStation with a mailbox address
// and then take the reply out of that box, while the present-height one calls PredictTideNow,
// which returns its events through pointers.
struct tStation {
    tConstituentSpeeds speeds;
    tTideStationHeader header;
    tTideConstants constants;

    explicit tStation(int32_t slots, bool reference = true) {
        SetKernelLockActive(true);
        // The year matches the dates that _Day makes, and the loaded flag is set by hand because
        // the values below stand in for a loaded table.
        speeds.mYear = 2024;
        speeds.mLoaded = true;
        for (int32_t i = 0; i < tConstituentSpeeds::kSlots; ++i) {
            speeds.mNodeFactors[i] = 1.0f + 0.01f * static_cast<float>(std::sin(i));
            speeds.mArguments[i] = static_cast<float>(std::fmod(1.7 * i, 6.28));
        }
        header.mReference = reference ? 1 : 0;
        // A subordinate station gets time offsets: -1 hours and -30 minutes for high water, both
        // parts negative, and 2 hours for low water.
        if (!reference) {
            header.mHighHours = -1;
            header.mHighMinutes = -30;
            header.mLowHours = 2;
        }
        constants.mDatum = 4.0f;
        constants.mCount = slots;
        constants.mPairs = tRefArray<tTidePair>::Make(slots);
        // Slot 0 dominates with 3.0; the others fall off from 0.25 at slot 1 to about 0.0135 at
        // slot 36. The second value is wrapped below 6.28, so slot 3 gets 6.9 - 6.28 = 0.62.
        for (int32_t i = 0; i < slots; ++i)
            constants.mPairs[i] = {i == 0 ? 3.0f : 0.5f / static_cast<float>(i + 1),
                                   static_cast<float>(std::fmod(2.3 * i, 6.28))};
    }
};

tDateTime _Day(int16_t month, int16_t day) {
    tDateTime date;
    date.mYear = 2024;
    date.mMonth = month;
    date.mDay = day;
    return date;
}

void _Day(benchmark::State& state, int32_t slots, bool reference) {
    const tStation station(slots, reference);
    tMailbox box;
    for (auto _ : state) {
        PredictTideStation(station.speeds, station.header, station.constants, tString("Bench"),
                           _Day(6, 15), 3600, 98, 1, box.Address());
        // Taking the reply out in each pass keeps messages from piling up in the box, and counts
        // its delivery in the time.
        tRefPtr<tMessage> reply;
        box.Get(&reply);
        benchmark::DoNotOptimize(reply);
    }
}

void BM_PredictTideStation37(benchmark::State& state) { _Day(state, 37, true); }
void BM_PredictTideStation128(benchmark::State& state) { _Day(state, 128, true); }
void BM_PredictTideStationSubordinate(benchmark::State& state) { _Day(state, 37, false); }

void BM_PredictTideNow(benchmark::State& state) {
    const tStation station(37);
    const tDateTime now(_Day(6, 15).ToSeconds() + 12345);
    for (auto _ : state) {
        tTideEvent present, high, low;
        benchmark::DoNotOptimize(PredictTideNow(station.speeds, station.header, station.constants,
                                                now, &present, &high, &low));
    }
}

void BM_YearOfDays(benchmark::State& state) {
    const tStation station(37);
    tMailbox box;
    const int32_t first = _Day(1, 1).ToSeconds();
    for (auto _ : state) {
        // One pass is the whole leap year 2024, so the reported time is for 366 predictions, from
        // 1 January (day 0) to 31 December (day 365).
        for (int32_t day = 0; day < 366; ++day) {
            PredictTideStation(station.speeds, station.header, station.constants, tString("Bench"),
                               tDateTime(first + day * 86400), 0, 98, 1, box.Address());
            tRefPtr<tMessage> reply;
            box.Get(&reply);
        }
    }
}

}  // namespace

BENCHMARK(BM_PredictTideStation37)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PredictTideStation128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PredictTideStationSubordinate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PredictTideNow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YearOfDays)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

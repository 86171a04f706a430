// The current predictor's hot paths: a reference and a subordinate station's day (87 samples)
// of a one-component station with the 37 standard constituents, a two-component reference
// day, and the present current for a map symbol. Goals: each day under 5 ms, the present
// current under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "kernel/messages/Mailbox.h"
#include "kernel/tasks/KernelLock.h"
#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/CurrentConstants.h"
#include "tides/prediction/CurrentPredictor.h"
#include "tides/prediction/CurrentStationHeader.h"

namespace {

tRefArray<tCurrentPair> _Pairs(double scale) {
    tRefArray<tCurrentPair> pairs = tRefArray<tCurrentPair>::Make(tCurrentConstants::kPairs);
    for (int32_t i = 0; i < tCurrentConstants::kPairs; ++i)
        pairs[i] = {static_cast<float>(scale * (i == 0 ? 2.0 : 0.3 / (i + 1))),
                    static_cast<float>(std::fmod(2.3 * i, 6.28))};
    return pairs;
}

// Builds a predictor's whole input in memory, with no station file. The values are fixed formulas,
// so every run computes the same thing.
struct tStation {
    tConstituentSpeeds speeds{tConstituentSpeeds::tForCurrents{}};
    tCurrentStationHeader header;
    tCurrentConstants constants;

    tStation(bool reference, int32_t componentKind) {
        // BENCHMARK_MAIN leaves no place for this call, so it is made here. Each benchmark builds
        // its station before its loop, which makes the lock active before the first prediction.
        SetKernelLockActive(true);
        // The table is filled by hand and marked as loaded for 2024. This has to stay the same
        // year as the one _Day puts in its dates.
        speeds.mYear = 2024;
        speeds.mLoaded = true;
        for (int32_t i = 0; i < tConstituentSpeeds::kSlots; ++i) {
            // Factors stay between 0.99 and 1.01, and the arguments below 6.28: slot 4 gets 6.8 -
            // 6.28 = 0.52.
            speeds.mNodeFactors[i] = 1.0f + 0.01f * static_cast<float>(std::sin(i));
            speeds.mArguments[i] = static_cast<float>(std::fmod(1.7 * i, 6.28));
        }
        // The offsets and ratios below are set for both kinds of station, so this flag is the only
        // difference between a reference and a subordinate header.
        header.mReference = reference ? 1 : 0;
        header.mSlackFloodHours = -1;
        header.mMaxFloodHours = 1;
        header.mMaxFloodMinutes = 30;
        header.mSlackEbbMinutes = 45;
        header.mMaxEbbHours = 2;
        header.mFloodRatio = 0.8f;
        header.mEbbRatio = 1.2f;
        constants.mComponentKind = componentKind;
        // Flood and ebb are 180 degrees apart, as 40 + 180 = 220.
        constants.mFloodDirection = 40;
        constants.mEbbDirection = 220;
        constants.mMeanMajor = 0.1f;
        constants.mMajorCount = tCurrentConstants::kPairs;
        constants.mMajor = _Pairs(1.0);
        // Kind 0 leaves the minor pairs at their defaults. Any other kind gets a second full set
        // at a fifth of the major one, so its first value is 0.4 against 2.0.
        if (componentKind != 0) {
            constants.mMinorCount = tCurrentConstants::kPairs;
            constants.mMinor = _Pairs(0.2);
        }
    }
};

tDateTime _Day(int16_t month, int16_t day) {
    tDateTime date;
    date.mYear = 2024;
    date.mMonth = month;
    date.mDay = day;
    return date;
}

// Times the prediction together with the delivery of its reply. The reply is taken out in the same
// iteration, so replies don't pile up in the box, and releasing it at the end of the body counts
// too.
void _Day(benchmark::State& state, bool reference, int32_t componentKind) {
    const tStation station(reference, componentKind);
    tMailbox box;
    for (auto _ : state) {
        PredictCurrentStation(station.speeds, station.header, station.constants, tString("Bench"),
                              _Day(6, 15), 3600, 87, 1, box.Address());
        tRefPtr<tMessage> reply;
        box.Get(&reply);
        benchmark::DoNotOptimize(reply);
    }
}

// Goal: under 5 ms each.
void BM_PredictCurrentReferenceDay(benchmark::State& state) { _Day(state, true, 0); }
void BM_PredictCurrentSubordinateDay(benchmark::State& state) { _Day(state, false, 0); }
// Kind 2 fills the minor pairs as well, so this station carries twice as many pairs as the other
// two days.
void BM_PredictCurrentTwoComponentDay(benchmark::State& state) { _Day(state, true, 2); }

// Goal: under 0.5 ms.
void BM_PredictCurrentNow(benchmark::State& state) {
    const tStation station(true, 0);
    // 12345 seconds is 3 h 25 min 45 s past the _Day date. The moment is fixed, so each iteration
    // computes the same one.
    const tDateTime now(_Day(6, 15).ToSeconds() + 12345);
    for (auto _ : state) {
        tCurrentEvent present;
        benchmark::DoNotOptimize(
            PredictCurrentNow(station.speeds, station.header, station.constants, now, &present));
    }
}

// Uses the same moment and pairs as the reference variant, so the two times can be compared
// directly.
void BM_PredictCurrentNowSubordinate(benchmark::State& state) {
    const tStation station(false, 0);
    const tDateTime now(_Day(6, 15).ToSeconds() + 12345);
    for (auto _ : state) {
        tCurrentEvent present;
        benchmark::DoNotOptimize(
            PredictCurrentNow(station.speeds, station.header, station.constants, now, &present));
    }
}

}  // namespace

BENCHMARK(BM_PredictCurrentReferenceDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredictCurrentSubordinateDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredictCurrentTwoComponentDay)->Unit(benchmark::kMillisecond);
// Shown in microseconds because the goal of 0.5 ms is 500 of them; the days above are measured
// against 5 ms.
BENCHMARK(BM_PredictCurrentNow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PredictCurrentNowSubordinate)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Showing and parsing one position in each of the 18 coordinate formats, and the Loran-C fix
// from two time differences (goals: under 5 us per text, under 100 us per fix).
#include <benchmark/benchmark.h>

#include <numbers>

#include "gps/coords/CoordinateFormat.h"
#include "gps/coords/CoordinateSettings.h"
#include "gps/coords/Loran.h"
#include "kernel/tasks/KernelLock.h"

namespace {

// Radians per degree. The samples are written in degrees, and tPosition is given radians here.
constexpr double kDeg = std::numbers::pi / 180;

// A position each format can show, and the datum the format is used with.
struct tSample {
    double lat, lon;
    int32_t datum;
};

// The index is the format number, so the order of the entries matters. Leaving one out at the end
// still compiles and gives that format latitude 0, longitude 0 and datum 0.
constexpr tSample kSamples[kCoordinateFormatCount] = {
    {47.6, -122.3, 0},  {47.6, -122.3, 0},  {47.6, -122.3, 0},   {47.6, -122.3, 0},
    {47.6, -122.3, 0},  {47.6, -122.3, 0},  {47.62, -122.31, 0}, {36.0, -100.0, 0},
    {51.5, -0.1, 132},  {53.35, -6.26, 81}, {61.5, 25.0, 0},     {52.5, 13.4, 142},
    {-41.3, 174.8, 68}, {59.3, 18.1, 158},  {46.95, 7.44, 44},   {25.0, 121.5, 76},
    {37.98, 23.73, 2},  {47.6, -122.3, 0},
};

// Sets up one format with its sample's datum. The map fix origin and scale are the same for every
// format; the origin is the point of samples 0 and 17.
tCoordinateFormat _Format(int32_t format) {
    tCoordinateSettings settings;
    settings.mDatum = kSamples[format].datum;
    settings.mMapFixOrigin = tMercatorPoint(tPosition(47.6 * kDeg, -122.3 * kDeg));
    settings.mMapFixScale = 24000;
    tCoordinateFormat f;
    f.Configure(settings, format, 0);
    return f;
}

tPosition _Position(int32_t format) {
    return tPosition(kSamples[format].lat * kDeg, kSamples[format].lon * kDeg);
}

void FormatPosition(benchmark::State& state) {
    const int32_t format = static_cast<int32_t>(state.range(0));
    const tCoordinateFormat f = _Format(format);
    const tPosition p = _Position(format);
    tString a, b, c;
    uint8_t north = 0;
    for (auto _ : state) {
        // The format and position are built before the loop, so only this call and its handling
        // are timed. The three strings are reused from one iteration to the next.
        int32_t result = f.FormatPosition(p, &a, &b, &c, &north, ' ');
        benchmark::DoNotOptimize(result);
    }
}
// DenseRange includes both ends, hence the - 1: with 18 formats it runs 0 to 17, all valid indexes
// into kSamples.
BENCHMARK(FormatPosition)->DenseRange(0, kCoordinateFormatCount - 1)->Unit(benchmark::kMicrosecond);

void ParsePosition(benchmark::State& state) {
    const int32_t format = static_cast<int32_t>(state.range(0));
    const tCoordinateFormat f = _Format(format);
    tString a, b, c;
    uint8_t north = 0;
    // The text to parse comes from the formatter itself, so each format reads its own notation and
    // north flag. SkipWithError doesn't leave the function, so the return is needed.
    if (f.FormatPosition(_Position(format), &a, &b, &c, &north, ' ') != 0) {
        state.SkipWithError("the sample position is not shown");
        return;
    }
    tPosition p;
    for (auto _ : state) {
        int32_t result = f.ParsePosition(a, b, c, &p, north != 0);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(ParsePosition)->DenseRange(0, kCoordinateFormatCount - 1)->Unit(benchmark::kMicrosecond);

void LoranFix(benchmark::State& state) {
    const tCoordinateFormat f = _Format(7);
    double td1 = 0;
    double td2 = 0;
    // The time differences are worked out once from sample 7, latitude 36 and longitude -100, so
    // they belong to a real position. Only the way back from them is timed.
    LoranTimeDifferences(f, _Position(7), &td1, &td2);
    tPosition p;
    for (auto _ : state) {
        bool settled = LoranPosition(f, td1, td2, &p);
        benchmark::DoNotOptimize(settled);
    }
}
BENCHMARK(LoranFix)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Done before any benchmark runs, so the setup in each of them already has the lock active.
    SetKernelLockActive(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

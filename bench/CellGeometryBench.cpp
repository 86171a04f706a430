// Decoding one million coordinate bytes of a cell's line objects into point buffers, at the
// shifts a drawing uses: stored data finer than the drawing (remainders carried) and coarser.
// Goal: under 10 ms at each shift.
#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

#include "charts/engine/ChartReader.h"
#include "charts/engine/objects/ChartObjectWalk.h"
#include "charts/engine/objects/CoordDecoder.h"
#include "support/charts/ChartBytesSource.h"

namespace {

constexpr size_t kStreamBytes = 1000000;
constexpr int32_t kSegmentBytes = 1000;

// A segment table at position 8 (u32 count) and its streams after it: random nibble pairs
// with an escaped byte now and then.
tChartObjectRecord MakeObject(std::vector<uint8_t>& out) {
    const uint32_t segments = kStreamBytes / kSegmentBytes;
    out.assign(8, 0);
    for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(segments >> (8 * i)));
    const size_t refs = out.size();
    out.resize(refs + 4 * segments);
    std::mt19937 random(73);
    std::uniform_int_distribution<int32_t> byte(0, 255);
    for (uint32_t s = 0; s < segments; ++s) {
        const auto at = static_cast<uint32_t>(out.size()) | 0x80000000u;
        for (int32_t i = 0; i < 4; ++i) out[refs + 4 * s + i] = static_cast<uint8_t>(at >> (8 * i));
        out.insert(out.end(), {0x00, 0x40, 0x00, 0x40});
        for (int32_t i = 0; i < kSegmentBytes; ++i) {
            uint8_t b = static_cast<uint8_t>(byte(random));
            if (b == 0 || b == 0x88) b = 0x11;
            out.push_back(b);
            if (b == 0x89) out.push_back(0x05);
            if ((b >> 4) == 8 || (b & 15) == 8) out.push_back(0xFD);
        }
        out.push_back(0);
    }
    tChartObjectRecord object;
    object.geometryPosition = 8;
    object.lengthWidth = 4;
    object.dataEnd = static_cast<int32_t>(refs + 4 * segments);
    return object;
}

void DecodeGeometry(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    const tChartObjectRecord object = MakeObject(bytes);
    const tChartBytesSource source(std::move(bytes));
    tChartIndexedViewRecord cell;
    cell.mResolution.mShift = static_cast<int32_t>(state.range(0));
    int64_t points = 0;
    for (auto _ : state) {
        tCoordDecoder decoder;
        int32_t buffer[kCoordBufferWords];
        while (decoder.state != kCoordDone) {
            ReadObjectGeometry(cell, object, decoder, buffer);
            points += buffer[0] / 2;
        }
        benchmark::DoNotOptimize(buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStreamBytes);
    state.counters["points"] = benchmark::Counter(static_cast<double>(points) /
                                                  static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(DecodeGeometry)->Arg(0)->Arg(3)->Arg(-2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Decoding the line sections of a plain cell with 1 MB of line geometry into path buffers.
// Goal: under 10 ms at each shift, as for a cell's coordinate bytes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "charts/engine/ChartReader.h"
#include "charts/engine/sections/PlainLines.h"
#include "support/charts/ChartBytesSource.h"

namespace {

// Lines of 200 coordinate bytes each (nibble steps, a wide step now and then, a new segment
// every 50 bytes) up to 1 MB.
std::vector<uint8_t> MakeSection() {
    std::vector<uint8_t> out;
    std::mt19937 random(68);
    std::uniform_int_distribution<int32_t> byte(0, 255);
    while (out.size() < (1u << 20)) {
        const size_t start = out.size();
        out.insert(out.end(), {0, 0, 136, 0x00, 0x10, 0x00, 0x20});
        for (int32_t i = 0; i < 200; ++i) {
            if (i % 50 == 49) {
                out.insert(out.end(), {136, 0x00, 0x11, 0x00, 0x21});
                continue;
            }
            uint8_t b = static_cast<uint8_t>(byte(random));
            if (b == 136 || b == 137) b = 0x11;
            out.push_back(b);
            if (b == 152) out.insert(out.end(), {0x05, 0x83});
        }
        out.push_back(137);
        const size_t link = out.size() - start;
        out[start] = static_cast<uint8_t>(link);
        out[start + 1] = static_cast<uint8_t>(link >> 8);
    }
    out.insert(out.end(), {0, 0, 136, 0, 0, 0, 0, 137});  // the last line
    return out;
}

void BM_DecodeLineSections(benchmark::State& state) {
    const tChartBytesSource source(MakeSection());
    const tCellGeometry geometry{static_cast<int32_t>(state.range(0)), 0, 0, 65535, 65535};
    std::vector<int32_t> buffer(1024);
    for (auto _ : state) {
        tChartCursor cursor;
        ChartCursorInit(cursor, 0, 0);
        tChartLineState lines;
        tChartStatus status = kChartListFull;
        int64_t values = 0;
        while (status == kChartListFull) {
            status = DecodePlainLines(cursor, geometry, lines, buffer.data(), 1024);
            values += buffer[0];
        }
        benchmark::DoNotOptimize(values);
        if (status != kChartSuccess) state.SkipWithError("the section did not decode");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(tChartBytesSource::Bytes().size()));
}
BENCHMARK(BM_DecodeLineSections)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Fuzz target of the chart files: the input's first byte chooses the format (bit 0 set: a
// cell-indexed chart, else a plain one), the rest is the chart file on a card. The host starts
// on it (record framing, cell directory or cell index, text sets and dictionary), every
// context then reads what a later reader would (ExerciseCharts), and the chart is walked as
// the unit walks it (WalkCharts): views on its first cells drawn through every chart pass,
// the chart zoom queried and the object under the view's centre picked and reported. Seeds:
// tests/fuzz/corpus/ChartFile/, charts of both formats made by the tests' chart writer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "support/charts/ChartRig.h"

namespace {

// Lives for the whole run; made before the first input, so that its memory is not counted as
// an input's.
tChartRig* gRig = nullptr;
tGraphics* gGraphics = nullptr;

void _MakeRig() {
    gRig = new tChartRig;
    gGraphics = new tGraphics;
}

// The host takes only chart files of more than 512 bytes.
constexpr size_t kMinChartBytes = 513;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!gRig) _MakeRig();
    if (size == 0) return 0;
    std::vector<uint8_t> chart(data + 1, data + size);
    if (chart.size() < kMinChartBytes) chart.resize(kMinChartBytes);
    gRig->LoadChart((data[0] & 1) != 0 ? "FUZZ.NV2" : "FUZZ.001", chart);
    ExerciseCharts(gRig->Host());
    WalkCharts(gRig->Host(), *gGraphics);
    return 0;
}

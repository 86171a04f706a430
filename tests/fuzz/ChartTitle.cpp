// Fuzz target of the chart titles that the Map Data page lists: the input's first byte chooses
// the format (bit 0 set: cell-indexed, else plain), the rest is the chart file on a card, whose
// title is read as the page reads it. Seeds: tests/fuzz/corpus/ChartTitle/, made by the tests'
// chart title writer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "pages/mapsetup/ChartTitle.h"
#include "support/charts/ChartRig.h"
#include "support/charts/ChartTitleWriter.h"

namespace {

tChartRig* gRig = nullptr;
int32_t gPlainId = -1;
int32_t gCellIndexedId = -1;

void _MakeRig() {
    gRig = new tChartRig;
    gPlainId = gRig->AddFile("FUZZ.001", std::vector<uint8_t>(1));
    gCellIndexedId = gRig->AddFile("FUZZ.NV2", std::vector<uint8_t>(1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!gRig) _MakeRig();
    if (size == 0) return 0;
    const bool nv2 = (data[0] & 1) != 0;
    const int32_t id = nv2 ? gCellIndexedId : gPlainId;
    gRig->ReplaceFile(id, std::vector<uint8_t>(data + 1, data + size));
    tString title;
    ReadChartTitle(id, nv2, &title);
    return 0;
}

void FuzzWriteSeeds(const std::string& folder) {
    const auto seed = [&](const char* name, uint8_t format, const std::vector<uint8_t>& chart) {
        std::vector<uint8_t> bytes(chart.size() + 1);
        bytes[0] = format;
        std::copy(chart.begin(), chart.end(), bytes.begin() + 1);
        FuzzWriteSeed(folder, name, bytes);
    };
    seed("plain", 0, PlainChartWithTitle("HARBOUR APPROACH"));
    seed("cell-indexed", 1, CellIndexedChartWithTitle("NORTH COAST"));
    seed("zero-run", 1, CellIndexedChartWithTitle("NORTH COAST", 300));
}

// A plain chart's cells through the view selection and every section reader (line geometry,
// labels, point lists), and the layer walk of a cell whose records start anywhere in the input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "charts/engine/ChartCellDirectory.h"
#include "charts/engine/ChartEngineStart.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/sections/LabelSections.h"
#include "charts/engine/sections/PlainLines.h"
#include "charts/engine/view/ChartRotation.h"
#include "charts/engine/view/ChartViewSelect.h"

namespace {

// The read callbacks take no pointer to the input, so it reaches them through these two. The bytes
// are borrowed from the caller and hold for one call of the target.
const uint8_t* gData = nullptr;
size_t gSize = 0;

// Builds the value with its lowest byte first: bytes 0x34 0x12 read with a count of 2 give 0x1234.
// Positions outside the input read as zero.
uint32_t Read(tChartCursor* cursor, int32_t count, bool) {
    uint32_t value = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The sum is 64 bits wide so that a position near the int32_t limit cannot wrap, and the
        // sign is tested before the cast to size_t.
        const int64_t at = int64_t{cursor->mPosition} + i;
        if (at >= 0 && static_cast<size_t>(at) < gSize) value |= uint32_t{gData[at]} << (8 * i);
    }
    cursor->mPosition += count;
    return value;
}

int32_t Size(int32_t) { return static_cast<int32_t>(gSize); }

// Bounds the continuation calls, so that an input whose lists keep reporting full, or whose layer
// records keep coming, still ends.
constexpr int32_t kMaxCalls = 4000;

void Sections(const tChartViewRecord& view) {
    std::vector<int32_t> buffer(256);
    for (int32_t type : {1, 17, 52}) {
        // Each line type starts with a new cursor and state; the calls passing false carry on from
        // what the earlier ones left there.
        tChartCursor cursor;
        tChartLineState state;
        tChartStatus s = ChartEngineGetLines(view, cursor, state, true, type, buffer.data(), 256);
        for (int32_t n = 0; s == kChartListFull && n < kMaxCalls; ++n)
            s = ChartEngineGetLines(view, cursor, state, false, type, buffer.data(), 256);
    }
    tChartCursor cursor;
    tChartSectionState labels;
    tChartStatus s = ReadCellLabels(view, cursor, labels, true, 2, buffer.data(), 64);
    for (int32_t n = 0; s == kChartListFull && n < kMaxCalls; ++n)
        s = ReadCellLabels(view, cursor, labels, false, 2, buffer.data(), 64);
    tChartRotation rotation;
    ChartEngineRotationSetAngle(rotation, 33);
    // Works on what the last label call left in the buffer, so it has to run before the point
    // lists overwrite it.
    RotateLabelList(rotation, buffer.data());
    tChartSectionState points;
    s = ReadCellPoints(view, cursor, points, true, buffer.data(), 64);
    for (int32_t n = 0; s == kChartListFull && n < kMaxCalls; ++n)
        s = ReadCellPoints(view, cursor, points, false, buffer.data(), 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gData = data;
    gSize = size;
    static const tChartReadCallbacks callbacks{&Read, &Size};
    SetChartReadCallbacks(&callbacks);
    auto context = std::make_unique<tChartEngineContext>();
    ChartEngineInit(*context, 320, 240);
    ChartEngineReadCellDirectory(*context, 0);
    for (int32_t i = 0; i < context->mCellCount && i < 4; ++i) {
        const tChartCell& cell = context->mCells[i];
        // Summed in 64 bits: edges of 2000000000 and 2100000000 add up to more than an int32_t
        // holds, while their middle, 2050000000, fits.
        const tChartPoint centre{static_cast<int32_t>((int64_t{cell.mXMin} + cell.mXMax) / 2),
                                 static_cast<int32_t>((int64_t{cell.mYMin} + cell.mYMax) / 2)};
        for (const double scale : {0.3, 20.0, 900.0}) {
            tChartViewRecord* view = nullptr;
            ChartEngineSelectCell(*context, &centre, 1, scale, 2, 2, &view);
            if (view != nullptr) Sections(*view);
        }
        // The selection may yield no view, so the cell also goes to the readers directly, at a
        // fixed zoom.
        tChartViewRecord direct;
        direct.mCell = cell;
        direct.mZoom = 12;
        Sections(direct);
    }
    // Layer records after a record 17 at the first positions of the input.
    ChartEngineInitIndexed(*context, 320, 240);
    context->mIndexedView.mView.mCell.mNumber = 0;
    context->mIndexedView.mResolution = {0, 0, 0, 0, 1000, 1000};
    for (int32_t at : {0, 8, 16}) {
        // Moves the start of the records; the first call's true then begins a new walk from there.
        context->mIndexedView.mView.mCell.mCellValue = at;
        tLayerObject layer;
        tChartStatus s = NextLayerObject(*context, &layer, true);
        for (int32_t n = 0; s == kChartSuccess && n < kMaxCalls; ++n)
            s = NextLayerObject(*context, &layer, false);
        CollectDepthHistory(*context);
    }
    // Unhooks the callbacks before the input they read from goes back to the caller.
    SetChartReadCallbacks(nullptr);
    return 0;
}

// The object report of a pick on an indexed cell: the point, line and area searches with their
// pages, the distances, every attribute of each object found rendered and the lines filtered.
// The input's first 8 bytes set the pick (x, y, resolution shift, flags, depth unit, report
// mode); the cell's record 17 begins at position 8.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/report/ChartObjectReport.h"
#include "support/charts/IndexedCellWriter.h"
#include "support/charts/PointCellWriter.h"

namespace {

const uint8_t* gData = nullptr;
size_t gSize = 0;

uint32_t Read(tChartCursor* cursor, int32_t count, bool) {
    uint32_t value = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t at = int64_t{cursor->mPosition} + i;
        if (at >= 0 && static_cast<size_t>(at) < gSize) value |= uint32_t{gData[at]} << (8 * i);
    }
    cursor->mPosition += count;
    return value;
}

int32_t Size(int32_t) { return static_cast<int32_t>(gSize); }

constexpr int32_t kSide = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    gData = data;
    gSize = size;
    static const tChartReadCallbacks callbacks{&Read, &Size};
    SetChartReadCallbacks(&callbacks);
    auto context = std::make_unique<tChartEngineContext>();
    auto report = std::make_unique<tChartObjectReport>();
    tChartViewRecord& view = context->mIndexedView.mView;
    view.mCell.mNumber = 0;
    view.mCell.mCellValue = 8;
    view.mCell.mLevel = 7;
    view.mCell.mXMax = 65536;
    view.mCell.mYMax = 65536;
    context->mIndexedView.mResolution = {
        data[4] % 16, static_cast<int8_t>(data[2]) % 8, 0, 0, kSide, kSide};
    context->mReportMode = 2 + data[5] % 3;
    ShowAllObjectKinds(*context);
    report->items.mode = data[6] & 1;
    report->items.acronym = data[6] & 2;
    ChartReportObjectsAt(*context, *report, tChartPoint{data[0], data[1]}, data[3] & 15);
    SetChartReadCallbacks(nullptr);
    return 0;
}

// A cell of points (lights with colour lists at one place, soundings) and one of lines and an
// area with a hole, with a pick point on their objects.
void FuzzWriteSeeds(const std::string& folder) {
    std::vector<tFixturePointLayer> points;
    tFixturePointLayer lights{4, 0, 0, {}};
    for (int32_t i = 0; i < 12; ++i)
        lights.points.push_back({71, 100, 100, {{72, AttributeCounted({3, 1})}}});
    points.push_back(lights);
    tFixturePointLayer soundings{140, 0, 0, {}};
    for (int32_t i = 0; i < 5; ++i)
        soundings.points.push_back({136, 98 + i, 101, {}, false, 3.3 * i});
    points.push_back(soundings);
    std::vector<uint8_t> bytes = WritePointCell(points);
    const uint8_t pointHead[8] = {100, 100, 0, 15, 0, 1, 1, 0};
    std::copy(pointHead, pointHead + 8, bytes.begin());
    FuzzWriteSeed(folder, "points", bytes);

    tFixtureObject coast;
    coast.cls = 29;
    coast.area = false;
    coast.rings = {{{10, 10}, {90, 90}}, {{90, 90}, {90, 120}}};
    coast.joined = true;
    coast.attributes = {{15, AttributeScalar('E', 1)}};
    tFixtureObject depth;
    depth.cls = 41;
    depth.rings = {{{0, 0}, {120, 0}, {120, 120}, {0, 120}, {0, 0}},
                   {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}};
    depth.attributes = {{82, AttributeScalar('M', 50)}, {83, AttributeScalar('M', 100)}};
    bytes = WriteFixtureCell({{5, 0, 0, 0, {coast}}, {2 | (11 << 2), 0, 0, 0, {depth}}});
    const uint8_t lineHead[8] = {50, 51, 0, 12, 0, 0, 2, 0};
    std::copy(lineHead, lineHead + 8, bytes.begin());
    FuzzWriteSeed(folder, "lines-and-areas", bytes);
}

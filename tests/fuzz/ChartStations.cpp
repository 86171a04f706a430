// Fuzz target of the chart station database: the input is a database (its base at the first
// byte), read from memory through the engine's read callbacks. It is opened, searched by area
// (plain and across the 180th meridian), walked, every station's name, position, reference and
// label tree read, and each station predicted as a tide and as a current (events, series and
// present value). Seeds: tests/fuzz/corpus/ChartStations/, databases made by the tests' station
// database writer (four.db: four-constituent ports, a secondary port and a stream table, from
// tests/charts/stations/FourConstituentFixture.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "charts/engine/ChartEngineMemory.h"
#include "charts/engine/ChartReader.h"
#include "charts/stations/ChartPrediction.h"
#include "charts/stations/StationInfoTree.h"

namespace {

std::vector<uint8_t> gImage;
std::vector<double>* gSine = nullptr;

uint32_t _Read(tChartCursor* cursor, int32_t bytes, bool) {
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes; ++i) {
        const int64_t at = int64_t{cursor->mPosition} + i;
        const uint32_t byte = at >= 0 && at < static_cast<int64_t>(gImage.size())
                                  ? gImage[static_cast<size_t>(at)]
                                  : 0;
        value |= byte << (8 * i);
    }
    ChartCursorSkip(*cursor, bytes);
    return value;
}

int32_t _Bytes(int32_t) { return static_cast<int32_t>(gImage.size()); }

constexpr int32_t kMostStations = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!gSine) {
        gSine = new std::vector<double>(kChartSineEntries);
        SetChartSineTable(gSine->data());
        static const tChartReadCallbacks callbacks{_Read, _Bytes};
        SetChartReadCallbacks(&callbacks);
    }
    gImage.assign(data, data + size);
    tChartStationDb db;
    StationDbInit(db);
    StationDbSetSource(db, kStationSourceOwnBase, 0);
    if (StationDbOpen(db, 0) != kChartSuccess) return 0;
    StationDbReady(db);
    StationDbSetKind(db, kStationKindAny);
    tStationRange range;
    int32_t list[16];
    int32_t count = 0;
    StationsInRect(db, {-20038300, -15433198, 20038300, 15433198}, true, range, list, 16, &count);
    StationsInRect(db, {19000000, -15433198, -19000000, 15433198}, true, range, list, 16, &count);
    int32_t entry = 0;
    int32_t number = 0;
    StationDbStep(db, 0, true, &entry, &number);
    StationDbSelectStrings(db, 1);
    for (int32_t n = 1; n <= kMostStations; ++n) {
        StationDbSetKind(db, kStationKindAny);
        char text[32];
        int32_t x = 0, y = 0, reference = 0;
        StationName(db, n, text, sizeof text);
        StationPositionAdjusted(db, n, &x, &y);
        StationReference(db, n, &reference);
        std::array<tInfoTreeNode, 16> nodes;
        tInfoTree tree{0, -1, nodes};
        StationInfoTree(db, n, tree);
        tInfoNodeRef pairs[16];
        InfoTreeTopNodes(tree, pairs, 16, &count);
        for (int32_t i = 0; i < tree.mCount; ++i) {
            InfoTreeChildren(tree, nodes[i].mKind, nodes[i].mId, pairs, 16, &count);
            InfoNodeText(db, nodes[i].mKind, nodes[i].mId, text, sizeof text);
        }
        tEngineTideEvent tides[kTideEventsPerDay];
        ChartTideEvents(db, n, 150624, tides);
        tEngineTideEvent samples[8];
        ChartTideSeries(db, n, 150624, 0, 2, 5, samples, 8);
        tEngineCurrentEvent currents[kCurrentEventsPerDay];
        ChartCurrentEvents(db, n, 150624, currents);
        ChartCurrentNow(db, n, 150624, 120000, currents);
    }
    return 0;
}

// Writes cell-indexed charts whose cells carry object layers (lines and areas, points and
// soundings) for the host's pick tests, benchmarks and fuzz seeds. Stored coordinates count
// from the cell's south-west corner in units of 4096 cell raster units (the resolution shift
// of every indexed cell), so a cell of scale unit g spans g stored units across and up.
#pragma once

#include <cstdint>
#include <vector>

#include "support/charts/ChartFileWriter.h"
#include "support/charts/IndexedCellWriter.h"
#include "support/charts/PointCellWriter.h"

struct tObjectCellSpec {
    tIndexedCellSpec cell;  // bounds and scale unit; its layers are not written
    std::vector<tFixtureLayer> layers;
    std::vector<tFixturePointLayer> points;
};

inline std::vector<uint8_t> WriteIndexedObjectChart(tIndexedChartSpec spec,
                                                    const std::vector<tObjectCellSpec>& cells) {
    spec.cells.clear();
    for (const tObjectCellSpec& c : cells) {
        tIndexedCellSpec cell = c.cell;
        cell.body = [&c](tChartBytes& out) {
            const std::vector<size_t> lines = AppendFixtureLayerRecords(out, c.layers);
            const std::vector<size_t> points = AppendPointLayerRecords(out, c.points);
            AppendSiblingEnd(out);
            AppendFixtureLayerLists(out, c.layers, lines);
            AppendPointLayerLists(out, c.points, points);
        };
        spec.cells.push_back(cell);
    }
    std::vector<uint8_t> bytes = WriteIndexedChart(spec);
    bytes.resize(bytes.size() + 64, 0);
    return bytes;
}

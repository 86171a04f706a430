/*
 * Builds the description of a map file in memory by replacing the sample map's definitions and
 * regions with generated ones. Each layer gets two styles, which go into its definitions and are
 * copied again for its feature records. The records are encoded one by one and put as entries into
 * the cells of a single region's grid, and an entry names its definition by position in the list.
 * Positions, colours and counts come from arithmetic on the loop counters, so the same arguments
 * give the same map.
 */
#include "support/map/LayeredMap.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double kHuge = 1000000.0;
constexpr int32_t kNorthSpan = 24000;
constexpr int32_t kEastSpan = 18000;

tLineStyleSpec _LineStyle(uint8_t colour) {
    tLineStyleSpec style;
    style.mFeatureTag = 0x0020;
    style.mTag = 0x0010 | 0x0020;
    tLineBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.pass = 255;
    band.record.mTag = 0x002 | 0x010;
    // Widths cycle through 1, 2 and 3: colour 5 gives 1 + 5 % 3 = 3.
    band.record.width = 1 + colour % 3;
    band.record.color = colour;
    style.bands.push_back(band);
    style.geometry.mFeatureTag = 0x0001;
    style.geometry.mTag = 0x10;
    style.geometry.valueWord = 1;
    return style;
}

tAreaStyleSpec _AreaStyle(uint8_t colour) {
    tAreaStyleSpec style;
    style.mFeatureTag = 0x01 | 0x04;
    style.mTag = 0x02 | 0x04;
    tAreaBandSpec band;
    band.mTag = 0x01 | 0x02 | 0x04 | 0x08;
    band.upperLimit = kHuge;
    band.pass = 255;
    band.record.mTag = 0x01 | 0x02 | 0x04;
    band.record.color = colour;
    band.record.pattern = 0xFFFFFFFF;
    band.record.border.mTag = 0x002 | 0x010;
    band.record.border.width = 1;
    band.record.border.color = 1;
    style.bands.push_back(band);
    style.geometry.mFeatureTag = 0x0001;
    style.geometry.mTag = 0x10;
    style.geometry.valueWord = 1;
    return style;
}

tDefinitionSpec _Definition(uint16_t type, uint16_t layer) {
    tDefinitionSpec d;
    d.type = type;
    d.name = (type == 2 ? "Line " : "Area ") + std::to_string(layer);
    d.upperLimit = kHuge;
    d.layer = layer;
    d.lowestLayer = layer;
    d.passCount = 1;
    d.flags = 0x02;
    return d;
}

}  // namespace

tMapFileSpec LayeredMapSpec(int32_t lines, int32_t areas, int32_t layers, int32_t cellsPerSide) {
    layers = std::max(layers, 1);
    // The spans are divided by this below, so zero must not get through.
    cellsPerSide = std::max(cellsPerSide, 1);
    tMapFileSpec spec = SampleMapSpec(6);
    spec.notices.clear();
    spec.definitions.clear();
    spec.regions.clear();
    spec.categories.clear();
    std::vector<tLineStyleSpec> lineStyles;
    std::vector<tAreaStyleSpec> areaStyles;
    for (int32_t i = 0; i < layers; ++i) {
        const uint16_t layer = LayeredMapLayer(i);
        // Line colours run from 2 to 21 and repeat after 20 layers; area colours run from 0 to 21
        // and repeat after 22.
        lineStyles.push_back(_LineStyle(static_cast<uint8_t>(2 + i % 20)));
        areaStyles.push_back(_AreaStyle(static_cast<uint8_t>(i % 22)));
        tDefinitionSpec line = _Definition(2, layer);
        line.line = lineStyles.back();
        tDefinitionSpec area = _Definition(3, layer);
        area.area = areaStyles.back();
        // The area goes in before the line, so layer i has its area at index 2 * i and its line at
        // 2 * i + 1. The entries below count on these positions.
        spec.definitions.push_back(DefinitionResource(area, 6));
        spec.definitions.push_back(DefinitionResource(line, 6));
    }
    const int32_t cells = cellsPerSide * cellsPerSide;
    // Ten cells per side give cells of 2400 north by 1800 east. The division rounds down, so 7 per
    // side gives 3428 north and a grid that ends at 23996, 4 short of the span.
    const int32_t cellN = kNorthSpan / cellsPerSide;
    const int32_t cellE = kEastSpan / cellsPerSide;
    tMapIndexEntrySpec region;
    region.level = 1;
    region.firstCorner = {0, 0};
    region.secondCorner = {kEastSpan, kNorthSpan};
    region.name = "Dense";
    std::vector<std::pair<uint16_t, uint8_t>> rows;
    for (int32_t i = 0; i < layers; ++i) rows.push_back({LayeredMapLayer(i), 1});
    region.layerTables = {tLayerTableSpec{kHuge, kHuge, 0.0, 0.0, rows}};
    region.grid.origin = {0, 0};
    region.grid.cellSize = {cellE, cellN};
    region.grid.columns = static_cast<int16_t>(cellsPerSide);
    region.grid.rows = static_cast<int16_t>(cellsPerSide);
    region.grid.cells.resize(cells);
    // Per cell, per layer: its areas then its lines.
    for (int32_t c = 0; c < cells; ++c) {
        // Cells are numbered eastwards along a row, then northwards: with 10 per side, cell 23 is
        // column 3 of row 2, with its corner at east 5400 and north 4800.
        const int32_t e0 = (c % cellsPerSide) * cellE;
        const int32_t n0 = (c / cellsPerSide) * cellN;
        for (int32_t i = 0; i < layers; ++i) {
            const int32_t slot = c * layers + i;
            const int32_t slots = cells * layers;
            // Every slot gets the whole quotient and the first slots take the remainder one each,
            // so the counts add up exactly. For 20000 lines in 100 cells of 60 layers there are
            // 6000 slots: the first 2000 get 4 lines and the other 4000 get 3.
            const int32_t areaCount = areas / slots + (slot < areas % slots ? 1 : 0);
            const int32_t lineCount = lines / slots + (slot < lines % slots ? 1 : 0);
            for (int32_t a = 0; a < areaCount; ++a) {
                tAreaStyleSpec record = areaStyles[i];
                record.label = "A";
                record.format = record.geometry.mFeatureTag | kWriterLoaded;
                const int32_t side = std::max(cellE / 8, 2);
                // The modulus leaves room for the square, so it ends inside its cell as long as
                // the cell is larger than the square; the max keeps the modulus from being zero in
                // tiny cells. A cell 1800 wide has squares of 225 and start offsets below 1575.
                const int32_t e = e0 + (a * 37 + i * 11) % std::max(cellE - side, 1);
                const int32_t n = n0 + (a * 53 + i * 7) % std::max(cellN - side, 1);
                tGeometrySpec ring;
                // The corner is followed by four steps that add up to zero, which closes the ring.
                ring.points = {{e, n}, {side, 0}, {0, side}, {-side, 0}, {0, -side}};
                record.rings = {ring};
                tMapBytes out;
                WriteFeatureRecord(out, record, areaStyles[i].mFeatureTag);
                tEntrySpec entry;
                entry.definition = static_cast<uint32_t>(2 * i);
                entry.data = out.mBytes;
                region.grid.cells[c].push_back(entry);
            }
            for (int32_t l = 0; l < lineCount; ++l) {
                tLineStyleSpec record = lineStyles[i];
                // The zigzag runs 4 * 100 = 400 east, so in a wider cell it ends before the east
                // edge. In a cell of 400 or less the modulus is 1 and each line starts at the west
                // edge.
                const int32_t e = e0 + (l * 41 + i * 13) % std::max(cellE - 400, 1);
                const int32_t n = n0 + (l * 29 + i * 17) % std::max(cellN - 400, 1);
                record.geometry.point = {e, n};
                record.deltas = {{100, 50}, {100, -50}, {100, 50}, {100, -50}};
                // The start point and the four steps; this must change with the number of deltas.
                record.pointCount = 5;
                tMapBytes out;
                WriteFeatureRecord(out, record, lineStyles[i].mFeatureTag);
                tEntrySpec entry;
                entry.definition = static_cast<uint32_t>(2 * i + 1);
                entry.data = out.mBytes;
                region.grid.cells[c].push_back(entry);
            }
        }
    }
    spec.regions.push_back(region);
    return spec;
}

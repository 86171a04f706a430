/*
 * Decodes the area features of a map file into a flat list of grid cells with their rings in
 * absolute Mercator units, then answers questions about that list. ReadWaterCells does all the
 * file access; the other functions need nothing but its result. Water is decided by parity: a
 * point is wet when an odd number of a cell's rings enclose it. FindRingFaults puts that question
 * to the neighbour across a bin side, while ShoresLeftOut follows the afterZeroStep marks that the
 * reader sets on repeated points.
 */
#include "WaterRings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

#include "base/geo/MercatorPoint.h"
#include "map/style/AreaStyle.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/SerialRecord.h"
#include "storage/flash/FileStream.h"

// Any feature whose definition has an area style counts as water; no colour or type is checked. If
// the file cannot be opened the list is empty, so WaterAt() then gives -1 everywhere.
std::vector<tWaterCell> ReadWaterCells(tQV7Library& library) {
    std::vector<tWaterCell> cells;
    tFileStream stream;
    if (!stream.OpenById(library.FileId(), true)) return cells;
    stream.SetVersion(library.Version());
    const tRefArray<tMapIndexEntry>& entries = library.MapIndexEntries();
    for (int32_t e = 0; e < library.MapIndexCount(); ++e) {
        const tMapIndexEntry& entry = entries[e];
        stream.Seek(entry.mBlockGrid);
        int32_t x0 = 0, y0 = 0, dx = 0, dy = 0;
        int16_t columns = 0, rows = 0;
        uint32_t count = 0;
        stream.ReadInt32(&x0).ReadInt32(&y0).ReadInt32(&dx).ReadInt32(&dy);
        stream.ReadInt16(&columns).ReadInt16(&rows).ReadVarUInt32(&count);
        std::vector<std::pair<uint32_t, uint32_t>> table(count);
        for (auto& [offset, length] : table) stream.ReadVarUInt32(&offset).ReadVarUInt32(&length);
        // The table's numbers have variable length, so the start of the data is known only once
        // the whole table is read. Cell offsets count from here.
        const int32_t base = stream.Position();
        for (uint32_t c = 0; c < count; ++c) {
            tWaterCell cell;
            cell.level = entry.mLevel;
            cell.column = static_cast<int>(c % columns);
            cell.resolution = entry.mResolution;
            cell.overlay = entry.mOverlay != 0;
            // Cells run eastward row by row from the south-west: with 4 columns, c = 5 is column 1
            // of row 1.
            cell.west = x0 + int64_t{dx} * (c % columns);
            cell.south = y0 + int64_t{dy} * (c / columns);
            cell.east = cell.west + dx;
            cell.north = cell.south + dy;
            const auto [offset, length] = table[c];
            // A cell without data is still added, with no rings, so that it reads as land and not
            // as a place outside the map.
            if (length > 0) {
                // Feature offsets count from the end of the cell's list, not from base. With base
                // 100, offset 20 and length 30 the list starts at 120 and the features at 150; at
                // = 8 and size = 12 then cover 158 to 170.
                const int32_t dataEnd = base + static_cast<int32_t>(offset + length);
                stream.Seek(base + static_cast<int32_t>(offset));
                uint32_t items = 0;
                stream.ReadVarUInt32(&items);
                // Read in full first, because the seeks to the features below move the stream away
                // from the list.
                std::vector<std::array<uint32_t, 3>> list(items);
                for (auto& item : list)
                    stream.ReadVarUInt32(&item[0]).ReadVarUInt32(&item[1]).ReadVarUInt32(&item[2]);
                for (const auto& [index, at, size] : list) {
                    tRefPtr<tFeatureDefinition> definition =
                        library.GetFeatureDefinition(static_cast<int16_t>(index));
                    if (!definition || !definition->AreaStyle()) continue;
                    stream.Seek(dataEnd + static_cast<int32_t>(at));
                    const int32_t end = dataEnd + static_cast<int32_t>(at + size);
                    while (stream.Position() < end) {
                        const int32_t before = stream.Position();
                        // A fresh copy for each object, as several may follow one another up to
                        // the feature's end and each starts from the definition's style.
                        tAreaStyle area = *definition->AreaStyle();
                        ReadStyleObject(stream, &area);
                        // An object that consumes no bytes would keep this loop running forever.
                        if (stream.Position() == before) break;
                        for (int32_t r = 0; r < area.mRings.Count(); ++r) {
                            const tGeometry& geometry = area.mRings[r];
                            tWaterRing ring;
                            int64_t x = 0, y = 0;
                            for (int32_t i = 0; i < geometry.mCount; ++i) {
                                const tMercatorPoint& step = geometry.mPoints[i];
                                // Points are stored as steps in units of the resolution, the first
                                // one from the map's origin. At resolution 100 the steps (50,20),
                                // (3,0), (0,0) give (5000,2000), (5300,2000) and (5300,2000)
                                // again, the last one marked.
                                x += int64_t{step.mX} * entry.mResolution;
                                y += int64_t{step.mY} * entry.mResolution;
                                ring.push_back({x, y, i > 0 && step.mX == 0 && step.mY == 0});
                            }
                            cell.rings.push_back(std::move(ring));
                        }
                    }
                }
            }
            cells.push_back(std::move(cell));
        }
    }
    return cells;
}

// Counts the edges crossed by a ray to the east; an odd count is inside. The edge from the last
// point to the first is included, and an empty ring gives false because the loop never runs.
bool InRing(const tWaterRing& ring, int64_t x, int64_t y) {
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const tRingPoint& a = ring[i];
        const tRingPoint& b = ring[j];
        // Taking y as strictly below on one end and not on the other counts a shared corner once,
        // and skips level edges before the division by their zero height.
        if ((a.y > y) != (b.y > y) && x < b.x + static_cast<double>(a.x - b.x) *
                                                    static_cast<double>(y - b.y) /
                                                    static_cast<double>(a.y - b.y))
            inside = !inside;
    }
    return inside;
}

// Returns 1 for water, 0 for land and -1 when no base cell of the level holds the point. West and
// south sides belong to the cell, east and north to its neighbour.
int WaterAt(const std::vector<tWaterCell>& cells, uint8_t level, int64_t x, int64_t y) {
    for (const tWaterCell& cell : cells) {
        if (cell.overlay || cell.level != level) continue;
        if (x < cell.west || x >= cell.east || y < cell.south || y >= cell.north) continue;
        bool water = false;
        // Nested rings alternate: sea alone is water, an island ring within it makes land, a lake
        // ring on that island water again.
        for (const tWaterRing& ring : cell.rings) water ^= InRing(ring, x, y);
        return water ? 1 : 0;
    }
    return -1;
}

namespace {

// Where the map's bin sides lie in the rings' map units: the 10-degree lines (the eastings of
// the cell's column, the northings of the row's box), rounded to the unit.
struct tSides {
    int64_t west, east, south, north;
};
tSides _SidesOf(const tWaterCell& cell, int columns) {
    const auto units = [&cell](double metres) {
        // Ring points are multiples of the resolution, so the sides must be too for the exact
        // comparisons to match: at resolution 100, 1234567 becomes 1234600.
        return std::llround(metres / cell.resolution) * cell.resolution;
    };
    const auto easting = [columns](int column) {
        return (-180.0 + 360.0 * column / columns) * std::numbers::pi / 180.0 *
               tMercatorPoint::kRadius;
    };
    return {units(easting(cell.column)), units(easting(cell.column + 1)),
            units(static_cast<double>(cell.south)), units(static_cast<double>(cell.north))};
}

// Leaves out the box test of WaterAt(), as the caller has already picked the cell and rounding may
// put its point just off the box.
bool _WaterIn(const tWaterCell& cell, int64_t x, int64_t y) {
    bool water = false;
    for (const tWaterRing& ring : cell.rings) water ^= InRing(ring, x, y);
    return water;
}

}  // namespace

// Open rings are counted in overlays too, the side checks in base cells alone. sideEdges is no
// fault: it counts the edges that do meet water, which shows that the check had something to look
// at.
tRingFaults FindRingFaults(const std::vector<tWaterCell>& cells) {
    tRingFaults faults;
    // The base levels' cells by level, row and column.
    std::map<std::tuple<uint8_t, int64_t, int>, const tWaterCell*> grid;
    int columns = 0;
    for (const tWaterCell& cell : cells) {
        if (cell.overlay) continue;
        grid[{cell.level, cell.south, cell.column}] = &cell;
        // One column count serves all levels, so the base levels must share the same grid width.
        columns = std::max(columns, cell.column + 1);
    }
    for (const tWaterCell& cell : cells) {
        for (const tWaterRing& ring : cell.rings) {
            if (ring.size() < 2 || ring.back().x != ring.front().x ||
                ring.back().y != ring.front().y)
                ++faults.openRings;
            if (cell.overlay) continue;
            for (size_t i = 1; i < ring.size(); ++i) {
                const tRingPoint& a = ring[i - 1];
                const tRingPoint& b = ring[i];
                // A repeated point has no direction and would pass for an edge along a side.
                if (a.x == b.x && a.y == b.y) continue;
                // An edge along a side: the neighbouring cell across it, and a point of that
                // cell next to the edge's middle (a metre across the side, in the neighbour's
                // eastings when the side is the date line).
                const tSides sides = _SidesOf(cell, columns);
                int column = cell.column;
                int64_t south = cell.south;
                int64_t x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
                if (a.x == b.x && a.x == sides.west) {
                    column = (column + columns - 1) % columns;
                    // At the date line the easting changes sign: with 36 columns, column 0 looks
                    // into column 35, one unit west of the map's eastern edge.
                    x = (cell.column == 0 ? -a.x : a.x) - 1;
                } else if (a.x == b.x && a.x == sides.east) {
                    column = (column + 1) % columns;
                    x = (column == 0 ? -a.x : a.x) + 1;
                } else if (a.y == b.y && a.y == sides.south) {
                    // Just a mark for "the row below", since row heights differ; the search
                    // further down compares the boxes themselves.
                    south -= cell.north - cell.south;
                    y = a.y - 1;
                } else if (a.y == b.y && a.y == sides.north) {
                    south = cell.north;
                    y = a.y + 1;
                } else {
                    continue;
                }
                // A shore that passes a corner within the rounding to the unit may lie on a side
                // for that one unit, as the bins meeting there round it.
                const auto corner = [&sides](const tRingPoint& p) {
                    return (p.x == sides.west || p.x == sides.east) &&
                           (p.y == sides.south || p.y == sides.north);
                };
                if (std::llabs(b.x - a.x) + std::llabs(b.y - a.y) <= cell.resolution &&
                    (corner(a) || corner(b)))
                    continue;
                // A side edge must start on a repeated point, the break that keeps it undrawn.
                // This is counted before the neighbour is looked up, so it holds at the map's edge
                // as well.
                if (!a.afterZeroStep) ++faults.drawnSides;
                const tWaterCell* across = nullptr;
                if (south == cell.south) {
                    const auto found = grid.find({cell.level, south, column});
                    if (found != grid.end()) across = found->second;
                } else {
                    // Rows differ in height: the row whose box meets this side.
                    for (const auto& [key, other] : grid)
                        if (std::get<0>(key) == cell.level && std::get<2>(key) == column &&
                            (south == cell.north ? other->south == cell.north
                                                 : other->north == cell.south))
                            across = other;
                }
                if (!across) continue;  // the map's edge at 85 degrees
                if (_WaterIn(*across, x, y))
                    ++faults.sideEdges;
                else
                    ++faults.intoLand;
            }
        }
    }
    return faults;
}

int ShoresLeftOut(const std::vector<tWaterCell>& cells, uint8_t level, double groundMetres) {
    int lost = 0;
    for (const tWaterCell& cell : cells) {
        if (cell.overlay || cell.level != level) continue;
        // A pixel in Mercator metres on the row's poleward side.
        const double poleward = std::max(std::abs(static_cast<double>(cell.south)),
                                         std::abs(static_cast<double>(cell.north)));
        // Mercator stretches lengths by cosh(y / radius), which is 2 at 60 degrees: 100 m on the
        // ground are 200 there. The poleward side gives the row's largest pixel.
        const double pixel = groundMetres * std::cosh(poleward / tMercatorPoint::kRadius);
        for (const tWaterRing& ring : cell.rings)
            for (size_t i = 1; i < ring.size(); ++i) {
                if (!ring[i].afterZeroStep) continue;
                // The undrawn step: from the break's point on until it reaches a pixel, the next
                // break or the ring's end.
                const tRingPoint& start = ring[i];
                size_t j = i + 1;
                int64_t reach = 0;
                for (; j < ring.size() && !ring[j].afterZeroStep; ++j) {
                    reach =
                        std::max(std::llabs(ring[j].x - start.x), std::llabs(ring[j].y - start.y));
                    // Stopping here keeps j on the point that ended the step; a break met first
                    // ends the loop with reach still below a pixel.
                    if (reach >= pixel || j + 1 == ring.size()) break;
                }
                // An edge that spans a pixel by itself is not counted, hence j > i + 1. With pixel
                // 100 and resolution 10 the limit is 220: a side edge of 30 followed by a shore
                // point 400 from the start counts as lost, one at 150 does not.
                if (j < ring.size() && j > i + 1 && reach > 2 * pixel + 2 * cell.resolution) ++lost;
            }
    }
    return lost;
}

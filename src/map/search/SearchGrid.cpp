/*
 * Turns a block grid's header and record list into cells with boxes and byte ranges. The records
 * are collected first because their offsets count from the end of the list, which is known only
 * after the last one is read. A second pass then works out each cell's box from its index and
 * keeps its entry list inside the file.
 */
#include "map/search/SearchGrid.h"

#include <algorithm>

#include "base/geo/MercatorPoint.h"
#include "map/file/MapStream.h"
#include "storage/flash/FileStream.h"

bool ReadSearchGrid(tFileStream& stream, std::vector<tSearchCell>* cells) {
    cells->clear();
    tMercatorPoint origin;
    tMercatorPoint size;
    int16_t perRow = 0;
    int16_t rows = 0;
    uint32_t count = 0;
    ReadMapPoint(stream, &origin);
    ReadMapPoint(stream, &size);
    stream.ReadInt16(&perRow).ReadInt16(&rows);
    // A position that does not move past this one shows that the count could not be read.
    const int32_t before = stream.Position();
    stream.ReadVarUInt32(&count);
    if (stream.Position() <= before) return false;
    // Cell boxes divide the cells into rows by the row length.
    if (size.mY <= 0 || size.mX <= 0 || perRow <= 0) return false;
    struct tRecord {
        uint32_t offset;
        uint32_t length;
    };
    std::vector<tRecord> records;
    // Every record takes at least two bytes.
    records.reserve(static_cast<size_t>(std::min<int64_t>(count, stream.BytesLeft() / 2 + 1)));
    for (uint32_t i = 0; i < count; ++i) {
        tRecord r{0, 0};
        const int32_t at = stream.Position();
        stream.ReadVarUInt32(&r.offset).ReadVarUInt32(&r.length);
        if (stream.Position() <= at || stream.Position() > stream.FileSize()) break;
        records.push_back(r);
    }
    const int64_t base = stream.Position();
    const int64_t fileSize = stream.FileSize();
    cells->resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        tSearchCell& c = (*cells)[i];
        // With perRow 4, record 6 falls in row 1, column 2, one cell height north and two widths
        // east of the origin.
        const int64_t row = static_cast<int64_t>(i) / perRow;
        const int64_t column = static_cast<int64_t>(i) % perRow;
        c.minY = int64_t{origin.mY} + row * size.mY;
        c.minX = int64_t{origin.mX} + column * size.mX;
        c.maxY = c.minY + size.mY;
        c.maxX = c.minX + size.mX;
        const int64_t start = base + records[i].offset;
        // The box is already set here; dataStart stays -1, which marks the cell as empty.
        if (records[i].length == 0 || start >= fileSize) continue;
        c.dataStart = static_cast<int32_t>(start);
        c.dataEnd = static_cast<int32_t>(std::min<int64_t>(start + records[i].length, fileSize));
    }
    return true;
}

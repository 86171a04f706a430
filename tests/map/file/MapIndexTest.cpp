#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "map/file/MapStream.h"
#include "map/file/QV7Library.h"
#include "map/style/FeatureDefinition.h"
#include "storage/flash/FileStream.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// A block grid read back the way the block walk reads it.
struct tReadEntry {
    uint32_t definition = 0;
    int32_t data = 0;
    uint32_t length = 0;
};
struct tReadGrid {
    tMercatorPoint origin;
    tMercatorPoint cellSize;
    int16_t columns = 0;
    int16_t rows = 0;
    std::vector<std::vector<tReadEntry>> cells;
};

tReadGrid _ReadGrid(tFileStream& stream, int32_t position) {
    tReadGrid grid;
    stream.Seek(position);
    ReadMapPoint(stream, &grid.origin);
    ReadMapPoint(stream, &grid.cellSize);
    stream.ReadInt16(&grid.columns).ReadInt16(&grid.rows);
    uint32_t count = 0;
    stream.ReadVarUInt32(&count);
    std::vector<std::pair<uint32_t, uint32_t>> cells(count);
    for (auto& [offset, length] : cells) stream.ReadVarUInt32(&offset).ReadVarUInt32(&length);
    const int32_t end = stream.Position();
    for (const auto& [offset, length] : cells) {
        std::vector<tReadEntry> entries;
        if (length > 0) {
            const int32_t dataEnd = static_cast<int32_t>(end + offset + length);
            stream.Seek(static_cast<int32_t>(end + offset));
            uint32_t e = 0;
            stream.ReadVarUInt32(&e);
            for (uint32_t i = 0; i < e; ++i) {
                tReadEntry entry;
                uint32_t dataOffset = 0;
                stream.ReadVarUInt32(&entry.definition)
                    .ReadVarUInt32(&dataOffset)
                    .ReadVarUInt32(&entry.length);
                entry.data = static_cast<int32_t>(dataEnd + dataOffset);
                entries.push_back(entry);
            }
        }
        grid.cells.push_back(entries);
    }
    return grid;
}

class MapIndexTest : public testing::Test {
protected:
    tMapFileRig mRig;
};

TEST_F(MapIndexTest, RegionsCarryTheirBoxOutlineLayerTableAndGrid) {
    tMapFileSpec spec = SampleMapSpec(6);
    spec.regions.push_back(spec.regions[0]);
    spec.regions[1].flags = 0x09;
    spec.regions[1].overlay = 4;
    spec.regions[1].outline.clear();
    spec.regions[1].layerTables[0].rows = {{7, 3}};
    tRefPtr<tQV7Library> library = mRig.Open(WriteMapFile(spec));
    ASSERT_TRUE(library->IsUsable());
    ASSERT_EQ(library->MapIndexCount(), 2);
    EXPECT_TRUE(library->HasDatedRegions());
    const tMapIndexEntry& region = library->MapIndexEntries()[0];
    EXPECT_EQ(region.mFlags, 1);
    EXPECT_EQ(region.mLevel, 2);
    EXPECT_EQ(region.mSecondCorner, tMercatorPoint(100000, 100000));
    EXPECT_EQ(region.mResolution, 1);
    ASSERT_EQ(region.mOutlineCount, 4);
    EXPECT_EQ(region.mOutline[1], tMercatorPoint(0, 100000));
    EXPECT_EQ(region.mDrawableUpper, 5000.0f);
    EXPECT_EQ(region.mPreferredUpper, 2000.0f);
    EXPECT_EQ(region.mPreferredLower, 1.0f);
    EXPECT_EQ(region.mDrawableLower, 0.25f);
    ASSERT_EQ(region.mLayerCount, 3);
    EXPECT_EQ(region.mLayers[1].mLayer, 200);
    EXPECT_EQ(region.mLayers[1].mPassCount, 2);
    const tMapIndexEntry& dated = library->MapIndexEntries()[1];
    EXPECT_EQ(dated.mOverlay, 4);
    EXPECT_EQ(dated.mOutlineCount, 0);
    ASSERT_EQ(dated.mLayerCount, 1);
    EXPECT_EQ(dated.mLayers[0].mLayer, 7);
    EXPECT_FALSE(mRig.Open(WriteMapFile(SampleMapSpec(6)))->HasDatedRegions());
}

TEST_F(MapIndexTest, FeatureRecordsOfTheBlockGridReadBackThroughTheirDefinitions) {
    tRefPtr<tQV7Library> library = mRig.Open(WriteMapFile(SampleMapSpec(6)));
    ASSERT_TRUE(library->IsUsable());
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(library->FileId(), true));
    stream.SetVersion(library->Version());
    const tReadGrid grid = _ReadGrid(stream, library->MapIndexEntries()[0].mBlockGrid);
    EXPECT_EQ(grid.origin, tMercatorPoint(0, 0));
    EXPECT_EQ(grid.cellSize, tMercatorPoint(100000, 50000));
    EXPECT_EQ(grid.columns, 2);
    EXPECT_EQ(grid.rows, 1);
    ASSERT_EQ(grid.cells.size(), 2u);
    ASSERT_EQ(grid.cells[0].size(), 3u);

    // An area, a line and a point, ordered by layer.
    tRefPtr<tFeatureDefinition> area =
        library->GetFeatureDefinition(static_cast<int16_t>(grid.cells[0][0].definition));
    ASSERT_TRUE(area && area->AreaStyle());
    tAreaStyle areaRecord = *area->AreaStyle();
    stream.Seek(grid.cells[0][0].data);
    ReadStyleObject(stream, &areaRecord);
    EXPECT_EQ(stream.Position(),
              grid.cells[0][0].data + static_cast<int32_t>(grid.cells[0][0].length));
    EXPECT_EQ(_Text(areaRecord.mLabel), "Big Lake");
    ASSERT_EQ(areaRecord.mRings.Count(), 1);
    EXPECT_EQ(areaRecord.mRings[0].mCount, 4);
    EXPECT_EQ(areaRecord.mRings[0].mPoints[2], tMercatorPoint(100, 0));

    tRefPtr<tFeatureDefinition> line =
        library->GetFeatureDefinition(static_cast<int16_t>(grid.cells[0][1].definition));
    ASSERT_TRUE(line && line->LineStyle());
    tLineStyle lineRecord = *line->LineStyle();
    stream.Seek(grid.cells[0][1].data);
    ReadStyleObject(stream, &lineRecord);
    EXPECT_EQ(_Text(lineRecord.mName), "High Street");
    EXPECT_EQ(lineRecord.mPointCount, 3u);
    EXPECT_EQ(lineRecord.mGeometryStyle.mPoint, tMercatorPoint(2500, 1500));
    int32_t countdown = lineRecord.mGeometryStyle.mSegment.mCount;
    tSegmentRecord segment = lineRecord.mGeometryStyle.mSegment;
    int16_t dx = 0, dy = 0;
    ReadPairWithCountdown(stream, lineRecord.mGeometry.mFormat, &dx, &dy, &countdown, &segment,
                          true);
    ReadPairWithCountdown(stream, lineRecord.mGeometry.mFormat, &dx, &dy, &countdown, &segment,
                          false);
    EXPECT_EQ(dy, 10);
    EXPECT_EQ(stream.Position(),
              grid.cells[0][1].data + static_cast<int32_t>(grid.cells[0][1].length));

    tRefPtr<tFeatureDefinition> point =
        library->GetFeatureDefinition(static_cast<int16_t>(grid.cells[0][2].definition));
    ASSERT_TRUE(point && point->PointStyle());
    tPointStyle pointRecord = *point->PointStyle();
    stream.Seek(grid.cells[0][2].data);
    ReadStyleObject(stream, &pointRecord);
    EXPECT_EQ(_Text(pointRecord.mLabel), "Springfield");
    EXPECT_EQ(pointRecord.mSymbol, 0x8000);
    EXPECT_EQ(library->MapFeatureIndex(static_cast<int16_t>(pointRecord.mSymbol), 0), 0);
    ASSERT_EQ(pointRecord.mGeometry.mCount, 1);
    EXPECT_EQ(pointRecord.mGeometry.mPoints[0], tMercatorPoint(2000, 1000));
    EXPECT_EQ(pointRecord.mGeometry.mValues[0], 12.5f);
    EXPECT_EQ(pointRecord.mGeometry.mValueWord, 4);  // the resolution factor of the definition

    // The second cell holds a nested grid (a definition of type 4) with one point.
    ASSERT_EQ(grid.cells[1].size(), 1u);
    EXPECT_EQ(
        library->GetFeatureDefinition(static_cast<int16_t>(grid.cells[1][0].definition))->mType,
        tFeatureDefinition::kNestedGrid);
    const tReadGrid nested = _ReadGrid(stream, grid.cells[1][0].data);
    EXPECT_EQ(nested.origin, tMercatorPoint(0, 50000));
    ASSERT_EQ(nested.cells.size(), 1u);
    ASSERT_EQ(nested.cells[0].size(), 1u);
    tPointStyle nestedPoint = *point->PointStyle();
    stream.Seek(nested.cells[0][0].data);
    ReadStyleObject(stream, &nestedPoint);
    EXPECT_EQ(_Text(nestedPoint.mLabel), "Springfield");
}

TEST_F(MapIndexTest, KeepRelativeLeavesBlockGridPositionsRelativeToTheDirectory) {
    const std::vector<uint8_t> bytes = WriteMapFile(SampleMapSpec(6));
    const int32_t id = mRig.AddFile(tMapFileRig::kCardSlot, "rel.qv7", bytes);
    tRefPtr<tQV7Library> absolute = MakeRef<tQV7Library>();
    absolute->Open(id, tString("rel.qv7"), false, false);
    tRefPtr<tQV7Library> relative = MakeRef<tQV7Library>();
    relative->Open(id, tString("rel.qv7"), false, true);
    ASSERT_TRUE(absolute->IsUsable() && relative->IsUsable());
    const int32_t a = absolute->MapIndexEntries()[0].mBlockGrid;
    const int32_t r = relative->MapIndexEntries()[0].mBlockGrid;
    EXPECT_GT(a, r);
    EXPECT_GT(r, 0);
    EXPECT_LT(a, absolute->FileSize());
}

TEST_F(MapIndexTest, AReopenThroughTheCompanionKeepsItsDefinitionsAndRegions) {
    tMapFileSpec header = SampleMapSpec(6);
    header.regions.push_back(header.regions[0]);
    header.definitions.push_back(DefinitionResource(NamedDefinition(4, "Companion"), 6));
    tMapFileSpec map = SampleMapSpec(6);
    map.categories.push_back(tCategorySpec{"", "", {1}, 0, {}});
    const int32_t headerId = mRig.AddFile(tMapFileRig::kCardSlot, "m.hdr", WriteMapFile(header));
    const int32_t mapId = mRig.AddFile(tMapFileRig::kCardSlot, "m.qv7", WriteMapFile(map));

    tRefPtr<tQV7Library> library = MakeRef<tQV7Library>();
    library->Open(headerId, tString("m.qv7"), false, true);
    ASSERT_TRUE(library->IsUsable());
    const int32_t relativeGrid = library->MapIndexEntries()[0].mBlockGrid;
    library->Open(mapId, tString("m.qv7"), true, false);
    ASSERT_TRUE(library->IsUsable());
    EXPECT_EQ(library->FileId(), mapId);
    EXPECT_EQ(library->DefinitionCount(), 5);  // the companion's
    EXPECT_EQ(library->MapIndexCount(), 2);
    EXPECT_EQ(library->MapIndexEntries()[0].mBlockGrid, relativeGrid);
    EXPECT_EQ(library->CategoryCount(), 4);  // the map file's tables

    // Identity texts that differ: the map file is read as a map of its own.
    tMapFileSpec renamed = map;
    renamed.thirdText = "Other";
    const int32_t renamedId = mRig.AddFile(tMapFileRig::kCardSlot, "n.qv7", WriteMapFile(renamed));
    tRefPtr<tQV7Library> second = MakeRef<tQV7Library>();
    second->Open(headerId, tString("n.qv7"), false, true);
    second->Open(renamedId, tString("n.qv7"), true, false);
    ASSERT_TRUE(second->IsUsable());
    EXPECT_EQ(second->DefinitionCount(), 4);
    EXPECT_EQ(second->MapIndexCount(), 1);
    EXPECT_GT(second->MapIndexEntries()[0].mBlockGrid, relativeGrid);
}

// Points a map-header field at bytes placed at the end of the index area.
std::vector<uint8_t> _WithSectionAt(tMapFileSpec spec, int32_t field,
                                    const std::vector<uint8_t>& section) {
    spec.indexArea = section;
    spec.indexArea.resize(section.size() + 16, 0);
    tMapFileLayout layout;
    WriteMapFile(spec, &layout);
    const size_t at = layout.fileSize - spec.indexArea.size();
    const bool crc = spec.version >= 6 && spec.checkMode < 1000;
    spec.fieldOverrides[field] =
        static_cast<uint32_t>(at - layout.dataBase + (field == 64 && crc ? 1 : 0));
    return WriteMapFile(spec);
}

TEST_F(MapIndexTest, DamagedMapIndexTablesFailTheOpen) {
    const tMapFileSpec spec = SampleMapSpec(6);
    EXPECT_TRUE(mRig.Open(_WithSectionAt(spec, 64, tMapBytes().VarUInt(0).mBytes))->IsUsable());
    // The same entry with a layer table of one row is sound.
    tRefPtr<tQV7Library> sound = mRig.Open(_WithSectionAt(spec, 64,
                                                          tMapBytes()
                                                              .VarUInt(1)
                                                              .VarUInt(0)
                                                              .VarUInt(0)
                                                              .Zeros(3)
                                                              .Zeros(16)
                                                              .U16(1)
                                                              .String("")
                                                              .VarUInt(1)
                                                              .U32(34)
                                                              .U32(0)
                                                              .VarUInt(0)
                                                              .VarUInt(0)
                                                              .VarUInt(0)
                                                              .Zeros(16)
                                                              .VarUInt(1)
                                                              .U16(9)
                                                              .U8(1)
                                                              .mBytes));
    ASSERT_TRUE(sound->IsUsable());
    ASSERT_EQ(sound->MapIndexCount(), 1);
    EXPECT_EQ(sound->MapIndexEntries()[0].mLayers[0].mLayer, 9);
    const std::vector<std::vector<uint8_t>> damaged = {
        tMapBytes().VarUInt4(0x1FFFFF).mBytes,                         // more entries than bytes
        tMapBytes().VarUInt(1).VarUInt4(0x1FFFFFF).VarUInt(1).mBytes,  // an entry past the end
        // An entry whose outline has more points than the file has bytes.
        tMapBytes()
            .VarUInt(1)
            .VarUInt(0)
            .VarUInt(0)
            .Zeros(3)
            .Zeros(16)
            .U16(1)
            .String("")
            .VarUInt(0)
            .VarUInt(0)
            .VarUInt(0)
            .VarUInt4(0x100000)
            .mBytes,
        // An entry (34 bytes) whose layer table, right after it, has more rows than bytes.
        tMapBytes()
            .VarUInt(1)
            .VarUInt(0)
            .VarUInt(0)
            .Zeros(3)
            .Zeros(16)
            .U16(1)
            .String("")
            .VarUInt(1)
            .U32(34)
            .U32(0)
            .VarUInt(0)
            .VarUInt(0)
            .VarUInt(0)
            .Zeros(16)
            .VarUInt4(0x100000)
            .mBytes,
    };
    for (size_t i = 0; i < damaged.size(); ++i)
        EXPECT_FALSE(mRig.Open(_WithSectionAt(spec, 64, damaged[i]))->IsUsable()) << i;
}

}  // namespace

// The line pick over the open maps: the pickable lines of the level-2 regions whose boxes meet
// the square round the search point, measured in world units by the line pick of the drawing
// geometry. Nested grids are followed one level down, as the drawing reads them, so a grid
// that points back at itself ends.
#include <algorithm>
#include <vector>

#include "base/numeric/NumericHelpers.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/FeatureScan.h"
#include "map/file/QV7Library.h"
#include "map/search/MapSearchHooks.h"
#include "map/search/SearchGrid.h"
#include "map/style/FeatureDefinition.h"
#include "storage/flash/FileStream.h"

namespace {

constexpr uint8_t kPickable = 0x04;
constexpr uint8_t kPickLevel = 2;
constexpr int16_t kFirstPickVersion = 3;
constexpr int32_t kDeepestGrid = 1;  // a region's grid is 0

bool _MeetsSquare(const tMapBox& square, int64_t minY, int64_t minX, int64_t maxY, int64_t maxX) {
    return minY <= square.mMaxY && maxY >= square.mMinY && minX <= square.mMaxX &&
           maxX >= square.mMinX;
}

}  // namespace

void tMapDrawJob::PickAt(const tMercatorPoint& world, int32_t radius, uint8_t* found,
                         int16_t* index, int32_t* count, tRefArray<int32_t>* values) {
    mSearchMode = 1;
    mBoxSearch = 0;
    mLabelMatch = 0;
    mNamedSearch = 0;
    mFound = 0;
    mSearchPoint = world;
    mPickRadius = radius;
    mBestDistance = radius;
    mPickSquare = tMapBox{
        SaturateToInt32(int64_t{world.mY} - radius), SaturateToInt32(int64_t{world.mX} - radius),
        SaturateToInt32(int64_t{world.mY} + radius), SaturateToInt32(int64_t{world.mX} + radius)};
    mPickedIndex = -1;
    mPickedCount = 0;
    mPickedValues = tRefArray<int32_t>();
    mCachedLibrary = nullptr;
    if (radius >= 0) PickInMaps();
    *found = mFound;
    if (!mFound) return;
    *index = mPickedIndex;
    *count = mPickedCount;
    *values = mPickedValues;
}

void tMapDrawJob::PickInMaps() {
    tMapDatabase& database = MapDatabase();
    for (int16_t m = 0;; ++m) {
        const tRefPtr<tQV7Library> map = database.MapAt(m);
        if (!map) break;
        if (map->Version() < kFirstPickVersion) continue;
        if (database.FirstIndexFlag() && map->IsBackground()) continue;
        const tQV7MapHeader& header = map->MapHeader();
        if (!_MeetsSquare(mPickSquare, header.mFirstCorner.mY, header.mFirstCorner.mX,
                          header.mSecondCorner.mY, header.mSecondCorner.mX))
            continue;
        const int32_t entries = std::min(map->MapIndexCount(), map->MapIndexEntries().Count());
        for (int32_t i = 0; i < entries; ++i) {
            if (MapQueryCancelled().load() || mCancelled) return;
            const tMapIndexEntry& entry = map->MapIndexEntries()[i];
            if (!(entry.mFlags & tMapIndexEntry::kEnabled) || entry.mLevel != kPickLevel) continue;
            if (!_MeetsSquare(mPickSquare, entry.mFirstCorner.mY, entry.mFirstCorner.mX,
                              entry.mSecondCorner.mY, entry.mSecondCorner.mX))
                continue;
            tFileStream stream;
            if (!stream.OpenById(map->FileId(), true)) continue;
            stream.SetVersion(map->Version());
            if (entry.mBlockGrid < 0 || entry.mBlockGrid >= stream.FileSize()) continue;
            // An entry whose transform is refused (no resolution or no extent) is never drawn,
            // so none of its lines can be picked either.
            if (!SetBlockTransformForEntry(entry)) continue;
            stream.Seek(entry.mBlockGrid);
            PickInBlock(*map, stream, 0);
        }
    }
}

void tMapDrawJob::PickInBlock(tQV7Library& library, tFileStream& stream, int32_t depth) {
    std::vector<tSearchCell> cells;
    if (!ReadSearchGrid(stream, &cells)) return;
    const int16_t definitions = library.DefinitionCount();
    for (const tSearchCell& cell : cells) {
        if (cell.dataStart < 0) continue;
        if (!_MeetsSquare(mPickSquare, cell.minY, cell.minX, cell.maxY, cell.maxX)) continue;
        stream.Seek(cell.dataStart);
        uint32_t entryCount = 0;
        stream.ReadVarUInt32(&entryCount);
        tFeatureScan scan(stream, cell.dataEnd);
        while (scan.More()) {
            if (MapQueryCancelled().load() || mCancelled) return;
            uint32_t index = 0;
            uint32_t offset = 0;
            uint32_t length = 0;
            stream.ReadVarUInt32s(&index, &offset, &length);
            if (!scan.Advanced()) break;
            const int32_t next = stream.Position();
            const int16_t d = static_cast<int16_t>(index & 0xFFFF);
            if (d < 0 || d >= definitions) continue;
            const tRefPtr<tFeatureDefinition> definition(WalkDefinition(library, d));
            if (!definition || !(definition->mFlags & kPickable)) continue;
            const int64_t data = int64_t{cell.dataEnd} + offset;
            if (data >= stream.FileSize()) continue;
            const int32_t dataEnd =
                static_cast<int32_t>(std::min<int64_t>(data + length, stream.FileSize()));
            if (definition->mType == tFeatureDefinition::kLine && definition->LineStyle()) {
                stream.Seek(static_cast<int32_t>(data));
                PickLine(library, *definition->LineStyle(), stream, dataEnd);
            } else if (definition->mType == tFeatureDefinition::kNestedGrid &&
                       depth < kDeepestGrid) {
                stream.Seek(static_cast<int32_t>(data));
                PickInBlock(library, stream, depth + 1);
            }
            stream.Seek(next);
        }
    }
}

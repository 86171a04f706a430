// Searches of point features over the open maps: the named search (one name at one position)
// and the nearest search by definition names in growing boxes round a centre, whose matches go
// to the caller's collector. Both run the block grids of the map regions that hold the search
// point or meet the box, and hand the point entries to the point renderer in search mode.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/geo/Position.h"
#include "kernel/memory/HandlePool.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/FeatureScan.h"
#include "map/file/QV7Library.h"
#include "map/search/MapSearchHooks.h"
#include "map/search/SearchGrid.h"
#include "map/style/FeatureDefinition.h"
#include "storage/flash/FileStream.h"

namespace {

constexpr uint8_t kKnownDefinition = 0x02;
constexpr int32_t kNamedReach = 500;  // world units either side of a named search's point
constexpr int32_t kDeepestGrid = 1;   // a region's grid is 0
constexpr tPoint16 kSearchScreen{181, 241};
// The circumference of the sphere of radius 6356752.3142 m, nautical miles: no search reaches
// further.
constexpr double kWorldNm = 21566.225702010233;
constexpr double kFirstRadiusNm = 0.15;  // doubled before the first step

}  // namespace

void tMapDrawJob::FindNamedNear(const tMercatorPoint& world, const tString& name, uint8_t* found,
                                tCountedHandle* item) {
    mSearchMode = 1;
    mBoxSearch = 0;
    mLabelMatch = 0;
    mFound = 0;
    mResult = MakeRef<tMapItem>(tMapItem::kEmpty);
    mNamedSearch = 1;
    mSearchPoint = world;
    mMatchText = name;
    mSearchBox = tSearchBox::Make(int64_t{world.mY} - kNamedReach, int64_t{world.mX} - kNamedReach,
                                  int64_t{world.mY} + kNamedReach, 2 * kNamedReach);
    mPreviousBox = tSearchBox();
    mCachedLibrary = nullptr;
    SearchInMaps();
    mNamedSearch = 0;
    *found = mFound;
    if (mFound && mResult)
        HandlePool().CreateHandle(tRefPtr<tObject>(mResult.Get()), item);
    else
        *item = tCountedHandle();
}

void tMapDrawJob::FindNearestByNames(const tPosition& position, const tMercatorPoint& centre,
                                     const tString& name1, const tString& name2,
                                     const tString& label, uint8_t labelMatch,
                                     tPointCollector collector, void* context,
                                     int32_t maxRadiusNm, tPointPrecheck precheck) {
    mSearchMode = 1;
    mBoxSearch = 1;
    mLabelMatch = labelMatch;
    mFound = 0;
    mNamedSearch = 0;
    mSearchName1 = name1;
    mSearchName2 = name2;
    mMatchText = label;
    mCollector = collector;
    mPrecheck = precheck;
    mCollectorContext = context;
    mSearchPoint = centre;
    mSearchLimit = kWorldNm;
    mPreviousBox = tSearchBox();
    mResult = MakeRef<tMapItem>(tMapItem::kEmpty);
    mCachedLibrary = nullptr;

    double r = kFirstRadiusNm;
    int64_t reach = 0;
    for (;;) {
        r = std::min(2.0 * r, kWorldNm);
        tPosition east = position;
        east.Project(r, std::numbers::pi / 2.0);
        const tMercatorPoint p(east);
        // The easting difference taken the short way round and never shrinking from one step
        // to the next, so that the box stays round the centre near the date line and for
        // radii of half the world.
        reach = std::max<int64_t>(
            reach, std::llabs(tMercatorPoint::WrapDeltaX(int64_t{p.mX} - centre.mX)));
        mSearchBox = tSearchBox::Make(int64_t{centre.mY} - reach, int64_t{centre.mX} - reach,
                                      int64_t{p.mY} + reach, 2 * reach);
        SearchInMaps();
        mPreviousBox = mSearchBox;
        if (NearestCancelled().load()) break;
        if (!(r < mSearchLimit) || r >= maxRadiusNm || r >= kWorldNm) break;
    }
    mBoxSearch = 0;
    mCollector = nullptr;
    mPrecheck = nullptr;
    mCollectorContext = nullptr;
}

void tMapDrawJob::SearchInMaps() {
    // The view of the renderers: the search box seen from above (at most half the world wide,
    // which a view can hold); the box itself decides what is searched.
    {
        const int32_t spanX =
            static_cast<int32_t>(std::clamp<int64_t>(mSearchBox.mSpanX, 1, tMercatorPoint::kMaxX));
        const int32_t spanY =
            std::max<int32_t>(1, static_cast<int32_t>(std::min<int64_t>(
                                     int64_t{mSearchBox.mMaxY} - mSearchBox.mMinY, 0x7FFFFFFF)));
        tMercatorPoint far(
            static_cast<int32_t>(std::min<int64_t>(int64_t{mSearchBox.mMinY} + spanY, 0x7FFFFFFF)),
            mSearchBox.mMinX);
        far.mX = static_cast<int32_t>(tMercatorPoint::WrapDeltaX(int64_t{far.mX} + spanX));
        mView = tMapView(tMercatorPoint(mSearchBox.mMinY, mSearchBox.mMinX), far, kSearchScreen, 0,
                         mSearchPoint, 1.0f, false, tPoint16{});
    }
    const tSearchBox point = tSearchBox::AtPoint(mSearchPoint);
    tMapDatabase& database = MapDatabase();
    for (int16_t m = 0; !mFound; ++m) {
        const tRefPtr<tQV7Library> map = database.MapAt(m);
        if (!map) break;
        const tQV7MapHeader& header = map->MapHeader();
        const tSearchBox& test = mBoxSearch ? mSearchBox : point;
        if (!test.Meets(header.mFirstCorner.mY, header.mFirstCorner.mX, header.mSecondCorner.mY,
                        header.mSecondCorner.mX))
            continue;
        const int32_t entries = std::min(map->MapIndexCount(), map->MapIndexEntries().Count());
        for (int32_t i = 0; i < entries && !mFound; ++i) {
            const tMapIndexEntry& entry = map->MapIndexEntries()[i];
            if (mBoxSearch && !(entry.mFlags & tMapIndexEntry::kEnabled)) continue;
            if (!test.Meets(entry.mFirstCorner.mY, entry.mFirstCorner.mX, entry.mSecondCorner.mY,
                            entry.mSecondCorner.mX))
                continue;
            tFileStream stream;
            if (!stream.OpenById(map->FileId(), true)) continue;
            stream.SetVersion(map->Version());
            if (entry.mBlockGrid < 0 || entry.mBlockGrid >= stream.FileSize()) continue;
            // An entry whose transform is refused has no usable geometry.
            if (!SetBlockTransformForEntry(entry)) continue;
            // The point data follow the entry lists in the same order: a stream of their own
            // reads both without turning back.
            tFileStream data;
            if (!data.OpenById(map->FileId(), true)) continue;
            data.SetVersion(map->Version());
            stream.Seek(entry.mBlockGrid);
            SearchInBlock(*map, stream, data, entry.mLevel, 0);
        }
    }
}

void tMapDrawJob::SearchInBlock(tQV7Library& library, tFileStream& stream, tFileStream& data,
                                uint8_t level, int32_t depth) {
    std::vector<tSearchCell> cells;
    if (!ReadSearchGrid(stream, &cells)) return;
    tMapDatabase& database = MapDatabase();
    const int16_t definitions = library.DefinitionCount();
    const tSearchBox point = tSearchBox::AtPoint(mSearchPoint);
    for (const tSearchCell& cell : cells) {
        if (mFound) return;
        if (cell.dataStart < 0) continue;
        bool searched = false;  // the cell's points went to the collector in an earlier step
        if (mBoxSearch) {
            if (!mSearchBox.Meets(cell.minY, cell.minX, cell.maxY, cell.maxX)) continue;
            if (mPreviousBox.StrictlyContains(cell.minY, cell.minX, cell.maxY, cell.maxX)) continue;
            searched = mPreviousBox.Meets(cell.minY, cell.minX, cell.maxY, cell.maxX);
        } else if (!point.Meets(cell.minY, cell.minX, cell.maxY, cell.maxX)) {
            continue;
        }
        stream.Seek(cell.dataStart);
        uint32_t entryCount = 0;
        stream.ReadVarUInt32(&entryCount);
        tFeatureScan scan(stream, cell.dataEnd);
        while (scan.More()) {
            if (mCancelled) return;
            if (mBoxSearch && NearestCancelled().load()) {
                mFound = 1;
                return;
            }
            uint32_t index = 0;
            uint32_t offset = 0;
            uint32_t length = 0;
            stream.ReadVarUInt32s(&index, &offset, &length);
            if (!scan.Advanced()) break;
            const int32_t next = stream.Position();
            const int16_t d = static_cast<int16_t>(index & 0xFFFF);
            if (d < 0 || d >= definitions) continue;
            // The walk's definition cache holds it while this entry is searched.
            const tFeatureDefinition* definition = WalkDefinition(library, d);
            if (!definition) continue;
            const int64_t at = int64_t{cell.dataEnd} + offset;
            if (at >= stream.FileSize()) continue;
            const int32_t dataEnd =
                static_cast<int32_t>(std::min<int64_t>(at + length, stream.FileSize()));
            if (definition->mType == tFeatureDefinition::kPoint) {
                if (searched) continue;
                if (mBoxSearch &&
                    (!(database.CategoryOutput(library.MapIndex(), d) & kKnownDefinition) ||
                     definition->mName != mSearchName1 ||
                     (!mSearchName2.IsEmpty() && definition->mSecondName != mSearchName2)))
                    continue;
                data.Seek(static_cast<int32_t>(at));
                DrawPointFeatures(library, *definition, d, data, dataEnd, level);
            } else if (definition->mType == tFeatureDefinition::kNestedGrid &&
                       depth < kDeepestGrid) {
                stream.Seek(static_cast<int32_t>(at));
                SearchInBlock(library, stream, data, level, depth + 1);
                stream.Seek(next);
            }
            if (mFound) return;
        }
    }
}

// Layer 0 of a view: the map regions chosen for the view's scale and centre (at most 50), the
// block trees of their cells in view, the removal of cells that an earlier map covers, and the
// background fill.
#include <algorithm>

#include "base/numeric/NumericHelpers.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/file/MapStream.h"
#include "map/file/QV7Library.h"
#include "storage/flash/FileStream.h"

namespace {

// Only a starting value: the first entry taken replaces it before any comparison reads it.
constexpr float kNoBestUpper = 1e10f;
// Limit on the cells kept from one grid. It also keeps the kept count well inside the int16_t that
// ReadBlockGrid returns.
constexpr int32_t kMaxCells = 500;
// An overlay entry of this level can hide the cells of other overlays; see PruneCoveredCells.
constexpr uint8_t kCoveringLevel = 2;
// A cell record is two variable-length values of at least one byte each.
constexpr int64_t kMinCellBytes = 2;

// A grid cell that passed the view test, held until the whole cell table is read. The box is
// minimum Y, minimum X, maximum Y, maximum X. The offset counts from the end of the table, and -1
// marks a cell without data.
struct tCell {
    int32_t box[4];
    int64_t offset;
    int64_t length;
};

tMapBox _EntryBox(const tMapIndexEntry& entry) {
    return tMapBox{entry.mFirstCorner.mY, entry.mFirstCorner.mX, entry.mSecondCorner.mY,
                   entry.mSecondCorner.mX};
}

// The map takes part in the view's selection: shown at this detail and meeting the view.
bool _MapInView(const tQV7Library& map, const tMapDataChoice& choice, const tMapView& view) {
    if (!map.IsUsable()) return false;
    // At detail 0 only the maps marked as always shown remain.
    if (choice.earthMapDetail == 0 && !map.IsAlwaysShown()) return false;
    const tQV7MapHeader& header = map.MapHeader();
    return view.BoxInBounds(tMapBox{header.mFirstCorner.mY, header.mFirstCorner.mX,
                                    header.mSecondCorner.mY, header.mSecondCorner.mX});
}

// The block transform divides by the resolution and the northing extent: an entry without
// either is never selected.
bool _Drawable(const tMapIndexEntry& entry) {
    return (entry.mFlags & tMapIndexEntry::kEnabled) && entry.mResolution != 0 &&
           int64_t{entry.mSecondCorner.mY} > entry.mFirstCorner.mY;
}

// Null stands for a missing map or an index outside the stated count or the loaded array; callers
// skip the region then.
const tMapIndexEntry* _EntryOf(const tQV7Library* library, int32_t index) {
    if (!library || index < 0 || index >= library->MapIndexCount() ||
        index >= library->MapIndexEntries().Count())
        return nullptr;
    return &library->MapIndexEntries()[index];
}

}  // namespace

float tMapDrawJob::EffectiveScale() const {
    return MapDatabase().ScaleForDetail(mView.mGroundPerPixel, 0, mViewIndex, 0);
}

// Rebuilds layer 0 in a fixed order: the selection stores the regions, the trees are built into
// them and pruned, and the fill then draws what is left.
void tMapDrawJob::ResetView() {
    tMapDatabase& database = MapDatabase();
    if (mViewIndex < 0 || mViewIndex >= tMapDatabase::kViews) return;
    // Flags are cleared before the chart test, so a view with a prepared chart keeps none from its
    // last selection.
    database.SetSelectionFlags(mViewIndex, 0, 0);
    if (database.ChartPrepared(mViewIndex)) {
        database.SetRegions(mViewIndex, 0, tRefArray<tMapRegion>());
        return;
    }
    SelectMapRegions();
    BuildBlockTrees();
    DrawRegionBackground();
}

// Works in two scans over the maps. The first finds which level suits the scale at the view's
// centre, the second collects the entries of that level in view, plus overlays.
void tMapDrawJob::SelectMapRegions() {
    tMapDatabase& database = MapDatabase();
    // The old list goes first, so a failed allocation below leaves the view with no regions
    // instead of outdated ones.
    database.SetRegions(mViewIndex, 0, tRefArray<tMapRegion>());
    tRefArray<tMapRegion> regions = tRefArray<tMapRegion>::Make(kMaxRegions);
    if (!regions) return;
    const tMapDataChoice& choice = database.DataChoice(mViewIndex);
    const float s = EffectiveScale();

    // First scan: the level of the best entry at the view's centre.
    bool taken = false;
    bool bandFound = false;
    float bestUpper = kNoBestUpper;
    uint8_t chosenLevel = 0;
    float chosenLower = 0.0f;
    for (int16_t m = 0;; ++m) {
        const tRefPtr<tQV7Library> map = database.MapAt(m);
        if (!map) break;
        if (!_MapInView(*map, choice, mView)) continue;
        const int32_t count = std::min(map->MapIndexCount(), map->MapIndexEntries().Count());
        for (int32_t i = 0; i < count; ++i) {
            const tMapIndexEntry& entry = map->MapIndexEntries()[i];
            if (!_Drawable(entry) || entry.mOverlay != 0) continue;
            if (!mView.BoxContainsCentre(_EntryBox(entry))) continue;
            // The lower end is excluded and the upper included, so bands that meet do not overlap:
            // at s 200, a band 100 to 200 matches and a band 200 to 400 does not.
            const bool preferred = entry.mPreferredLower < s && s <= entry.mPreferredUpper;
            bool take = false;
            if (!bandFound) {
                if (preferred) {
                    // The first entry whose preferred band holds the scale displaces any fallback
                    // taken so far, whatever its upper limit.
                    take = true;
                    bandFound = true;
                } else if (entry.mDrawableLower < s && s <= entry.mDrawableUpper) {
                    // Until a preferred band is found, the fallback whose preferred upper limit
                    // lies nearest to s wins, but only on the side of s where the first one lay.
                    // At s 300, a best of 200 gives way to 250, yet not to 400; a best of 500
                    // gives way to 400.
                    take = !taken ||
                           (s <= entry.mPreferredUpper && entry.mPreferredUpper < bestUpper) ||
                           (s > entry.mPreferredUpper && entry.mPreferredUpper > bestUpper);
                }
            } else {
                // Among preferred bands the smallest upper limit wins, and a tie keeps the earlier
                // entry.
                take = preferred && entry.mPreferredUpper < bestUpper;
            }
            if (!take) continue;
            taken = true;
            bestUpper = entry.mPreferredUpper;
            chosenLevel = entry.mLevel;
            chosenLower = entry.mPreferredLower;
        }
    }
    // This compares the view's own ground per pixel, not the s used in the scans: 8 against a
    // lower limit of 10 sets the flag.
    const uint8_t overzoom = taken && mView.mGroundPerPixel < chosenLower ? 1 : 0;

    // Second scan: the regions in view of that level, and the overlays.
    int16_t selected = 0;
    uint8_t alwaysShown = 0;
    // This scan runs even when the first took nothing, since overlays do not depend on the chosen
    // level.
    for (int16_t m = 0; selected < kMaxRegions; ++m) {
        const tRefPtr<tQV7Library> map = database.MapAt(m);
        if (!map) break;
        if (!_MapInView(*map, choice, mView)) continue;
        const int32_t count = std::min(map->MapIndexCount(), map->MapIndexEntries().Count());
        for (int32_t i = 0; i < count && selected < kMaxRegions; ++i) {
            const tMapIndexEntry& entry = map->MapIndexEntries()[i];
            if (!_Drawable(entry) || !mView.BoxInBounds(_EntryBox(entry))) continue;
            if (entry.mOverlay == 0 && !(taken && entry.mLevel == chosenLevel)) continue;
            // Sharing the chosen level is not enough; an entry's own drawable band must hold the
            // scale as well.
            if (!(entry.mDrawableLower < s && s <= entry.mDrawableUpper)) continue;
            // Regions are stored in map order, and PruneCoveredCells depends on it: earlier ones
            // cover later ones.
            regions[selected].mapIndex = m;
            regions[selected].entryIndex = i;
            ++selected;
            if (map->IsAlwaysShown()) alwaysShown = 1;
        }
    }
    database.SetSelectionFlags(mViewIndex, overzoom, alwaysShown);
    if (selected < kMaxRegions) {
        tRefArray<tMapRegion> exact =
            selected > 0 ? tRefArray<tMapRegion>::Make(selected) : tRefArray<tMapRegion>();
        if (selected > 0 && !exact) return;
        // Copying the two indices is enough, because the block trees are built only after the
        // selection.
        for (int16_t r = 0; r < selected; ++r) {
            exact[r].mapIndex = regions[r].mapIndex;
            exact[r].entryIndex = regions[r].entryIndex;
        }
        regions = exact;
    }
    database.SetRegions(mViewIndex, selected, regions);
}

// Reads the block grid of each selected region through a stream opened for that region. A region
// whose map, entry or grid position fails a check is passed over and gets no nodes here.
void tMapDrawJob::BuildBlockTrees() {
    tMapDatabase& database = MapDatabase();
    tRefArray<tMapRegion> regions;
    const int16_t count = database.Regions(mViewIndex, &regions);
    for (int16_t r = 0; r < count && r < regions.Count(); ++r) {
        tMapRegion& region = regions[r];
        const tRefPtr<tQV7Library> map = database.MapAt(region.mapIndex);
        const tMapIndexEntry* entry = _EntryOf(map.Get(), region.entryIndex);
        if (!entry) continue;
        tFileStream stream;
        if (!stream.OpenById(map->FileId(), true)) continue;
        stream.SetVersion(map->Version());
        if (entry->mBlockGrid < 0 || entry->mBlockGrid >= stream.FileSize()) continue;
        stream.Seek(entry->mBlockGrid);
        ReadBlockGrid(*map, &region.nodeCount, &region.nodes, stream, true);
    }
    // Pruning comes first so that the reset visits only the cells that remain.
    PruneCoveredCells();
    ResetWalkState();
}

// Reads a grid header, then a table of offset and length pairs, and makes a node for each cell in
// view. With inspectChildren set it also follows cells that hold a nested grid, one level down.
// The outputs are emptied at the start, so an early return means no cells.
void tMapDrawJob::ReadBlockGrid(tQV7Library& library, int16_t* count,
                                tRefArray<tBlockNode>* nodes, tFileStream& stream,
                                bool inspectChildren) {
    *count = 0;
    *nodes = tRefArray<tBlockNode>();
    tMercatorPoint origin;
    tMercatorPoint cell;
    int16_t perRow = 0;
    int16_t rows = 0;
    uint32_t storedCount = 0;
    ReadMapPoint(stream, &origin);
    ReadMapPoint(stream, &cell);
    stream.ReadInt16(&perRow).ReadInt16(&rows);
    // The bytes left are noted to detect a count that could not be read: if the number does not
    // drop, the grid is given up.
    const int64_t before = stream.BytesLeft();
    stream.ReadVarUInt32(&storedCount);
    if (stream.BytesLeft() >= before || stream.PastEnd()) return;
    // No more cells than the rest of the file could hold records for.
    const uint32_t cellCount =
        static_cast<uint32_t>(std::min<int64_t>(storedCount, stream.BytesLeft() / kMinCellBytes));
    // The cell limit divides by the cell sizes, and the rows by their length.
    if (cell.mY <= 0 || cell.mX <= 0 || perRow <= 0) return;

    // The two extra cells allow for those cut by the view's edges: an extent of 1000 over cells of
    // 300 gives 3 + 2 = 5.
    int64_t alongN = int64_t{mView.mExtent.mY} / cell.mY + 2;
    int64_t alongE = int64_t{mView.mExtent.mX} / cell.mX + 2;
    // A turned view reaches beyond its plain extent, so both counts are raised to at least what
    // the wide bounds need.
    if (mView.mRotation != 0) {
        const int64_t wide =
            (int64_t{mView.mWideBounds.mMaxX} - mView.mWideBounds.mMinX) / cell.mX + 2;
        alongN = std::max(alongN, wide);
        alongE = std::max(alongE, wide);
    }
    const int64_t limit =
        std::min<int64_t>({int64_t{cellCount}, kMaxCells, std::max<int64_t>(alongN, 0) *
                                                              std::max<int64_t>(alongE, 0)});
    if (limit <= 0) {
        // The records are still read, so that nothing follows them unread.
        for (uint32_t i = 0; i < cellCount; ++i) {
            uint32_t skip = 0;
            const int32_t at = stream.Position();
            stream.ReadVarUInt32(&skip).ReadVarUInt32(&skip);
            if (stream.Position() <= at || stream.PastEnd()) break;
        }
        return;
    }
    tRefArray<tCell> cells = tRefArray<tCell>::Make(static_cast<int32_t>(limit));
    if (!cells) return;
    int32_t kept = 0;
    bool northOfView = false;
    // The table is read on even when no more cells can be kept, because the data offsets count
    // from its end.
    for (uint32_t i = 0; i < cellCount; ++i) {
        uint32_t offset = 0;
        uint32_t length = 0;
        const int32_t at = stream.Position();
        stream.ReadVarUInt32(&offset).ReadVarUInt32(&length);
        if (stream.Position() <= at || stream.PastEnd()) break;
        // Cells are stored row by row: with 4 per row, cell 6 is row 1, column 2, one cell height
        // and two cell widths from the origin.
        const int64_t row = i / perRow;
        const int64_t column = i % perRow;
        const int64_t n = int64_t{origin.mY} + row * cell.mY;
        // Rows run upward in Y, so once one starts above the view the later ones do too. Testing
        // at column 0 is enough for the whole row.
        if (column == 0 && n - mView.mOrigin.mY > mView.mBounds.mMaxY) northOfView = true;
        if (northOfView || kept >= limit) continue;
        const int64_t e0 = int64_t{origin.mX};
        const tMapBox rowBox{SaturateToInt32(n), SaturateToInt32(e0), SaturateToInt32(n + cell.mY),
                             SaturateToInt32(e0 + int64_t{perRow} * cell.mX)};
        // The row's box is tested before the cell's own, so a row out of view is dropped without
        // working out its cells.
        if (!mView.BoxInBounds(rowBox)) continue;
        const int64_t e = e0 + column * cell.mX;
        const tMapBox box{SaturateToInt32(n), SaturateToInt32(e), SaturateToInt32(n + cell.mY),
                          SaturateToInt32(e + cell.mX)};
        if (!mView.SegmentInBounds(box)) continue;
        tCell& c = cells[kept++];
        c.box[0] = box.mMinY;
        c.box[1] = box.mMinX;
        c.box[2] = box.mMaxY;
        c.box[3] = box.mMaxX;
        // An empty cell still becomes a node with its box, only without a data position.
        c.offset = length == 0 ? -1 : offset;
        c.length = length;
    }
    if (kept == 0) return;
    tRefArray<tBlockNode> children = tRefArray<tBlockNode>::Make(kept);
    if (!children) return;
    // The stream now stands just after the table, the point the cell offsets count from.
    const int64_t base = stream.Position();
    for (int32_t k = 0; k < kept; ++k) {
        tBlockNode& child = children[k];
        const tCell& c = cells[k];
        for (int32_t j = 0; j < 4; ++j) child.box[j] = c.box[j];
        const int64_t start = c.offset < 0 ? -1 : base + c.offset;
        // Data past the file is no data.
        if (start < 0 || start >= stream.FileSize()) continue;
        child.dataStart = static_cast<int32_t>(start);
        // With base 1000, offset 200 and length 50 the data runs from 1200 to 1250; in a file of
        // 1230 bytes it ends at 1230.
        child.dataEnd = static_cast<int32_t>(std::min<int64_t>(start + c.length, stream.FileSize()));
    }
    *count = static_cast<int16_t>(kept);
    *nodes = children;
    if (!inspectChildren) return;
    for (int32_t k = 0; k < kept; ++k) {
        tBlockNode& child = children[k];
        if (child.dataStart < 0) continue;
        // Only the first entry of the cell's data is looked at to decide whether it leads to a
        // nested grid.
        stream.Seek(child.dataStart);
        uint32_t entries = 0;
        uint32_t index = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
        stream.ReadVarUInt32(&entries);
        if (entries == 0) continue;
        const int32_t at = stream.Position();
        stream.ReadVarUInt32s(&index, &offset, &length);
        if (stream.Position() <= at || stream.PastEnd()) continue;
        // The low 16 bits are taken as a signed number, so an index such as 0x8001 turns negative
        // and is refused by the next test.
        const int16_t definition = static_cast<int16_t>(index & 0xFFFF);
        if (definition < 0 || definition >= library.DefinitionCount()) continue;
        const tRefPtr<tFeatureDefinition> found =
            library.GetFeatureDefinition(definition);
        if (!found || found->mType != tFeatureDefinition::kNestedGrid) continue;
        // A nested grid's offset counts from the end of the cell's data: dataEnd 1250 and offset
        // 30 put it at 1280. The sum is 64-bit so that it cannot wrap before the file size test.
        const int64_t grid = int64_t{child.dataEnd} + offset;
        if (grid >= stream.FileSize()) continue;
        stream.Seek(static_cast<int32_t>(grid));
        // Passing false stops the descent here, which bounds the recursion whatever the file
        // holds.
        ReadBlockGrid(library, &child.childCount, &child.children, stream, false);
    }
}

// Removes cells that lie wholly inside an entry of an earlier region from another map, then drops
// regions left without cells.
void tMapDrawJob::PruneCoveredCells() {
    tMapDatabase& database = MapDatabase();
    tRefArray<tMapRegion> regions;
    int16_t count = database.Regions(mViewIndex, &regions);
    count = static_cast<int16_t>(std::min<int32_t>(count, regions.Count()));
    int16_t kept = count;
    // Going from last to first means a removal only shifts regions already handled, and those
    // before r keep their places. Region 0 has nothing before it and is left alone.
    for (int16_t r = count - 1; r >= 1; --r) {
        tMapRegion& region = regions[r];
        const tRefPtr<tQV7Library> map = database.MapAt(region.mapIndex);
        const tMapIndexEntry* entry = _EntryOf(map.Get(), region.entryIndex);
        if (!entry) continue;
        // Overlays keep their cells unless their map is a background map.
        if (entry->mOverlay != 0 && !map->IsBackground()) continue;
        int16_t cells = static_cast<int16_t>(std::min<int32_t>(region.nodeCount, region.nodes.Count()));
        for (int16_t c = 0; c < cells;) {
            const int32_t* box = region.nodes[c].box;
            bool covered = false;
            for (int16_t q = 0; q < r && !covered; ++q) {
                const tMapRegion& earlier = regions[q];
                if (earlier.mapIndex == region.mapIndex) continue;
                const tMapIndexEntry* other =
                    _EntryOf(database.MapAt(earlier.mapIndex).Get(), earlier.entryIndex);
                if (!other) continue;
                // An ordinary entry covers cells of either kind; an overlay covers only those of
                // another overlay, and only at the covering level.
                const bool covers = other->mOverlay == 0 ||
                                    (entry->mOverlay != 0 && other->mLevel == kCoveringLevel);
                if (!covers) continue;
                // The cell must fit entirely, shared edges included. One that sticks out is kept,
                // as removing it would leave a gap.
                covered = box[0] >= other->mFirstCorner.mY && box[1] >= other->mFirstCorner.mX &&
                          box[2] <= other->mSecondCorner.mY && box[3] <= other->mSecondCorner.mX;
            }
            if (!covered) {
                ++c;
                continue;
            }
            // The next cell moves into place c, so c is not advanced: with B removed from A, B, C,
            // the loop goes on at 1 with C.
            for (int16_t j = c; j + 1 < cells; ++j) region.nodes[j] = region.nodes[j + 1];
            --cells;
        }
        region.nodeCount = cells;
        // This also drops a region that had no cells to begin with, such as one whose grid could
        // not be read.
        if (cells > 0) continue;
        for (int16_t j = r; j + 1 < kept; ++j) regions[j] = regions[j + 1];
        --kept;
    }
    // Changed node counts were written through the shared array, so storing is needed only when
    // the number of regions itself has changed.
    if (kept != count) database.SetRegions(mViewIndex, kept, regions);
}

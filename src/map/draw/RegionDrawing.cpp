// The draw job's region outlines (layers 279 and 399), the background fill of the selected
// regions (layer 0) and the reset of the block-walk state.
#include <algorithm>

#include "base/numeric/NumericHelpers.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/RegionOutline.h"
#include "map/file/QV7Library.h"

namespace {

constexpr int32_t kOutlineColour = 69;
constexpr int32_t kLandColour = 48;
constexpr int32_t kLandGreyColour = 49;
constexpr int32_t kLandRegister = 5;
constexpr int64_t kHalfWorld = 39940650;

// Gives null for a missing library and for an index outside either the stated entry count or the
// array that was really read, since the two can differ.
const tMapIndexEntry* _Entry(const tRefPtr<tQV7Library>& library, int32_t index) {
    if (!library || index < 0 || index >= library->MapIndexCount() ||
        index >= library->MapIndexEntries().Count())
        return nullptr;
    return &library->MapIndexEntries()[index];
}

}  // namespace

// Walks the maps by number until MapAt gives none and draws the outline of every entry that meets
// the view. It works from the map index itself, not from the regions chosen for layer 0.
void tMapDrawJob::DrawRegionOutlines() {
    tMapDatabase& database = MapDatabase();
    if (mViewIndex < 0 || mViewIndex >= tMapDatabase::kViews) return;
    const tMapDataChoice& choice = database.DataChoice(mViewIndex);
    if (choice.earthMapDetail == 0 || !choice.drawBoundaries) return;
    if (database.ChartPrepared(mViewIndex)) return;
    for (int16_t m = 0;; ++m) {
        const tRefPtr<tQV7Library> library = database.MapAt(m);
        if (!library) break;
        if (library->IsBuiltIn()) continue;
        // The smaller of the stated count and the array's length bounds the loop, so a short array
        // is not read past its end.
        const int32_t count = std::min(library->MapIndexCount(), library->MapIndexEntries().Count());
        for (int32_t i = 0; i < count; ++i) {
            const tMapIndexEntry& entry = library->MapIndexEntries()[i];
            if (entry.mLevel == 2 || entry.mOutlineCount < 1) continue;
            const tMapBox box{entry.mFirstCorner.mY, entry.mFirstCorner.mX, entry.mSecondCorner.mY,
                              entry.mSecondCorner.mX};
            if (!mView.BoxInBounds(box)) continue;
            mContext.SetPaletteColor(0, kOutlineColour);
            // The outline's point count gets the same limit as the entry count, for the same
            // reason.
            const int32_t points = std::min(entry.mOutlineCount, entry.mOutline.Count());
            ForEachOutlineSegment(entry.mOutline.Get(), points,
                                  [this](const tMercatorPoint& a, const tMercatorPoint& b) {
                                      bool v1 = false;
                                      bool v2 = false;
                                      tPoint16 a1, b1, a2, b2;
                                      // A segment can show at two places in a view that wraps
                                      // around the world, so each placement has its own visible
                                      // flag and end points.
                                      mView.SegmentToScreenWrapped(a, b, &v1, &a1, &b1, &v2, &a2, &b2);
                                      if (v1) mContext.DrawLine(a1.mX, a1.mY, b1.mX, b1.mY, 0, true, 0);
                                      if (v2) mContext.DrawLine(a2.mX, a2.mY, b2.mX, b2.mY, 0, true, 0);
                                  });
        }
    }
}

// Fills the boxes of the selected regions with the land colour. It reads the regions stored in the
// database, so the selection for this view must have run before it.
void tMapDrawJob::DrawRegionBackground() {
    tMapDatabase& database = MapDatabase();
    if (mViewIndex < 0 || mViewIndex >= tMapDatabase::kViews) return;
    if (database.ChartPrepared(mViewIndex)) return;
    mContext.SetPaletteColor(kLandRegister, database.DataChoice(mViewIndex).landGray
                                                ? kLandGreyColour
                                                : kLandColour);
    tRefArray<tMapRegion> regions;
    const int16_t count = database.Regions(mViewIndex, &regions);
    for (int16_t r = 0; r < count && r < regions.Count(); ++r) {
        const tMapIndexEntry* entry = _Entry(database.MapAt(regions[r].mapIndex), regions[r].entryIndex);
        // Overlay entries get no fill, which leaves what lies under them visible.
        if (!entry || entry->mOverlay) continue;
        // An entry whose box or resolution cannot scale the transform is skipped.
        if (!SetBlockTransformForEntry(*entry)) continue;
        // From here on the box is held relative to the view: its first corner as an offset, its
        // size as height and width.
        tMercatorPoint low = entry->mFirstCorner;
        mView.ToViewOffset(&low);
        // Corners are 32-bit, and the difference of two far apart can exceed that range, hence the
        // 64-bit sums until the limits are applied.
        const int64_t height = int64_t{entry->mSecondCorner.mY} - entry->mFirstCorner.mY;
        const int64_t width = int64_t{entry->mSecondCorner.mX} - entry->mFirstCorner.mX;
        // The box is tried a second time, shifted right when its left edge is below 1 and left
        // otherwise, to catch the part that shows across the wrap.
        const int64_t shift = low.mX < 1 ? kHalfWorld : -kHalfWorld;
        // Both placements go into one polygon as separate contours, so Begin and End stay outside
        // the loop.
        mContext.BeginPolygon();
        for (int64_t move : {int64_t{0}, shift}) {
            const tMapBox& wide = mView.mWideBounds;
            // The box is cut to the wide bounds before the transform, which keeps the offsets
            // small. With low.mY -500, height 2000 and bounds -300 to 900, the filled span is -300
            // to 900.
            const int32_t minY = std::max<int32_t>(low.mY, wide.mMinY);
            const int32_t maxY = SaturateToInt32(std::min<int64_t>(low.mY + height, wide.mMaxY));
            const int32_t minX = SaturateToInt32(std::max<int64_t>(low.mX + move, wide.mMinX));
            const int32_t maxX =
                SaturateToInt32(std::min<int64_t>(low.mX + move + width, wide.mMaxX));
            // A placement wholly outside the bounds comes out with its minimum above its maximum
            // and adds no contour.
            if (minY > maxY || minX > maxX) continue;
            const tMercatorPoint corners[4] = {
                {minY, minX}, {maxY, minX}, {maxY, maxX}, {minY, maxX}};
            tPoint32 screen[4];
            for (int32_t i = 0; i < 4; ++i) {
                TransformOffset(corners[i].mY, corners[i].mX, &screen[i]);
                // TransformOffset leaves its results scaled up by mShift bits, and the shift
                // brings them down to the units the clipper is given here.
                screen[i].mX >>= mTransform.mShift;
                screen[i].mY >>= mTransform.mShift;
            }
            StartClippedContour(screen[0], false);
            for (int32_t i = 1; i < 4; ++i) AddClippedVertex(screen[i]);
            // The first corner is added again so that the fourth side passes through the clipper
            // too.
            AddClippedVertex(screen[0]);
            CloseClippedContour(false);
        }
        mContext.EndPolygon();
    }
}

// Puts the nodes back to the start of their data and goes down into their children. The nodes are
// changed in place through the array handle, although it is passed as const.
void tMapDrawJob::ResetNodeWalkState(int16_t count, const tRefArray<tBlockNode>& nodes) {
    const int32_t n = std::min<int32_t>(count, nodes.Count());
    for (int32_t i = 0; i < n; ++i) {
        tBlockNode& node = nodes[i];
        node.resumePosition = -1;
        node.currentLevel = -1;
        node.skipCount = 1;
        // Taken from dataStart, so the reset has to come after the tree's data positions are
        // filled in.
        node.startPosition = node.dataStart;
        ResetNodeWalkState(node.childCount, node.children);
    }
}

// Nothing is stored back in the database: the reset relies on Regions handing out the shared
// array, not a copy of it.
void tMapDrawJob::ResetWalkState() {
    tRefArray<tMapRegion> regions;
    const int16_t count = MapDatabase().Regions(mViewIndex, &regions);
    for (int16_t r = 0; r < count && r < regions.Count(); ++r)
        ResetNodeWalkState(regions[r].nodeCount, regions[r].nodes);
}

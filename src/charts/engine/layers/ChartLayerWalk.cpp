/*
 * Walks the layer records that follow a cell's head record, passing over the subtrees of nodes
 * whose box misses the view, and decodes each layer it stops at. The walk position, chart end and
 * run counter live in the context's mLayerWalk, not in the walker, because NextLayerObject builds
 * a new walker on each call; a walk has to begin with first set. CollectDepthHistory runs its own
 * full walk over that same state and puts the caller's back afterwards. The remaining functions
 * keep the bit set of visible kinds, hand out the object list and rounded scales, and fill clipped
 * rectangles on a raster.
 */
#include "charts/engine/layers/ChartLayerWalk.h"

#include <algorithm>
#include <cmath>

#include "charts/engine/ChartRecord.h"
#include "charts/engine/raster/ChartRaster.h"

namespace {

constexpr int32_t kLayerCode = 18;
constexpr int32_t kNodeCode = 19;
// Fills the unused slots of the depth history; the limit below it is the largest stored value
// still taken as a depth.
constexpr int32_t kNoDepth = 2147483646;
constexpr int32_t kDepthLimit = 2147483645;
constexpr double kFeet = 0.3048;
constexpr double kFathoms = 1.8280867578532185;
constexpr tChartStatus kNoIndexedView = 0x810f;
constexpr tChartStatus kNoBaseView = 0x800e;

bool _DepthKind(uint8_t kind) {
    return (kind >= 36 && kind <= 39) || (kind >= 112 && kind <= 115) ||
           (kind >= 140 && kind <= 143) || (kind >= 180 && kind <= 183);
}

// Outcodes of the node's box against the view: they meet unless the box lies wholly to one side.
bool _Meets(const tCellResolution& view, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    // 64-bit sums keep origin plus size from overflowing. Boxes that only touch the view's edge
    // count as meeting it, and the corners may come in either order.
    const int64_t left = view.mOriginX, bottom = view.mOriginY;
    const int64_t right = left + view.mWidth, top = bottom + view.mHeight;
    return !(std::max(x1, x2) < left || std::min(x1, x2) > right || std::max(y1, y2) < bottom ||
             std::min(y1, y2) > top);
}

// Walks the records after the cell's record 17; every node is descended when all is set.
class tLayerWalker {
public:
    tLayerWalker(tChartEngineContext& context, bool all)
        : mContext(context), mCell(context.mIndexedView.mView.mCell), mAll(all),
          mGuard(mCell.mHandle) {}

    tChartStatus Start() {
        tChartLayerWalk& walk = mContext.mLayerWalk;
        walk = tChartLayerWalk{};
        ChartCursorInit(mRecord.mCursor, mCell.mHandle, mCell.mCellValue);
        if (!mGuard.Allows(mCell.mCellValue)) return kChartLayersEnd;
        ChartReadRecordHead(mRecord);
        // The first layer or node record begins where the cell's own record ends.
        walk.mPosition = mRecord.mDataEnd;
        walk.mEnd = mGuard.ChartBytes();
        return kChartSuccess;
    }

    tChartStatus Next(tLayerObject* out) {
        tChartLayerWalk& walk = mContext.mLayerWalk;
        for (;;) {
            if (!mGuard.Allows(walk.mPosition)) return kChartLayersEnd;
            ChartCursorSetPosition(mRecord.mCursor, walk.mPosition);
            const int32_t code = ChartReadRecordHead(mRecord);
            tChartCursor& c = mRecord.mCursor;
            if (code == 0) return kChartLayersEnd;
            // Moved on before the record is decoded, so the walk is already past it whichever way
            // this step ends.
            walk.mPosition = mRecord.mDataEnd;
            if (code == kNodeCode) {
                const int32_t x1 = static_cast<int32_t>(ChartReadU32(c));
                const int32_t y1 = static_cast<int32_t>(ChartReadU32(c));
                const int32_t x2 = static_cast<int32_t>(ChartReadU32(c));
                const int32_t y2 = static_cast<int32_t>(ChartReadU32(c));
                const uint32_t jump = ChartReadU32(c);
                // Descending needs no jump: a node's contents come directly after it, so the loop
                // just reads the next record. The jump is used only to pass over them.
                if (mAll || _Meets(mContext.mIndexedView.mResolution, x1, y1, x2, y2)) continue;
                // Only forward and inside the chart: a backward jump would walk in a circle.
                if (jump < static_cast<uint32_t>(mRecord.mDataEnd) ||
                    jump >= static_cast<uint32_t>(walk.mEnd)) {
                    return kChartLayerJump;
                }
                // The cast cannot go negative, since the jump was just found to be below the
                // chart's end.
                walk.mPosition = static_cast<int32_t>(jump);
                continue;
            }
            if (code != kLayerCode) continue;
            _Read(out);
            return kChartSuccess;
        }
    }

private:
    void _Read(tLayerObject* out) {
        tChartCursor& c = mRecord.mCursor;
        tChartLayerWalk& walk = mContext.mLayerWalk;
        // Three bits of the record tag hold the unit. A tag of 0x0100 gives 1, so a depth kind
        // gets unit kind 3, which CollectDepthHistory converts from feet; other kinds get 0.
        const uint8_t unit = (mRecord.mTag >> 8) & 7;
        *out = tLayerObject{};
        out->mKind = ChartReadU8(c);
        out->mUnitKind = _DepthKind(out->mKind) ? unit + 2 : 0;
        out->mWord = ChartReadU16(c);
        out->mListStart = ChartReadU32(c);
        out->mListEnd = ChartReadU32(c);
        out->mValue1 = static_cast<int32_t>(ChartReadU32(c));
        out->mValue2 = static_cast<int32_t>(ChartReadU32(c));
        // Stored values are tenths, so 125 becomes 12.5, still in the layer's own unit.
        out->mDepth1 = out->mValue1 / 10.0;
        out->mDepth2 = out->mValue2 / 10.0;
        // Each entry takes nine bytes, a class code and two 32-bit masks. A shorter remainder is
        // ignored, and a repeated class keeps its last masks.
        while (mRecord.mDataEnd - c.mPosition >= 9) {
            const uint8_t cls = ChartReadU8(c);
            out->mMasks[cls][0] = ChartReadU32(c);
            out->mMasks[cls][1] = ChartReadU32(c);
        }
        out->mMasksRead = 1;
        // Counts unbroken runs of kind 38: layers of kinds 38, 38, 40, 38 get 1, 2, 0, 1.
        walk.mKind38Count = out->mKind == 38 ? walk.mKind38Count + 1 : 0;
        out->mKind38Count = walk.mKind38Count;
    }

    tChartEngineContext& mContext;
    const tChartCell& mCell;
    bool mAll;
    // Must stay declared after mCell, whose handle initialises it.
    tChartWalkGuard mGuard;
    tChartRecordCursor mRecord;
};

}  // namespace

void ShowAllObjectKinds(tChartEngineContext& context) {
    for (uint32_t& word : context.mVisibleKinds) word = 0xFFFFFFFFu;
}

bool ObjectKindVisible(const tChartEngineContext& context, uint8_t kind) {
    // Kinds go up to 255, so the set spans eight words; kind 38 is bit 6 of word 1.
    return (context.mVisibleKinds[kind / 32] >> (kind % 32)) & 1;
}

void SetObjectKindVisible(tChartEngineContext& context, uint8_t kind, bool visible) {
    const uint32_t bit = 1u << (kind % 32);
    if (visible) {
        context.mVisibleKinds[kind / 32] |= bit;
    } else {
        context.mVisibleKinds[kind / 32] &= ~bit;
    }
}

tChartStatus NextLayerObject(tChartEngineContext& context, tLayerObject* out, bool first) {
    tLayerWalker walker(context, false);
    if (first) {
        if (const tChartStatus s = walker.Start(); s != kChartSuccess) return s;
    }
    return walker.Next(out);
}

// Leaves the last four differing kind 38 depths in the history, newest first. Only a depth equal
// to the one just before it is dropped, so 5, 10, 5 fills three slots.
tChartStatus CollectDepthHistory(tChartEngineContext& context) {
    for (double& slot : context.mDepthHistory) slot = kNoDepth;
    const tChartLayerWalk saved = context.mLayerWalk;
    tLayerWalker walker(context, true);
    tChartStatus status = walker.Start();
    tLayerObject layer;
    while (status == kChartSuccess && (status = walker.Next(&layer)) == kChartSuccess) {
        if (layer.mKind != 38 || (layer.mValue1 == 0 && layer.mValue2 == 0)) continue;
        // A value above the limit counts as depth 0. Otherwise 60 in feet becomes 6.0 * 0.3048 =
        // 1.8288.
        double depth = layer.mValue1 > kDepthLimit ? 0 : layer.mValue1 / 10.0;
        if (layer.mUnitKind == 3) depth *= kFeet;
        if (layer.mUnitKind == 4) depth *= kFathoms;
        if (depth == context.mDepthHistory[0]) continue;
        std::copy_backward(context.mDepthHistory, context.mDepthHistory + 3,
                           context.mDepthHistory + 4);
        context.mDepthHistory[0] = depth;
    }
    // Restored on failure too, so a caller's walk in progress keeps its place and run count.
    context.mLayerWalk = saved;
    // Reaching the end of the layers is the normal way out of the loop.
    return status == kChartLayersEnd ? kChartSuccess : status;
}

tChartStatus ChartGetObjectList(tChartEngineContext& context, int32_t** out) {
    *out = nullptr;
    // A first element of zero or less means no list. On success the caller gets a pointer into the
    // context, not a copy.
    if (context.mObjectList[0] <= 0) return kChartNoObjectList;
    *out = context.mObjectList;
    return kChartSuccess;
}

tChartStatus ChartGetViewScale(const tChartEngineContext& context, double* out) {
    *out = 0;
    if (context.mIndexedView.mView.mCell.mNumber == -1) return kNoIndexedView;
    *out = std::floor(context.mIndexedView.mView.mViewScale * 1000 + 0.5) / 1000;
    return kChartSuccess;
}

tChartStatus ChartGetBaseViewScale(const tChartEngineContext& context, double* out) {
    *out = 0;
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(context.mBaseViewScale > 0)) return kNoBaseView;
    *out = std::floor(context.mBaseViewScale * 1000 + 0.5) / 1000;
    return kChartSuccess;
}

tChartStatus EngFillRect(tChartRaster& surface, int32_t x, int32_t y, int32_t width,
                         int32_t height) {
    if (surface.hosted != 0) return kRasterHosted;
    // y counts up from the bottom edge while rows count down from the top: with a surface height
    // of 100, y 10 and height 5 cover rows 85 to 89.
    const int64_t bottomRow = int64_t{surface.height} - y - 1;
    const int64_t topRow = bottomRow - height + 1;
    const int64_t left = std::max<int64_t>(x, surface.clipLeft);
    const int64_t right = std::min<int64_t>(int64_t{x} + width - 1, surface.clipRight);
    const int64_t top = std::max<int64_t>(topRow, surface.clipTop);
    const int64_t bottom = std::min<int64_t>(bottomRow, surface.clipBottom);
    // Empty and fully clipped rectangles return here, before any row is written; both ends of each
    // range are inclusive.
    if (width <= 0 || height <= 0 || left > right || top > bottom) return kRasterClipped;
    for (int64_t row = top; row <= bottom; ++row)
        raster::WriteRowSpan(surface, static_cast<int32_t>(left), static_cast<int32_t>(right),
                             static_cast<int32_t>(row), surface.color);
    return kChartSuccess;
}

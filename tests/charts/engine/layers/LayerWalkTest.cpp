/*
 * Builds small charts byte by byte and checks what the engine reads back from their layer records;
 * the last three tests cover the visibility mask, the scale getters with the object list, and
 * rectangle filling on a raster. The walk tests append records to mBytes, patch jump targets once
 * the positions are known, and then put a tChartBytesSource over the bytes. The walk calls are
 * given only the context, so the source has to stand while they run, and the bytes have to be
 * finished before it is built. A walk begins with NextLayerObject called with true and goes on
 * with false until a status other than kChartSuccess ends it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/RasterReader.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartSectionWriter.h"

namespace {

// A cell's record 17 at position 8, then the records; the view covers 0 .. 500 both ways.
class LayerWalk : public ::testing::Test {
protected:
    LayerWalk() : mContext(std::make_unique<tChartEngineContext>()) {
        mBytes.PadTo(8);
        AppendChartRecord(mBytes, {17, std::vector<uint8_t>(40), true});
        tChartViewRecord& view = mContext->mIndexedView.mView;
        view.mCell.mNumber = 0;
        // The cell's value is the position of its record 17, so it has to match the padding of 8
        // written above.
        view.mCell.mCellValue = 8;
        mContext->mIndexedView.mResolution = {0, 0, 0, 0, 500, 500};
        // A new context reports kind 38 as hidden (see TheMaskHidesAKind), so the kinds are
        // switched on before a walk.
        ShowAllObjectKinds(*mContext);
    }

    // Returns the kinds in walk order and hands back the status that ended the walk. The cap of
    // 100 stops a walk that loops; the status is then still kChartSuccess, so the caller's check
    // of the end status fails instead of the test hanging.
    std::vector<uint8_t> Kinds(tChartStatus* end) {
        tChartBytesSource source(mBytes.mBytes);
        std::vector<uint8_t> kinds;
        tLayerObject layer;
        tChartStatus status = NextLayerObject(*mContext, &layer, true);
        for (int32_t n = 0; status == kChartSuccess && n < 100; ++n) {
            kinds.push_back(layer.mKind);
            status = NextLayerObject(*mContext, &layer, false);
        }
        *end = status;
        return kinds;
    }

    tChartBytes mBytes;
    std::unique_ptr<tChartEngineContext> mContext;
};

TEST_F(LayerWalk, NodesOutsideTheViewAreJumpedOver) {
    AppendSpatialNode(mBytes, 0, 0, 100, 100);
    AppendLayerRecord(mBytes, {38, 0, 50, 60});
    // This box starts at 1000 while the view ends at 500, so the node's jump is taken. The first
    // node's box, 0 to 100, meets the view and its jump is not needed.
    const size_t jump = AppendSpatialNode(mBytes, 1000, 1000, 1100, 1100);
    AppendLayerRecord(mBytes, {5});
    AppendLayerRecord(mBytes, {6});
    // The target is the position after layers 5 and 6, known only now. If the node were entered
    // instead, 5 and 6 would turn up among the kinds.
    mBytes.PatchU32(jump, static_cast<uint32_t>(mBytes.Size()));
    AppendChartRecord(mBytes, {20, {1, 2, 3}, true});  // another type is passed over
    AppendLayerRecord(mBytes, {38, 1, 100, 0});
    AppendLayerRecord(mBytes, {38, 2, 10, 0});
    AppendLayerRecord(mBytes, {39, 0, 0, 0});
    AppendSiblingEnd(mBytes);
    mBytes.PadTo(300);
    tChartStatus end = 0;
    EXPECT_EQ(Kinds(&end), (std::vector<uint8_t>{38, 38, 38, 39}));
    EXPECT_EQ(end, kChartLayersEnd);

    tChartBytesSource source(mBytes.mBytes);
    tLayerObject layer;
    ASSERT_EQ(NextLayerObject(*mContext, &layer, true), kChartSuccess);
    // Unit code 0 in the record comes back as unit kind 2 and code 1 as kind 3; the 50 is in
    // tenths, giving 5.0.
    EXPECT_EQ(layer.mUnitKind, 2);
    EXPECT_DOUBLE_EQ(layer.mDepth1, 5.0);
    EXPECT_EQ(layer.mKind38Count, 1);
    ASSERT_EQ(NextLayerObject(*mContext, &layer, false), kChartSuccess);
    EXPECT_EQ(layer.mUnitKind, 3);
    EXPECT_EQ(layer.mKind38Count, 2);
}

TEST_F(LayerWalk, DepthHistoryKeepsTheLastFourDistinctValues) {
    const std::pair<uint8_t, int32_t> layers[] = {
        {0, 50}, {1, 100}, {1, 100}, {2, 10}, {0, 0}, {0, 70}, {0, 50},
    };
    const size_t jump = AppendSpatialNode(mBytes, 1000, 1000, 1100, 1100);  // walked all the same
    for (const auto& [unit, tenths] : layers) AppendLayerRecord(mBytes, {38, unit, tenths, 0});
    // Kind 37 leaves no entry: its 99.0 would otherwise be the newest value.
    AppendLayerRecord(mBytes, {37, 0, 990, 0});
    mBytes.PatchU32(jump, static_cast<uint32_t>(mBytes.Size()));
    AppendSiblingEnd(mBytes);
    mBytes.PadTo(400);
    tChartBytesSource source(mBytes.mBytes);
    EXPECT_EQ(CollectDepthHistory(*mContext), kChartSuccess);
    // Newest first. The last 5.0 leads, then 7.0; the zero depth is left out, the repeated 10 of
    // unit 1 is held once, and the 5.0 at the start of the list does not show a second time.
    EXPECT_DOUBLE_EQ(mContext->mDepthHistory[0], 5.0);
    EXPECT_DOUBLE_EQ(mContext->mDepthHistory[1], 7.0);
    EXPECT_DOUBLE_EQ(mContext->mDepthHistory[2], 1.8280867578532185);
    EXPECT_DOUBLE_EQ(mContext->mDepthHistory[3], 10 * 0.3048);
}

// A layer record whose length claims the int32 range: its class masks are read to the chart's
// end, not through two gigabytes of zeros, and the walk ends after it.
TEST_F(LayerWalk, ALengthPastTheChartEndsAtItsEnd) {
    const std::vector<uint8_t> data = LayerData({38, 0, 50, 60});
    // The head is written by hand so that its length can claim more than the data behind it. The
    // data starts beyond position 48, so start plus 0x7FFFFFF0 no longer fits an int32.
    mBytes.U16(ChartTag(18, 4, true));
    mBytes.U32(0x7FFFFFF0);
    mBytes.Bytes(data);
    // A mask entry is nine bytes: the class, then two 32-bit words. Class 3 gets 3 * 0x1111 =
    // 0x3333 and 3 * 0x2222 = 0x6666.
    for (uint8_t cls = 1; cls <= 3; ++cls) {
        mBytes.U8(cls);
        mBytes.U32(cls * 0x1111u);
        mBytes.U32(cls * 0x2222u);
    }
    mBytes.Bytes({9, 1, 2});  // a mask cut short by the end
    tChartBytesSource source(mBytes.mBytes);
    tLayerObject layer;
    ASSERT_EQ(NextLayerObject(*mContext, &layer, true), kChartSuccess);
    EXPECT_EQ(layer.mKind, 38);
    EXPECT_EQ(layer.mMasks[3][0], 0x3333u);
    EXPECT_EQ(layer.mMasks[3][1], 0x6666u);
    // Class 9 has only two of its eight mask bytes, so its mask stays zero rather than half
    // filled.
    EXPECT_EQ(layer.mMasks[9][0], 0u);
    EXPECT_EQ(NextLayerObject(*mContext, &layer, false), kChartLayersEnd);
}

TEST_F(LayerWalk, HostileJumpsEndTheWalk) {
    for (const bool backward : {true, false}) {
        // Keeps the fixture's first 8 bytes and drops the rest, so both rounds start from the same
        // chart.
        mBytes.mBytes.resize(8);
        AppendChartRecord(mBytes, {17, std::vector<uint8_t>(40), true});
        AppendLayerRecord(mBytes, {38, 0, 50, 60});
        const size_t jump = AppendSpatialNode(mBytes, 1000, 1000, 1100, 1100);
        // Position 8 is the cell's own record: following that jump would return the first layer
        // again and again. The other target lies far past the end of the chart.
        mBytes.PatchU32(jump, backward ? 8u : 0x7FFFFFF0u);
        AppendSiblingEnd(mBytes);
        mBytes.PadTo(200);
        tChartStatus end = 0;
        EXPECT_EQ(Kinds(&end).size(), size_t{1});
        EXPECT_EQ(end, kChartLayerJump) << backward;
    }
}

TEST(ChartVisibility, TheMaskHidesAKind) {
    auto context = std::make_unique<tChartEngineContext>();
    EXPECT_FALSE(ObjectKindVisible(*context, 38));
    ShowAllObjectKinds(*context);
    EXPECT_TRUE(ObjectKindVisible(*context, 255));
    SetObjectKindVisible(*context, 38, false);
    EXPECT_FALSE(ObjectKindVisible(*context, 38));
    // One bit per kind, set when visible: 38 = 32 + 6, so it is bit 6 of word 1.
    EXPECT_EQ(context->mVisibleKinds[1], ~(1u << 6));
    EXPECT_TRUE(ObjectKindVisible(*context, 39));
}

TEST(ChartAccessors, ScalesAndObjectList) {
    auto context = std::make_unique<tChartEngineContext>();
    context->mIndexedView.mView.mCell.mNumber = -1;
    double scale = 1;
    EXPECT_EQ(ChartGetViewScale(*context, &scale), 0x810fu);
    context->mIndexedView.mView.mCell.mNumber = 2;
    context->mIndexedView.mView.mViewScale = 12.34567;
    EXPECT_EQ(ChartGetViewScale(*context, &scale), kChartSuccess);
    // The getter rounds to three decimals: 12.34567 becomes 12.346.
    EXPECT_DOUBLE_EQ(scale, 12.346);
    EXPECT_EQ(ChartGetBaseViewScale(*context, &scale), 0x800eu);
    int32_t* list = nullptr;
    EXPECT_EQ(ChartGetObjectList(*context, &list), kChartNoObjectList);
    // A list whose first entry is 0 counts as no list. What the getter then returns points into
    // the context, so it must not outlive it.
    context->mObjectList[0] = 1;
    EXPECT_EQ(ChartGetObjectList(*context, &list), kChartSuccess);
    EXPECT_EQ(list, context->mObjectList);
}

TEST(ChartFillRect, FillsFromTheBottomWithinTheClip) {
    tTestRaster r(8, 4);
    RasterSetColor(r.ctx, 5);
    // y counts up from the bottom while the picture is written from the top, so rows 1 and 2 are
    // the two middle lines.
    EXPECT_EQ(EngFillRect(r.ctx, 1, 1, 3, 2), kChartSuccess);
    EXPECT_EQ(EngFillRect(r.ctx, 6, 3, 5, 5), kChartSuccess);  // cut at the edges
    EXPECT_EQ(r.Picture(), Golden({"......55", ".555....", ".555....", "........"}));
    EXPECT_EQ(EngFillRect(r.ctx, 9, 0, 2, 2), kRasterClipped);
    RasterSetRop(r.ctx, kRasterOpXor);
    // Xor with the same colour clears what was drawn (5 ^ 5 = 0) and fills the rest, so the
    // picture comes out inverted.
    EXPECT_EQ(EngFillRect(r.ctx, 0, 0, 8, 4), kChartSuccess);
    EXPECT_EQ(r.Picture(), Golden({"555555..", "5...5555", "5...5555", "55555555"}));
}

}  // namespace

/*
 * Tests a table whose cells come from stored texts, symbols, or callbacks asked while it paints.
 * Columns are added first with a left and a right edge, then rows, either by count or through
 * cells of column 0. Keys scroll the table until they return nonzero at an end, and the tests use
 * that result to stop their loops.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/controls/ColumnList.h"
#include "graphics/engine/GraphicsFixture.h"
#include "graphics/pictures/SymbolSet.h"

class ColumnListTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        mHandle = Make({kLcdWidth, kLcdHeight}, true);
        mContext.AttachSurface(mHandle);
    }
    void TearDown() override {
        // Detach first, then release the surface, then tear down the base.
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        tGraphicsTest::TearDown();
    }
    tSurfaceHandle mHandle;
    tDrawingContext mContext;
};

namespace {

// Row source for a column: the text is made from the row number on request, and odd rows are
// reported as disabled.
void _RowText(void*, int32_t row, tString* text, bool* enabled) {
    *text = tString("Row ");
    text->AppendInt(row);
    *enabled = row % 2 == 0;
}

int gResolverCalls = 0;
bool _Resolve(void* context, int32_t, tString* text) {
    // Counts the calls so that a test can see how often the list asks. The text is filled in
    // either way; the answer, true for a context that is not null, decides whether the list keeps
    // it.
    ++gResolverCalls;
    *text = tString("Resolved");
    return context != nullptr;
}

}  // namespace

TEST_F(ColumnListTest, EmptyListBeforeItsFirstColumnTakesKeysAndPaints) {
    tColumnList list({10, 10}, {100, 80}, mContext, true);
    // Without a column there is no row to show, and the calls below have to cope with that; most
    // of them are checked just by returning.
    EXPECT_EQ(list.VisibleRows(), 0);
    list.SetRowCount(10);
    list.SetSelection(5, true);
    list.ScrollTo(3);
    list.OnDownKey(true);
    list.OnUpKey(true);
    list.Paint(true);
    list.DrawHelp();
    EXPECT_FALSE(list.AddTextCell(0, tString("x"), true));  // no such column
    EXPECT_FALSE(list.SetColumnTitle(2, tString("x")));
}

TEST_F(ColumnListTest, UnselectedTableScrollsRowByRow) {
    tColumnList list({0, 0}, {120, 100}, mContext, false);
    list.AddColumn(0, 0, 60, 11, _RowText, nullptr, nullptr);
    // With the selection hidden the keys move the top row instead, and without acceleration each
    // press moves it by exactly one.
    list.mSelectionShown = false;
    list.mAccelerate = false;
    // Make exactly five rows visible.
    list.SetCorners({0, 0}, {119, static_cast<int16_t>(5 * list.mRowHeight + 4)});
    list.SetRowCount(20);
    ASSERT_EQ(list.VisibleRows(), 5);
    EXPECT_EQ(list.OnDownKey(true), 0);
    EXPECT_EQ(list.mTopRow, 1);
    list.OnDownKey(false);
    EXPECT_EQ(list.OnUpKey(true), 0);
    EXPECT_EQ(list.mTopRow, 0);
    // Already at the first row: the press is refused.
    EXPECT_EQ(list.OnUpKey(true), 1);
    list.Paint(true);
}

TEST_F(ColumnListTest, WideColumnsScrollByTwentyUpToTheWidestEdge) {
    tColumnList list({0, 0}, {100, 60}, mContext, false);
    list.AddColumn(0, 0, 80, 11, nullptr, nullptr, nullptr);
    list.AddColumn(0, 80, 150, 11, nullptr, nullptr, nullptr);
    list.AddTextCell(0, tString("A"), true);
    list.AddTextCell(1, tString("B"), true);
    ASSERT_FALSE(list.mHBar.mHidden);
    int16_t length = list.mHBar.mWidth;
    std::vector<int16_t> offsets;
    while (list.OnRightKey(true) == 0) offsets.push_back(list.mHOffset);
    ASSERT_FALSE(offsets.empty());
    EXPECT_EQ(offsets.front(), 20);
    // The steps are 20 wide until the last, which is cut short so that the right edge of the
    // second column, 150, meets the end of the bar.
    EXPECT_EQ(offsets.back(), 150 - length);
    EXPECT_EQ(list.OnLeftKey(false), 0);
    while (list.OnLeftKey(true) == 0) {
    }
    EXPECT_EQ(list.mHOffset, 0);
    EXPECT_EQ(list.mRowCount, 1);  // only cells of column 0 start rows
}

TEST_F(ColumnListTest, ResolverAnsweringTrueIsAskedOnce) {
    tColumnList list({0, 0}, {100, 60}, mContext, false);
    list.AddColumn(0, 0, 90, 11, nullptr, nullptr, nullptr);
    int context = 0;
    list.AddTextCellResolver(0, _Resolve, &context, true);
    list.AddTextCellResolver(0, _Resolve, nullptr, true);
    gResolverCalls = 0;
    list.Paint(true);
    list.Paint(true);
    // The resolver with a context answers true at the first paint and is not asked again: 1 + 2 =
    // 3.
    EXPECT_EQ(gResolverCalls, 3);  // the first cell once, the second on every paint
    EXPECT_EQ(list.mColumns[0].textCells[0].text, tString("Resolved"));
    // The text of an answer of false is not stored in the cell.
    EXPECT_TRUE(list.mColumns[0].textCells[1].text.IsEmpty());
}

TEST_F(ColumnListTest, ARightAlignedSymbolColumnEndsItsSymbolsAtTheColumnsEdge) {
    constexpr int kSet = 40;
    static const uint8_t pixels[4 * 3] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(GraphicsAllocSymbolSet(kSet, 1, 1), 0);
    ASSERT_EQ(GraphicsSetSymbolImage(kSet, 0, tBitmap({4, 3}, pixels), {2, 1}), 0);
    // The rightmost drawn column of the first row's band, or -1.
    const auto rightmost = [&](bool alignRight) {
        // Wipes what the run before left behind. The background is 15 and the symbol's pixels are
        // 0, so a 0 in the band scanned below belongs to the symbol.
        mContext.SetColor(kFillRegister, 15);
        mContext.DrawBox(0, 0, kLcdWidth - 1, kLcdHeight - 1, 0, 0);
        tColumnList list({0, 0}, {120, 100}, mContext, false);
        list.AddColumn(1, 0, 19, 11, nullptr, nullptr, nullptr);
        list.mColumns[0].alignRight = alignRight;
        list.AddColumn(0, 20, 100, 11, nullptr, nullptr, nullptr);
        // A highlighted row would put pixels of its own into the band that is measured.
        list.mSelectionShown = false;
        list.AddSymbolCell(0, kSet, 0);
        list.AddTextCell(1, tString(""), true);
        list.Paint(false);
        int right = -1;
        for (int y = 3; y < 3 + list.mRowHeight; ++y)
            for (int x = 2; x < 40; ++x)
                if (Get(mHandle.Get(), x, y) == 0) right = std::max(right, x);
        return right;
    };
    const int centred = rightmost(false);
    const int aligned = rightmost(true);
    EXPECT_GT(centred, 0);
    EXPECT_LT(centred, aligned);
    // The column's right edge is 19 and the contents start 2 pixels into the list, so the symbol
    // ends at 21.
    EXPECT_EQ(aligned, 2 + 19);
    GraphicsFreeSymbolSet(kSet);
}

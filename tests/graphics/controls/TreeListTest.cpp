#include <gtest/gtest.h>

#include "DrawnTexts.h"
#include "graphics/controls/TreeListControl.h"
#include "graphics/engine/GraphicsFixture.h"

class TreeListTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        mHandle = Make({kLcdWidth, kLcdHeight}, true);
        mContext.AttachSurface(mHandle);
    }
    void TearDown() override {
        mTree.reset();
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        tGraphicsTest::TearDown();
    }
    tTreeListControl& Flat(int rows, int visible) {
        mTree = std::make_unique<tTreeListControl>(tScreenPoint{10, 10}, tScreenSize{120, 100},
                                                   mContext, false, 8);
        int16_t h = static_cast<int16_t>(visible * mTree->mRowHeight + 4 + 11);
        mTree->SetCorners({10, 10}, {129, static_cast<int16_t>(10 + h - 1)});
        for (int i = 0; i < rows; ++i) {
            tString text("Field ");
            text.AppendInt(i);
            mTree->AddNode(text, false);
        }
        return *mTree;
    }
    tSurfaceHandle mHandle;
    tDrawingContext mContext;
    std::unique_ptr<tTreeListControl> mTree;
};

TEST_F(TreeListTest, EmptyListShowsNoBars) {
    tTreeListControl tree({10, 10}, {100, 80}, mContext, true, 8);
    EXPECT_TRUE(tree.mVBar.mHidden);
    EXPECT_TRUE(tree.mHBar.mHidden);
    EXPECT_EQ(tree.OnDownKey(true), 1);
    EXPECT_EQ(tree.NodeAtSelection(), nullptr);
    tree.Press(false);
    tree.Paint(true);
}

TEST_F(TreeListTest, DownAndUpScrollKeepingTheSelectionVisible) {
    tTreeListControl& tree = Flat(12, 5);
    ASSERT_EQ(tree.VisibleRowCount(), 5);
    tree.SelectRow(4, false);
    EXPECT_EQ(tree.mTopRow, 0);
    tree.OnDownKey(true);
    tree.OnDownKey(false);
    EXPECT_EQ(tree.mSelectedRow, 5);
    EXPECT_EQ(tree.mTopRow, 1);
    tree.SelectRow(8, false);
    int16_t top = tree.mTopRow;
    tree.SelectRow(top, false);  // onto the top row: one more row shows above
    EXPECT_EQ(tree.mTopRow, top - 1);
    EXPECT_TRUE(tree.mHBar.mHidden);  // flat lists never scroll sideways
    EXPECT_EQ(tree.OnRightKey(true), 1);
}

// Five rows and 11 pixels more: the rows are drawn down to the content's bottom (row 107), the
// sixth cut by it.
TEST_F(TreeListTest, RowsAreDrawnDownToTheContentsBottom) {
    tTreeListControl& tree = Flat(12, 5);
    tDrawnTexts drawn;
    tree.Paint(true);
    ASSERT_EQ(drawn.texts.size(), 6u);
    const tDrawnText last = drawn.texts.back();
    drawn.texts.pop_back();
    EXPECT_EQ(drawn.texts.back().text, tString("Field 4"));
    EXPECT_TRUE(drawn.AllWhole());
    EXPECT_EQ(last.text, tString("Field 5"));
    EXPECT_EQ(last.clip.top, 97);
    EXPECT_EQ(last.clip.bottom, 107);
    EXPECT_GT(last.lines.front().bottom, 107);
}

TEST_F(TreeListTest, HeldDownSpeedsUpToFiveRows) {
    tTreeListControl& tree = Flat(60, 5);
    const int16_t rows[] = {1, 2, 3, 4, 5, 7, 10, 14, 19, 24};
    for (int16_t row : rows) {
        EXPECT_EQ(tree.OnDownKey(true), 0);
        EXPECT_EQ(tree.mSelectedRow, row);
        EXPECT_GE(tree.mSelectedRow, tree.mTopRow);
        EXPECT_LT(tree.mSelectedRow, tree.mTopRow + tree.VisibleRowCount());
    }
    tree.OnDownKey(false);
    tree.OnDownKey(true);
    EXPECT_EQ(tree.mSelectedRow, 25);
}

TEST_F(TreeListTest, CheckLimitRefusesFurtherMarks) {
    tTreeListControl& tree = Flat(4, 5);
    tree.SetSelectionMode(1);
    tree.SetCheckLimit(2);
    for (int16_t row : {0, 1, 2}) {
        tree.SelectRow(row, false);
        tree.Press(true);
        tree.Press(false);
    }
    EXPECT_EQ(tree.mMarkedCount, 2);
    EXPECT_FALSE(tree.GetCurrentFlag());  // row 2 refused
    tree.SelectRow(0, false);
    tree.Press(false);
    EXPECT_EQ(tree.mMarkedCount, 1);
    EXPECT_EQ(tree.GetCurrentNode(), tString("Field 0"));
}

TEST_F(TreeListTest, SingleMarkModeMovesTheMark) {
    tTreeListControl& tree = Flat(3, 5);
    tree.SelectRow(0, false);
    tree.Press(false);
    tree.SelectRow(2, false);
    tree.Press(false);
    auto nodes = tree.VisibleNodes();
    EXPECT_FALSE(nodes[0]->marked);
    EXPECT_TRUE(nodes[2]->marked);
    EXPECT_EQ(tree.GetCurrentNode(), tString("Field 2"));
}

TEST_F(TreeListTest, TreeOpensClosesAndSorts) {
    tTreeListControl tree({10, 10}, {120, 150}, mContext, false, 8);
    tree.AddChildNode(tString("Root"), tString("Root"), false, false);
    tree.AddChildNode(tString("b10"), tString("Root"), false, false);
    tree.AddChildNode(tString("b2"), tString("Root"), false, false);
    tree.AddChildNode(tString("Group"), tString("Root"), true, false);
    tree.AddChildNode(tString("Orphan"), tString("Nobody"), false, false);  // to the top level
    EXPECT_EQ(tree.mRowCount, 2);
    ASSERT_TRUE(tree.PressOnEnter());
    EXPECT_EQ(tree.OnRightKey(true), 0);
    EXPECT_EQ(tree.mRowCount, 5);
    auto nodes = tree.VisibleNodes();
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[1]->text, tString("b2"));  // natural order
    EXPECT_EQ(nodes[2]->text, tString("b10"));
    EXPECT_EQ(nodes[3]->text, tString("Group"));
    EXPECT_EQ(nodes[4]->text, tString("Orphan"));
    tree.Paint(true);
    tree.SelectRow(2, false);
    EXPECT_EQ(tree.OnLeftKey(true), 0);  // closes the parent and selects it
    EXPECT_EQ(tree.mSelectedRow, 0);
    EXPECT_EQ(tree.mRowCount, 2);
    tree.TidyGroups();  // the empty group goes
    tree.SelectNodeByText(tString("b10"));
    EXPECT_EQ(tree.mRowCount, 4);
    EXPECT_EQ(tree.NodeAtSelection()->text, tString("b10"));
    tree.SelectNodeByText(tString("none"));
    EXPECT_EQ(tree.mSelectedRow, 0);
}

#include <gtest/gtest.h>

#include "graphics/controls/LevelControl.h"
#include "graphics/controls/TextView.h"
#include "graphics/engine/GraphicsFixture.h"

class TextViewLevelTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        mHandle = Make({kLcdWidth, kLcdHeight}, true);
        mContext.AttachSurface(mHandle);
    }
    void TearDown() override {
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        tGraphicsTest::TearDown();
    }
    tSurfaceHandle mHandle;
    tDrawingContext mContext;
};

TEST_F(TextViewLevelTest, FittingTextShowsNoBarsAndRefusesEditMode) {
    tTextView view({10, 10}, {120, 80}, mContext, false);
    view.mLineHeight = 14;
    view.AddText(tString("Short"), true, 0);
    EXPECT_TRUE(view.mVBar.mHidden);
    EXPECT_TRUE(view.mHBar.mHidden);
    EXPECT_FALSE(view.mEditOnEnter);
    EXPECT_EQ(view.OnDownKey(true), 1);
    view.Paint(true);
}

TEST_F(TextViewLevelTest, LinesAddTheirHeightOnce) {
    tTextView view({10, 10}, {120, 80}, mContext, false);
    view.mLineHeight = 14;
    view.AddText(tString("Left"), false, 0);
    view.AddText(tString("Right"), true, 60);
    EXPECT_EQ(view.mContentHeight, 14);
    view.SetHorizontalScrollAllowed(false);
    view.AddText(tString("one\ntwo"), true, 0);
    EXPECT_EQ(view.mContentHeight, 42);
    view.AddText(tString("a long text that cannot fit into one line of this narrow view"), true, 0);
    EXPECT_GT(view.mContentHeight, 70);
    EXPECT_FALSE(view.mVBar.mHidden);
    EXPECT_TRUE(view.mEditOnEnter);
}

TEST_F(TextViewLevelTest, ScrollingStopsAtTheEndsAndRealignsLines) {
    tTextView view({10, 10}, {120, 80}, mContext, false);
    view.mLineHeight = 14;
    for (int i = 0; i < 40; ++i) view.AddText(tString("Line"), true, 0);
    int32_t viewHeight = view.mVBar.mHeight;
    int32_t end = view.mContentHeight - viewHeight;
    ASSERT_GT(end % 14, 0);
    int presses = 0;
    while (view.OnDownKey(true) == 0) ++presses;
    EXPECT_EQ(view.GetScrollOffset(), end);
    // 12 single lines, then 5 presses of 2, then 3 lines...
    EXPECT_LT(presses, 40);
    view.OnDownKey(false);
    EXPECT_EQ(view.OnUpKey(true), 0);
    EXPECT_EQ(view.GetScrollOffset() % 14, 0);
    while (view.OnUpKey(true) == 0) {
    }
    EXPECT_EQ(view.GetScrollOffset(), 0);
    view.Paint(true);
}

TEST_F(TextViewLevelTest, HeldDownAcceleratesEveryFifthPress) {
    tTextView view({10, 10}, {120, 60}, mContext, false);
    view.mLineHeight = 10;
    for (int i = 0; i < 500; ++i) view.AddText(tString("Line"), true, 0);
    const int16_t steps[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3};
    for (int16_t step : steps) {
        int16_t before = view.GetScrollOffset();
        EXPECT_EQ(view.OnDownKey(true), 0);
        EXPECT_EQ(view.GetScrollOffset() - before, step * 10);
    }
}

// A page that sets no line height after Clear gets its font's line advance (height + gap -
// top margin), so that its lines stand one under the other.
TEST_F(TextViewLevelTest, ViewWithoutLineHeightTakesTheFontsLineAdvance) {
    constexpr struct {
        int32_t font;
        int16_t advance;
    } kCases[] = {{11, 18 + 2 - 3}, {10, 16 + 2 - 3}, {3, 13 + 1 - 3}};
    for (const auto& c : kCases) {
        tTextView view({5, 113}, {170, 122}, mContext, false);
        view.Clear();
        view.mTextFont = c.font;
        for (int i = 0; i < 5; ++i) view.AddText(tString("Speed: 0.00 mph"), true, 0);
        EXPECT_EQ(view.mLineHeight, c.advance) << c.font;
        EXPECT_EQ(view.mContentHeight, 5 * c.advance) << c.font;
    }
    // A line height the page set stays.
    tTextView view({5, 113}, {170, 122}, mContext, false);
    view.mLineHeight = 17;
    view.mTextFont = 10;
    view.AddText(tString("Speed"), true, 0);
    EXPECT_EQ(view.mLineHeight, 17);
}

TEST_F(TextViewLevelTest, ViewWithoutLineHeightDoesNotDivideByZero) {
    tTextView view({10, 10}, {120, 60}, mContext, false);
    for (int i = 0; i < 5; ++i)
        view.AddText(tString("a text wider than this view is, surely"), true, 0);
    view.OnUpKey(true);
    view.OnDownKey(true);
    view.OnRightKey(true);
    view.Paint(true);
}

TEST_F(TextViewLevelTest, LevelKeyScript) {
    tLevelControl level({10, 10}, {30, 100}, mContext);
    level.SetStep(1);
    level.SetValue(0);
    EXPECT_EQ(level.OnDownKey(true), 1);
    level.OnDownKey(false);
    level.SetValue(5);
    for (int i = 0; i < 4; ++i) level.OnUpKey(true);  // 6, 7, 8, 9 at step 1
    EXPECT_EQ(level.GetValue(), 9);
    EXPECT_EQ(level.OnUpKey(true), 0);  // step 2: clipped to the maximum
    EXPECT_EQ(level.GetValue(), 10);
    EXPECT_EQ(level.OnUpKey(true), 1);
    level.OnUpKey(false);
    EXPECT_EQ(level.mUpStep, 1);
    // The marker stays on the bar.
    for (int16_t v : {0, 5, 10}) {
        level.SetValue(v);
        EXPECT_GE(level.mMarkerY, level.mBarTop - 4);
        EXPECT_LE(level.mMarkerY + 4, level.mBarBottom);
    }
    level.Paint(true);
}

TEST_F(TextViewLevelTest, LevelWithAnEmptyRangeKeepsItsMarker) {
    tLevelControl level({10, 10}, {30, 100}, mContext);
    level.SetRange(3, 3);
    level.SetValue(7);
    EXPECT_EQ(level.GetValue(), 3);
    EXPECT_EQ(level.mMarkerY, level.mBarBottom - 4);
    level.SetEditing(true);
    EXPECT_EQ(level.OnUpKey(true), 1);
    level.EndEditing();
}

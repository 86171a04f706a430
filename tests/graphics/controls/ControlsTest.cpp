/*
 * Covers the basic controls, both on their own and inside a tTestWindow built from layout rows.
 * The window passes Enter, Exit and arrow keys on to the focused control and notes what the
 * controls report in a log; TakeLog returns the log and empties it, so each check sees what
 * happened since the one before. Drawing is tested by filling the surface with one grey, painting,
 * and counting the pixels that changed inside and outside a rectangle.
 */
#include <gtest/gtest.h>

#include "DrawnTexts.h"
#include "TestWindow.h"
#include "graphics/controls/ScrollBar.h"
#include "graphics/engine/GraphicsFixture.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextBox.h"

class ControlsTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        mHandle = Make({kLcdWidth, kLcdHeight}, true);
        mContext.AttachSurface(mHandle);
    }
    void TearDown() override {
        // The window was built on the context and goes first; then the context lets go of the
        // surface, and the handle follows.
        mWindow.reset();
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        tGraphicsTest::TearDown();
    }
    tTestWindow& Build(const tWindowLayoutRecord* rows, int32_t count) {
        // A second call makes the new window before the old one is destroyed, and references from
        // the earlier call are invalid afterwards.
        mWindow = std::make_unique<tTestWindow>(mContext);
        mWindow->BuildControls(rows, count);
        return *mWindow;
    }
    void Fill(tGreyLevel grey) {
        for (int y = 0; y < kLcdHeight; ++y)
            for (int x = 0; x < kLcdWidth; ++x) Put(mHandle.Get(), x, y, grey);
    }
    // Pixels outside the rectangle that differ from the fill.
    int ChangedOutside(tScreenRect r, tGreyLevel grey) {
        int changed = 0;
        for (int y = 0; y < kLcdHeight; ++y)
            for (int x = 0; x < kLcdWidth; ++x) {
                // Both corners belong to the rectangle. The count is meaningful just after a Fill
                // with the same grey, and pixels painted in that very grey go unnoticed.
                bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
                if (!inside && Get(mHandle.Get(), x, y) != grey) ++changed;
            }
        return changed;
    }
    int ChangedInside(tScreenRect r, tGreyLevel grey) {
        int changed = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                if (Get(mHandle.Get(), x, y) != grey) ++changed;
        return changed;
    }

    tSurfaceHandle mHandle;
    tDrawingContext mContext;
    std::unique_ptr<tTestWindow> mWindow;
};

namespace {

// The same word in all eleven languages, so that no test depends on the language in use.
constexpr tLanguageTexts kOk = {"OK", "OK", "OK", "OK", "OK", "OK", "OK", "OK", "OK", "OK", "OK"};
constexpr tLanguageTexts kName = {"Name", "Name", "Name", "Name", "Name", "Name",
                                  "Name", "Name", "Name", "Name", "Name"};
constexpr tLanguageTexts kHelp = {"Help", "Help", "Help", "Help", "Help", "Help",
                                  "Help", "Help", "Help", "Help", "Help"};

}  // namespace

TEST_F(ControlsTest, ScrollBarThumbFollowsTheView) {
    struct tCase {
        int16_t length;
        int32_t first, last;
        bool hidden;
        int16_t start, end;
    };
    // Track = length - 22; d = track - 1.
    const tCase cases[] = {
        {30, 0, 9, true, 0, 0},         // d = 7 is not above the minimum thumb
        {124, 0, 9, false, 0, 10},      // d = 101, range 0..99 of 100 values... scaled below
        {124, 95, 99, false, 93, 101},  // lengthened to 8 and moved back inside
    };
    for (const tCase& c : cases) {
        tScrollBar bar({0, 0}, {11, c.length}, mContext, true);
        bar.SetRange(0, 100);
        // The second range has to replace the first completely; the thumb positions expected here
        // belong to 0..99.
        bar.SetRange(0, 99);
        bar.SetView(c.first, c.last);
        EXPECT_EQ(bar.mHidden, c.hidden) << c.length << " " << c.first;
        if (!c.hidden) {
            EXPECT_EQ(bar.mThumbStart, c.start) << c.first;
            EXPECT_EQ(bar.mThumbEnd, c.end) << c.first;
            EXPECT_GE(bar.mThumbStart, 0);
            // The length less 23 is the last position on the track, 101 for a bar of 124.
            EXPECT_LE(bar.mThumbEnd, c.length - 23);
        }
    }
}

TEST_F(ControlsTest, ScrollBarViewIsShiftedIntoTheRange) {
    tScrollBar bar({0, 0}, {11, 100}, mContext, true);
    // Limits given the wrong way round are swapped.
    bar.SetRange(100, 0);
    EXPECT_EQ(bar.mRangeMin, 0);
    // A view outside the range is moved and keeps its size: -5..10 spans 15 and becomes 0..15, and
    // 90..110 spans 20 and becomes 80..100.
    bar.SetView(-5, 10);
    EXPECT_EQ(bar.mViewFirst, 0);
    EXPECT_EQ(bar.mViewLast, 15);
    bar.SetView(90, 110);
    EXPECT_EQ(bar.mViewFirst, 80);
    EXPECT_EQ(bar.mViewLast, 100);
    bar.SetMinThumb(0);
    EXPECT_EQ(bar.mMinThumb, 1);
}

TEST_F(ControlsTest, HiddenScrollBarDrawsNothing) {
    Fill(7);
    // No range and no view are set, so the bar is still hidden when it is told to paint.
    tScrollBar bar({10, 10}, {11, 30}, mContext, true);
    bar.Paint(true);
    EXPECT_EQ(ChangedInside({0, 0, kLcdWidth - 1, kLcdHeight - 1}, 7), 0);
}

TEST_F(ControlsTest, FieldCaptionFitsIntoItsPercentOfTheWidth) {
    tListBoxControl list({0, 0}, {100, 60}, mContext, true, 8);
    // These settings come before SetText because the caption's width is read right after it, with
    // no paint in between.
    list.mUsePercent = true;
    list.mPercent = 50;
    list.mCaptionOnTop = true;
    list.SetText(tString("A caption far too long for half of this list"));
    EXPECT_LE(list.mCaptionWidth, 49);
    EXPECT_GT(list.mCaptionWidth, 0);
}

TEST_F(ControlsTest, CheckBoxTogglesOnceOnTheRelease) {
    const tWindowLayoutRecord rows[] = {
        {kLayoutCheckBox, 0, -1, 1, -1, -1, 0, 11, 0, 10, 10, 100, 14, &kName, &kHelp},
        {kLayoutButton, 1, 0, -1, -1, -1, 0, 11, 0, 10, 40, 60, 20, &kOk, nullptr},
    };
    tTestWindow& w = Build(rows, 2);
    auto* box = static_cast<tCheckBoxControl*>(w.At(0));
    struct tStep {
        bool pressed;
        bool checked;
        const char* log;
    };
    // The press alone changes and reports nothing; the box toggles when the key is let go, once
    // for each press.
    const tStep script[] = {{true, false, ""},
                            {false, true, "changed 0"},
                            {true, true, ""},
                            {false, false, "changed 0"}};
    for (const tStep& s : script) {
        w.Enter(s.pressed);
        EXPECT_EQ(box->mChecked, s.checked);
        EXPECT_EQ(w.TakeLog(), s.log);
    }
}

TEST_F(ControlsTest, RadioGroupSelectsOnlyTheFocusedButtonOfItsGroup) {
    // The third and fourth values of a row are the neighbours above and below, the seventh is the
    // group: the first two buttons share group 0, the last stands alone in group 1.
    const tWindowLayoutRecord rows[] = {
        {kLayoutRadioButton, 0, -1, 1, -1, -1, 0, 11, 0, 10, 10, 100, 14, &kName, nullptr},
        {kLayoutRadioButton, 1, 0, 2, -1, -1, 0, 11, 0, 10, 30, 100, 14, &kName, nullptr},
        {kLayoutRadioButton, 2, 1, -1, -1, -1, 1, 11, 0, 10, 50, 100, 14, &kName, nullptr},
    };
    tTestWindow& w = Build(rows, 3);
    auto radio = [&](int i) { return static_cast<tRadioButtonControl*>(w.At(i)); };
    radio(0)->mSelected = true;
    radio(2)->mSelected = true;
    w.Arrow(tTestWindow::kDown, true);
    w.Enter(true);
    w.Enter(false);
    // The button that loses the selection reports before the one that gains it, so a listener sees
    // the old choice go first.
    EXPECT_EQ(w.TakeLog(), "changed 0, changed 1");
    EXPECT_FALSE(radio(0)->mSelected);
    EXPECT_TRUE(radio(1)->mSelected);
    EXPECT_TRUE(radio(2)->mSelected);  // another group
}

TEST_F(ControlsTest, PushButtonReportsOnReleaseAndIsReleasedWhenTheFocusLeaves) {
    const tWindowLayoutRecord rows[] = {
        {kLayoutButton, 0, -1, 1, -1, -1, 0, 11, 0, 10, 10, 60, 20, &kOk, nullptr},
        {kLayoutButton, 1, 0, -1, -1, -1, 0, 11, 0, 10, 40, 60, 20, &kOk, nullptr},
    };
    tTestWindow& w = Build(rows, 2);
    auto* button = static_cast<tButtonControl*>(w.At(0));
    w.Enter(true);
    EXPECT_TRUE(button->mPressed);
    w.Enter(false);
    EXPECT_FALSE(button->mPressed);
    EXPECT_EQ(w.TakeLog(), "button 0");
    w.Enter(true);
    // The arrow comes while Enter is still down. The button must come up without reporting,
    // otherwise leaving it would set off its action.
    w.Arrow(tTestWindow::kDown, true);
    EXPECT_FALSE(button->mPressed);
    EXPECT_EQ(w.mFocus, 1);
    EXPECT_EQ(w.TakeLog(), "");
}

TEST_F(ControlsTest, FocusWalkSkipsHiddenControlsAndBeepsAtItself) {
    // A neighbour of -1 means an edge, which is reported to the window; a control that names
    // itself as its neighbour beeps. The first row has itself above and edges at both sides.
    const tWindowLayoutRecord rows[] = {
        {kLayoutButton, 0, 0, 1, -1, -1, 0, 11, 0, 10, 10, 60, 16, &kOk, nullptr},
        {kLayoutButton, 1, 0, 2, -1, -1, 0, 11, 0, 10, 30, 60, 16, &kOk, nullptr},
        {kLayoutButton, 2, 1, 2, -1, -1, 0, 11, 0, 10, 50, 60, 16, &kOk, nullptr},
    };
    tTestWindow& w = Build(rows, 3);
    w.At(1)->mVisible = false;
    // Control 0 names 1 as the one below; 1 is hidden, so the walk goes on to its own neighbour
    // below, 2.
    w.Arrow(tTestWindow::kDown, true);
    EXPECT_EQ(w.mFocus, 2);
    EXPECT_TRUE(w.Text(2)->mFocused);
    EXPECT_FALSE(w.Text(0)->mFocused);
    w.Arrow(tTestWindow::kDown, true);
    EXPECT_EQ(w.TakeLog(), "beep");
    EXPECT_EQ(w.mFocus, 2);
    w.Arrow(tTestWindow::kUp, true);
    EXPECT_EQ(w.mFocus, 0);
    w.Arrow(tTestWindow::kLeft, true);
    EXPECT_EQ(w.TakeLog(), "edge 2");
}

TEST_F(ControlsTest, SingleFieldWindowStartsEditingAndClosesWhenTheEditEnds) {
    // The label cannot take the focus, so the list is the one field and is being edited as soon as
    // the window is built.
    const tWindowLayoutRecord rows[] = {
        {kLayoutListBox, 0, -1, -1, -1, -1, 0, 11, 0, 10, 30, 100, 60, &kName, nullptr},
        {kLayoutLabel, 1, -1, -1, -1, -1, 0, 11, 0, 10, 10, 100, 14, &kName, nullptr},
    };
    // Leaving by Enter or by Exit ends the same way: the change is reported first, then the window
    // closes. Each pass needs a window of its own.
    for (bool byExit : {false, true}) {
        tTestWindow& w = Build(rows, 2);
        auto* list = static_cast<tListBoxControl*>(w.At(0));
        EXPECT_TRUE(w.mEditing);
        EXPECT_TRUE(list->mEditing);
        if (byExit) {
            w.Exit(false);
        } else {
            w.Enter(true);
            w.Enter(false);
        }
        EXPECT_FALSE(list->mEditing);
        EXPECT_EQ(w.TakeLog(), "changed 0, close");
    }
}

TEST_F(ControlsTest, DefaultFieldKeysRefusePressesAndTakeReleases) {
    tListBoxControl list({0, 0}, {60, 60}, mContext, false, 8);
    // The qualified call goes past the list's own key handling to the one it inherits, where a
    // press is refused and a release accepted.
    EXPECT_EQ(list.tFieldControl::OnDownKey(true), 1);
    EXPECT_EQ(list.tFieldControl::OnDownKey(false), 0);
}

namespace {
void _Fill(tListBoxControl& list, int n) {
    for (int i = 0; i < n; ++i) {
        tString text("Entry ");
        text.AppendInt(i);
        list.AddItem(text, true);
    }
}
}  // namespace

TEST_F(ControlsTest, ShortListShowsNoBarAndKeepsItsTopRow) {
    tListBoxControl list({0, 0}, {100, 5 * 14 + 4}, mContext, false, 8);
    ASSERT_GT(list.mRowHeight, 0);
    // The row height is known once the list exists, so the list is resized to five rows plus 4
    // pixels afterwards.
    list.SetCorners({0, 0}, {99, static_cast<int16_t>(5 * list.mRowHeight + 3)});
    _Fill(list, 3);
    EXPECT_TRUE(list.mVBar.mHidden);
    // The selection moves both down and up; with three entries in five rows neither may scroll.
    for (int16_t i : {0, 2, 1}) {
        list.SetSelection(i, false);
        EXPECT_EQ(list.mTopRow, 0);
    }
}

TEST_F(ControlsTest, ListDownKeyScriptAcceleratesAndStopsAtTheEnd) {
    tListBoxControl list({0, 0}, {100, 100}, mContext, false, 8);
    _Fill(list, 40);
    struct tStep {
        bool pressed;
        int16_t selection;
        uint8_t result;
    };
    // Held down, the key moves five times by 1 and then by 2, 3, 4 and 5, staying at 5: 5, 7, 10,
    // 14, 19, 24. The release starts the count again, so 25 to 29 are single steps. From 38 a step
    // of 5 would give 43 and stops at the last entry, 39; just the press after that, which moves
    // nothing, is refused.
    const tStep script[] = {
        {true, 1, 0},  {true, 2, 0},  {true, 3, 0},  {true, 4, 0},  {true, 5, 0},   {true, 7, 0},
        {true, 10, 0}, {true, 14, 0}, {true, 19, 0}, {true, 24, 0}, {false, 24, 0}, {true, 25, 0},
        {true, 26, 0}, {true, 27, 0}, {true, 28, 0}, {true, 29, 0}, {true, 31, 0},  {true, 34, 0},
        {true, 38, 0}, {true, 39, 0}, {true, 39, 1},
    };
    for (const tStep& s : script) {
        EXPECT_EQ(list.OnDownKey(s.pressed), s.result) << s.selection;
        EXPECT_EQ(list.mSelection, s.selection);
        // The list must scroll along in the same key press, whatever the size of the step.
        int16_t rows = list.VisibleRows();
        EXPECT_GE(list.mSelection, list.mTopRow);
        EXPECT_LT(list.mSelection, list.mTopRow + rows);  // the selected row is visible
    }
    EXPECT_FALSE(list.mVBar.mHidden);
}

TEST_F(ControlsTest, ListSelectionScrollsByOneBelowAndTwoAbove) {
    tListBoxControl list({0, 0}, {100, 100}, mContext, false, 8);
    _Fill(list, 30);
    int16_t rows = list.VisibleRows();
    ASSERT_GT(rows, 2);
    list.ScrollTo(10);
    // Rows 10 to 10 + rows - 1 are in view, so this selects the first one below them, and a scroll
    // by one is enough.
    list.SetSelection(static_cast<int16_t>(10 + rows), false);
    EXPECT_EQ(list.mTopRow, 11);
    // Row 10 is now just above the top row 11. Scrolling by two puts it second, with row 9 still
    // in view over it.
    list.SetSelection(10, false);
    EXPECT_EQ(list.mTopRow, 9);
}

// The area holds 5 rows of 17 and 11 pixels more: the rows are drawn down to the area's bottom
// (row 97), the sixth cut by it, whichever row is on top.
TEST_F(ControlsTest, ListDrawsItsRowsDownToTheAreasBottom) {
    tListBoxControl list({0, 0}, {100, 100}, mContext, false, 8);
    _Fill(list, 12);
    ASSERT_EQ(list.mRowHeight, 17);
    ASSERT_EQ(list.VisibleRows(), 5);
    for (const int16_t top : {0, 4}) {
        list.ScrollTo(top);
        // Collects from here on, so it has to exist before the paint, and a new one for each
        // position keeps the counts apart.
        tDrawnTexts drawn;
        list.Paint(true);
        ASSERT_EQ(drawn.texts.size(), 6u) << top;
        for (size_t i = 0; i < drawn.texts.size(); ++i) {
            tString expected("Entry ");
            expected.AppendInt(static_cast<int32_t>(top + i));
            EXPECT_EQ(drawn.texts[i].text, expected);
        }
        // A copy, since the element itself is gone after pop_back. Taking it out leaves the five
        // rows that must be drawn whole.
        const tDrawnText last = drawn.texts.back();
        drawn.texts.pop_back();
        EXPECT_TRUE(drawn.AllWhole()) << top;
        // Five rows of 17 take 85 pixels from row 2 on, so the sixth starts at 87 and has the 11
        // rows up to 97.
        EXPECT_EQ(last.clip.top, 87) << top;
        EXPECT_EQ(last.clip.bottom, 97) << top;
        // The text itself reaches below the clip: the sixth row is cut off, not squeezed in or
        // moved up.
        EXPECT_GT(last.lines.front().bottom, 97) << top;
    }
}

TEST_F(ControlsTest, EndEditingRestoresTheSelection) {
    tDropDownControl drop({10, 10}, {100, 30}, mContext);
    for (const char* t : {"One", "Two", "Three"}) drop.AddItem(tString(t));
    drop.SetSelection(0);
    drop.SetEditing(true);
    drop.OnDownKey(true);
    drop.OnDownKey(false);
    // The new choice already shows while editing goes on; EndEditing then takes it back.
    EXPECT_EQ(drop.GetSelectedText(), tString("Two"));
    drop.EndEditing();
    EXPECT_EQ(drop.GetSelection(), 0);
    drop.SetEditing(true);
    drop.OnDownKey(true);
    drop.SetEditing(false);  // Exit keeps the entry chosen
    EXPECT_EQ(drop.GetSelection(), 1);
}

TEST_F(ControlsTest, DropDownPopupOpensWhereThereIsRoom) {
    struct tCase {
        int16_t y;
        bool above;
    };
    for (const tCase& c : {tCase{10, false}, tCase{200, true}}) {
        tDropDownControl drop({10, c.y}, {100, 30}, mContext);
        for (int i = 0; i < 8; ++i) drop.AddItem(tString("Entry"));
        if (c.above) {
            // Above the field the popup ends one row before it; below, it starts on the field's
            // own bottom row.
            EXPECT_EQ(drop.mPopup.mBottom, c.y - 1);
        } else {
            EXPECT_EQ(drop.mPopup.mTop, drop.mBottom);
        }
        // Eight entries still give a popup of five rows, plus 4 pixels; the others are reached by
        // scrolling.
        EXPECT_EQ(drop.mPopup.mHeight, 5 * drop.mPopup.mRowHeight + 4);
    }
    tDropDownControl empty({10, 10}, {100, 30}, mContext);
    EXPECT_TRUE(empty.GetSelectedText().IsEmpty());
}

TEST_F(ControlsTest, ControlsPaintInsideTheirRectangle) {
    const tWindowLayoutRecord rows[] = {
        {kLayoutFrame, 0, -1, -1, -1, -1, 0, 11, 0, 5, 5, 60, 30, &kName, nullptr},
        {kLayoutLabel, 1, -1, -1, -1, -1, 1, 11, 0, 70, 5, 60, 14, &kName, nullptr},
        {kLayoutProgress, 2, -1, -1, -1, -1, 0, 11, 0, 5, 40, 100, 30, &kName, nullptr},
        {kLayoutButton, 3, -1, -1, -1, -1, 0, 11, 0, 5, 80, 60, 20, &kOk, nullptr},
        {kLayoutCheckBox, 4, -1, -1, -1, -1, 0, 11, 0, 5, 110, 100, 14, &kName, nullptr},
        {kLayoutListBox, 5, -1, -1, -1, -1, 0, 11, 0, 5, 130, 100, 60, &kName, nullptr},
        {kLayoutDropDown, 6, -1, -1, -1, -1, 0, 11, 0, 5, 195, 100, 30, &kName, nullptr},
    };
    tTestWindow& w = Build(rows, 7);
    // Above 100 on purpose: the bar must not grow out of its control.
    static_cast<tProgressControl*>(w.At(2))->mPercent = 150;
    _Fill(*static_cast<tListBoxControl*>(w.At(5)), 20);
    static_cast<tDropDownControl*>(w.At(6))->AddItem(tString("Value"));
    for (int i = 0; i < 7; ++i) {
        for (bool focused : {false, true}) {
            Fill(7);
            // Text returns null for a control that has no focus state to set; those are simply
            // painted twice.
            if (auto* t = w.Text(i)) t->mFocused = focused;
            // A clip left over from the control before could hide pixels drawn outside the
            // rectangle and let the test pass.
            mContext.SetClipRect({0, 0, kLcdWidth - 1, kLcdHeight - 1});
            w.At(i)->Paint(true);
            tScreenRect r = w.At(i)->GetRect();
            EXPECT_EQ(ChangedOutside(r, 7), 0) << "control " << i;
            // Without this a control that paints nothing at all would pass.
            EXPECT_GT(ChangedInside(r, 7), 0) << "control " << i;
        }
    }
}

TEST_F(ControlsTest, TextBoxStaysOnTheSurface) {
    tString text("Help text");
    tScreenPoint corner;
    EXPECT_FALSE(DrawTextBoxAt(mContext, text, {0, 0}, {180, 10}, &corner));
    // The second corner lies above the first, so there is no rectangle to stand beside.
    EXPECT_FALSE(DrawTextBoxAt(mContext, text, {0, 20}, {10, 10}, &corner));
    ASSERT_TRUE(DrawTextBoxAt(mContext, text, {10, 2}, {20, 12}, &corner));
    // The box starts one pixel past the rectangle's right edge, 20 + 1, and one below its bottom,
    // 12 + 1.
    EXPECT_EQ(corner.x, 21);
    EXPECT_EQ(corner.y, 13);  // no room above: below the rectangle
    ASSERT_TRUE(DrawTextBoxAt(mContext, text, {150, 100}, {175, 110}, &corner));
    tScreenSize size;
    GraphicsGetTextWidth(11, text, &size);
    // Next to this rectangle the box would run over the right edge, so it is moved left until its
    // width, the text plus 4 pixels, ends at the surface's edge.
    EXPECT_EQ(corner.x, kLcdWidth - size.w - 4);
    // An empty text is no failure, even in a box of two by two pixels.
    EXPECT_TRUE(DrawTextBox(mContext, tString(), {0, 0}, {1, 1}));
}

/*
 * Finds misfits in texts that controls could show but may not be showing now, such as unselected
 * choices, rows out of view and closed tree branches. Each supported control is put through its
 * states and painted on an off-screen surface, where a text check of its own listens. The helpers
 * change the live control and put its state back afterwards, so nothing else may use the window
 * meanwhile; tWalk holds the window's mutex around the call. _Painter redirects the drawing and
 * gathers the findings, while one helper per control type chooses the states.
 */
#include "OfferedTexts.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "graphics/controls/ColumnList.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/ListBoxControl.h"
#include "graphics/controls/SelectorControl.h"
#include "graphics/controls/SpinControl.h"
#include "graphics/controls/TextView.h"
#include "graphics/controls/TreeListControl.h"
#include "graphics/engine/Graphics.h"
#include "windows/base/Window.h"

namespace {

// Passes on what is drawn on the scratch surface only: a task of the unit that paints the
// screen meanwhile is not measured here (its texts are measured with the screen).
class _ScratchTexts : public tTextObserver {
public:
    _ScratchTexts(const tDrawingSurface* surface, tTextFitCheck& check)
        : mSurface(surface), mCheck(check) {}
    // Left empty because _Painter::Paint announces its scope to the check directly; a paint
    // beginning elsewhere must not disturb it.
    void PaintBegins(const tTextScope&) override {}
    void TextDrawn(const tDrawnText& text) override {
        if (text.surface == mSurface) mCheck.TextDrawn(text);
    }
    void MarkDrawn(const tDrawnMark& mark) override {
        if (mark.surface == mSurface) mCheck.MarkDrawn(mark);
    }

private:
    const tDrawingSurface* mSurface;
    tTextFitCheck& mCheck;
};

// The control and the controls it embeds, each of which paints with a drawing context of its
// own.
std::vector<tControl*> _Painters(tControl& control) {
    // An embedded control left out of this list would keep its own context and draw on the real
    // screen instead of the scratch surface.
    std::vector<tControl*> out{&control};
    const auto bars = [&out](tScrollBar& vertical, tScrollBar& horizontal) {
        out.push_back(&vertical);
        out.push_back(&horizontal);
    };
    if (auto* d = dynamic_cast<tDropDownControl*>(&control)) {
        out.push_back(&d->mPopup);
        // The popup of a drop-down is a list with scroll bars of its own, so three further
        // painters are added for it.
        bars(d->mPopup.mVBar, d->mPopup.mHBar);
    } else if (auto* l = dynamic_cast<tListBoxControl*>(&control)) {
        bars(l->mVBar, l->mHBar);
    } else if (auto* c = dynamic_cast<tColumnList*>(&control)) {
        bars(c->mVBar, c->mHBar);
    } else if (auto* t = dynamic_cast<tTreeListControl*>(&control)) {
        bars(t->mVBar, t->mHBar);
    } else if (auto* v = dynamic_cast<tTextView*>(&control)) {
        bars(v->mVBar, v->mHBar);
    } else if (auto* s = dynamic_cast<tSpinControl*>(&control)) {
        out.push_back(&s->mEntry);
    }
    return out;
}

// Paints one control, in the states that show what it offers, on the scratch surface, and
// keeps each finding once.
class _Painter {
public:
    // Swaps the scratch context into each painter and keeps the old ones in the same order, so
    // that the destructor can put them back by index. Until then the control cannot draw on its
    // window.
    _Painter(const tWindow& window, int16_t slot, tControl& control, tDrawingContext& scratch)
        : mControl(control),
          mScratch(scratch),
          mScope{&window, window.mKey.mCategory, window.mKey.mWindowId, slot, control.GetType()},
          mActive(window.mActive != 0),
          mPainters(_Painters(control)),
          mTexts(scratch.Surface(), mCheck),
          mInstalled(&mTexts) {
        for (tControl* painter : mPainters) {
            mContexts.push_back(painter->mContext);
            painter->mContext = scratch;
        }
    }
    ~_Painter() {
        for (size_t i = 0; i < mPainters.size(); ++i) mPainters[i]->mContext = mContexts[i];
    }
    // A copy would put the saved contexts back a second time, when the control may already have
    // moved on.
    _Painter(const _Painter&) = delete;
    _Painter& operator=(const _Painter&) = delete;

    void Paint() {
        mCheck.PaintBegins(mScope);
        {
            const tTextScopeGuard scope(mScope);
            mScratch.SetClipRect(mControl.GetRect());
            mControl.Paint(mActive);
        }
        for (tTextFinding& f : mCheck.Findings()) {
            // The key has no page or slot, because a painter serves a single control. A text that
            // misfits on several painted pages is thus kept once.
            if (mSeen.insert({f.kind, f.part, f.text, f.other}).second)
                mFindings.push_back(std::move(f));
        }
    }
    // Moves the list out, so it is meant to be called once, after the last Paint.
    std::vector<tTextFinding> Findings() { return std::move(mFindings); }

private:
    tControl& mControl;
    tDrawingContext& mScratch;
    tTextScope mScope;
    bool mActive;
    std::vector<tControl*> mPainters;
    std::vector<tDrawingContext> mContexts;
    tTextFitCheck mCheck;
    _ScratchTexts mTexts;
    // Declared last, so it is built after the observer it points to and destroyed before it.
    // mCheck likewise has to precede mTexts, which holds a reference to it.
    tInstalledTextObserver mInstalled;
    std::set<std::tuple<int, std::string, std::string, std::string>> mSeen;
    std::vector<tTextFinding> mFindings;
};

// A list's rows a page at a time from the top, each page shown by setting its top row.
void _PaintPages(_Painter& painter, int32_t rows, int32_t visible,
                 const std::function<void(int32_t)>& top) {
    // With 23 rows and 10 visible the pages start at 0, 10 and 20. An empty list is still painted
    // once, and a visible count of 0 steps by one row instead of looping forever.
    for (int32_t first = 0; first < std::max(rows, 1); first += std::max(visible, 1)) {
        top(first);
        painter.Paint();
    }
}

// Each entry's text in the row of the entry at the index (when there is one), painted.
void _PaintInPlaceOf(_Painter& painter, std::vector<tListEntry>& entries, int32_t index,
                     const std::function<void()>& changed) {
    if (index < 0 || index >= static_cast<int32_t>(entries.size())) return;
    const tString shown = entries[index].text;
    // The loop runs over a copy because it overwrites one of the entries. With A, B, C and index
    // 1, row 1 shows A, then B, then C; read from the live vector, B would already have been
    // replaced by A and never be painted.
    const std::vector<tListEntry> all = entries;
    for (const tListEntry& entry : all) {
        entries[index].text = entry.text;
        changed();
        painter.Paint();
    }
    // The original text goes back, and changed runs once more so that the control follows it.
    entries[index].text = shown;
    changed();
}

// The rows of a list box or a column list a page at a time, unscrolled sideways; the list is
// put back where it was.
template <class tList>
void _ListRows(_Painter& painter, tList& list, int32_t rows) {
    const auto top = list.mTopRow;
    const int16_t offset = list.mHOffset;
    // A sideways scroll left by the user would shift the texts out of their normal place.
    list.mHOffset = 0;
    _PaintPages(painter, rows, list.VisibleRows(), [&list](int32_t first) {
        list.ScrollTo(static_cast<decltype(list.mTopRow)>(first));
    });
    list.mTopRow = top;
    list.mHOffset = offset;
    // Runs after both values are back, so that the layout is worked out from the restored
    // position.
    list.Relayout();
}

void _DropDown(_Painter& painter, tDropDownControl& box) {
    const bool editing = box.mEditing;
    const int16_t selection = box.mPopup.mSelection;
    // A list with nothing selected shows its first entry once a page selects one.
    if (selection < 0 || selection >= box.mPopup.mCount) box.mPopup.mSelection = 0;
    // The box is painted in two states: first closed, with each entry's text in turn in the
    // selected place, then with mEditing set, for the rows of its list. The real selection is back
    // before the second part.
    box.mEditing = false;
    _PaintInPlaceOf(painter, box.mPopup.mEntries, box.mPopup.mSelection, [] {});
    box.mPopup.mSelection = selection;
    box.mEditing = true;
    _ListRows(painter, box.mPopup, box.mPopup.mCount);
    box.mEditing = editing;
}

void _Selector(_Painter& painter, tSelectorControl& selector) {
    _PaintInPlaceOf(painter, selector.mChoices, selector.mIndex,
                    [&selector] { selector.Update(); });
}

// Paints only the two ends of the range; the values between them are not tried.
void _Spin(_Painter& painter, tSpinControl& spin) {
    const int32_t value = spin.GetValue();
    for (const int32_t end : {spin.mMinimum, spin.mMaximum}) {
        spin.SetValue(end);
        painter.Paint();
    }
    spin.SetValue(value);
}

void _TreeRows(_Painter& painter, tTreeListControl& tree) {
    const int16_t top = tree.mTopRow, scroll = tree.mHScroll, rows = tree.mRowCount;
    // Holds each node that has children with its earlier state, including those that were already
    // expanded, so that the restore need not tell them apart.
    std::vector<std::pair<tTreeNode*, bool>> closed;
    std::vector<tTreeNode*> open = tree.mTopLevel;
    // Expands the whole tree with a stack instead of recursion. For A containing B containing C, A
    // is expanded and pushes B, B is expanded and pushes C, and C is skipped as a leaf.
    while (!open.empty()) {
        tTreeNode* node = open.back();
        open.pop_back();
        if (node->children.empty()) continue;
        closed.emplace_back(node, node->expanded);
        node->expanded = true;
        open.insert(open.end(), node->children.begin(), node->children.end());
    }
    // Has to follow the expansion, since the visible nodes now include the rows of each opened
    // branch. The paging below depends on this count.
    tree.mRowCount = static_cast<int16_t>(tree.VisibleNodes().size());
    tree.mHScroll = 0;
    _PaintPages(painter, tree.mRowCount, tree.VisibleRowCount(), [&tree](int32_t first) {
        tree.mTopRow = static_cast<int16_t>(first);
        tree.UpdateScrollBars();
    });
    for (const auto& [node, expanded] : closed) node->expanded = expanded;
    tree.mRowCount = rows;
    tree.mTopRow = top;
    tree.mHScroll = scroll;
    // Comes last, so that the bars are set from the restored row count and position.
    tree.UpdateScrollBars();
}

}  // namespace

// Works on the control types that have choices, rows or a range. A hidden control or one of
// another type gives an empty result before a surface is created.
std::vector<tTextFinding> OfferedTextFindings(const tWindow& window, int16_t slot,
                                              tControl& control) {
    auto* drop = dynamic_cast<tDropDownControl*>(&control);
    auto* list = dynamic_cast<tListBoxControl*>(&control);
    auto* selector = dynamic_cast<tSelectorControl*>(&control);
    auto* spin = dynamic_cast<tSpinControl*>(&control);
    auto* columns = dynamic_cast<tColumnList*>(&control);
    auto* tree = dynamic_cast<tTreeListControl*>(&control);
    if (!control.mVisible || !(drop || list || selector || spin || columns || tree)) return {};

    tScreenSize size{kLcdWidth, kLcdHeight};
    // Matches the scratch surface to the one the window draws on, so that the control's rectangle
    // keeps its coordinates there.
    window.mContext.GetSurfaceSize(&size);
    tSurfaceHandle surface;
    if (GraphicsCreateSurface(size, false, kSurfaceOffScreen, &surface) != 0) return {};
    tDrawingContext scratch;
    scratch.AttachSurface(surface);
    // Declared after the surface and the scratch context, so it is destroyed before them and the
    // control has its own contexts back by the time they go.
    _Painter painter(window, slot, control, scratch);
    if (drop) _DropDown(painter, *drop);
    if (list) _ListRows(painter, *list, list->mCount);
    if (selector) _Selector(painter, *selector);
    if (spin) _Spin(painter, *spin);
    if (columns) _ListRows(painter, *columns, columns->mRowCount);
    if (tree) _TreeRows(painter, *tree);
    return painter.Findings();
}

std::vector<tTextFinding> OfferedTextFindings(const tWindow& window) {
    std::vector<tTextFinding> findings;
    for (int16_t slot = 0; slot < window.mControlCount; ++slot) {
        tControl* control = window.ControlAt(slot);
        if (!control) continue;
        for (tTextFinding& f : OfferedTextFindings(window, slot, *control))
            findings.push_back(std::move(f));
    }
    return findings;
}

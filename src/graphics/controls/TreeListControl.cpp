#include "graphics/controls/TreeListControl.h"

#include <algorithm>
#include <functional>

#include "graphics/controls/KeyRepeat.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextBox.h"

namespace {
constexpr int16_t kBar = tScrollBar::Thickness();
constexpr int16_t kMaxStep = 5;
constexpr int16_t kSteadyRepeats = 5;
constexpr int16_t kTreeIndent = 20;
int16_t _I16(int32_t v) { return static_cast<int16_t>(v); }

void _AddVisible(const std::vector<tTreeNode*>& nodes, std::vector<tTreeNode*>* out) {
    for (tTreeNode* node : nodes) {
        out->push_back(node);
        if (node->expanded) _AddVisible(node->children, out);
    }
}
}  // namespace

tTreeListControl::tTreeListControl(tScreenPoint position, tScreenSize size,
                                   const tDrawingContext& context, bool hasCaption,
                                   int32_t frameStyle)
    : tFieldControl(position, size, context),
      mVBar({_I16(position.x + size.w - 3), _I16(position.y + 2)}, {0, _I16(size.h - 4)}, context,
            true),
      mHBar({_I16(position.x + 2), _I16(position.y + size.h - 3)}, {_I16(size.w - 4), 0}, context,
            false),
      mHasCaption(hasCaption),
      mFrameStyle(frameStyle) {
    SetRowFont(11);
    Clear();
}

void tTreeListControl::SetRowFont(int32_t font) {
    mRowFont = font;
    int16_t height = 0;
    int8_t topMargin = 0, capHeight = 0, outline = 0;
    GraphicsGetFontMetrics(font, &height, &topMargin, &capHeight, &outline);
    mRowHeight = _I16(height - topMargin + 2);
}

void tTreeListControl::Clear() {
    mTopLevel.clear();
    mNodes.clear();
    mMarkedNode = nullptr;
    mNodeCount = mMarkedCount = mRowCount = mTopRow = mSelectedRow = mHScroll = mContentWidth = 0;
    mDownCount = mUpCount = 0;
    mStep = 1;
    for (tScrollBar* bar : {&mVBar, &mHBar}) {
        bar->SetRange(0, 0);
        bar->SetView(0, 0);
        bar->mHidden = true;
    }
}

std::vector<tTreeNode*> tTreeListControl::VisibleNodes() const {
    std::vector<tTreeNode*> out;
    _AddVisible(mTopLevel, &out);
    return out;
}

tTreeNode* tTreeListControl::NewNode(const tString& text, bool group, bool marked) {
    mNodes.push_back(std::make_unique<tTreeNode>());
    tTreeNode* node = mNodes.back().get();
    node->text = text;
    node->group = group;
    node->marked = marked;
    ++mNodeCount;
    if (marked) ++mMarkedCount;
    if (marked && mSelectionMode == 0) mMarkedNode = node;
    return node;
}

void tTreeListControl::AddNode(const tString& text, bool marked) {
    mFlat = true;
    mTopLevel.push_back(NewNode(text, false, marked));
    ++mRowCount;
    UpdateScrollBars();
}

tTreeNode* tTreeListControl::FindInFullOrder(const tString& text) const {
    std::function<tTreeNode*(const std::vector<tTreeNode*>&)> find =
        [&](const std::vector<tTreeNode*>& nodes) -> tTreeNode* {
        for (tTreeNode* node : nodes) {
            if (node->text == text) return node;
            if (tTreeNode* found = find(node->children)) return found;
        }
        return nullptr;
    };
    return find(mTopLevel);
}

void tTreeListControl::AddChildNode(const tString& text, const tString& parentText, bool group,
                                    bool marked) {
    mFlat = false;
    tTreeNode* parent = parentText == text ? nullptr : FindInFullOrder(parentText);
    tTreeNode* node = NewNode(text, group, marked);
    if (!parent) {
        mTopLevel.push_back(node);
        ++mRowCount;
    } else {
        node->parent = parent;
        node->level = _I16(parent->level + 1);
        auto& siblings = parent->children;
        auto at = std::find_if(siblings.begin(), siblings.end(), [&](const tTreeNode* s) {
            return text.CompareNatural(s->text) != 1 && !(s->group && !group);
        });
        siblings.insert(at, node);
        // A child of an open parent adds a visible row.
        bool visible = true;
        for (const tTreeNode* p = parent; p; p = p->parent) visible = visible && p->expanded;
        if (visible) ++mRowCount;
    }
    tScreenSize size;
    GraphicsGetTextWidth(mFont, text, &size);
    mContentWidth = std::max<int16_t>(mContentWidth, _I16(size.w + 6));
    UpdateScrollBars();
}

void tTreeListControl::TidyGroups() {
    std::function<void(std::vector<tTreeNode*>&)> tidy = [&](std::vector<tTreeNode*>& nodes) {
        for (size_t i = 0; i < nodes.size();) {
            tTreeNode* node = nodes[i];
            tidy(node->children);
            if (node->group || !node->children.empty()) {
                if (node->children.empty()) {
                    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                if (node->children.size() == 1 && node->parent) {
                    tTreeNode* child = node->children.front();
                    child->level = _I16(child->level - 1);
                    child->parent = node->parent;
                    nodes[i] = child;
                    node->children.clear();
                    continue;
                }
            }
            ++i;
        }
    };
    tidy(mTopLevel);
    // The rows are counted again: removed and replaced nodes change what is visible.
    mRowCount = _I16(VisibleNodes().size());
    mTopRow = std::min<int16_t>(mTopRow, std::max<int16_t>(0, _I16(mRowCount - 1)));
    mSelectedRow = std::min<int16_t>(mSelectedRow, std::max<int16_t>(0, _I16(mRowCount - 1)));
    UpdateScrollBars();
}

int16_t tTreeListControl::CountVisibleDescendants(const tTreeNode* node) const {
    int16_t count = 0;
    for (const tTreeNode* child : node->children) {
        ++count;
        if (child->expanded) count = _I16(count + CountVisibleDescendants(child));
    }
    return count;
}

int16_t tTreeListControl::ContentTop() const {
    return _I16(mHasCaption ? mTop + mCaptionHeight + 2 : mTop);
}

int16_t tTreeListControl::VisibleRowCount() const {
    if (mRowHeight <= 0) return 0;
    int32_t h = mHeight - 4 - (mHasCaption ? mCaptionHeight + 2 : 0) - (mHBar.mHidden ? 0 : kBar);
    return _I16(std::max(0, h / mRowHeight));
}

int16_t tTreeListControl::PreferredHeight() const {
    return _I16(mRowCount * mRowHeight + 4 + (mContentWidth > mWidth - 4 ? kBar : 0));
}

void tTreeListControl::SetVerticalScrollAllowed(bool allowed) {
    mVScrollAllowed = allowed;
    if (!allowed) mVBar.mHidden = true;
}

void tTreeListControl::SetHorizontalScrollAllowed(bool allowed) {
    mHScrollAllowed = allowed;
    if (!allowed) mHBar.mHidden = true;
}

void tTreeListControl::UpdateScrollBars() {
    int32_t all = mRowCount * mRowHeight;
    bool vertical = mHeight - 4 < all;
    bool horizontal = mWidth - 4 - (vertical ? kBar : 0) < mContentWidth;
    vertical = mHeight - 4 - (horizontal ? kBar : 0) < all;
    int32_t available = mWidth - 4 - (vertical && mVScrollAllowed ? kBar : 0);
    if (mHScrollAllowed && available < mContentWidth) {
        mHBar.SetCorners({_I16(mLeft + 2), _I16(mBottom - 12)},
                         {_I16(mLeft + 1 + available), _I16(mBottom - 2)});
        mHBar.SetRange(0, mContentWidth);
        mHBar.SetView(mHScroll, mHScroll + available);
    } else {
        mHBar.mHidden = true;
    }
    if (!mVScrollAllowed) return;
    int32_t h = mHeight - 4 - (mHasCaption ? mCaptionHeight + 2 : 0) - (mHBar.mHidden ? 0 : kBar);
    if (mRowHeight <= 0 || h <= 0) {
        mVBar.mHidden = true;
        return;
    }
    int32_t total = (mRowCount + (h % mRowHeight != 0 ? 1 : 0)) * mRowHeight;
    if (h < total) {
        int32_t top = ContentTop() + 2;
        mVBar.SetCorners({_I16(mRight - 12), _I16(top)}, {_I16(mRight - 2), _I16(top + h - 1)});
        mVBar.SetMinThumb(mRowHeight);
        mVBar.SetRange(0, total);
        mVBar.SetView(mTopRow * mRowHeight, mTopRow * mRowHeight + h);
    } else {
        mVBar.mHidden = true;
    }
}

void tTreeListControl::SelectRow(int16_t row, bool centre) {
    int32_t v = VisibleRowCount();
    int32_t top = mTopRow;
    if (centre) {
        if (row < v / 2 || mRowCount < v) {
            top = 0;
        } else if (row > mRowCount - (v + 1) / 2) {
            top = mRowCount - v;
        } else {
            top = row - v / 2;
        }
    } else if (row <= top) {
        top = row > 0 ? row - 1 : 0;
    } else if (row < top + v - 1) {
        // unchanged
    } else if (row < mRowCount - 1) {
        top = row - v + 1;
    } else {
        top = mRowCount - v;
    }
    mTopRow = _I16(std::max(0, top));
    mSelectedRow = row;
    UpdateScrollBars();
}

tTreeNode* tTreeListControl::NodeAtSelection() {
    auto nodes = VisibleNodes();
    if (mSelectedRow < 0 || mSelectedRow >= static_cast<int32_t>(nodes.size())) return nullptr;
    return nodes[mSelectedRow];
}

tString tTreeListControl::GetCurrentNode() {
    if (mSelectionMode == 1) {
        tTreeNode* node = NodeAtSelection();
        return node ? node->text : tString();
    }
    return mCurrentText;
}

bool tTreeListControl::GetCurrentFlag() {
    tTreeNode* node = NodeAtSelection();
    return node && node->marked;
}

void tTreeListControl::SetCurrentFlag(bool flag) {
    if (tTreeNode* node = NodeAtSelection()) node->marked = flag;
}

void tTreeListControl::Open(tTreeNode* node) {
    node->expanded = true;
    mRowCount = _I16(mRowCount + CountVisibleDescendants(node));
}

void tTreeListControl::Close(tTreeNode* node) {
    mRowCount = _I16(mRowCount - CountVisibleDescendants(node));
    node->expanded = false;
}

void tTreeListControl::SelectNodeByText(const tString& text) {
    tTreeNode* node = FindInFullOrder(text);
    if (!node) {
        SelectRow(0, true);
        return;
    }
    for (tTreeNode* p = node->parent; p; p = p->parent)
        if (!p->expanded) Open(p);
    auto nodes = VisibleNodes();
    auto at = std::find(nodes.begin(), nodes.end(), node);
    SelectRow(_I16(at - nodes.begin()), true);
}

uint8_t tTreeListControl::OnDownKey(bool pressed) {
    if (!CountKeyRepeat(pressed, mDownCount, mStep, kSteadyRepeats, kMaxStep)) return 0;
    int32_t last = std::max(0, mRowCount - 1);
    if (mSelectedRow >= last) return 1;
    SelectRow(_I16(std::min(mSelectedRow + mStep, last)), false);
    return 0;
}

uint8_t tTreeListControl::OnUpKey(bool pressed) {
    if (!CountKeyRepeat(pressed, mUpCount, mStep, kSteadyRepeats, kMaxStep)) return 0;
    if (mSelectedRow <= 0) return 1;
    SelectRow(_I16(std::max(mSelectedRow - mStep, 0)), false);
    return 0;
}

uint8_t tTreeListControl::OnRightKey(bool pressed) {
    if (!pressed) return 0;
    tTreeNode* node = NodeAtSelection();
    bool opened = false;
    if (node && !node->children.empty() && !node->expanded) {
        Open(node);
        opened = true;
        UpdateScrollBars();
    }
    if (!mHBar.mHidden) {
        int32_t end = mContentWidth - mHBar.mWidth;
        if (mHScroll >= end) return 1;
        mHScroll = _I16(end - mHScroll <= 20 ? end : mHScroll + 20);
        UpdateScrollBars();
    }
    return opened ? 0 : 1;
}

uint8_t tTreeListControl::OnLeftKey(bool pressed) {
    if (!pressed) return 0;
    tTreeNode* node = NodeAtSelection();
    bool closed = false;
    if (node && node->expanded && !node->children.empty()) {
        Close(node);
        closed = true;
    } else if (node && node->parent) {
        Close(node->parent);
        auto nodes = VisibleNodes();
        int16_t row = _I16(std::find(nodes.begin(), nodes.end(), node->parent) - nodes.begin());
        mSelectedRow = row;
        if (row < mTopRow) mTopRow = row;
        closed = true;
    }
    UpdateScrollBars();
    SelectRow(mSelectedRow, false);
    if (!mHBar.mHidden) {
        if (mHScroll <= 0) return 1;
        mHScroll = _I16(mHScroll <= 20 ? 0 : mHScroll - 20);
        UpdateScrollBars();
    }
    return closed ? 0 : 1;
}

void tTreeListControl::SetEditing(bool on) {
    mEditing = on;
    mSavedRow = mSelectedRow;
}

void tTreeListControl::EndEditing() {
    mEditing = false;
    SelectRow(mSavedRow, true);
}

bool tTreeListControl::PressOnEnter() {
    tTreeNode* node = NodeAtSelection();
    return node && !node->children.empty();
}

void tTreeListControl::Press(bool pressed) {
    if (pressed) return;
    tTreeNode* node = NodeAtSelection();
    if (!node) return;
    if (!node->children.empty()) {
        if (node->expanded) {
            Close(node);
        } else {
            Open(node);
        }
        UpdateScrollBars();
        return;
    }
    if (!node->marked && mMarkedCount >= mCheckLimit) {
        mCurrentText = tString();
        return;
    }
    node->marked = !node->marked;
    if (mSelectionMode == 1) mMarkedCount = _I16(mMarkedCount + (node->marked ? 1 : -1));
    mCurrentText = node->marked ? node->text : tString();
    if (mSelectionMode == 0) {
        if (node->marked && mMarkedNode && mMarkedNode != node) mMarkedNode->marked = false;
        mMarkedNode = node;
    }
}

tScreenRect tTreeListControl::ContentRect() const {
    return {_I16(mLeft + 2), _I16(ContentTop() + 2), _I16(mRight - 2 - (mVBar.mHidden ? 0 : kBar)),
            _I16(mBottom - 2 - (mHBar.mHidden ? 0 : kBar))};
}

void tTreeListControl::DrawHelp() {
    tScreenRect area = ContentRect();
    int32_t y = ContentTop() + (mSelectedRow - mTopRow) * mRowHeight + 2;
    DrawTextBox(mContext, mHelpText, {_I16(mLeft + 2), _I16(y)},
                {area.right, _I16(std::min<int32_t>(y + mRowHeight - 1, area.bottom))});
}

void tTreeListControl::Paint(bool active) {
    if (!mVisible) return;
    int16_t top = ContentTop();
    if (mHasCaption) PaintCaptionRow(active, _I16(top - 1));
    bool lit = active && mFocused && mEditing;
    int32_t rowBox = lit ? 2 : 3;
    int32_t rowFlags = lit ? kTextHighlight : kTextHighlight | kTextHighlightInactive;
    mContext.SetPaletteColor(5, 5);
    mContext.DrawBox(mLeft, top, mRight, mBottom, mFrameStyle, 0);
    mContext.SetPaletteColor(5, 6);
    tScreenRect area = ContentRect();
    mContext.SelectFont(mRowFont);
    mContext.SetPaletteColor(3, 19);
    mContext.SetPaletteColor(4, 0);
    mContext.SetPaletteColor(14, 20);
    mContext.SetPaletteColor(15, 21);
    auto nodes = VisibleNodes();
    int32_t indent = mFlat ? 0 : kTreeIndent;
    for (int32_t row = mTopRow; row < static_cast<int32_t>(nodes.size()) && mRowHeight > 0; ++row) {
        int32_t rowTop = top + 2 + (row - mTopRow) * mRowHeight;
        // Rows are drawn down to the area's bottom, the last one cut by it.
        if (rowTop > area.bottom) break;
        int32_t rowBottom = std::min<int32_t>(rowTop + mRowHeight - 1, area.bottom);
        mContext.SetClipRect({area.left, _I16(rowTop), area.right, _I16(rowBottom)});
        const tTreeNode* node = nodes[row];
        int32_t flags = kTextTopAtY;
        if (row == mSelectedRow) {
            mContext.DrawBox(area.left, rowTop, area.right, rowBottom, rowBox, 0);
            flags |= rowFlags;
        }
        int32_t x = area.left + node->level * indent - mHScroll;
        int32_t middle = rowTop + mRowHeight / 2;
        if (!mFlat) {
            mContext.SetLinePattern(6, 4);
            mContext.SetColor(17, 15);
            mContext.SetPaletteColor(0, 7);
            const auto& siblings = node->parent ? node->parent->children : mTopLevel;
            bool hasNext = siblings.back() != node;
            bool first = row == 0;
            mContext.DrawLine(x - 13, middle, x + 1, middle, 4, false, 0);
            mContext.DrawLine(x - 13, first ? middle : rowTop, x - 13, hasNext ? rowBottom : middle,
                              4, false, 0);
            for (const tTreeNode* a = node->parent; a; a = a->parent) {
                const auto& around = a->parent ? a->parent->children : mTopLevel;
                if (around.back() != a && a->expanded) {
                    int32_t ax = area.left + a->level * indent - mHScroll;
                    mContext.DrawLine(ax - 13, rowTop, ax - 13, rowBottom, 4, false, 0);
                }
            }
            if (!node->children.empty())
                mContext.DrawSymbol(x - 18, middle - 5, node->expanded ? 45 : 44, false, false);
        }
        if (node->children.empty()) {
            mContext.DrawSymbol(x + 4, middle - 7, node->marked ? 55 : 54, false, false);
            mContext.DrawText(x + 22, rowTop + 2, node->text, flags, 0);
        } else {
            mContext.DrawText(mFlat ? x + 22 : x + 2, rowTop + 2, node->text, flags, 0);
        }
    }
    mContext.SetPaletteColor(3, 15);
    mContext.SetPaletteColor(4, 16);
    mContext.SetPaletteColor(14, 17);
    mContext.SetPaletteColor(15, 18);
    tScrollBar::PaintPair(mContext, mVBar, mHBar, active);
}

#include "graphics/controls/ColumnList.h"

#include <algorithm>

#include "graphics/controls/KeyRepeat.h"
#include "graphics/controls/ListTopRow.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextBox.h"

namespace {
constexpr int16_t kBar = tScrollBar::Thickness();
constexpr int32_t kMaxStep = 5;
constexpr int32_t kSteadyRepeats = 5;

int16_t _I16(int32_t v) { return static_cast<int16_t>(v); }
}  // namespace

tColumnList::tColumnList(tScreenPoint position, tScreenSize size, const tDrawingContext& context,
                         bool captionRow)
    : tFieldControl(position, size, context),
      mVBar({_I16(position.x + size.w - 3), _I16(position.y + 2)}, {kBar, kBar}, context, true),
      mHBar({_I16(position.x + 2), _I16(position.y + size.h - 3)}, {kBar, kBar}, context, false),
      mCaptionRow(captionRow) {
    Clear();
}

void tColumnList::Clear() {
    mColumns.clear();
    mRowCount = mTopRow = mSelection = 0;
    mHOffset = mWidest = mRowHeight = mBaselineShift = mMaxDescent = 0;
    mHeaderRow = false;
    mDownRepeat = mUpRepeat = 0;
    mStep = 1;
    for (tScrollBar* bar : {&mVBar, &mHBar}) {
        bar->SetRange(0, 0);
        bar->SetView(0, 0);
        bar->mHidden = true;
    }
}

tListColumn* tColumnList::Column(int32_t column) {
    if (column < 0 || column >= static_cast<int32_t>(mColumns.size())) return nullptr;
    return &mColumns[column];
}

void tColumnList::AddColumn(int32_t kind, int16_t left, int16_t right, int32_t font,
                            tColumnTextSource textSource, tColumnSymbolSource symbolSource,
                            void* userData) {
    int16_t height = 0;
    int8_t topMargin = 0, capHeight = 0, outline = 0;
    GraphicsGetFontMetrics(font, &height, &topMargin, &capHeight, &outline);
    mRowHeight = std::max<int16_t>(mRowHeight, _I16(height - topMargin + 2));
    mMaxDescent = std::max<int16_t>(mMaxDescent, _I16(height - topMargin - capHeight));
    tListColumn column;
    column.kind = kind;
    column.left = left;
    column.right = right;
    column.font = font;
    column.metricSum = _I16(topMargin + capHeight);
    column.textSource = textSource;
    column.symbolSource = symbolSource;
    column.userData = userData;
    mColumns.push_back(std::move(column));
    mWidest = std::max(mWidest, right);
    Relayout();
}

bool tColumnList::SetColumnTitle(int32_t column, const tString& text) {
    tListColumn* c = Column(column);
    if (!c) return false;
    bool wasOff = !mHeaderRow;
    mHeaderRow = true;
    if (wasOff) Relayout();
    c->title = text;
    return true;
}

void tColumnList::CellAdded(int32_t column) {
    if (column == 0) ++mRowCount;
    Relayout();
}

bool tColumnList::AddTextCell(int32_t column, const tString& text, bool enabled) {
    tListColumn* c = Column(column);
    if (!c) return false;
    c->textCells.push_back({text, nullptr, nullptr, enabled});
    CellAdded(column);
    return true;
}

bool tColumnList::AddTextCellResolver(int32_t column, tTextCellResolver resolver, void* context,
                                      bool enabled) {
    tListColumn* c = Column(column);
    if (!c) return false;
    c->textCells.push_back({tString(), resolver, context, enabled});
    CellAdded(column);
    return true;
}

bool tColumnList::AddSymbolCell(int32_t column, int32_t symbolSet, int32_t symbol) {
    tListColumn* c = Column(column);
    if (!c) return false;
    c->symbolCells.push_back({symbol, symbolSet, nullptr, nullptr});
    CellAdded(column);
    return true;
}

bool tColumnList::AddSymbolCellResolver(int32_t column, tSymbolCellResolver resolver,
                                        void* context) {
    tListColumn* c = Column(column);
    if (!c) return false;
    c->symbolCells.push_back({0, 0, resolver, context});
    CellAdded(column);
    return true;
}

void tColumnList::SetRowCount(int32_t n) {
    mRowCount = std::max(0, n);
    Relayout();
}

int16_t tColumnList::ContentTop() const {
    return _I16(mCaptionRow ? mTop + mCaptionHeight + 2 : mTop);
}

int32_t tColumnList::VisibleRows() const {
    if (mRowHeight <= 0) return 0;
    int32_t h = mHeight - 5 - (mCaptionRow ? mCaptionHeight + 2 : 0) -
                (mHeaderRow ? mRowHeight + 1 : 0) - (mHBar.mHidden ? 0 : kBar);
    return std::max(0, h / mRowHeight);
}

void tColumnList::SetVScrollAllowed(bool allowed) {
    mVScrollAllowed = allowed;
    if (!allowed) mVBar.mHidden = true;
    Relayout();
}

void tColumnList::SetHScrollAllowed(bool allowed) {
    mHScrollAllowed = allowed;
    if (!allowed) mHBar.mHidden = true;
    Relayout();
}

void tColumnList::Relayout() {
    int32_t e = mHeight - 4 - (mHeaderRow ? mRowHeight : 0);
    int32_t all = mRowHeight * mRowCount;
    bool ve = mVScrollAllowed && e < all;
    bool h0 = (mWidth - 4 - (ve ? kBar : 0)) < mWidest;
    bool v = mVScrollAllowed && (e - (h0 ? kBar : 0)) < all;
    int32_t w = mWidth - 4 - (v ? kBar : 0);
    if (w < mWidest && mHScrollAllowed) {
        mHBar.SetCorners({_I16(mLeft + 2), _I16(mBottom - 12)},
                         {_I16(mLeft + 2 + w - 1), _I16(mBottom - 2)});
        mHBar.SetRange(0, mWidest);
        mHBar.SetView(mHOffset, mHOffset + w);
    } else {
        mHBar.mHidden = true;
    }
    if (!mVScrollAllowed) return;
    int32_t h = mHeight - 4 - (mCaptionRow ? mCaptionHeight + 2 : 0) -
                (mHeaderRow ? mRowHeight + 1 : 0) - (h0 && mHScrollAllowed ? kBar : 0);
    if (mRowHeight <= 0 || h <= 0) {
        mVBar.mHidden = true;
        return;
    }
    int32_t total = (mRowCount + (h % mRowHeight != 0 ? 1 : 0)) * mRowHeight;
    if (h < total) {
        int32_t y = ContentTop() + 2 + (mHeaderRow ? mRowHeight + 1 : 0);
        mVBar.SetCorners({_I16(mRight - 12), _I16(y)}, {_I16(mRight - 2), _I16(y + h - 1)});
        mVBar.SetMinThumb(mRowHeight);
        mVBar.SetRange(0, total);
        mVBar.SetView(mTopRow * mRowHeight, mTopRow * mRowHeight + h);
    } else {
        mVBar.mHidden = true;
    }
}

void tColumnList::ScrollTo(int32_t index) {
    int32_t rows = VisibleRows();
    int32_t n = std::clamp(index, 0, std::max(0, mRowCount - 1));
    mTopRow = mRowCount < rows + n ? std::max(0, mRowCount - rows) : n;
    Relayout();
}

void tColumnList::SetSelection(int32_t index, bool centre) {
    index = std::clamp(index, 0, std::max(0, mRowCount - 1));
    int32_t rows = VisibleRows();
    if (mRowCount <= rows) {
        mSelection = index;
        mTopRow = 0;
        Relayout();
        return;
    }
    ScrollTo(ListTopRowFor(index, mTopRow, rows, mRowCount, centre));
    mSelection = index;
    Relayout();
}

uint8_t tColumnList::Step(bool pressed, bool down) {
    // A list that does not accelerate only counts the repeats.
    const int32_t steadyRepeats = mAccelerate ? kSteadyRepeats : INT32_MAX;
    if (!CountKeyRepeat(pressed, down ? mDownRepeat : mUpRepeat, mStep, steadyRepeats, kMaxStep))
        return 0;
    int32_t last = std::max(0, mRowCount - 1);
    if (!mSelectionShown) {
        mSelection = down ? std::min(mTopRow + VisibleRows() - 1, last) : mTopRow;
    }
    int32_t next = std::clamp(mSelection + (down ? mStep : -mStep), 0, last);
    bool atEnd = down ? mSelection >= last : mSelection <= 0;
    SetSelection(next, false);
    return atEnd ? 1 : 0;
}

uint8_t tColumnList::OnDownKey(bool pressed) { return Step(pressed, true); }
uint8_t tColumnList::OnUpKey(bool pressed) { return Step(pressed, false); }

uint8_t tColumnList::Scroll(bool pressed, bool right) {
    if (!pressed) return 0;
    if (mHBar.mHidden && mHScrollAllowed) return 1;
    int32_t length = mHBar.mWidth;
    if (!mHScrollAllowed) length = mWidth - 4 - (mVBar.mHidden ? 0 : kBar);
    if (right) {
        if (mHOffset + 20 + length < mWidest) {
            mHOffset = _I16(mHOffset + 20);
        } else if (mHOffset < mWidest - length) {
            mHOffset = _I16(mWidest - length);
        } else {
            return 1;
        }
    } else if (mHOffset > 20) {
        mHOffset = _I16(mHOffset - 20);
    } else if (mHOffset == 0) {
        return 1;
    } else {
        mHOffset = 0;
    }
    if (!mHBar.mHidden) mHBar.SetView(mHOffset, mHOffset + length);
    return 0;
}

uint8_t tColumnList::OnRightKey(bool pressed) { return Scroll(pressed, true); }
uint8_t tColumnList::OnLeftKey(bool pressed) { return Scroll(pressed, false); }

void tColumnList::SetEditing(bool editing) {
    mEditing = editing;
    mSavedSelection = mSelection;
}

void tColumnList::EndEditing() {
    mEditing = false;
    SetSelection(mSavedSelection, true);
}

void tColumnList::Paint(bool active) {
    if (!mVisible) return;
    bool lit = active && mFocused && mEditing;
    int32_t rowBox = lit ? 2 : 3;
    int32_t rowFlags = lit ? kTextHighlight : kTextHighlight | kTextHighlightInactive;
    int16_t f = ContentTop();
    if (mCaptionRow) PaintCaptionRow(active, _I16(f - 1));
    mContext.SetPaletteColor(5, 5);
    mContext.DrawBox(mLeft, f, mRight, mBottom, 8, 0);
    mContext.SetPaletteColor(5, 6);
    int32_t areaLeft = mLeft + 2;
    int32_t areaRight = mRight - 2 - (mVBar.mHidden ? 0 : kBar);
    int32_t areaBottom = mBottom - 2 - (mHBar.mHidden ? 0 : kBar);
    int32_t y0 = f + 2;
    int32_t headerTop = y0;
    if (mHeaderRow) {
        mContext.DrawBox(mLeft + 2, y0, mRight - 2, y0 + mRowHeight - 1, 0, 0);
        mContext.SetPaletteColor(0, 4);
        mContext.DrawLine(mLeft + 2, y0 + mRowHeight, mRight - 2, y0 + mRowHeight, 0, false, 0);
        y0 += mRowHeight + 1;
    }
    int32_t selTop = std::clamp(y0 + (mSelection - mTopRow) * mRowHeight, -100, 10000);
    if (mSelectionShown && mRowCount > 0 && selTop >= y0 && selTop <= areaBottom)
        mContext.DrawBox(areaLeft, selTop, areaRight, std::min(selTop + mRowHeight - 1, areaBottom),
                         rowBox, 0);
    mContext.SetPaletteColor(3, 19);
    mContext.SetPaletteColor(4, 0);
    mContext.SetPaletteColor(14, 20);
    mContext.SetPaletteColor(15, 21);
    auto clip = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        mContext.SetClipRect({_I16(x1), _I16(y1), _I16(x2), _I16(y2)});
    };
    for (size_t i = 0; i < mColumns.size() && mRowHeight > 0; ++i) {
        tListColumn& column = mColumns[i];
        bool last = i + 1 == mColumns.size();
        int32_t x1 = std::clamp(areaLeft + column.left - mHOffset, areaLeft, areaRight);
        int32_t x2 = last ? areaRight : areaLeft + column.right - mHOffset;
        x2 = std::clamp(x2, areaLeft, areaRight);
        if (mHeaderRow) {
            mContext.SelectFont(mFont);
            clip(x1, headerTop, last ? mRight : x2, headerTop + mRowHeight - 1);
            mContext.DrawText(x1 + 2, y0 - 2, column.title, TextFlags(kTextBottomAtY), 0);
        }
        if (column.kind == 0) mContext.SelectFont(column.font);
        for (int32_t row = mTopRow; row < mRowCount; ++row) {
            int32_t rowTop = y0 + (row - mTopRow) * mRowHeight;
            if (rowTop > areaBottom) break;
            clip(x1, rowTop, x2, std::min(rowTop + mRowHeight - 1, areaBottom));
            if (column.kind == 0) {
                tString text;
                bool enabled = true;
                if (column.textSource) {
                    column.textSource(column.userData, row, &text, &enabled);
                } else {
                    if (row >= static_cast<int32_t>(column.textCells.size())) break;
                    tTextCell& cell = column.textCells[row];
                    enabled = cell.enabled;
                    text = cell.text;
                    if (cell.resolver && cell.resolver(cell.context, row, &text)) {
                        cell.text = text;
                        cell.resolver = nullptr;
                    }
                }
                int32_t flags = 0;
                if (row == mSelection && mSelectionShown) flags |= rowFlags;
                if (!enabled) flags |= kTextDisabled;
                mContext.DrawText(
                    x1 + 2,
                    rowTop + mRowHeight - column.metricSum - mMaxDescent - mBaselineShift - 1, text,
                    flags, 0);
            } else {
                int32_t set = 0, symbol = 0;
                if (column.symbolSource) {
                    column.symbolSource(column.userData, row, &set, &symbol);
                } else {
                    if (row >= static_cast<int32_t>(column.symbolCells.size())) break;
                    tSymbolCell& cell = column.symbolCells[row];
                    if (cell.resolver &&
                        cell.resolver(cell.context, row, &cell.symbolSet, &cell.symbol))
                        cell.resolver = nullptr;
                    set = cell.symbolSet;
                    symbol = cell.symbol;
                }
                mContext.SelectSymbolSet(set);
                tScreenSize size{};
                if (column.alignRight && mContext.SymbolSize(symbol, &size))
                    mContext.DrawSymbol(x2 - size.w + 1, rowTop + (mRowHeight - size.h) / 2,
                                        symbol, false, false);
                else
                    mContext.DrawSymbol((x1 + x2) / 2, rowTop + mRowHeight / 2, symbol, true,
                                        false);
            }
        }
    }
    mContext.SetClipRect(GetRect());
    mContext.SetPaletteColor(3, 15);
    mContext.SetPaletteColor(4, 16);
    mContext.SetPaletteColor(14, 17);
    mContext.SetPaletteColor(15, 18);
    mContext.SelectSymbolSet(0);
    tScrollBar::PaintPairWithCorner(mContext, mVBar, mHBar, active, GetRect());
}

void tColumnList::DrawHelp() {
    if (!mSelectionShown || mRowHeight <= 0) return;
    int32_t g = ContentTop() + 2 + (mHeaderRow ? mRowHeight + 1 : 0);
    int32_t d = mSelection - mTopRow;
    int32_t areaRight = mRight - 2 - (mVBar.mHidden ? 0 : kBar);
    int32_t areaBottom = mBottom - 2 - (mHBar.mHidden ? 0 : kBar);
    int32_t rowTop = g + d * mRowHeight;
    if (d < 0 || rowTop > areaBottom) return;
    DrawTextBox(mContext, mHelpText, {_I16(mLeft + 2), _I16(rowTop)},
                {_I16(areaRight), _I16(std::min(g + (d + 1) * mRowHeight, areaBottom))});
}

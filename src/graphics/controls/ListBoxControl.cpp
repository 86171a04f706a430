#include "graphics/controls/ListBoxControl.h"

#include <algorithm>

#include "graphics/controls/KeyRepeat.h"
#include "graphics/controls/ListTopRow.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextBox.h"

namespace {
constexpr int16_t kBar = tScrollBar::Thickness();
constexpr int16_t kMaxStep = 5;
constexpr int16_t kSteadyRepeats = 5;
}  // namespace

tListBoxControl::tListBoxControl(tScreenPoint position, tScreenSize size,
                                 const tDrawingContext& context, bool captionRow,
                                 int32_t frameStyle)
    : tFieldControl(position, size, context),
      mVBar({static_cast<int16_t>(position.x + size.w - 3), static_cast<int16_t>(position.y + 2)},
            {kBar, kBar}, context, true),
      mHBar({static_cast<int16_t>(position.x + 2), static_cast<int16_t>(position.y + size.h - 3)},
            {kBar, kBar}, context, false),
      mCaptionRow(captionRow),
      mFrameStyle(frameStyle) {
    SetRowFont(11);
    Clear();
}

void tListBoxControl::Clear() {
    mEntries.clear();
    mCount = mSelection = mTopRow = mHOffset = mWidest = 0;
    mDownRepeat = mUpRepeat = 0;
    mStep = 1;
    for (tScrollBar* bar : {&mVBar, &mHBar}) {
        bar->SetRange(0, 0);
        bar->SetView(0, 0);
        bar->mHidden = true;
    }
}

void tListBoxControl::AddItem(const tString& text, bool enabled) {
    mEntries.push_back({text, enabled});
    ++mCount;
    tScreenSize size;
    GraphicsGetTextWidth(mRowFont, text, &size);
    mWidest = std::max<int16_t>(mWidest, static_cast<int16_t>(size.w + 6));
    Relayout();
}

void tListBoxControl::SetRowFont(int32_t font) {
    mRowFont = font;
    int16_t height = 0;
    int8_t topMargin = 0, capHeight = 0, outline = 0;
    GraphicsGetFontMetrics(font, &height, &topMargin, &capHeight, &outline);
    mRowHeight = static_cast<int16_t>(height - topMargin + 2);
}

const tListEntry* tListBoxControl::Entry(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(mEntries.size())) return nullptr;
    return &mEntries[index];
}

int16_t tListBoxControl::ContentTop() const {
    return static_cast<int16_t>(mCaptionRow ? mTop + mCaptionHeight + 2 : mTop);
}

int16_t tListBoxControl::InnerHeightWithoutHBar() const {
    return static_cast<int16_t>(mHeight - 4 - (mCaptionRow ? mCaptionHeight + 2 : 0));
}

int16_t tListBoxControl::VisibleRows() const {
    if (mRowHeight <= 0) return 0;
    int32_t h = InnerHeightWithoutHBar() - (mHBar.mHidden ? 0 : kBar);
    return static_cast<int16_t>(std::max(0, h / mRowHeight));
}

int16_t tListBoxControl::NaturalHeight() const {
    return static_cast<int16_t>(mRowHeight * mCount + 4 +
                                (mHScrollAllowed && mWidest > mWidth - 4 ? kBar : 0));
}

void tListBoxControl::Relayout() {
    int32_t h0 = InnerHeightWithoutHBar();
    int32_t all = mRowHeight * mCount;
    bool hBar = mHScrollAllowed && (mWidth - 4 - (h0 < all ? kBar : 0)) < mWidest;
    bool vBar = (h0 - (hBar ? kBar : 0)) < all;
    int32_t w = mWidth - 4 - (vBar ? kBar : 0);
    if (w < mWidest && mHScrollAllowed) {
        mHBar.SetCorners(
            {static_cast<int16_t>(mLeft + 2), static_cast<int16_t>(mBottom - 12)},
            {static_cast<int16_t>(mLeft + 2 + w - 1), static_cast<int16_t>(mBottom - 2)});
        mHBar.SetRange(0, mWidest);
        mHBar.SetView(mHOffset, mHOffset + w);
    } else {
        mHBar.mHidden = true;
    }
    if (!mVScrollAllowed) return;
    int32_t h = h0 - (hBar ? kBar : 0);
    if (mRowHeight <= 0 || h <= 0) {
        mVBar.mHidden = true;
        return;
    }
    int32_t total = (mCount + (h % mRowHeight != 0 ? 1 : 0)) * mRowHeight;
    if (h < total) {
        int16_t y = ContentTop() + 2;
        mVBar.SetCorners({static_cast<int16_t>(mRight - 12), y},
                         {static_cast<int16_t>(mRight - 2), static_cast<int16_t>(y + h - 1)});
        mVBar.SetMinThumb(10);
        mVBar.SetRange(0, total);
        mVBar.SetView(mTopRow * mRowHeight, mTopRow * mRowHeight + h);
    } else {
        mVBar.mHidden = true;
    }
}

void tListBoxControl::ScrollTo(int16_t index) {
    int32_t rows = VisibleRows();
    int32_t n = std::clamp<int32_t>(index, 0, std::max(0, mCount - 1));
    mTopRow = static_cast<int16_t>(mCount < rows + n ? std::max(0, mCount - rows) : n);
    Relayout();
}

void tListBoxControl::SetSelection(int16_t index, bool centre) {
    int32_t rows = VisibleRows();
    if (rows >= mCount) {
        mSelection = index;
        mTopRow = 0;
        Relayout();
        return;
    }
    ScrollTo(static_cast<int16_t>(ListTopRowFor(index, mTopRow, rows, mCount, centre)));
    mSelection = index;
    Relayout();
}

uint8_t tListBoxControl::Step(bool pressed, bool down) {
    if (!CountKeyRepeat(pressed, down ? mDownRepeat : mUpRepeat, mStep, kSteadyRepeats, kMaxStep))
        return 0;
    int32_t last = std::max(0, mCount - 1);
    int32_t next = std::clamp<int32_t>(mSelection + (down ? mStep : -mStep), 0, last);
    bool atEnd = down ? mSelection >= last : mSelection <= 0;
    SetSelection(static_cast<int16_t>(next), false);
    return atEnd ? 1 : 0;
}

uint8_t tListBoxControl::OnDownKey(bool pressed) { return Step(pressed, true); }
uint8_t tListBoxControl::OnUpKey(bool pressed) { return Step(pressed, false); }

uint8_t tListBoxControl::OnRightKey(bool pressed) {
    if (!pressed) return 0;
    if (mHBar.mHidden) return 1;
    int32_t length = mHBar.mWidth;
    if (mHOffset + 20 + length < mWidest) {
        mHOffset = static_cast<int16_t>(mHOffset + 20);
    } else if (mHOffset < mWidest - length) {
        mHOffset = static_cast<int16_t>(mWidest - length);
    } else {
        return 1;
    }
    mHBar.SetView(mHOffset, mHOffset + length);
    return 0;
}

uint8_t tListBoxControl::OnLeftKey(bool pressed) {
    if (!pressed) return 0;
    if (mHBar.mHidden) return 1;
    if (mHOffset > 20) {
        mHOffset = static_cast<int16_t>(mHOffset - 20);
    } else if (mHOffset == 0) {
        return 1;
    } else {
        mHOffset = 0;
    }
    mHBar.SetView(mHOffset, mHOffset + mHBar.mWidth);
    return 0;
}

void tListBoxControl::SetEditing(bool editing) {
    mEditing = editing;
    mSavedSelection = mSelection;
}

void tListBoxControl::EndEditing() {
    mEditing = false;
    SetSelection(mSavedSelection, true);
}

void tListBoxControl::Paint(bool active) {
    if (!mVisible) return;
    bool lit = active && mFocused && mEditing;
    int32_t rowBox = lit ? 2 : 3;
    int32_t rowFlags = lit ? kTextHighlight : kTextHighlight | kTextHighlightInactive;
    int16_t f = ContentTop();
    if (mCaptionRow) PaintCaptionRow(active, static_cast<int16_t>(f - 1));
    mContext.SetPaletteColor(5, 5);
    mContext.DrawBox(mLeft, f, mRight, mBottom, mFrameStyle, 0);
    mContext.SetPaletteColor(5, 6);
    int32_t areaLeft = mLeft + 2;
    int32_t areaRight = mRight - 2 - (mVBar.mHidden ? 0 : kBar);
    int32_t areaBottom = mBottom - 2 - (mHBar.mHidden ? 0 : kBar);
    mContext.SelectFont(mRowFont);
    mContext.SetPaletteColor(3, 19);
    mContext.SetPaletteColor(4, 0);
    mContext.SetPaletteColor(14, 20);
    mContext.SetPaletteColor(15, 21);
    int32_t y = f + 3;
    // Rows are drawn down to the area's bottom, the last one cut by it.
    for (int32_t row = mTopRow; row < mCount && y <= areaBottom && mRowHeight > 0; ++row) {
        int32_t boxTop = std::max(y - 1, f + 2);
        int32_t boxBottom = std::min(y + mRowHeight - 2, areaBottom);
        mContext.SetClipRect({static_cast<int16_t>(areaLeft), static_cast<int16_t>(boxTop),
                              static_cast<int16_t>(areaRight), static_cast<int16_t>(boxBottom)});
        int32_t flags = kTextTopAtY;
        if (row == mSelection) {
            mContext.DrawBox(areaLeft, boxTop, areaRight, boxBottom, rowBox, 0);
            flags |= rowFlags;
        }
        if (!mEntries[row].enabled) flags |= kTextDisabled;
        mContext.DrawText(mLeft + 4 - mHOffset, y, mEntries[row].text, flags, 0);
        y += mRowHeight;
    }
    tScrollBar::PaintPairWithCorner(mContext, mVBar, mHBar, active, GetRect());
    mContext.SetPaletteColor(3, 15);
    mContext.SetPaletteColor(4, 16);
    mContext.SetPaletteColor(14, 17);
    mContext.SetPaletteColor(15, 18);
}

void tListBoxControl::DrawHelp() {
    int32_t c = ContentTop();
    int32_t d = mSelection - mTopRow;
    int32_t areaRight = mRight - 2 - (mVBar.mHidden ? 0 : kBar);
    int32_t areaBottom = mBottom - 2 - (mHBar.mHidden ? 0 : kBar);
    DrawTextBox(mContext, mHelpText,
                {static_cast<int16_t>(mLeft + 2), static_cast<int16_t>(c + d * mRowHeight + 2)},
                {static_cast<int16_t>(areaRight),
                 static_cast<int16_t>(std::min(c + (d + 1) * mRowHeight + 1, areaBottom))});
}

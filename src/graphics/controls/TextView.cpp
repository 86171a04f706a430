#include "graphics/controls/TextView.h"

#include <algorithm>

#include "graphics/pictures/SymbolSet.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontMetrics.h"

namespace {
constexpr int16_t kBar = tScrollBar::Thickness();
constexpr int16_t kMaxStepLines = 7;
constexpr int16_t kHorizontalStep = 3;
int16_t _I16(int32_t v) { return static_cast<int16_t>(v); }

// The distance between two lines of one text in the font; 0 for an empty slot.
int16_t _LineAdvance(int32_t font) {
    const tFont* f = FontAt(font);
    return f ? _I16(LineAdvance(*f)) : 0;
}
}  // namespace

tTextView::tTextView(tScreenPoint position, tScreenSize size, const tDrawingContext& context,
                     bool hasCaption)
    : tFieldControl(position, size, context),
      mVBar({_I16(position.x + size.w - 3), _I16(position.y + 2)}, {0, _I16(size.h - 4)}, context,
            true),
      mHBar({_I16(position.x + 2), _I16(position.y + size.h - 3)}, {_I16(size.w - 4), 0}, context,
            false),
      mHasCaption(hasCaption) {
    Clear();
    mVBar.SetCorners({_I16(mVBar.mLeft - kBar), mVBar.mTop}, {mVBar.mRight, mVBar.mBottom});
    mHBar.SetCorners({mHBar.mLeft, _I16(mHBar.mTop - kBar)}, {mHBar.mRight, mHBar.mBottom});
    for (tScrollBar* bar : {&mVBar, &mHBar}) {
        bar->SetRange(0, 0);
        bar->SetView(0, 0);
    }
}

void tTextView::Clear() {
    mItems.clear();
    mVScroll = mHScroll = mContentWidth = mContentHeight = mLineHeight = 0;
    mTextFont = 11;
    mVScrollAllowed = mHScrollAllowed = true;
    mDownCount = mUpCount = 0;
    mStep = 1;
}

int16_t tTextView::ContentTop() const {
    return _I16(mHasCaption ? mTop + mCaptionHeight + 2 : mTop);
}

void tTextView::Append(tTextViewItem item) {
    // A page that sets no line height gets the font's own line advance, so that lines never
    // all land on the first.
    if (mLineHeight <= 0) mLineHeight = _LineAdvance(mTextFont);
    bool startsLine = mItems.empty() || mItems.back().endsLine;
    if (startsLine) mContentHeight = _I16(mContentHeight + mLineHeight);
    mItems.push_back(std::move(item));
}

void tTextView::AddText(const tString& text, bool endsLine, int16_t indent) {
    if (mHScrollAllowed) {
        tScreenSize size;
        GraphicsGetTextWidth(mTextFont, text, &size);
        mContentWidth = std::max<int16_t>(mContentWidth, _I16(size.w + indent + 6));
        Append({mTextFont, indent, endsLine, true, text, 0, 0});
    } else {
        int32_t width = mWidth - indent - 7 - (mVScrollAllowed ? kBar : 0);
        tString wrapped;
        tScreenSize size;
        if (GraphicsWrapText(mTextFont, text, std::max(1, width), &wrapped, &size) != 0)
            wrapped = text;
        int32_t start = 0;
        for (int32_t i = 0; i <= wrapped.Length(); ++i) {
            bool atBreak = i < wrapped.Length() && (wrapped.At(i) >> 8) == 0x0A;
            if (!atBreak && i < wrapped.Length()) continue;
            tString line;
            if (i > start) wrapped.Mid(&line, start, i - 1);
            Append({mTextFont, indent, atBreak ? true : endsLine, true, line, 0, 0});
            start = i + 1;
        }
    }
    UpdateScrollBars();
}

void tTextView::AddSymbol(int32_t symbolSet, int32_t symbol, bool endsLine, int16_t indent) {
    if (mHScrollAllowed) {
        tScreenSize size;
        GraphicsGetSymbolSize(symbolSet, symbol, &size);
        mContentWidth = std::max<int16_t>(mContentWidth, _I16(size.w + indent + 6));
    }
    Append({mTextFont, indent, endsLine, false, tString(), symbolSet, symbol});
    UpdateScrollBars();
}

void tTextView::SetVerticalScrollAllowed(bool allowed) {
    mVScrollAllowed = allowed;
    if (!allowed) mVBar.mHidden = true;
}

void tTextView::SetHorizontalScrollAllowed(bool allowed) {
    mHScrollAllowed = allowed;
    if (!allowed) mHBar.mHidden = true;
}

void tTextView::SetScrollOffset(int16_t offset) {
    mVScroll = offset;
    if (!mVBar.mHidden) UpdateVerticalBar(true);
}

void tTextView::ScrollHome() {
    mVScroll = mHScroll = 0;
    UpdateScrollBars();
}

tScreenRect tTextView::GetTextRect() const {
    int16_t right = mVScrollAllowed ? _I16(mVBar.mLeft - 1) : mVBar.mRight;
    return {_I16(mLeft + 2), _I16(ContentTop() + 2), right, mVBar.mBottom};
}

void tTextView::UpdateScrollBars() {
    int32_t w = mWidth - 4;
    int32_t h = mHeight - 4 - (mHasCaption ? mCaptionHeight + 2 : 0);
    if (mContentWidth > w || (mContentWidth > w - kBar && mContentHeight > h)) h -= kBar;
    UpdateVerticalBar(mContentHeight > h);
    mEditOnEnter = !mVBar.mHidden || !mHBar.mHidden;
}

void tTextView::UpdateVerticalBar(bool show) {
    if (!mVScrollAllowed) {
        mVBar.mHidden = true;
        return;
    }
    mVBar.mHidden = !show;
    UpdateHorizontalBar();
    int32_t h = mHeight - 4 - (mHBar.mHidden ? 0 : kBar) - (mHasCaption ? mCaptionHeight + 2 : 0);
    int32_t top = ContentTop() + 2;
    int32_t left = show ? mRight - 12 : mRight - 1;
    mVBar.SetCorners({_I16(left), _I16(top)}, {_I16(mRight - 2), _I16(top + h - 1)});
    mVBar.mHidden = !show;
    if (show) {
        mVBar.SetMinThumb(mLineHeight);
        mVBar.SetRange(0, mContentHeight);
        mVBar.SetView(mVScroll, mVScroll + h);
    }
}

void tTextView::UpdateHorizontalBar() {
    int32_t available = mWidth - 4 - (mVBar.mHidden ? 0 : kBar);
    if (mContentWidth > available && mHScrollAllowed) {
        mHBar.SetCorners({_I16(mLeft + 2), _I16(mBottom - 12)},
                         {_I16(mLeft + 2 + available - 1), _I16(mBottom - 2)});
        mHBar.SetRange(0, mContentWidth);
        mHBar.SetView(mHScroll, mHScroll + available);
    } else {
        mHBar.mHidden = true;
    }
}

void tTextView::Accelerate(int16_t& count) {
    if (count < 12) {
        ++count;
    } else {
        if (mStep < kMaxStepLines) ++mStep;
        count = 8;
    }
}

uint8_t tTextView::OnDownKey(bool pressed) {
    if (!pressed) {
        mDownCount = 0;
        mStep = 1;
        return 0;
    }
    if (mVBar.mHidden) return 1;
    Accelerate(mDownCount);
    int32_t view = mVBar.mHeight;
    int32_t end = std::max(0, mContentHeight - view);
    int32_t move = mStep * mLineHeight;
    if (move + view + mVScroll < mContentHeight) {
        mVScroll = _I16(mVScroll + move);
    } else if (mVScroll == end) {
        return 1;
    } else {
        mVScroll = _I16(end);
    }
    UpdateVerticalBar(true);
    return 0;
}

uint8_t tTextView::OnUpKey(bool pressed) {
    if (!pressed) {
        mUpCount = 0;
        mStep = 1;
        return 0;
    }
    if (mVBar.mHidden) return 1;
    Accelerate(mUpCount);
    int32_t view = mVBar.mHeight;
    int32_t end = mContentHeight - view;
    int32_t move = mStep * mLineHeight;
    if (mVScroll > move) {
        int32_t remainder = mLineHeight > 0 ? end % mLineHeight : 0;
        if (mVScroll == end && remainder > 0) {
            mVScroll = _I16(mVScroll - remainder);
        } else {
            mVScroll = _I16(mVScroll - move);
        }
    } else if (mVScroll == 0) {
        return 1;
    } else {
        mVScroll = 0;
    }
    UpdateVerticalBar(true);
    return 0;
}

uint8_t tTextView::OnRightKey(bool pressed) {
    if (!pressed) return 0;
    if (mHBar.mHidden) return 1;
    int32_t end = mContentWidth - mHBar.mWidth;
    if (mHScroll >= end) return 1;
    mHScroll = _I16(std::min<int32_t>(mHScroll + kHorizontalStep, end));
    UpdateHorizontalBar();
    return 0;
}

uint8_t tTextView::OnLeftKey(bool pressed) {
    if (!pressed) return 0;
    if (mHBar.mHidden) return 1;
    if (mHScroll <= 0) return 1;
    mHScroll = _I16(std::max(mHScroll - kHorizontalStep, 0));
    UpdateHorizontalBar();
    return 0;
}

void tTextView::SetEditing(bool on) {
    mEditing = on;
    mVBar.mHighlightThumb = mHBar.mHighlightThumb = on;
}

void tTextView::EndEditing() {
    mEditing = false;
    mVBar.mHighlightThumb = mHBar.mHighlightThumb = false;
}

void tTextView::Paint(bool active) {
    if (!mVisible) return;
    int16_t top = ContentTop();
    if (mHasCaption) PaintCaptionRow(active, _I16(top - 1));
    mContext.SetPaletteColor(5, 5);
    mContext.DrawBox(mLeft, top, mRight, mBottom, 8, 0);
    mContext.SetPaletteColor(5, 6);
    mContext.SetClipRect(GetTextRect());
    int32_t lineY = top + 2;
    for (const tTextViewItem& item : mItems) {
        int32_t x = mLeft + 2 + item.indent - mHScroll + 1;
        int32_t y = lineY - mVScroll + 1;
        if (item.isText) {
            mContext.SelectFont(item.font);
            mContext.DrawText(x, y, item.text, kTextTopAtY, 0);
        } else {
            mContext.SelectSymbolSet(item.symbolSet);
            mContext.DrawSymbol(x, y, item.symbol, false, false);
        }
        if (item.endsLine) lineY += mLineHeight;
    }
    mContext.SelectSymbolSet(0);
    tScrollBar::PaintPairWithCorner(mContext, mVBar, mHBar, active, GetRect());
}

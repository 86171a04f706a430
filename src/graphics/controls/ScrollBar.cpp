#include "graphics/controls/ScrollBar.h"

#include <algorithm>

tScrollBar::tScrollBar(tScreenPoint position, tScreenSize size, const tDrawingContext& context,
                       bool vertical)
    : tControl(position, size, context), mVertical(vertical) {
    Recompute();
}

void tScrollBar::SetRange(int32_t a, int32_t b) {
    mRangeMin = std::min(a, b);
    mRangeMax = std::max(a, b);
    Recompute();
}

void tScrollBar::SetMinThumb(int16_t n) {
    mMinThumb = n > 0 ? n : 1;
    Recompute();
}

void tScrollBar::SetView(int32_t first, int32_t last) {
    if (first < mRangeMin) {
        last += mRangeMin - first;
        first = mRangeMin;
    }
    if (last > mRangeMax) {
        first -= last - mRangeMax;
        last = mRangeMax;
    }
    mViewFirst = first;
    mViewLast = std::max(first, last);
    Recompute();
}

void tScrollBar::Recompute() {
    mHidden = false;
    int32_t track = (mVertical ? mHeight : mWidth) - 2 * mCellSize;
    int32_t d = track - 1;
    if (d <= mMinThumb) {
        mHidden = true;
        mThumbStart = mThumbEnd = 0;
        return;
    }
    int64_t start = 0, end = 0;
    if (mRangeMin < mRangeMax) {
        int64_t n = static_cast<int64_t>(mRangeMax) - mRangeMin + 1;
        start = static_cast<int64_t>(mViewFirst) * d / n;
        end = (static_cast<int64_t>(mViewLast) + 1) * d / n;
    }
    if (end - start < mMinThumb) {
        int64_t deficit = mMinThumb - (end - start);
        end += deficit / 2;
        start -= (deficit + 1) / 2;
        if (start < 0) {
            if (end < start + d) {
                end -= start;
                start = 0;
            } else {
                mHidden = true;
                end = d;
            }
        }
        if (end > d) {
            if (d - end < start) {
                start -= end - d;
                end = d;
            } else {
                mHidden = true;
                start = 0;
            }
        }
    }
    mThumbStart = static_cast<int16_t>(start);
    mThumbEnd = static_cast<int16_t>(end);
}

void tScrollBar::Paint(bool) {
    if (!mVisible || mHidden) return;
    mContext.SelectPattern(0);
    int32_t c = mCellSize;
    int32_t thumbStyle = mHighlightThumb ? 16 : 15;
    if (mVertical) {
        mContext.DrawBox(mLeft, mTop + c, mRight, mBottom - c, 13, 0);
        mContext.DrawBox(mLeft, mTop + c + mThumbStart, mRight, mTop + c + mThumbEnd, thumbStyle,
                         0);
        mContext.DrawBox(mLeft, mTop, mRight, mTop + c - 1, 15, 0);
        mContext.DrawSymbol(mLeft + (mWidth >> 1) - 3, mTop + (c >> 1) - 2, 8, false, false);
        mContext.DrawBox(mLeft, mBottom - c + 1, mRight, mBottom, 15, 0);
        mContext.DrawSymbol(mLeft + (mWidth >> 1) - 3, mBottom - (c >> 1) - 1, 9, false, false);
    } else {
        mContext.DrawBox(mLeft + c, mTop, mRight - c, mBottom, 13, 0);
        mContext.DrawBox(mLeft + c + mThumbStart, mTop, mLeft + c + mThumbEnd, mBottom, thumbStyle,
                         0);
        mContext.DrawBox(mLeft, mTop, mLeft + c - 1, mBottom, 15, 0);
        mContext.DrawSymbol(mLeft + (c >> 1) - 2, mTop + (mHeight >> 1) - 3, 11, false, false);
        mContext.DrawBox(mRight - c + 1, mTop, mRight, mBottom, 15, 0);
        mContext.DrawSymbol(mRight - (c >> 1) - 1, mTop + (mHeight >> 1) - 3, 10, false, false);
    }
}

void tScrollBar::PaintPair(tDrawingContext& context, tScrollBar& vertical, tScrollBar& horizontal,
                           bool active) {
    for (tScrollBar* bar : {&vertical, &horizontal}) {
        if (bar->mHidden) continue;
        context.SetClipRect(bar->GetRect());
        bar->Paint(active);
    }
}

void tScrollBar::PaintPairWithCorner(tDrawingContext& context, tScrollBar& vertical,
                                     tScrollBar& horizontal, bool active,
                                     const tScreenRect& control) {
    PaintPair(context, vertical, horizontal, active);
    if (vertical.mHidden || horizontal.mHidden) return;
    context.SetClipRect(control);
    context.DrawBox(vertical.mLeft, horizontal.mTop, vertical.mRight, horizontal.mBottom, 0, 0);
}

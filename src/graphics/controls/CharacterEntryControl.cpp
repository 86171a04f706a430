#include "graphics/controls/CharacterEntryControl.h"

#include <algorithm>

#include "base/text/CaseTables.h"
#include "base/text/StringFormat.h"
#include "graphics/controls/EntryCharacterSets.h"
#include "graphics/text/Font.h"

namespace {

constexpr uint16_t kBlankCell = 0x2000;
constexpr uint16_t kZeroCell = 0x3000;
constexpr uint16_t kApostropheCell = 0x2700;

int32_t _IndexIn(const tString& set, uint16_t cell) { return set.Find(cell); }

void _SetCell(tString* text, int32_t index, uint16_t cell) {
    if (index < 0 || index >= text->Length()) return;
    tString before, after;
    if (index > 0) text->Mid(&before, 0, index - 1);
    if (index + 1 < text->Length()) text->Mid(&after, index + 1, text->Length() - 1);
    before += cell;
    *text = before + after;
}

}  // namespace

tCharacterEntryControl::tCharacterEntryControl(tScreenPoint position, tScreenSize size,
                                               const tDrawingContext& context, bool hasCaption)
    : tFieldControl(position, size, context), mHasCaption(hasCaption) {
    mCaptionOnTop = true;
}

bool tCharacterEntryControl::IsSeparator(int32_t segment) const {
    return segment < 0 || segment >= mSegmentCount || mSegments[segment].kind == kSeparatorKind;
}

const tString& tCharacterEntryControl::SetOf(int32_t segment) const {
    static const tString empty;
    if (IsSeparator(segment)) return empty;
    return EntryCharacterSet(mLanguage, mSegments[segment].kind);
}

void tCharacterEntryControl::SetSegments(const tEntrySegment* segments, int16_t count) {
    mSegmentCount = static_cast<int16_t>(std::clamp<int32_t>(count, 0, kMaxEntrySegments));
    for (int32_t i = 0; i < mSegmentCount; ++i) mSegments[i] = segments[i];
}

std::vector<tCharacterEntryControl::tCellPlace> tCharacterEntryControl::Walk(int32_t length) const {
    std::vector<tCellPlace> places(std::max(0, length), tCellPlace{-1, 0});
    if (mSegmentCount == 0) return places;
    int32_t s = 0, p = 0;
    for (int32_t i = 0; i < length; ++i) {
        // Empty segments hold no cell.
        while (mSegments[s].width <= 0 && s < mSegmentCount - 1) ++s;
        places[i] = {static_cast<int16_t>(s), static_cast<int16_t>(p)};
        ++p;
        if (p >= mSegments[s].width && s < mSegmentCount - 1) {
            ++s;
            p = 0;
        }
    }
    return places;
}

void tCharacterEntryControl::SetText(const tString& text) {
    mText = text;
    if (mSegmentCount > 0 && mSegments[0].kind == 2) {
        int32_t maximum = std::clamp<int32_t>(mSegments[0].maximum, 0, 0x7FFF);
        if (mText.Length() > maximum) {
            tString cut;
            if (maximum > 0) mText.Mid(&cut, 0, maximum - 1);
            mText = cut;
        }
        uint16_t blank = EntryCharacterSet(mLanguage, 2).At(0);
        while (mText.Length() < maximum) mText += blank;
        mSegments[0].width = maximum;
    }
    mDisplayText = mText;
    int32_t length = mText.Length();
    mIndexes.assign(length, -1);
    auto places = Walk(length);
    for (int32_t i = 0; i < length; ++i) {
        int32_t s = places[i].segment;
        if (IsSeparator(s)) continue;
        uint16_t cell = mText.At(i);
        if (mSegments[s].kind == 2) cell = LowerCell(cell);
        mIndexes[i] = static_cast<int16_t>(_IndexIn(SetOf(s), cell));
    }
    // Leading zeros of digit segments show as the segment's fill cell.
    for (int32_t i = 0; i < length;) {
        int32_t s = places[i].segment;
        int32_t end = i;
        while (end + 1 < length && places[end + 1].segment == s) ++end;
        if (!IsSeparator(s) && (mSegments[s].kind == 0 || mSegments[s].kind == 1)) {
            for (int32_t k = i; k <= end; ++k) {
                bool significant = mText.At(k) != kZeroCell || k == end ||
                                   (k + 1 < length && mText.At(k + 1) == kBlankCell);
                if (significant) break;
                _SetCell(&mDisplayText, k, static_cast<uint16_t>(mSegments[s].fill));
            }
        }
        i = end + 1;
    }
    UpdateCursorGeometry();
}

void tCharacterEntryControl::GetText(tString* out) const {
    tString result = mText;
    if (mSegmentCount > 0 && mSegments[0].kind == 2) {
        int32_t n = result.Length();
        while (n > 0 && n - 1 < static_cast<int32_t>(mIndexes.size()) && mIndexes[n - 1] == 0) --n;
        tString cut;
        if (n > 0) result.Mid(&cut, 0, n - 1);
        *out = cut;
        return;
    }
    auto places = Walk(result.Length());
    tString kept;
    int32_t widthSum = 0;
    int32_t lastSegment = -1;
    auto closeSegment = [&](int32_t s) {
        if (kept.IsEmpty()) kept += kZeroCell;
        widthSum += std::max(0, mSegments[s].width);
        while (kept.Length() < widthSum) kept += kBlankCell;
    };
    for (int32_t i = 0; i < result.Length(); ++i) {
        int32_t s = places[i].segment;
        if (s != lastSegment && lastSegment >= 0) closeSegment(lastSegment);
        lastSegment = s;
        uint16_t cell = result.At(i);
        if (s >= 0 && mSegments[s].kind == 1 && cell == kBlankCell) continue;
        kept += cell;
    }
    if (lastSegment >= 0) closeSegment(lastSegment);
    *out = kept;
}

int32_t tCharacterEntryControl::GetIntValue() const {
    tString text;
    GetText(&text);
    return text.ParseInt();
}

float tCharacterEntryControl::GetFloatValue() const {
    tString text;
    GetText(&text);
    return static_cast<float>(text.ToDouble());
}

void tCharacterEntryControl::SetTextOnly(const tString& text) {
    mText = text;
    mDisplayText = text;
    UpdateCursorGeometry();
}

void tCharacterEntryControl::Clear() {
    tString text = mText;
    auto places = Walk(text.Length());
    for (int32_t i = 0; i < text.Length();) {
        int32_t s = places[i].segment;
        int32_t end = i;
        while (end + 1 < text.Length() && places[end + 1].segment == s) ++end;
        if (!IsSeparator(s)) {
            const tEntrySegment& seg = mSegments[s];
            if (seg.kind == 0) {
                tString digits;
                FormatIntPadded(&digits, seg.minimum, end - i + 1, '0');
                for (int32_t k = i; k <= end; ++k)
                    _SetCell(&text, k, k - i < digits.Length() ? digits.At(k - i) : kZeroCell);
            } else {
                uint16_t first = SetOf(s).IsEmpty() ? kBlankCell : SetOf(s).At(0);
                for (int32_t k = i; k <= end; ++k)
                    _SetCell(&text, k, seg.kind == 1 ? (k == 0 ? kZeroCell : kBlankCell) : first);
            }
        }
        i = end + 1;
    }
    SetText(text);
}

void tCharacterEntryControl::GetSegmentText(tString* out) const {
    auto places = Walk(mText.Length());
    tString text;
    for (int32_t i = 0; i < mText.Length(); ++i)
        if (places[i].segment == mSegmentCursor) text += mText.At(i);
    *out = text;
}

void tCharacterEntryControl::StepCharacter(int16_t step) {
    if (mCursor < 0 || mCursor >= mText.Length()) return;
    auto places = Walk(mText.Length());
    int32_t s = places[mCursor].segment;
    if (IsSeparator(s)) return;
    const tString& set = SetOf(s);
    int32_t length = set.Length();
    if (length == 0) return;
    int32_t index = mIndexes[mCursor];
    if (index < 0) {
        index = 0;
        _SetCell(&mText, mCursor, set.At(0));
        _SetCell(&mDisplayText, mCursor, set.At(0));
    }
    const tEntrySegment& seg = mSegments[s];
    // One pass over the set at most: a segment that allows no first digit keeps the last try.
    for (int32_t tries = 0; tries < length; ++tries) {
        index = (index + step % length + length) % length;
        _SetCell(&mText, mCursor, set.At(index));
        if (seg.kind != 0 && seg.kind != 1) break;
        tString first;
        for (int32_t i = 0, n = 0; i < mText.Length(); ++i) {
            if (places[i].segment != s) continue;
            first += n++ == 0 ? mText.At(i) : kZeroCell;
        }
        int32_t value = first.ParseInt();
        bool refused = value > seg.maximum || (value < seg.minimum && seg.minimum >= 10);
        if (!refused) break;
    }
    mIndexes[mCursor] = static_cast<int16_t>(index);
    if (seg.kind == 2) ApplyWordCase();
    UpdateCursorGeometry();
}

void tCharacterEntryControl::ApplyWordCase() {
    for (int32_t i = 0; i < mText.Length(); ++i) {
        uint16_t cell = mText.At(i);
        bool lower = false;
        if (i > 0) {
            uint16_t previous = mText.At(i - 1);
            lower = LowerCell(previous) != UpperCell(previous) || previous == kApostropheCell;
        }
        uint16_t cased = lower ? LowerCell(cell) : UpperCell(cell);
        if (cased != cell) _SetCell(&mText, i, cased);
    }
}

void tCharacterEntryControl::UpdateCursorGeometry() {
    tScreenSize size, cell;
    tScreenPoint start;
    GraphicsMeasureTextSpan(mEntryFont, mText, mCursor, mCursor, &size, &start, &cell);
    // The span measure gives the cell's width only; the cell is one line of the font high,
    // which is what Paint centres the text line on.
    int16_t lineHeight = 0;
    int8_t topMargin = 0, capHeight = 0, outline = 0;
    GraphicsGetFontMetrics(mEntryFont, &lineHeight, &topMargin, &capHeight, &outline);
    mTextSize = size;
    mCellPos = start;
    mCellSize = {static_cast<int16_t>(cell.w - 1), static_cast<int16_t>(lineHeight - 1)};
    int32_t room = mWidth - 7;
    if (mCellPos.x < mScroll) mScroll = mCellPos.x;
    if (mCellPos.x + mCellSize.w > mScroll + room)
        mScroll = static_cast<int16_t>(mCellPos.x + mCellSize.w - room);
    if (mScroll < 0) mScroll = 0;
}

void tCharacterEntryControl::MoveCursorTo(int32_t cell) {
    mCursor = static_cast<int16_t>(cell);
    auto places = Walk(mText.Length());
    if (cell >= 0 && cell < static_cast<int32_t>(places.size())) {
        mSegmentCursor = places[cell].segment;
        mCellInSegment = places[cell].position;
    }
}

void tCharacterEntryControl::ReplaceInvalidAtCursor() {
    if (!mReplaceInvalid || mCursor < 0 || mCursor >= static_cast<int32_t>(mIndexes.size())) return;
    if (mIndexes[mCursor] != -1 || IsSeparator(mSegmentCursor)) return;
    const tString& set = SetOf(mSegmentCursor);
    if (set.IsEmpty()) return;
    _SetCell(&mText, mCursor, set.At(0));
    _SetCell(&mDisplayText, mCursor, set.At(0));
    mIndexes[mCursor] = 0;
}

int32_t tCharacterEntryControl::FirstEditableCell() const {
    auto places = Walk(mText.Length());
    for (int32_t i = 0; i < mText.Length(); ++i)
        if (!IsSeparator(places[i].segment)) return i;
    return -1;
}

uint8_t tCharacterEntryControl::OnDownKey(bool pressed) {
    if (pressed) StepCharacter(-1);
    return 0;
}

uint8_t tCharacterEntryControl::OnUpKey(bool pressed) {
    if (pressed) StepCharacter(1);
    return 0;
}

uint8_t tCharacterEntryControl::OnLeftKey(bool pressed) {
    if (!pressed) {
        mLeftHeld = false;
        return 0;
    }
    auto places = Walk(mText.Length());
    int32_t previous = -1;
    for (int32_t i = mCursor - 1; i >= 0; --i)
        if (!IsSeparator(places[i].segment)) {
            previous = i;
            break;
        }
    if (previous < 0) {
        if (mLeftHeld) return 1;
        Clear();
        mLeftHeld = true;
        return 0;
    }
    MoveCursorTo(previous);
    UpdateCursorGeometry();
    mLeftHeld = true;
    return 0;
}

uint8_t tCharacterEntryControl::OnRightKey(bool pressed) {
    if (!pressed) return 0;
    auto places = Walk(mText.Length());
    int32_t next = -1;
    for (int32_t i = mCursor + 1; i < mText.Length(); ++i)
        if (!IsSeparator(places[i].segment)) {
            next = i;
            break;
        }
    if (next < 0) return 1;
    MoveCursorTo(next);
    ReplaceInvalidAtCursor();
    UpdateCursorGeometry();
    return 0;
}

void tCharacterEntryControl::SetEditing(bool on) {
    if (mSegmentCount == 0 || (mSegmentCount == 1 && IsSeparator(0))) return;
    mEditing = on;
    mCursor = 0;
    mScroll = 0;
    if (on) {
        mSegmentCursor = 0;
        mCellInSegment = 0;
        mLeftHeld = false;
        int32_t first = FirstEditableCell();
        if (first > 0) MoveCursorTo(first);
        UpdateCursorGeometry();
        GetText(&mSavedText);
        ReplaceInvalidAtCursor();
        UpdateCursorGeometry();
    } else {
        tString text;
        GetText(&text);
        SetText(text);
    }
}

void tCharacterEntryControl::EndEditing() {
    mEditing = false;
    mCursor = 0;
    mScroll = 0;
    SetText(mSavedText);
}

void tCharacterEntryControl::Paint(bool active) {
    // An entry laid out for a caption above but given none (the simulator overlay's) gives
    // the room to its field: a caption row of nothing would leave a field too low for its
    // text.
    const bool hasCaption = mHasCaption && !mCaption.IsEmpty();
    int32_t fieldX = mLeft;
    int32_t top = mTop;
    bool captionLeft = mUsePercent;
    if (captionLeft) {
        if (mHasCaption) fieldX = mLeft + mWidth * mPercent / 100;
    } else {
        top = std::min<int32_t>(hasCaption ? mTop + mCaptionHeight + 2 : mTop, mBottom - 4);
    }
    int32_t textY = top + (mBottom - top) / 2 - mCellSize.h / 2;
    int32_t textBottom = textY + mCellSize.h;
    if (!mVisible) return;
    int32_t captionFlags = 0;
    if (mFocused && mHighlightCaption) {
        bool lit = active && !mEditing;
        int32_t style = lit ? 2 : 3;
        if (captionLeft) {
            mContext.DrawBox(mLeft, mTop, fieldX, mBottom, style, 0);
        } else if (hasCaption) {
            mContext.DrawBox(mLeft, mTop, mRight, top - 1, style, 0);
        } else {
            mContext.DrawBox(mLeft, mTop, mRight, mBottom, style, 0);
        }
        captionFlags = lit ? kTextHighlight : kTextHighlight | kTextHighlightInactive;
    }
    captionFlags = TextFlags(captionFlags) | kTextTopAtY;
    int32_t entryFlags = active ? kTextHighlight : kTextHighlight | kTextHighlightInactive;
    mContext.SelectFont(mFont);
    auto clip = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        mContext.SetClipRect({static_cast<int16_t>(l), static_cast<int16_t>(t),
                              static_cast<int16_t>(r), static_cast<int16_t>(b)});
    };
    int32_t x;
    int32_t y;
    int16_t above, below;
    if (captionLeft) {
        clip(mLeft, mTop, fieldX, mBottom);
        mContext.DrawText(mLeft + 1, mTop + 1, mCaption, captionFlags, 0);
        clip(fieldX + 1, mTop, mRight, mBottom);
        mContext.SetPaletteColor(5, 5);
        mContext.DrawBox(fieldX + 1, mTop, mRight, mBottom, 8, 0);
        x = fieldX - mScroll + 4;
        y = mTop + 1;
        above = static_cast<int16_t>(mTop + 1);
        below = static_cast<int16_t>(mBottom - 1);
    } else {
        if (hasCaption) mContext.DrawText(mLeft + 1, mTop + 1, mCaption, captionFlags, 0);
        if (mFocused && !hasCaption) {
            mContext.DrawBox(mLeft - 2, top - 2, mRight + 2, mBottom + 2, 2, 0);
            clip(mLeft + 2, top + 2, mRight - 2, mBottom - 2);
            mContext.SetPaletteColor(5, 5);
            mContext.DrawBox(mLeft + 1, top + 1, mRight - 1, mBottom - 1, 0, 0);
        } else {
            clip(mLeft + 2, top + 2, mRight - 2, mBottom - 2);
            mContext.SetPaletteColor(5, 5);
            mContext.DrawBox(mLeft, top, mRight, mBottom, 8, 0);
        }
        x = mLeft - mScroll + 3;
        y = textY;
        above = static_cast<int16_t>(textY - top - 2);
        below = static_cast<int16_t>(mBottom - textBottom - 2);
    }
    mContext.SetPaletteColor(5, 6);
    mContext.SelectFont(mEntryFont);
    tScreenPoint at{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (!captionLeft && mCompletion.Length() > mDisplayText.Length() &&
        mCompletion.CompareN(mDisplayText, mDisplayText.Length()) == 0) {
        mContext.DrawText(at.x, at.y, mCompletion, kTextDisabled, 0);
    }
    if (mEditing) {
        mContext.DrawTextHighlighted(at, mText, entryFlags, mCursor, mCursor, above, below);
    } else {
        mContext.DrawText(at.x, at.y, mDisplayText, 0, 0);
    }
}

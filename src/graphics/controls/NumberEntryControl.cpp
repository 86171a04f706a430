#include "graphics/controls/NumberEntryControl.h"

#include <cstdlib>

#include "base/text/StringFormat.h"

tNumberEntryControl::tNumberEntryControl(tScreenPoint position, tScreenSize size,
                                         const tDrawingContext& context, bool hasCaption)
    : tCharacterEntryControl(position, size, context, hasCaption) {
    SetRange(0, 9999, 0, false);
}

void tNumberEntryControl::SetRange(int32_t minimum, int32_t maximum, int16_t decimals,
                                   bool isSigned) {
    mSigned = isSigned;
    mMinimum = minimum;
    mMaximum = maximum;
    mDecimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    tEntrySegment segments[4];
    int16_t count = 0;
    if (isSigned) segments[count++] = {13, 1, minimum, maximum, 0};
    tString digits(maximum, false);
    mIntegerWidth = digits.Length();
    int32_t kind = mDecimals == 0 && mBlankPadded ? 1 : 0;
    segments[count++] = {kind, mIntegerWidth, minimum, maximum, 0};
    if (mDecimals > 0) {
        int32_t top = 1;
        for (int32_t i = 0; i < mDecimals; ++i) top *= 10;
        segments[count++] = {kSeparatorKind, 1, 0, 0, 0x2E00};
        segments[count++] = {mBlankPadded ? 1 : 0, mDecimals, 0, top - 1, 0x3000};
    }
    SetSegments(segments, count);
}

void tNumberEntryControl::SetIntValue(int32_t value) {
    if (value > mMaximum) value = mMaximum;
    tString text;
    int32_t magnitude = value;
    if (mSigned) {
        magnitude = std::abs(value);
        if (magnitude < mMinimum) magnitude = mMinimum;
        text = tString(value < 0 ? "-" : "+");
    } else if (magnitude < mMinimum) {
        magnitude = mMinimum;
    }
    tString digits;
    if (mBlankPadded) {
        digits = tString(magnitude, false);
        while (digits.Length() < mIntegerWidth) digits.AppendChar(' ');
    } else {
        FormatIntPadded(&digits, magnitude, mIntegerWidth, '0');
    }
    SetText(text + digits);
}

void tNumberEntryControl::SetFloatValue(float value) {
    tString text;
    double v = value;
    if (mSigned) {
        text = tString(v < 0 ? "-" : "+");
        if (v < 0) v = -v;
    }
    if (v >= mMaximum + 1.0) {
        double top = mMaximum, part = 0.9;
        for (int32_t i = 0; i < mDecimals; ++i, part /= 10) top += part;
        v = top;
    }
    if (v < mMinimum) v = mMinimum;
    tString digits;
    FormatFixedPadded(&digits, v, mIntegerWidth + mDecimals, mDecimals, '0');
    SetText(text + digits);
}

#include "map/style/LineStyle.h"

#include "base/numeric/NumericHelpers.h"
#include "map/style/WordList.h"

namespace {

constexpr double kFeetPerMetre = 3.2808398950131235;

tRefArray<int32_t> _OneWord(uint32_t word) {
    tRefArray<int32_t> list = tRefArray<int32_t>::Make(1);
    if (list) list[0] = static_cast<int32_t>(word);
    return list;
}

}  // namespace

void tLineStyle::Read(tStream& stream, uint32_t tag) {
    const bool feature = (tag & kLoaded) != 0;
    if (tag & kName) ReadCountedString(stream, &mName);
    if (tag & kNameWord) stream.ReadVarUInt32(&mNameWord);
    if (tag & kIntegers) ReadIntArray(stream, &mIntegers);
    if (tag & kValue) {
        ReadByteAndWord(stream, &mValue);
        if (mValue.mInteger == 0 && mValue.mFraction == 0) mValue = tByteAndWord();
    }
    if (tag & kBands) ReadStyleObjectArray(stream, &mBands);
    if (feature) {
        // The head of the line: its point count and start record; the deltas follow.
        if (tag & kGeometry) {
            mPointCount = 0;
            stream.ReadVarUInt32(&mPointCount);
            if (mPointCount > 0) ReadStyleObject(stream, &mGeometryStyle);
        }
        return;
    }
    if (tag & kGeometry) {
        ReadStyleObject(stream, &mGeometryStyle);
        mGeometry.SetFromStyle(mGeometryStyle);
    }
    if (tag & kRange) {
        stream.ReadVarUInt32(&mRange[0]);
        stream.ReadVarUInt32(&mRange[1]);
    } else if (tag & kWord) {
        stream.ReadVarUInt32(&mWord);
    }
    if (tag & kOneWord) {
        uint32_t word = 0;
        stream.ReadVarUInt32(&word);
        mWords = _OneWord(word);
    }
    if (tag & kWords) ReadIntArray(stream, &mWords);
    if (tag & kValueWord) stream.ReadUInt16(&mGeometry.mValueWord);
    if (tag & kPointDefinitions) ReadInt16Array(stream, &mPointDefinitions);
    if (tag & kDroppedWord) {
        uint16_t dropped = 0;
        stream.ReadUInt16(&dropped);
    }
}

void tLineStyle::ResetFeatureParts(const tLineStyle& style) {
    const uint32_t tag = style.StyleId();
    // The label cache may hold a built label whatever the tag.
    if (!(mName == style.mName)) mName = style.mName;
    if (tag & kNameWord) mNameWord = style.mNameWord;
    if (tag & kIntegers) mIntegers = style.mIntegers;
    if (tag & kValue) mValue = style.mValue;
    if (tag & kBands) mBands = style.mBands;
    if (tag & kGeometry) {
        mPointCount = style.mPointCount;
        mGeometryStyle = style.mGeometryStyle;
    }
}

void tLineStyle::GetLabel(tString* out, int32_t unit) {
    if (mName.IsEmpty()) {
        if (!mValue.HasValue()) {
            mName = JoinMapWords(mWords, mMapIndex);
        } else if (unit == 1) {
            mName = tString(static_cast<int32_t>(mValue.mInteger + (mValue.mFraction >> 7)), false);
        } else {
            mName = tString(RoundDoubleToInt(mValue.Value() * kFeetPerMetre), false);
        }
    }
    *out = mName;
}

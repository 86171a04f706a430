#include "map/style/PointStyle.h"

#include <utility>

#include "map/style/WordList.h"

void tPointStyle::Read(tStream& stream, uint32_t tag) {
    const bool feature = (tag & kLoaded) != 0;
    const bool refill = std::exchange(mRefillGeometry, false);
    if (tag & kLabel) ReadCountedString(stream, &mLabel);
    if (tag & kSymbol) {
        uint32_t symbol = static_cast<uint32_t>(mSymbol);
        stream.ReadVarUInt32(&symbol);
        mSymbol = static_cast<int32_t>(symbol);
        if (feature) mSymbol |= kLoaded;
    }
    if (tag & kBands) ReadStyleObjectArray(stream, &mBands);
    if (tag & kGeometryStyle) {
        ReadStyleObject(stream, &mGeometryStyle);
        mGeometry.SetFromStyle(mGeometryStyle);
    }
    if (tag & kGeometry) {
        if (mGeometry.mFormat & kLoaded) {
            ReadGeometry(stream, mGeometry.mFormat, false, &mGeometry, refill);
        } else {
            ReadStyleObject(stream, &mGeometryStyle);
            mGeometry.mValueWord = mGeometryStyle.mValueWord;
            mGeometry.mFormat = mGeometryStyle.StyleId();
        }
    }
    if (tag & kWord20) stream.ReadVarUInt32(&mWord20);
    if (tag & kWord40) stream.ReadVarUInt32(&mWord40);
    if (tag & kValueGroup) {
        stream.ReadVarUInt32(&mValueGroup.mWord);
        ReadUInt40(stream, &mValueGroup.mValue);
        stream.ReadVarUInt32(&mValueGroup.mFirst);
        stream.ReadVarInt32(&mValueGroup.mSecond);
        stream.ReadVarUInt32(&mValueGroup.mThird);
    }
    if (tag & kLabelPart) ReadPointStyleLabel(stream, feature, &mLabelPart);
    if (tag & kOneWord) {
        uint32_t word = 0;
        stream.ReadVarUInt32(&word);
        mWords = tRefArray<int32_t>::Make(1);
        if (mWords) mWords[0] = static_cast<int32_t>(word);
    }
    if (tag & kWords) ReadIntArray(stream, &mWords);
    if (tag & kTideStation) stream.ReadVarUInt32(&mTideStation);
    if (tag & kCurrentStation) stream.ReadVarUInt32(&mCurrentStation);
    if (tag & kSecondWords) ReadIntArray(stream, &mSecondWords);
}

void tPointStyle::ResetFeatureParts(const tPointStyle& style, bool refillGeometry) {
    const uint32_t tag = style.StyleId();
    // A read label, band list, word list and label entry list are replaced whole; without its
    // tag the label cache may hold a built label.
    if (!(tag & kLabel) && !(mLabel == style.mLabel)) mLabel = style.mLabel;
    // Numbers read in place keep what they held when the data ends first.
    mSymbol = style.mSymbol;
    mWord20 = style.mWord20;
    mWord40 = style.mWord40;
    mValueGroup = style.mValueGroup;
    mLabelPart.mFirstWord = style.mLabelPart.mFirstWord;
    mLabelPart.mSecondWord = style.mLabelPart.mSecondWord;
    mTideStation = style.mTideStation;
    mCurrentStation = style.mCurrentStation;
    mGeometryStyle = style.mGeometryStyle;
    // The geometry's arrays are replaced whole whenever a read reaches them, so they stay.
    mGeometry.mCount = style.mGeometry.mCount;
    mGeometry.mByte = style.mGeometry.mByte;
    mGeometry.mValueWord = style.mGeometry.mValueWord;
    mGeometry.mFormat = style.mGeometry.mFormat;
    // An array still shared with the style is never filled in place.
    const tGeometry& g = style.mGeometry;
    auto shared = [](const auto& a, const auto& b) { return a && a.Get() == b.Get(); };
    mRefillGeometry =
        refillGeometry && !shared(mGeometry.mPoints, g.mPoints) &&
        !shared(mGeometry.mValues, g.mValues) && !shared(mGeometry.mSignedBytes, g.mSignedBytes) &&
        !shared(mGeometry.mBytes, g.mBytes) && !shared(mGeometry.mSegments, g.mSegments);
}

const tString& tPointStyle::Label() {
    if (mLabel.IsEmpty()) mLabel = JoinMapWords(mWords, mMapIndex);
    return mLabel;
}

void tPointStyle::GetSecondLabel(tString* out) const {
    *out = JoinMapWords(mSecondWords, mMapIndex);
}

#include "map/style/PointStyle.h"

#include "map/style/WordList.h"

void tPointStyle::Read(tStream& stream, uint32_t tag) {
    const bool feature = (tag & kLoaded) != 0;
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
            ReadGeometry(stream, mGeometry.mFormat, false, &mGeometry);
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

const tString& tPointStyle::Label() {
    if (mLabel.IsEmpty()) mLabel = JoinMapWords(mWords, mMapIndex);
    return mLabel;
}

void tPointStyle::GetSecondLabel(tString* out) const {
    *out = JoinMapWords(mSecondWords, mMapIndex);
}

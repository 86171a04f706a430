#include "map/style/AreaStyle.h"

#include "map/file/MapStream.h"

namespace {

// A counted geometry record takes at least its count byte.
constexpr int32_t kLeastRingBytes = 1;

// With refill, the rings of the record before (held by this record alone) are filled in place
// when there are as many; each starts from a fresh geometry's byte, value word and format.
bool _ReadRings(tStream& stream, uint16_t format, tRefArray<tGeometry>* out, bool refill) {
    uint32_t n = 0;
    if (!ReadListCount(stream, kLeastRingBytes, &n)) {
        *out = tRefArray<tGeometry>();
        return false;
    }
    const bool reuse = refill && n > 0 && out->Count() == static_cast<int32_t>(n);
    tRefArray<tGeometry> rings;
    if (reuse) {
        rings = std::move(*out);
        for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) {
            rings[i].mCount = 0;
            rings[i].mByte = 0;
            rings[i].mValueWord = 0;
            rings[i].mFormat = 0;
        }
    } else if (n > 0) {
        rings = tRefArray<tGeometry>::Make(static_cast<int32_t>(n));
    }
    bool ok = n == 0 || static_cast<bool>(rings);
    for (int32_t i = 0; ok && i < static_cast<int32_t>(n); ++i)
        ok = ReadGeometry(stream, format, true, &rings[i], reuse);
    *out = ok ? std::move(rings) : tRefArray<tGeometry>();
    return ok;
}

}  // namespace

void tAreaStyle::Read(tStream& stream, uint32_t tag) {
    const bool feature = (tag & kLoaded) != 0;
    struct tOnce {
        bool& refill;
        bool& skipLabel;
        ~tOnce() { refill = skipLabel = false; }
    } once{mRefillRings, mSkipLabel};
    if (!IsLoaded()) mFlags = static_cast<uint8_t>(tag);
    if (tag & kLabel) {
        if (mSkipLabel) {
            SkipCountedString(stream);
            mLabel.Clear();
        } else {
            ReadCountedString(stream, &mLabel);
        }
    }
    if (tag & kBands) {
        if (feature)
            ReadIntArray(stream, &mStyleIndexes);
        else
            ReadStyleObjectArray(stream, &mBands);
    }
    if (tag & kGeometry) {
        if (mGeometry.mFormat & kLoaded) {
            _ReadRings(stream, mGeometry.mFormat, &mRings, mRefillRings);
        } else {
            ReadStyleObject(stream, &mGeometryStyle);
            mGeometry.SetFromStyle(mGeometryStyle);
        }
    }
    if (tag & kValue) {
        ReadByteAndWord(stream, &mValue);
        if (mValue.mInteger == 0 && mValue.mFraction == 0) mValue = tByteAndWord();
    }
    if (tag & kWord) stream.ReadVarUInt32(&mWord);
}

void tAreaStyle::ResetFeatureParts(const tAreaStyle& style, bool refillRings, bool skipLabel) {
    const uint32_t tag = style.StyleId();
    // The label, the style indexes and the rings are always replaced by the read.
    if ((tag & kGeometry) && !(style.mGeometry.mFormat & kLoaded)) {
        mGeometryStyle = style.mGeometryStyle;
        mGeometry = style.mGeometry;
    }
    if (tag & kValue) mValue = style.mValue;
    if (tag & kWord) mWord = style.mWord;
    mRefillRings = refillRings;
    mSkipLabel = skipLabel;
}

/*
 * Decodes one line record of a map file into memory and answers questions about its shape and
 * place. Read goes strictly in file order (style fields, point list with its segment records, then
 * the name-part indexes), since each step starts at the byte where the last one stopped. The
 * deltas stay in their 16-bit file form; First, Delta and Bounds scale them on request.
 * ReadStreetPlace and PaddedPostalCode serve callers that turn a line's index into a place and a
 * code they can compare.
 */
#include "search/streets/StreetLine.h"

#include <algorithm>

#include "events/requests/SearchName.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/FeatureName.h"
#include "map/style/Geometry.h"

namespace {

// Every point after the first takes at least a compact pair of two bytes.
constexpr int64_t kLeastDeltaBytes = 2;
constexpr int32_t kPostalCodeWidth = 5;

// A position equal to the size passes, because a record may end on the file's last byte.
bool _Inside(const tFileStream& stream) { return stream.Position() <= stream.FileSize(); }

}  // namespace

// The first point sets all four bounds, so the default bounds never take part in a min or max.
void tStreetBox::Add(const tStreetPoint& point) {
    if (mEmpty) {
        mMinY = mMaxY = point.mY;
        mMinX = mMaxX = point.mX;
        mEmpty = false;
        return;
    }
    mMinY = std::min(mMinY, point.mY);
    mMaxY = std::max(mMaxY, point.mY);
    mMinX = std::min(mMinX, point.mX);
    mMaxX = std::max(mMaxX, point.mX);
}

bool tStreetBox::Overlaps(const tStreetBox& other) const {
    if (mEmpty || other.mEmpty) return false;
    // Bounds count as inside, so boxes that only touch overlap: 0 to 5 and 5 to 9 pass on their
    // axis, as 0 <= 9 and 5 <= 5.
    return mMinY <= other.mMaxY && other.mMinY <= mMaxY && mMinX <= other.mMaxX &&
           other.mMinX <= mMaxX;
}

// The object is cleared on entry, not on failure, so a false return can leave it partly filled.
bool tStreetLine::Read(const tRefPtr<tQV7Library>& library, tFileStream& stream,
                       uint16_t definition, uint32_t offset) {
    *this = tStreetLine();
    if (!library || definition >= library->DefinitionCount()) return false;
    const tRefPtr<tFeatureDefinition> d =
        library->GetFeatureDefinition(static_cast<int16_t>(definition));
    const tLineStyle* style = d ? d->LineStyle() : nullptr;
    if (!style) return false;
    // Added in 64 bits so that a large offset cannot wrap round to a place inside the file.
    const int64_t position = int64_t{library->DataBase()} + offset;
    if (position < 0 || position >= stream.FileSize()) return false;
    stream.Seek(static_cast<int32_t>(position));

    tLineStyle record = *style;
    ReadStyleObject(stream, &record);
    if (!_Inside(stream)) return false;
    mTag = record.StyleId();
    // Multiplier and format come from the definition's style, not from the copy the record was
    // read into.
    mMultiplier = style->mGeometry.mValueWord;
    const uint16_t format = style->mGeometry.mFormat;
    const bool ranges = (format & tGeometry::kSegments) != 0;

    if ((mTag & tLineStyle::kGeometry) && record.mPointCount > 0) {
        mHasPoints = true;
        mFirstY = record.mGeometryStyle.mPoint.mY;
        mFirstX = record.mGeometryStyle.mPoint.mX;
        // The count comes from the file, so it is capped before it sizes the vectors: a count of
        // 1000 with 10 bytes left gives 10 / 2 + 1 = 6 points, the first being read already.
        const int64_t points =
            std::min<int64_t>(record.mPointCount, stream.BytesLeft() / kLeastDeltaBytes + 1);
        mDeltas.reserve(static_cast<size_t>(points - 1));
        tSegmentRecord segment = record.mGeometryStyle.mSegment;
        if (ranges) {
            mRanges.reserve(static_cast<size_t>(points));
            mRanges.push_back(segment);
        }
        // With a count of 3 the first segment record covers points 0 to 2: the countdown reaches 0
        // at point 3, whose delta is read first and whose range comes from the next record. No
        // record is read at the last point, which keeps the range in force.
        int32_t countdown = segment.mCount;
        for (int64_t i = 1; i < points; ++i) {
            tDelta delta;
            stream.ReadCompactPair(&delta.mX, &delta.mY);
            if (ranges && --countdown == 0 && i + 1 < points) {
                ReadSegmentRecord(stream, &segment);
                countdown = segment.mCount;
            }
            if (!_Inside(stream)) return false;
            mDeltas.push_back(delta);
            if (ranges) mRanges.push_back(segment);
        }
        // A point count beyond the bytes left is a cut-off record.
        if (points < record.mPointCount) return false;
    }
    // When both tag bits are set the side indexes win and no single index is read.
    if (mTag & kSideIndexes) {
        stream.ReadVarUInt32(&mLeftIndex);
        stream.ReadVarUInt32(&mRightIndex);
    } else if (mTag & kOneIndex) {
        stream.ReadVarUInt32(&mOneIndex);
    }
    if (!_Inside(stream)) return false;
    record.mMapIndex = library->MapIndex();
    record.GetLabel(&mLabel, -1);
    return true;
}

tStreetPoint tStreetLine::First() const {
    return tStreetPoint{int64_t{mFirstY} * mMultiplier, int64_t{mFirstX} * mMultiplier};
}

// Deltas count from 1 because point 0 is First(). Widening before the multiplication keeps the
// product exact.
tStreetPoint tStreetLine::Delta(int32_t i) const {
    const tDelta& d = mDeltas[i - 1];
    return tStreetPoint{int64_t{d.mY} * mMultiplier, int64_t{d.mX} * mMultiplier};
}

bool tStreetLine::PlaceIndex(uint32_t* index) const {
    if (HasSideIndexes()) {
        *index = mRightIndex;
        return true;
    }
    if (HasOneIndex()) {
        *index = mOneIndex;
        return true;
    }
    return false;
}

// Deltas are relative, so the box needs the running sum: a start of 10 with deltas 5 and -8 visits
// 10, 15 and 7, giving 7 to 15.
tStreetBox tStreetLine::Bounds() const {
    tStreetBox box;
    if (!mHasPoints) return box;
    tStreetPoint p = First();
    box.Add(p);
    for (int32_t i = 1; i <= DeltaCount(); ++i) {
        const tStreetPoint d = Delta(i);
        p.mY += d.mY;
        p.mX += d.mX;
        box.Add(p);
    }
    return box;
}

void ReadStreetPlace(const tRefPtr<tQV7Library>& library, tFileStream& stream, uint32_t index,
                     tSearchName* place, tString* code) {
    tFeatureName name;
    tString text;
    tQV7Library::ReadFeatureNameAt(library, stream, index, &text, &name);
    place->mCity = std::move(name.mTexts[0]);
    place->mCounty = std::move(name.mTexts[1]);
    place->mState = std::move(name.mTexts[2]);
    place->mCountry = std::move(name.mTexts[3]);
    *code = std::move(text);
}

// Codes that differ only in leading zeros become equal: "123" gives "00123". An empty code becomes
// "00000".
tString PaddedPostalCode(const tString& code) {
    tString padded = code;
    if (padded.Length() < kPostalCodeWidth)
        padded.PadLeft(kPostalCodeWidth, tChar16::Make('0'));
    return padded;
}

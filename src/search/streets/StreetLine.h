// One street segment (a line feature of a street-name index entry) as the street, intersection
// and address searches read it: the record read into a copy of its definition's line style,
// its point list (first point and compact deltas, with the segment records interleaved that
// hold its address ranges), and the name-part indexes that follow the point list (feature tag
// 0x80: a left-side and a right-side index, in that order; else 0x40: one index). Every count
// is bounded by the bytes left in the file, and a record read past the end is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text/String.h"
#include "events/requests/SearchName.h"
#include "kernel/memory/RefPtr.h"
#include "map/file/QV7Library.h"
#include "map/style/LineStyle.h"
#include "map/style/SegmentRecord.h"
#include "storage/flash/FileStream.h"

// A point of a street line in map units, wide enough for any multiplier.
struct tStreetPoint {
    int64_t mY = 0;  // northing
    int64_t mX = 0;  // easting

    bool operator==(const tStreetPoint& other) const = default;
};

// A box of points, bounds included; empty when it holds none.
struct tStreetBox {
    int64_t mMinY = 0;
    int64_t mMinX = 0;
    int64_t mMaxY = -1;
    int64_t mMaxX = -1;
    bool mEmpty = true;

    void Add(const tStreetPoint& point);
    bool Overlaps(const tStreetBox& other) const;
};

class tStreetLine {
public:
    // Feature tag bits of a street line record.
    static constexpr uint32_t kSideIndexes = 0x0080;
    static constexpr uint32_t kOneIndex = 0x0040;

    // Reads the line record of definition `definition` at the library's data base + offset.
    // False when the definition is no line, or the record lies outside the file or is cut off
    // by its end.
    bool Read(const tRefPtr<tQV7Library>& library, tFileStream& stream, uint16_t definition,
              uint32_t offset);

    // The label (GetLabel with the unit -1).
    const tString& Label() const { return mLabel; }
    int32_t Multiplier() const { return mMultiplier; }
    // The first point times the multiplier.
    tStreetPoint First() const;
    int32_t DeltaCount() const { return static_cast<int32_t>(mDeltas.size()); }
    // Delta i (1 to DeltaCount()) times the multiplier.
    tStreetPoint Delta(int32_t i) const;
    bool IsZeroDelta(int32_t i) const { return mDeltas[i - 1].mX == 0 && mDeltas[i - 1].mY == 0; }
    // The range table: the address range in force at each point number (0 to DeltaCount());
    // empty when the line's geometry has no segment records.
    const std::vector<tSegmentRecord>& Ranges() const { return mRanges; }

    bool HasSideIndexes() const { return (mTag & kSideIndexes) != 0; }
    bool HasOneIndex() const { return !HasSideIndexes() && (mTag & kOneIndex) != 0; }
    uint32_t LeftIndex() const { return mLeftIndex; }
    uint32_t RightIndex() const { return mRightIndex; }
    uint32_t OneIndex() const { return mOneIndex; }
    // The index that names the line's place: the right-side one, else the single one; false
    // when the record has neither.
    bool PlaceIndex(uint32_t* index) const;

    // The box of every point of the line.
    tStreetBox Bounds() const;

private:
    struct tDelta {
        int16_t mX = 0;
        int16_t mY = 0;
    };

    uint32_t mTag = 0;
    tString mLabel;
    int32_t mMultiplier = 0;
    int32_t mFirstY = 0;
    int32_t mFirstX = 0;
    bool mHasPoints = false;
    std::vector<tDelta> mDeltas;
    std::vector<tSegmentRecord> mRanges;
    uint32_t mLeftIndex = 0;
    uint32_t mRightIndex = 0;
    uint32_t mOneIndex = 0;
};

// The four name parts and the postal code of a name-part index (ReadFeatureNameAt), as a
// search place.
void ReadStreetPlace(const tRefPtr<tQV7Library>& library, tFileStream& stream, uint32_t index,
                     tSearchName* place, tString* code);

// A copy of a postal code padded on the left with cells of the digit 0 to five cells (a longer
// code is kept whole).
tString PaddedPostalCode(const tString& code);

// A geometry record (tGeometry): the points of a feature with the per-point arrays that its
// format word selects, plus the geometry's byte (size mode), value word (resolution factor)
// and format word. Copies share the arrays. Point 0 is absolute; each later point is the
// compact delta as read (the renderers accumulate them).
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/streams/Stream.h"
#include "kernel/memory/RefArray.h"
#include "map/style/SegmentRecord.h"

class tGeometryStyle;

class tGeometry {
public:
    // Bits of the format word.
    enum tFormat : uint16_t {
        kPoints = 0x01,
        kValues = 0x02,
        kSignedBytes = 0x04,
        kBytes = 0x08,
        kSegments = 0x20,
        kTrailingByte = 0x40,
        kNoArrays = 0x0100,
    };

    // Takes the format word, value word and byte of a geometry style object that was read.
    void SetFromStyle(const tGeometryStyle& style);

    int32_t mCount = 0;
    tRefArray<tMercatorPoint> mPoints;
    tRefArray<float> mValues;
    tRefArray<int8_t> mSignedBytes;
    tRefArray<uint8_t> mBytes;
    // The segment record in force at each point.
    tRefArray<tSegmentRecord> mSegments;
    uint8_t mByte = 0;
    uint16_t mValueWord = 0;
    uint16_t mFormat = 0;
};

// Reads one geometry record in the format into out (its byte, value word and format word are
// kept; its arrays replaced). A counted record starts with a varcount of points, else it has
// one point. Per point: the point (absolute for point 0, a compact pair after), the segment
// rule of ReadPairWithCountdown, the value (fixed 24.8 for point 0, else a var 24.8 added to
// the previous value), the signed byte, the byte; after the points the trailing byte. False
// when the count cannot fit the bytes left (the record is then refused, out has no points).
// With refill, out's arrays, which the caller alone holds, are filled in place when they have
// the record's point count (every element is written, so the result is the same).
bool ReadGeometry(tStream& stream, uint16_t format, bool counted, tGeometry* out,
                  bool refill = false);

// A compact pair, then the countdown rule of segment records (with format bit 0x20): the
// countdown drops by one per point, and when it reaches 0 while more points follow a new
// segment record is read and the countdown restarts at its count. Read for every point of a
// line, so inline.
inline void ReadPairWithCountdown(tStream& stream, uint32_t tag, int16_t* dx, int16_t* dy,
                                  int32_t* countdown, tSegmentRecord* segment, bool moreFollow) {
    stream.ReadCompactPair(dx, dy);
    if (!(tag & tGeometry::kSegments)) return;
    --*countdown;
    if (*countdown == 0 && moreFollow) {
        ReadSegmentRecord(stream, segment);
        *countdown = segment->mCount;
    }
}

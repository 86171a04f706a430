// Integer Mercator geometry: points in metres on a Mercator projection of a sphere, with
// wrap-around at the date line, the small rectangle and screen-point records, and
// nearest-point-of-segment helpers. The map database, plotter, trails and searches use it for fast
// integer geometry.
#pragma once

#include <cstdint>

struct tPosition;
class tStream;

struct tMercatorPoint {
    int32_t mY = 0;  // northing
    int32_t mX = 0;  // easting

    static constexpr double kRadius = 6356752.3142;
    static constexpr int32_t kMaxX = 19970325;
    static constexpr int32_t kTurn = 39940650;  // one turn of longitude
    static constexpr int32_t kNorthPoleY = 0x3FFFFFFF;
    static constexpr int32_t kSouthPoleY = -0x3FFFFFFF;

    constexpr tMercatorPoint() = default;
    constexpr tMercatorPoint(int32_t y, int32_t x) : mY(y), mX(x) {}
    explicit tMercatorPoint(const tPosition& position);

    // Brings x back into the turn after one step across the date line; returns the new x.
    int32_t WrapX();
    // An easting difference brought into one turn the same way (one correction).
    static constexpr int64_t WrapDeltaX(int64_t dx) {
        if (dx > kMaxX) return dx - kTurn;
        if (dx < -kMaxX) return dx + kTurn;
        return dx;
    }

    // An easting of any size (a running coordinate plus scaled steps) brought into one turn.
    static constexpr int32_t WrapEasting(int64_t x) {
        x %= kTurn;
        return static_cast<int32_t>(WrapDeltaX(x));
    }

    bool operator==(const tMercatorPoint& other) const = default;
};
static_assert(sizeof(tMercatorPoint) == 8);

struct tMercatorRect {
    tMercatorPoint mFirst;
    tMercatorPoint mSecond;

    bool operator==(const tMercatorRect& other) const = default;
};
static_assert(sizeof(tMercatorRect) == 16);

struct tPoint16 {
    int16_t mX = 0;
    int16_t mY = 0;

    // The low 16 bits of each coordinate.
    static constexpr tPoint16 FromPoint32(int32_t x, int32_t y) {
        return tPoint16{static_cast<int16_t>(static_cast<uint16_t>(x)),
                        static_cast<int16_t>(static_cast<uint16_t>(y))};
    }

    bool operator==(const tPoint16& other) const = default;
};
static_assert(sizeof(tPoint16) == 4);

// Nearest point of the segment start..end to point (x differences taken across the date line the
// short way). Returns the squared distance of the two with each difference shifted right by shift,
// or kFarSquared when a shifted difference exceeds 0x7FFF.
int32_t SegmentDistanceSquared(const tMercatorPoint& start, const tMercatorPoint& end,
                               const tMercatorPoint& point, int shift, tMercatorPoint* nearest);
// Distance in metres from point to the nearest point of the segment; atStart is true when that is
// the segment's start.
void SegmentDistance(const tMercatorPoint& start, const tMercatorPoint& end,
                     const tMercatorPoint& point, int32_t* distance, bool* atStart);

constexpr int32_t kFarSquared = 0x7FFFFFFF;

// Stream forms, fields in order: a point as y, x (two int32); a rectangle as its two points; a
// screen point as x, y (two int16).
void SerializeMercatorPoint(tStream& stream, const tMercatorPoint& point);
void DeserializeMercatorPoint(tStream& stream, tMercatorPoint* point);
void SerializeMercatorRect(tStream& stream, const tMercatorRect& rect);
void DeserializeMercatorRect(tStream& stream, tMercatorRect* rect);
void SerializePoint16(tStream& stream, const tPoint16& point);
void DeserializePoint16(tStream& stream, tPoint16* point);

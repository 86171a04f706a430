// The point list of a trail: Mercator positions in one flat counted array and a bit per point
// telling whether the line from the previous point is drawn. Copies share both arrays (two
// reference increments, no point copy) until one of them is resized.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"

class tStream;

class tTrailPoints {
public:
    static constexpr int16_t kMaxPoints = 9999;

    tTrailPoints() = default;
    tTrailPoints(const tTrailPoints& other);
    tTrailPoints& operator=(const tTrailPoints& other);
    ~tTrailPoints();

    int16_t Count() const { return mCount; }
    tMercatorPoint* Points() { return mPoints; }
    const tMercatorPoint* Points() const { return mPoints; }

    // The flag of point i: the line from point i - 1 to point i is drawn.
    bool GetPointFlag(int16_t i) const;
    void SetPointFlag(int16_t i, bool set);

    // New arrays for n points and flags (contents undefined until written), or none for n <= 0.
    // The count is not changed.
    void Resize(int16_t n);
    // 1 <= n <= kMaxPoints: sets the count and resizes; any other n changes nothing. When the heap
    // cannot hold the arrays the list becomes empty.
    void SetCount(int16_t n);
    // Copies n points with their flags from source[from..] over this[to..]; a range outside
    // either list copies nothing.
    void CopyPoints(int16_t to, const tTrailPoints& source, int16_t from, int16_t n);

    bool operator==(const tTrailPoints& other) const;

private:
    void Release();

    int16_t mCount = 0;
    tMercatorPoint* mPoints = nullptr;  // counted heap array of mCount points
    uint32_t* mFlags = nullptr;         // counted heap array of (mCount + 31) / 32 words
};

// Stream form: int16 count n, then each point's y and x (int32) and its flag as one byte (any
// nonzero byte reads as set). Reading a count of 0 or less reads nothing more and keeps the list.
// A count above kMaxPoints is skipped over with its points (the stream stays aligned for what
// follows), keeps the list and returns false; so does a list whose arrays cannot be had.
void SerializeTrailPoints(tStream& stream, const tTrailPoints& trail);
bool DeserializeTrailPoints(tStream& stream, tTrailPoints* trail);

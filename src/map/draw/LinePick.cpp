// The draw job's line pick: the line records of a block measured against its world search
// point.
#include "map/draw/LinePick.h"

#include <algorithm>
#include <cstdlib>

#include "map/catalogue/MapDrawJob.h"
#include "map/draw/FeatureScan.h"
#include "map/file/QV7Library.h"
#include "map/style/LineStyle.h"

// Measures the gap along the segment's shorter axis, not at right angles to it, when s lies within
// the span of the longer one. For a = (0, 0), b = (100, 50) and s = (40, 30) as x, y, the line is
// at y = 20 there, so the result is 10. Outside that span it is the largest coordinate difference
// to either end.
int64_t LinePickDistance(const tMercatorPoint& s, const tMercatorPoint& a, const tMercatorPoint& b) {
    const int64_t dx = int64_t{b.mX} - a.mX;
    const int64_t dy = int64_t{b.mY} - a.mY;
    const int64_t sx = int64_t{s.mX} - a.mX;
    const int64_t sy = int64_t{s.mY} - a.mY;
    const auto within = [](int64_t v, int64_t p, int64_t q) {
        return (p <= v && v <= q) || (q <= v && v <= p);
    };
    // A zero-length segment falls to the last case: the distance of a point.
    if (std::llabs(dx) < std::llabs(dy) && within(s.mY, a.mY, b.mY))
        return std::llabs(sx - sy * dx / dy);
    // Equal extents come here, and dx != 0 keeps a zero-length segment away from the division.
    if (dx != 0 && std::llabs(dx) >= std::llabs(dy) && within(s.mX, a.mX, b.mX))
        return std::llabs(sy - sx * dy / dx);
    return std::max({std::llabs(sy), std::llabs(int64_t{s.mY} - b.mY),
                     std::llabs(int64_t{s.mX} - b.mX), std::llabs(sx)});
}

// Expects the stream at the first record and mBestDistance holding the largest gap that still
// counts; each hit lowers it, so later records must come at least as near.
void tMapDrawJob::PickLine(const tQV7Library& library, const tLineStyle& style,
                           tFileStream& stream, int32_t dataEnd) {
    const int64_t resolution = style.mGeometry.mValueWord;
    const uint16_t format = style.mGeometry.mFormat;
    tFeatureScan scan(stream, dataEnd);
    while (scan.More()) {
        // A new copy of the style for each record keeps the parts read for one line out of the
        // next.
        tLineStyle record = style;
        ReadStyleObject(stream, &record);
        if (!scan.Advanced()) return;
        // Scaling to world units is done in 64 bits and held to the 32-bit range instead of
        // wrapping round.
        const auto clamp = [](int64_t v) {
            return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        };
        tMercatorPoint a(clamp(record.mGeometryStyle.mPoint.mY * resolution),
                         clamp(record.mGeometryStyle.mPoint.mX * resolution));
        int32_t countdown = record.mGeometryStyle.mSegment.mCount;
        tSegmentRecord segment = record.mGeometryStyle.mSegment;
        bool skip = false;
        // Every later point takes at least two bytes.
        const int64_t points = std::min<int64_t>(record.mPointCount, stream.BytesLeft() / 2 + 1);
        // The record itself carries point 0, so the pairs start at 1.
        for (int64_t i = 1; i < points; ++i) {
            int16_t dx = 0;
            int16_t dy = 0;
            const int32_t before = stream.Position();
            ReadPairWithCountdown(stream, format, &dx, &dy, &countdown, &segment, i + 1 < points);
            // A pair that took no bytes ends the line, whatever its point count says.
            if (stream.Position() <= before) break;
            // A zero pair lifts the pen: x steps 5, 0, 3, 4 from 0 measure 0 to 5 and 8 to 12,
            // while the 3 only moves the start.
            if (dx == 0 && dy == 0) {
                skip = true;
                continue;
            }
            const tMercatorPoint b(clamp(a.mY + dy * resolution), clamp(a.mX + dx * resolution));
            if (!skip) {
                const int64_t g = LinePickDistance(mSearchPoint, a, b);
                // On a tie the later segment wins.
                if (g <= mBestDistance) {
                    mBestDistance = static_cast<int32_t>(g);
                    mFound = 1;
                    mPickedIndex = library.MapIndex();
                    if (record.StyleId() & tLineStyle::kNameWord) {
                        mPickedCount = 1;
                        mPickedValues = tRefArray<int32_t>::Make(1);
                        mPickedValues[0] = static_cast<int32_t>(record.mNameWord);
                    } else if (record.StyleId() & tLineStyle::kIntegers) {
                        mPickedValues = record.mIntegers;
                        mPickedCount = record.mIntegers.Count();
                    } else {
                        // Clears the values of an earlier pick, which would otherwise be taken for
                        // this line's.
                        mPickedCount = 0;
                        mPickedValues = tRefArray<int32_t>();
                    }
                }
            }
            skip = false;
            a = b;
        }
        if (mCancelled) return;
    }
}

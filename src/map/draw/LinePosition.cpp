/*
 * Works out the number that belongs to the place on a line nearest a search point. GetLinePosition
 * decodes a line record from the stream into point deltas and segment records, and
 * LinePositionText walks the two lists in step. The walk adds up the length of the current run
 * until it meets the wanted segment, then goes on to the run's end, because the interpolation
 * needs the whole length. Both loops count a record's points in the same way, so a change to the
 * counting in one has to be made in the other.
 */
#include "map/draw/LinePosition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numeric/NumericHelpers.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/RangeState.h"
#include "map/file/QV7Library.h"
#include "map/style/LineStyle.h"
#include "storage/flash/FileStream.h"

tString LinePositionText(const tMercatorPoint& start, const tLineDelta* deltas, int32_t deltaCount,
                         const tSegmentRecord* records, int32_t recordCount, int32_t resolution,
                         int32_t startIndex, const tMercatorPoint& search) {
    if (recordCount < 1) return tString();
    tRangeState state;
    bool changed = false;
    AdvanceRangeState(&state, records[0], &changed);
    int32_t countdown = records[0].mCount;
    int32_t nextRecord = 1;
    double run = 0.0;
    bool found = false;
    double d = 0.0;
    double s0 = 0.0;
    int32_t number0 = 0;
    int32_t step = 0;
    bool parity = false;
    int64_t x = start.mX;
    int64_t y = start.mY;
    bool skip = false;
    for (int32_t i = 1; i <= deltaCount; ++i) {
        const tLineDelta& delta = deltas[i - 1];
        const int64_t dx = int64_t{delta.mDx} * resolution;
        const int64_t dy = int64_t{delta.mDy} * resolution;
        // A zero delta marks a gap: the delta after it moves the position but adds no length and
        // cannot be the wanted segment. If startIndex falls on such a pair, the next counted
        // segment is taken.
        if (delta.mDx == 0 && delta.mDy == 0) {
            skip = true;
        } else if (skip) {
            skip = false;
        } else {
            const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            if (!found && i >= startIndex) {
                found = true;
                // The nearest point of the segment to the search point, as a distance from
                // the segment's start.
                const double px = static_cast<double>(search.mX) - x;
                const double py = static_cast<double>(search.mY) - y;
                double t = length > 0.0 ? (px * dx + py * dy) / (length * length) : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                d = RoundDoubleToInt(t * length);
                // The sign of the turn from the segment's direction to the search point picks the
                // side. A full turn is 2880 units, so the difference is folded into -1439..1440: a
                // segment at 1400 and a point at -1400 give -2800, which becomes 80.
                int32_t turn = IntAtan2(SaturateToInt32(static_cast<int64_t>(py)),
                                        SaturateToInt32(static_cast<int64_t>(px))) -
                               IntAtan2(SaturateToInt32(dy), SaturateToInt32(dx));
                while (turn > 1440) turn -= 2880;
                while (turn < -1439) turn += 2880;
                if (turn <= 0) {
                    number0 = state.mC;
                    step = state.mStepC;
                    parity = state.mType == 2;
                } else {
                    number0 = state.mB;
                    step = state.mStepB;
                    parity = state.mType == 3;
                }
                s0 = run;
            }
            run += length;
        }
        x += dx;
        y += dy;
        // Zero deltas use up the record's count too. With the segment found, the walk stops here,
        // so that run holds the length of its whole run and nothing of the next.
        if (--countdown == 0) {
            if (found) break;
            if (nextRecord >= recordCount) break;
            AdvanceRangeState(&state, records[nextRecord], &changed);
            countdown = records[nextRecord].mCount;
            ++nextRecord;
            run = 0.0;
        }
    }
    const double total = run;
    if (!found || (number0 <= 1 && step == 0)) return tString();
    // A run of no length has no position along it.
    if (!(total > 0.0)) return tString();
    d = std::max(0.0, d);
    if (d + s0 > total) d = RoundDoubleToInt(total - s0);
    // The step is the change over the whole run: from 100 with step 50, a place 100 units along a
    // run of 200 gives 125. With parity set, the number takes the lowest bit of number0, here
    // making it 124.
    int32_t number = RoundDoubleToInt((d + s0) / total * step + number0);
    if (parity) number = (number & ~1) | (number0 & 1);
    tString text(number, false);
    text += tString(" ");
    return text;
}

void tMapDrawJob::GetLinePosition(tString* out, int32_t dataPosition, tFileStream& stream,
                                  const tLineStyle& style, int32_t resolution, int32_t startIndex,
                                  const tMercatorPoint& search) {
    *out = tString();
    if (dataPosition < 0 || dataPosition >= stream.FileSize()) return;
    stream.Seek(dataPosition);
    tLineStyle record = style;
    ReadStyleObject(stream, &record);
    if (stream.Position() <= dataPosition || stream.Position() > stream.FileSize()) return;
    const uint16_t format = style.mGeometry.mFormat;
    // Every later point takes at least two bytes.
    const int64_t points = std::min<int64_t>(record.mPointCount, stream.BytesLeft() / 2 + 1);
    std::vector<tLineDelta> deltas;
    std::vector<tSegmentRecord> records{record.mGeometryStyle.mSegment};
    int32_t countdown = record.mGeometryStyle.mSegment.mCount;
    for (int64_t i = 1; i < points; ++i) {
        tLineDelta delta;
        const int32_t before = stream.Position();
        stream.ReadCompactPair(&delta.mDx, &delta.mDy);
        if (stream.Position() <= before || stream.Position() > stream.FileSize()) break;
        deltas.push_back(delta);
        // A further segment record lies in the stream directly after the last point of its
        // predecessor, and is read only when another point follows.
        if ((format & tGeometry::kSegments) && --countdown == 0 && i + 1 < points) {
            tSegmentRecord next;
            ReadSegmentRecord(stream, &next);
            records.push_back(next);
            countdown = next.mCount;
        }
    }
    // The start is scaled here, while the deltas go on unscaled because LinePositionText
    // multiplies them by the resolution itself.
    const tMercatorPoint start(
        SaturateToInt32(int64_t{record.mGeometryStyle.mPoint.mY} * resolution),
        SaturateToInt32(int64_t{record.mGeometryStyle.mPoint.mX} * resolution));
    *out = LinePositionText(start, deltas.data(), static_cast<int32_t>(deltas.size()),
                            records.data(), static_cast<int32_t>(records.size()), resolution,
                            startIndex, search);
}

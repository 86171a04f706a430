#include "map/style/Geometry.h"

#include "map/file/MapStream.h"
#include "map/style/GeometryStyle.h"

namespace {

// The least bytes of each point after the first (a compact pair).
constexpr int32_t kLeastPointBytes = 2;

// A wanted array of count elements: the old one when it may be refilled and has the count.
template <class T>
tRefArray<T> _ArrayIf(bool wanted, int32_t count, tRefArray<T>* old) {
    if (!wanted || count <= 0) return tRefArray<T>();
    if (old && old->Count() == count) return std::move(*old);
    return tRefArray<T>::Make(count);
}

}  // namespace

void tGeometry::SetFromStyle(const tGeometryStyle& style) {
    mFormat = style.StyleId();
    mValueWord = style.mValueWord;
    mByte = style.mSizeMode;
}

bool ReadGeometry(tStream& stream, uint16_t format, bool counted, tGeometry* out,
                  bool refill) {
    uint32_t count = 1;
    if (counted) {
        stream.ReadVarUInt32(&count);
        // Point 0 takes 8 bytes and every later point at least a compact pair.
        const int64_t least = count == 0 ? 0 : 8 + (int64_t{count} - 1) * kLeastPointBytes;
        if (count == 0xFFFFFFFFu || least > stream.BytesLeft()) {
            stream.Skip(stream.BytesLeft() + 1);
            tGeometry empty;
            empty.mByte = out->mByte;
            empty.mValueWord = out->mValueWord;
            empty.mFormat = out->mFormat;
            *out = std::move(empty);
            return false;
        }
    }
    const int32_t n = static_cast<int32_t>(count);
    const bool keep = !(format & tGeometry::kNoArrays);
    // Read in place: the byte and value word stay, the arrays are refilled or replaced.
    tGeometry& g = *out;
    g.mFormat = format;
    g.mCount = n;
    g.mPoints = _ArrayIf(keep && (format & tGeometry::kPoints), n, refill ? &g.mPoints : nullptr);
    g.mValues = _ArrayIf(keep && (format & tGeometry::kValues), n, refill ? &g.mValues : nullptr);
    g.mSignedBytes =
        _ArrayIf(keep && (format & tGeometry::kSignedBytes), n, refill ? &g.mSignedBytes : nullptr);
    g.mBytes = _ArrayIf(keep && (format & tGeometry::kBytes), n, refill ? &g.mBytes : nullptr);
    g.mSegments = _ArrayIf(keep && (format & tGeometry::kSegments) && (format & 0xFF) < 0x80, n,
                           refill ? &g.mSegments : nullptr);

    tSegmentRecord segment;
    int32_t countdown = 0;
    float value = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        tMercatorPoint point;
        if (i == 0) {
            ReadMapPoint(stream, &point);
            if (format & tGeometry::kSegments) {
                ReadSegmentRecord(stream, &segment);
                countdown = segment.mCount;
            }
        } else {
            int16_t dx = 0, dy = 0;
            ReadPairWithCountdown(stream, format, &dx, &dy, &countdown, &segment, i + 1 < n);
            point = tMercatorPoint(dy, dx);
        }
        if (g.mPoints) g.mPoints[i] = point;
        if (g.mSegments) g.mSegments[i] = segment;
        if (format & tGeometry::kValues) {
            if (i == 0) {
                ReadFixed24_8(stream, &value);
            } else {
                float step = 0.0f;
                ReadVar24_8(stream, &step);
                value += step;
            }
            if (g.mValues) g.mValues[i] = value;
        }
        if (format & tGeometry::kSignedBytes) {
            int8_t b = 0;
            stream.ReadInt8(&b);
            if (g.mSignedBytes) g.mSignedBytes[i] = b;
        }
        if (format & tGeometry::kBytes) {
            uint8_t b = 0;
            stream.ReadUInt8(&b);
            if (g.mBytes) g.mBytes[i] = b;
        }
    }
    if (format & tGeometry::kTrailingByte) stream.ReadUInt8(&g.mByte);
    return true;
}

// The draw job's border renderer of areas: the rings of each area record as lines, emitted once
// the accumulated step reaches one pixel.
#include "map/draw/AreaBorders.h"

#include <algorithm>
#include <cstdlib>

#include "base/NumericHelpers.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/FeatureScan.h"
#include "map/style/AreaStyle.h"
#include "map/style/StyleBand.h"

namespace {

int32_t _Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t AreaResolutionShift(int32_t blockResolution, int32_t factor) {
    // A resolution of 0, or a factor beyond every shift, has no shift: the area is skipped.
    if (blockResolution <= 0) return -1;
    for (int32_t k = 0; k < 31; ++k)
        if ((int64_t{blockResolution} << k) >= factor) return k;
    return -1;
}

void tMapDrawJob::DrawAreaBorders(const tAreaStyle& style, const tAreaBand& band,
                                  tFileStream& stream, int32_t dataEnd) {
    int32_t lineStyle = 0;
    int32_t width = 0;
    if (!SetupLineDrawing(band.mRecord.mBorder, &lineStyle, &width)) return;
    const uint8_t pen = band.mRecord.mBorder.mColor;
    const int32_t colour = pen < kAreaColours ? mAreaColourMap[pen] : pen;
    const int32_t factor = style.mGeometry.mValueWord;
    const int32_t kk = AreaResolutionShift(mTransform.mResolution, factor);
    if (kk < 0) return;
    const int32_t k = mTransform.mShift;
    int64_t a = mTransform.mA;
    int64_t b = mTransform.mB;
    int64_t c = mTransform.mC;
    int64_t d = mTransform.mD;
    const uint8_t sizeMode = style.mGeometry.mByte;
    if (sizeMode != 0) {
        const int64_t z = band.mRecord.mSizeFactor;  // 16.16
        if (sizeMode == 1) {
            b = d = z >> (16 - k);
            a = c = 0;
        } else {
            b = d = int64_t{RoundDoubleToInt(z * mView.mRotationCos)} >> (16 - k);
            a = c = int64_t{RoundDoubleToInt(z * mView.mRotationSin)} >> (16 - k);
        }
    }
    const int64_t one = mTransform.mOne;
    tFeatureScan scan(stream, dataEnd);
    while (scan.More()) {
        tAreaStyle record = style;
        ReadStyleObject(stream, &record);
        if (!scan.Advanced()) return;
        const int32_t rings = record.mRings.Count();
        for (int32_t r = 0; r < rings; ++r) {
            const tGeometry& ring = record.mRings[r];
            const int32_t count = std::min(ring.mCount, ring.mPoints.Count());
            if (count < 1) continue;
            tMercatorPoint start(
                _Clamp32((int64_t{ring.mPoints[0].mY} * factor) << kk),
                _Clamp32((int64_t{ring.mPoints[0].mX} * factor) << kk));
            mView.ToViewOffset(&start);
            tPoint32 first;
            TransformOffset(start.mY, start.mX, &first);
            int64_t x = first.mX;
            int64_t y = first.mY;
            int64_t stepX = 0;
            int64_t stepY = 0;
            bool skip = false;
            for (int32_t i = 1; i < count; ++i) {
                const int64_t dx = int64_t{ring.mPoints[i].mX} << kk;
                const int64_t dy = int64_t{ring.mPoints[i].mY} << kk;
                const bool gap = dx == 0 && dy == 0;
                stepX += b * dx - c * dy;
                stepY += -(d * dy + a * dx);
                if (!gap && std::llabs(stepX) < one && std::llabs(stepY) < one && i + 1 < count)
                    continue;
                if (!skip && (stepX != 0 || stepY != 0)) {
                    tPoint32 p{_Clamp32(x >> k), _Clamp32(y >> k)};
                    tPoint32 q{_Clamp32((x + stepX) >> k), _Clamp32((y + stepY) >> k)};
                    if (mView.ClipScreenSegment(&p, &q))
                        EmitLine(p.mX, p.mY, q.mX, q.mY, lineStyle, width, colour);
                }
                skip = gap;
                x += stepX;
                y += stepY;
                stepX = stepY = 0;
            }
        }
        if (mCancelled) return;
    }
}

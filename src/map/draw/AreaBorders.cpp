// The draw job's border renderer of areas: the rings of each area record as lines, emitted once
// the accumulated step reaches one pixel.
#include "map/draw/AreaBorders.h"

#include <algorithm>
#include <cstdlib>

#include "map/catalogue/MapDrawJob.h"
#include "map/draw/FeatureScan.h"
#include "map/draw/FeatureSteps.h"
#include "map/style/AreaStyle.h"
#include "map/style/StyleBand.h"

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
    // File values (deltas, the shift, the size factor) are bounded before their products.
    const tFeatureSteps steps(mTransform, mView, true, style.mGeometry.mByte,
                              band.mRecord.mSizeFactor, kk);
    const int64_t one = mTransform.mOne;
    tFeatureScan scan(stream, dataEnd);
    while (scan.More()) {
        tAreaStyle& record = ReadAreaRecord(style, stream);
        if (!scan.Advanced()) return;
        const int32_t rings = record.mRings.Count();
        for (int32_t r = 0; r < rings; ++r) {
            const tGeometry& ring = record.mRings[r];
            const int32_t count = std::min(ring.mCount, ring.mPoints.Count());
            if (count < 1) continue;
            tMercatorPoint start;
            tFeatureSteps::StartPoint(ring.mPoints[0].mY, ring.mPoints[0].mX, factor, kk,
                                      &start.mY, &start.mX);
            mView.ToViewOffset(&start);
            tPoint32 first;
            TransformOffset(start.mY, start.mX, &first);
            int64_t x = first.mX;
            int64_t y = first.mY;
            int64_t stepX = 0;
            int64_t stepY = 0;
            bool skip = false;
            for (int32_t i = 1; i < count; ++i) {
                const bool gap = ring.mPoints[i].mX == 0 && ring.mPoints[i].mY == 0;
                int64_t sx = 0;
                int64_t sy = 0;
                steps.Step(ring.mPoints[i].mX, ring.mPoints[i].mY, &sx, &sy);
                stepX = tFeatureSteps::Add(stepX, sx);
                stepY = tFeatureSteps::Add(stepY, sy);
                if (!gap && std::llabs(stepX) < one && std::llabs(stepY) < one && i + 1 < count)
                    continue;
                if (!skip && (stepX != 0 || stepY != 0)) {
                    tPoint32 p{tFeatureSteps::ToScreen(x, k), tFeatureSteps::ToScreen(y, k)};
                    tPoint32 q{tFeatureSteps::ToScreen(tFeatureSteps::Add(x, stepX), k),
                               tFeatureSteps::ToScreen(tFeatureSteps::Add(y, stepY), k)};
                    if (mView.ClipScreenSegment(&p, &q))
                        EmitLine(p.mX, p.mY, q.mX, q.mY, lineStyle, width, colour);
                }
                skip = gap;
                x = tFeatureSteps::Add(x, stepX);
                y = tFeatureSteps::Add(y, stepY);
                stepX = stepY = 0;
            }
        }
        if (mCancelled) return;
    }
}

// The draw job's border renderer of areas: the rings of each area record as lines, emitted once
// the accumulated step reaches one pixel; and the borders that a layer's passes keep for its
// border sweep.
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
                                  tFileStream& stream, int32_t dataEnd, bool draw, bool keep) {
    int32_t lineStyle = 0;
    int32_t width = 0;
    // The pen is loaded only for drawing now: the sweep loads it again for what was kept.
    if (draw && !SetupLineDrawing(band.mRecord.mBorder, &lineStyle, &width)) draw = false;
    if (!draw && !keep) return;
    const uint8_t pen = band.mRecord.mBorder.mColor;
    const int32_t colour = pen < kAreaColours ? mAreaColourMap[pen] : pen;
    const int32_t factor = style.mGeometry.mValueWord;
    const int32_t kk = AreaResolutionShift(mTransform.mResolution, factor);
    if (kk < 0) return;
    // File values (deltas, the shift, the size factor) are bounded before their products.
    const tFeatureSteps steps(mTransform, mView, true, style.mGeometry.mByte,
                              band.mRecord.mSizeFactor, kk);
    tFeatureScan scan(stream, dataEnd);
    while (scan.More()) {
        const tAreaStyle& record = ReadAreaRecord(style, stream);
        if (!scan.Advanced()) return;
        for (int32_t r = 0; r < record.mRings.Count(); ++r)
            BorderSegments(record.mRings[r], steps, factor, kk, draw, keep, lineStyle, width,
                           colour);
        if (mCancelled) return;
    }
}

void tMapDrawJob::BorderSegments(const tGeometry& ring, const tFeatureSteps& steps,
                                 int32_t factor, int32_t shift, bool draw, bool keep,
                                 int32_t lineStyle, int32_t width, int32_t colour) {
    const int32_t k = mTransform.mShift;
    const int64_t one = mTransform.mOne;
    const int32_t count = std::min(ring.mCount, ring.mPoints.Count());
    if (count < 1) return;
    tMercatorPoint start;
    tFeatureSteps::StartPoint(ring.mPoints[0].mY, ring.mPoints[0].mX, factor, shift, &start.mY,
                              &start.mX);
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
            if (mView.ClipScreenSegment(&p, &q)) {
                if (keep) KeepBorderSegment(p, q);
                if (draw) EmitLine(p.mX, p.mY, q.mX, q.mY, lineStyle, width, colour);
            }
        }
        skip = gap;
        x = tFeatureSteps::Add(x, stepX);
        y = tFeatureSteps::Add(y, stepY);
        stepX = stepY = 0;
    }
}

namespace {

// Whether borders of this drawing may be drawn as one group with the borders of the group
// before them: lines that carry no pattern or tick-mark phase, which each group starts afresh.
bool _JoinsGroupBefore(const tLineDrawing& drawing, const tLineDrawing& before) {
    constexpr uint8_t kFirstPhasedKind = 2;  // tick marks, then the stroked kinds
    constexpr uint8_t kLastPhasedKind = 5;
    if ((drawing.mFlags & tLineDrawing::kPatternBits) ||
        (drawing.mLineKind >= kFirstPhasedKind && drawing.mLineKind <= kLastPhasedKind))
        return false;
    return drawing.mFlags == before.mFlags && drawing.mWidthMode == before.mWidthMode &&
           drawing.mWidth == before.mWidth && drawing.mMinimumWidth == before.mMinimumWidth &&
           drawing.mReduction == before.mReduction && drawing.mColor == before.mColor &&
           drawing.mPatternBits == before.mPatternBits &&
           drawing.mPatternPeriod == before.mPatternPeriod &&
           drawing.mLineKind == before.mLineKind && drawing.mSecondColor == before.mSecondColor &&
           drawing.mSizeFactor == before.mSizeFactor;
}

}  // namespace

bool tMapDrawJob::KeepBorderGroup(const tLineDrawing& drawing) {
    if (mKeptBordersLost) return false;
    // Drawn alike, the borders go on in the last group: the sweep then sets the pen up once and
    // draws them in long batches.
    if (mKeptBorderCount > 0 &&
        _JoinsGroupBefore(drawing, mKeptBorders[mKeptBorderCount - 1].drawing))
        return true;
    if (mKeptBorderCount >= kMaxKeptBorders) {
        mKeptBordersLost = 1;
        return false;
    }
    if (mKeptBorderCount >= mKeptBorders.Count() &&
        !ResizeRefArray(mKeptBorders, mKeptBorderCount,
                        std::min(mKeptBorderCount + mKeptBorderCount / 2 + 16, kMaxKeptBorders))) {
        mKeptBordersLost = 1;
        return false;
    }
    tKeptBorder& group = mKeptBorders[mKeptBorderCount++];
    group.drawing = drawing;
    group.firstSegment = mKeptSegmentCount;
    return true;
}

void tMapDrawJob::KeepBorderSegment(const tPoint32& p, const tPoint32& q) {
    if (mKeptBordersLost) return;
    if (mKeptSegmentCount >= mKeptBorderLimit) {
        mKeptBordersLost = 1;
        return;
    }
    if (mKeptSegmentCount >= mKeptSegments.Count() &&
        !ResizeRefArray(mKeptSegments, mKeptSegmentCount,
                        std::min(mKeptSegmentCount + mKeptSegmentCount / 2 + 64,
                                 mKeptBorderLimit))) {
        mKeptBordersLost = 1;
        return;
    }
    mKeptSegments[mKeptSegmentCount++] = {p.mX, p.mY, q.mX, q.mY};
}

void tMapDrawJob::DrawKeptBorders() {
    for (int32_t g = 0; g < mKeptBorderCount; ++g) {
        if (mCancelled) return;
        const tKeptBorder& group = mKeptBorders[g];
        const int32_t end =
            g + 1 < mKeptBorderCount ? mKeptBorders[g + 1].firstSegment : mKeptSegmentCount;
        int32_t lineStyle = 0;
        int32_t width = 0;
        if (!SetupLineDrawing(group.drawing, &lineStyle, &width)) continue;
        const uint8_t pen = group.drawing.mColor;
        const int32_t colour = pen < kAreaColours ? mAreaColourMap[pen] : pen;
        tSegmentBatch batch;
        for (int32_t i = group.firstSegment; i < end; ++i) {
            const tKeptSegment& s = mKeptSegments[i];
            BatchLine(batch, {s.x1, s.y1, s.x2, s.y2}, lineStyle, width, colour);
        }
        FlushLines(batch, lineStyle, width, colour);
    }
}

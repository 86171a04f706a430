// The area renderer of a draw job: a type-3 feature entry goes to the batched fill (many areas
// of one colour, pattern and map in one polygon), or to the border renderer, now or in the
// layer's border sweep; in a pick job the same decoding tells whether the pick point lies
// inside an area, by counting crossings.
#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/AreaBorders.h"
#include "map/draw/FeatureScan.h"
#include "map/draw/FeatureSteps.h"
#include "map/draw/MapDrawTrace.h"
#include "map/draw/StyleBandChoice.h"
#include "map/file/QV7Library.h"
#include "map/search/MapAreaItem.h"
#include "map/search/MapSearchHooks.h"
#include "map/style/AreaStyle.h"
#include "map/style/FeatureDefinition.h"
#include "storage/flash/FileStream.h"

namespace {

constexpr uint8_t kSearchable = 0x02;
constexpr uint8_t kBorderCondition = 0x02;
constexpr int32_t kAreaFillRegister = 5;

// Points, lines and stations win over areas.
bool _AreaLoses(const tRefPtr<tMapItem>& result) {
    if (!result) return false;
    switch (result->mKind) {
        case tMapItem::kPoint:
        case tMapItem::kLine:
        case tMapItem::kExit:
        case tMapItem::kTideStation:
        case tMapItem::kCurrentStation:
            return true;
        default:
            return false;
    }
}

// The edge x1,y1 - x2,y2 crosses the vertical ray upwards from the pick point.
bool _Crosses(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px, int64_t py) {
    if (x1 == x2) return false;
    const bool spans = x1 < x2 ? (x1 < px && px <= x2) : (x2 < px && px <= x1);
    if (!spans) return false;
    if (y1 < py && y2 < py) return true;
    return (px - x1) * (y2 - y1) / (x2 - x1) + y1 < py;
}

// A delta of zero after the first point (a break in the border) among the ring's points.
bool _HasZeroStep(const tGeometry& ring, int32_t count) {
    for (int32_t i = 1; i < count; ++i)
        if (ring.mPoints[i].mX == 0 && ring.mPoints[i].mY == 0) return true;
    return false;
}

}  // namespace

tAreaStyle& tMapDrawJob::ReadAreaRecord(const tAreaStyle& style, tFileStream& stream) {
    // The buffer holds its definition, so a definition at the same address is the same one.
    const bool ofEntry = mAreaDefinition && mAreaDefinition->AreaStyle() == &style;
    // Whether a record of the loaded style replaces the rings whatever it holds.
    const bool ringsRead = style.IsLoaded() && (style.StyleId() & tAreaStyle::kGeometry) &&
                           (style.mGeometry.mFormat & tSerialRecord::kLoaded);
    if (!(ofEntry && style.IsLoaded() && mAreaRecordOwner.Get() == mAreaDefinition)) {
        tRefArray<tGeometry> rings;
        if (mAreaRingsOwn) rings = std::move(mAreaRecord.mRings);
        // A record that reads its label replaces it: the buffer's text keeps its cells for it.
        const bool labelRead = style.IsLoaded() && (style.StyleId() & tAreaStyle::kLabel);
        tString label;
        if (labelRead) label = std::move(mAreaRecord.mLabel);
        mAreaRecord = style;
        if (labelRead) mAreaRecord.mLabel = std::move(label);
        mAreaRecordOwner.Reset(ofEntry ? const_cast<tFeatureDefinition*>(mAreaDefinition)
                                       : nullptr);
        mAreaRingsOwn = false;
        if (ringsRead && rings) {
            mAreaRecord.mRings = std::move(rings);
            mAreaRingsOwn = true;
        }
    }
    if (style.IsLoaded())
        mAreaRecord.ResetFeatureParts(style, mAreaRingsOwn && ringsRead, !mSearchMode);
    ReadStyleObject(stream, &mAreaRecord);
    mAreaRingsOwn = mAreaRecord.mRings && mAreaRecord.mRings.Get() != style.mRings.Get();
    return mAreaRecord;
}

void tMapDrawJob::EndFillBatch() {
    if (!mBatchOpen) return;
    mContext.EndPolygon();
    mBatchOpen = 0;
    if (mTrace) mTrace->EndBatch();
}

void tMapDrawJob::DrawAreaFeatures(tQV7Library& library, const tFeatureDefinition& definition,
                                   tFileStream& stream, int32_t dataEnd, int16_t definitionIndex,
                                   int16_t /*layer*/, float scale) {
    if (mSearchMode && (!(definition.mFlags & kSearchable) || _AreaLoses(mResult))) return;
    const tAreaStyle* style = definition.AreaStyle();
    if (!style) return;
    struct tAreaDefinitionGuard {
        const tFeatureDefinition*& current;
        ~tAreaDefinitionGuard() { current = nullptr; }
    } guard{mAreaDefinition};
    mAreaDefinition = &definition;
    const tAreaBand* band = SelectStyleBand(style->mBands, scale, mPassCounter);
    if (!band) return;
    const bool border = (style->mFlags & kBorderCondition) != 0;
    bool keep = false;
    if (!mSearchMode) {
        if (mBorderSweep) {
            if (border) DrawAreaBorders(*style, *band, stream, dataEnd);
            return;
        }
        // The sweep draws every border of the layer, those drawn at once too.
        keep = border && mKeepBorders && KeepBorderGroup(band->mRecord.mBorder);
        if (band->mRecord.mColor == tAreaDrawing::kNoFill &&
            band->mRecord.mPattern == tAreaDrawing::kNoPattern) {
            // With a batch open the border waits for the sweep, so the fill cannot cover it.
            if (border) DrawAreaBorders(*style, *band, stream, dataEnd, !mBatchOpen, keep);
            return;
        }
    }
    DrawAreaFill(*style, definition, *band, stream, dataEnd, library.MapIndex(), definitionIndex,
                 keep);
}

void tMapDrawJob::DrawAreaFill(const tAreaStyle& style, const tFeatureDefinition& definition,
                               const tAreaBand& band, tFileStream& stream, int32_t dataEnd,
                               int16_t mapIndex, int16_t definitionIndex, bool keepBorders) {
    const int32_t factor = style.mGeometry.mValueWord;
    const int32_t k = AreaResolutionShift(mTransform.mResolution, factor);
    if (k < 0) return;
    const uint8_t colour = band.mRecord.mColor;
    const int32_t mapped = colour < kAreaColours ? mAreaColourMap[colour] : colour;
    const int32_t pattern = band.mRecord.mPattern;
    const bool patterned = pattern != tAreaDrawing::kNoPattern;
    if (!mSearchMode) {
        if (!(mBatchOpen && mBatchMap == mapIndex && mBatchColour == mapped &&
              mBatchPattern == pattern)) {
            EndFillBatch();
            mContext.BeginPolygon();
            mBatchOpen = 1;
            mBatchMap = mapIndex;
            mBatchColour = mapped;
            mBatchPattern = pattern;
            if (mTrace) mTrace->BeginBatch(mapped, pattern);
        }
        mContext.SetColor(kAreaFillRegister, mapped);
        if (patterned) {
            const tRefPtr<tQV7Library> map = MapDatabase().MapAt(mapIndex);
            if (map) {
                mContext.SelectPattern(map->MapFeatureIndex(static_cast<int16_t>(pattern & 0xFFFF),
                                                            definitionIndex));
            }
        }
    }
    const tFeatureSteps steps(mTransform, mView, true, style.mGeometry.mByte,
                              band.mRecord.mSizeFactor, k);
    const int32_t shift = mTransform.mShift;
    const int32_t screenShift = std::clamp(shift, 0, 31);
    const int64_t walkLimit = int64_t{1} << (31 + screenShift);
    const int64_t compactStep = steps.FixedSize() ? -1 : steps.CompactStepLimit();
    const int64_t one = mTransform.mOne;
    const int64_t px = mPickPoint.mX;
    const int64_t py = mPickPoint.mY;
    // Object information: an area in scale covers no point farther than its cell's gap from
    // the pick, which the symbol offset moves.
    if (mSearchMode && mPickGap > 0.0f && !steps.FixedSize() &&
        mPickGap > std::abs(mSymbolOffset.mX) + std::abs(mSymbolOffset.mY))
        return;

    tFeatureScan scan(stream, dataEnd);
    while (scan.More()) {
        tAreaStyle& record = ReadAreaRecord(style, stream);
        if (!scan.Advanced()) return;
        bool inside = false;
        const int32_t rings = record.mRings.Count();
        for (int32_t r = 0; r < rings; ++r) {
            const tGeometry& ring = record.mRings[r];
            const int32_t count = std::min(ring.mCount, ring.mPoints.Count());
            if (count < 1) continue;
            tMercatorPoint world;
            tFeatureSteps::StartPoint(ring.mPoints[0].mY, ring.mPoints[0].mX, factor, k,
                                      &world.mY, &world.mX);
            tPoint32 first;
            TransformWorldPoint(world, &first);
            int64_t x = first.mX;
            int64_t y = first.mY;
            int32_t i = 1;
            if (steps.FixedSize() && count > 1) {
                int64_t sx = 0;
                int64_t sy = 0;
                steps.Step(ring.mPoints[1].mX, ring.mPoints[1].mY, &sx, &sy);
                x = tFeatureSteps::Add(x, sx);
                y = tFeatureSteps::Add(y, sy);
                i = 2;
            }
            const tPoint32 start{tFeatureSteps::ToScreen(x, shift), tFeatureSteps::ToScreen(y, shift)};
            if (mSearchMode) {
                tPoint32 previous = start;
                for (; i <= count; ++i) {
                    tPoint32 next = start;  // the last edge closes the ring
                    if (i < count) {
                        int64_t sx = 0;
                        int64_t sy = 0;
                        steps.Step(ring.mPoints[i].mX, ring.mPoints[i].mY, &sx, &sy);
                        x = tFeatureSteps::Add(x, sx);
                        y = tFeatureSteps::Add(y, sy);
                        next = {tFeatureSteps::ToScreen(x, shift), tFeatureSteps::ToScreen(y, shift)};
                    }
                    if (_Crosses(previous.mX, previous.mY, next.mX, next.mY, px, py))
                        inside = !inside;
                    previous = next;
                }
                continue;
            }
            // A ring of scaled steps without zero deltas has its border on the fill's own
            // vertices: the border walk emits where the fill does and from the same start.
            const bool bordersHere =
                keepBorders && !steps.FixedSize() && !_HasZeroStep(ring, count);
            StartClippedContour(start, patterned);
            // The ring's deltas after its first point are compact pairs: a ring of scaled steps
            // that cannot leave the range (checked once here) takes plain sums and shifts.
            const auto walkRing = [&](auto tame) __attribute__((always_inline)) {
                constexpr bool kTame = decltype(tame)::value;
                tPoint32 last = start;
                int64_t stepX = 0;
                int64_t stepY = 0;
                bool previousZero = false;
                for (; i < count; ++i) {
                    const bool zero = ring.mPoints[i].mX == 0 && ring.mPoints[i].mY == 0;
                    int64_t sx = 0;
                    int64_t sy = 0;
                    steps.Step<!kTame>(ring.mPoints[i].mX, ring.mPoints[i].mY, &sx, &sy);
                    stepX = tFeatureSteps::PenAdd<kTame>(stepX, sx);
                    stepY = tFeatureSteps::PenAdd<kTame>(stepY, sy);
                    const bool moved = stepX != 0 || stepY != 0;
                    if ((zero && moved) || previousZero || std::llabs(stepX) >= one ||
                        std::llabs(stepY) >= one || i + 1 == count) {
                        x = tFeatureSteps::PenAdd<kTame>(x, stepX);
                        y = tFeatureSteps::PenAdd<kTame>(y, stepY);
                        stepX = stepY = 0;
                        const tPoint32 next{tFeatureSteps::PenScreen<kTame>(x, screenShift),
                                            tFeatureSteps::PenScreen<kTame>(y, screenShift)};
                        AddClippedVertex(next);
                        if (bordersHere && moved) {
                            tPoint32 p = last;
                            tPoint32 q = next;
                            if (mView.ClipScreenSegment(&p, &q)) KeepBorderSegment(p, q);
                        }
                        last = next;
                    }
                    previousZero = zero;
                }
            };
            if (!steps.FixedSize() &&
                tFeatureSteps::WalkFits(x, y, count - i, compactStep, walkLimit))
                walkRing(std::true_type{});
            else
                walkRing(std::false_type{});
            CloseClippedContour(patterned);
            if (keepBorders && !bordersHere)
                BorderSegments(ring, steps, factor, k, false, true, 0, 0, 0);
        }
        if (mSearchMode) {
            if (inside && definition.mLayer >= mBestAreaLayer) {
                tRefPtr<tMapAreaItem> item = MakeRef<tMapAreaItem>();
                if (item) {
                    item->mResolution = mTransform.mResolution;
                    item->mDrawing = band.mRecord;
                    mBestAreaLayer = definition.mLayer;
                    mFound = 1;
                    item->mName = record.mLabel;
                    item->mDefinitionName1 = definition.mName;
                    item->mDefinitionName2 = definition.mSecondName;
                    mResult = item;
                }
            }
            if (MapQueryCancelled().load()) return;
        }
        if (mCancelled) return;
    }
}

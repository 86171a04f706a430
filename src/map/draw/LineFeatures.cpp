// The line renderer of a draw job: every line of a type-2 feature entry as screen segments in
// the band chosen for the scale and pass, with label marks along them; in a pick job the same
// decoding measures the pick point against each segment.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/AreaBorders.h"
#include "map/draw/FeatureScan.h"
#include "map/draw/FeatureSteps.h"
#include "map/draw/LineMarks.h"
#include "map/draw/MapDrawTrace.h"
#include "map/draw/PlainGeometry.h"
#include "map/draw/ScreenSegmentDistance.h"
#include "map/draw/StreetNameParts.h"
#include "map/draw/StyleBandChoice.h"
#include "map/file/MapStream.h"
#include "map/file/QV7Library.h"
#include "map/draw/ValueLabels.h"
#include "map/search/MapLineItem.h"
#include "map/search/MapSearchHooks.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/LineStyle.h"
#include "storage/flash/FileStream.h"

namespace {

constexpr uint32_t kPickableTag = 0x0400;
constexpr uint8_t kSearchable = 0x02;
constexpr uint32_t kFixedSizeFlag = 0x02;
constexpr int32_t kMarkMargin = 100;
constexpr int32_t kSteepGrowth = 5;
constexpr uint8_t kCategoryShown = 0x01;
constexpr int32_t kMaxReferences = 64;

// Parts of an attached item, by the referenced point definition's feature tag word.
constexpr uint32_t kItemText = 0x001;
constexpr uint32_t kItemSymbol = 0x002;
constexpr uint32_t kItemOneWord = 0x200;
constexpr uint32_t kItemWords = 0x400;

bool _PointsWinOverLines(const tRefPtr<tMapItem>& result) {
    if (!result) return false;
    switch (result->mKind) {
        case tMapItem::kPoint:
        case tMapItem::kExit:
        case tMapItem::kDetail:
        case tMapItem::kTideStation:
        case tMapItem::kCurrentStation:
            return true;
        default:
            return false;
    }
}

// The point definitions a line style refers to, held for one entry; only the slots used are
// constructed.
class tReferencedDefinitions {
public:
    tReferencedDefinitions() {}
    ~tReferencedDefinitions() {
        for (int32_t i = 0; i < mUsed; ++i) mItems[i].~tRefPtr();
    }
    tReferencedDefinitions(const tReferencedDefinitions&) = delete;
    tReferencedDefinitions& operator=(const tReferencedDefinitions&) = delete;

    // Slots are set in rising order; skipped ones stay empty.
    void Set(int32_t index, tRefPtr<tFeatureDefinition> definition) {
        while (mUsed <= index) new (&mItems[mUsed++]) tRefPtr<tFeatureDefinition>();
        mItems[index] = std::move(definition);
    }
    const tFeatureDefinition* Get(int32_t index) const {
        return index < mUsed ? mItems[index].Get() : nullptr;
    }

private:
    int32_t mUsed = 0;
    union {
        tRefPtr<tFeatureDefinition> mItems[kMaxReferences];
    };
};

// Plain fields, so that a walk's marks are not cleared before each line.
struct tMark {
    int32_t x;
    int32_t y;
    int32_t angle;
};

// One line feature's walk from delta to delta; one walk serves the records of a run of entries
// in turn, Start setting it back (the marks past the count are never read).
struct tLineWalk {
    int64_t x = 0;  // pen, fixed point
    int64_t y = 0;
    int64_t pendingX = 0;
    int64_t pendingY = 0;
    bool drawn = false;
    int32_t markCount = 0;
    tMark marks[tMapDrawJob::kMaxMarks];
    // The segments not yet drawn, which go on from record to record: nothing else draws
    // between them.
    tMapDrawJob::tSegmentBatch batch;
    // The screen point of the last segment's end and whether it lies inside the grown screen:
    // while the pen has not moved since (screenKnown), the next segment starts there.
    bool screenKnown = false;
    bool screenInside = false;
    tPoint32 screen{};

    void Start() {
        x = y = pendingX = pendingY = 0;
        drawn = false;
        markCount = 0;
        screenKnown = false;
    }
    // The segment's start at pen (fromX, fromY) and whether it lies inside bounds.
    template <bool kTame>
    tPoint32 ScreenStart(int64_t fromX, int64_t fromY, int32_t shift,
                         const tMapView::tCentredBounds& bounds, bool* inside) const {
        if (screenKnown) {
            *inside = screenInside;
            return screen;
        }
        const tPoint32 p{tFeatureSteps::PenScreen<kTame>(fromX, shift),
                         tFeatureSteps::PenScreen<kTame>(fromY, shift)};
        *inside = bounds.Inside(p);
        return p;
    }
    // The segment's end at the pen and whether it lies inside bounds.
    template <bool kTame>
    tPoint32 ScreenEnd(int32_t shift, const tMapView::tCentredBounds& bounds, bool* inside) {
        screen = {tFeatureSteps::PenScreen<kTame>(x, shift),
                  tFeatureSteps::PenScreen<kTame>(y, shift)};
        screenKnown = true;
        screenInside = bounds.Inside(screen);
        *inside = screenInside;
        return screen;
    }
};

// The name of a picked line: its text record (one name reference, or all of them joined with
// ", "), else its label, after the address number at the search point on a street with
// segment records seen close up, or followed by the altitude unit on a plain line with a value.
// The stream is left anywhere; the caller restores it.
tString _LineItemName(tMapDrawJob& job, const tQV7Library& library, const tLineStyle& style,
                      tLineStyle& record, uint32_t tag, bool compact, tFileStream& stream,
                      int32_t recordStart, int32_t pointIndex, int32_t resolution) {
    constexpr uint32_t kLabelTags = tLineStyle::kName | tLineStyle::kOneWord | tLineStyle::kWords;
    constexpr int32_t kLinePositionBelow = 100;  // map units a pixel
    tString name;
    if (!(tag & kLabelTags) && (tag & tLineStyle::kNameWord)) {
        ReadTextRecordName(library, stream, static_cast<int32_t>(record.mNameWord),
                           job.mLanguage, &name);
        return name;
    }
    if (!(tag & kLabelTags) && (tag & tLineStyle::kIntegers)) {
        for (int32_t i = 0; i < record.mIntegers.Count(); ++i) {
            tString part;
            ReadTextRecordName(library, stream, record.mIntegers[i], job.mLanguage, &part);
            if (i > 0) name += tString(", ");
            name += part;
        }
        return name;
    }
    job.LoadDisplaySettings();
    tString label;
    record.GetLabel(&label, job.mUnits[2]);
    if (compact && (style.mGeometry.mFormat & tGeometry::kSegments) &&
        job.mView.mUnitsPerPixel < kLinePositionBelow) {
        job.GetLinePosition(&name, recordStart, stream, style, resolution, pointIndex,
                            job.mSearchPoint);
    }
    name += label;
    if (!compact && record.mValue.HasValue())
        name += AltitudeUnitText(job.mUnits[2], job.mLanguage);
    return name;
}

}  // namespace

void tMapDrawJob::EmitLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style,
                           int32_t width, int32_t colour) {
    mContext.DrawLine(x1, y1, x2, y2, style, true, 0);
    if (mTrace) mTrace->Line(x1, y1, x2, y2, style, width, colour);
}

void tMapDrawJob::EmitLines(const tScreenSegment* segments, int32_t count, int32_t style,
                            int32_t width, int32_t colour) {
    mContext.DrawLines(segments, count, style, true, 0);
    if (!mTrace) return;
    for (int32_t i = 0; i < count; ++i) {
        const tScreenSegment& s = segments[i];
        mTrace->Line(s.x1, s.y1, s.x2, s.y2, style, width, colour);
    }
}

void tMapDrawJob::DrawLineFeatures(tQV7Library& library, const tLineEntryRun& run,
                                   tFileStream& stream, float scale) {
    if (run.count <= 0 || !run.definition) return;
    const tFeatureDefinition& definition = *run.definition;
    const int16_t definitionIndex = run.definitionIndex;
    const tLineStyle* style = definition.LineStyle();
    if (!style) return;
    const uint32_t tag = style->StyleId();
    if (mSearchMode && !(tag & kPickableTag) &&
        !((definition.mFlags & kSearchable) && !_PointsWinOverLines(mResult)))
        return;
    const int32_t references =
        std::min(style->mPointDefinitions.Count(), kMaxReferences);
    // The set-up of a drawing walk's entries is kept in the definition's cache slot from one
    // entry to the next.
    tCachedDefinition* cached = nullptr;
    if (!mSearchMode && references == 0 && mCachedLibrary == &library) {
        tCachedDefinition& slot = mDefinitionCache[definitionIndex % kDefinitionCacheSize];
        if (slot.index == definitionIndex && slot.definition.Get() == &definition) cached = &slot;
    }
    const bool known =
        cached && cached->lineStamp == mEntrySetupStamp && cached->lineScale == scale;
    tLineEntrySetup setup;
    if (known) {
        setup = cached->line;
    } else {
        setup.band = SelectStyleBand(style->mBands, scale, mPassCounter);
        if (setup.band) {
            setup.k = AreaResolutionShift(mTransform.mResolution, style->mGeometry.mValueWord);
            setup.owner = library.OwnerMapIndex(definitionIndex);
            const tLineDrawing& drawing = setup.band->mRecord;
            setup.steps = tFeatureSteps(mTransform, mView, (drawing.mFlags & kFixedSizeFlag) != 0,
                                        style->mGeometry.mByte, drawing.mSizeFactor, setup.k);
            if (tag & tLineStyle::kGeometry) setup.compactStep = setup.steps.CompactStepLimit();
        }
        if (cached) {
            cached->line = setup;
            cached->lineStamp = mEntrySetupStamp;
            cached->lineScale = scale;
        }
    }
    const tLineBand* band = setup.band;
    if (!band) return;
    int32_t lineStyle = 0;
    int32_t width = 0;
    if (!SetupLineDrawing(band->mRecord, &lineStyle, &width) && !mSearchMode) return;
    const uint8_t pen = band->mRecord.mColor;
    const int32_t colour = pen < kAreaColours ? mAreaColourMap[pen] : pen;
    const int32_t factor = style->mGeometry.mValueWord;
    const int32_t k = setup.k;
    if (k < 0) return;

    // Label marks: the first referenced point definition that is shown at this scale and pass.
    const int16_t owner = setup.owner;
    tRefPtr<tQV7Library> otherMap;
    tQV7Library* ownerMap = &library;
    if (references > 0 && owner != library.MapIndex()) {
        otherMap = MapDatabase().MapAt(owner);
        ownerMap = otherMap.Get();
    }
    tReferencedDefinitions referenced;
    bool marksEnabled = false;
    for (int32_t r = 0; r < references && ownerMap; ++r) {
        const int32_t index = style->mPointDefinitions[r];
        if (index >= ownerMap->DefinitionCount()) continue;
        referenced.Set(r, ownerMap->GetFeatureDefinition(static_cast<int16_t>(index)));
        const tFeatureDefinition* point = referenced.Get(r);
        if (marksEnabled || !point || point->mType != tFeatureDefinition::kPoint ||
            !point->PointStyle())
            continue;
        if (!(MapDatabase().CategoryOutput(owner, static_cast<int16_t>(index)) & kCategoryShown))
            continue;
        marksEnabled = SelectPointBand(*point->PointStyle(), 0) != nullptr;
    }

    const bool compact = (tag & tLineStyle::kGeometry) != 0;
    const tFeatureSteps& steps = setup.steps;
    // Object information: lines of compact geometry carry no value for the quadrants, so only
    // their segments within the best distance count; in scale, none lies nearer the pick than
    // its cell's gap.
    if (mSearchMode && mPickGap > 0.0f && compact && !steps.FixedSize() &&
        mPickGap > std::sqrt(static_cast<double>(mBestDistance)) + (width >> 1) + 1)
        return;
    const int32_t shift = mTransform.mShift;
    const int32_t screenShift = std::clamp(shift, 0, 31);
    const int64_t walkLimit = int64_t{1} << (31 + screenShift);
    const int64_t compactStep = setup.compactStep;
    const int64_t one = mTransform.mOne;
    const int32_t spacing = mView.mScreenSize.mX / 2;
    const int32_t screenW = mView.mScreenSize.mX;
    const int32_t screenH = mView.mScreenSize.mY;
    const tMapView::tCentredBounds bounds = mView.CentredBounds();
    const tPoint32 pick{mPickPoint.mX, mPickPoint.mY};

    // The record buffer: a copy of the style, set back before each feature record.
    const bool reuse = style->IsLoaded() && mLineRecordOwner.Get() == &definition;
    if (!reuse) {
        mLineRecordOwner.Reset(const_cast<tFeatureDefinition*>(&definition));
        mLineRecord = *style;
    }
    tLineStyle& record = mLineRecord;
    bool fresh = !reuse;
    tLineWalk walk;
    for (int32_t e = 0; e < run.count; ++e) {
        if (run.window)
            stream.Seek(run.data[e], *run.window);
        else
            stream.Seek(run.data[e]);
        tFeatureScan scan(stream, run.dataEnd[e]);
        while (scan.More()) {
            const int32_t recordStart = stream.Position();
            if (!fresh) {
                if (style->IsLoaded())
                    record.ResetFeatureParts(*style);
                else
                    record = *style;
            }
            fresh = false;
            ReadStyleObject(stream, &record);
            record.mMapIndex = owner;
            uint32_t count = 0;
            tMercatorPoint start;
            int32_t countdown = 0;
            tSegmentRecord segment;
            if (compact) {
                count = record.mPointCount;
                start = record.mGeometryStyle.mPoint;
                countdown = record.mGeometryStyle.mSegment.mCount;
                segment = record.mGeometryStyle.mSegment;
            } else {
                // Only the header's bytes matter here; its values are not drawn.
                tPlainGeometry plain;
                plain.mFormat = style->mGeometry.mFormat;
                ReadPlainGeometryHeader(stream, &plain);
                stream.ReadVarUInt32(&count);
                if (count > 0) ReadMapPoint(stream, &start);
            }
            if (!scan.Advanced()) break;
            // Every later point takes at least one byte.
            const int64_t points = std::min<int64_t>(count, stream.BytesLeft() + 1);

            walk.Start();
            if (points > 0) {
                tMercatorPoint world;
                tFeatureSteps::StartPoint(start.mY, start.mX, factor, k, &world.mY, &world.mX);
                tPoint32 first;
                TransformWorldPoint(world, &first);
                walk.x = first.mX;
                walk.y = first.mY;
            }
            mMarkCounter = marksEnabled ? std::max(mMarkCounter, mView.mScreenSize.mX / 6) : 0;
            bool previousZero = false;
            bool afterZero = false;  // the pending segment follows a zero delta
            int64_t pointIndex = 0;
            // The line item this record made in a pick, named once its walk is over.
            tRefPtr<tMapLineItem> picked;
            int64_t pickedIndex = 0;
            // The points of the record; a walk that cannot leave the range (checked once here)
            // takes plain sums and shifts instead of saturating ones at every point.
            const auto walkPoints = [&](auto tame) __attribute__((always_inline)) {
                constexpr bool kTame = decltype(tame)::value;
                const auto emit = [&](int32_t marks, int32_t angle) __attribute__((always_inline)) {
                    const int64_t fromX = walk.x;
                    const int64_t fromY = walk.y;
                    walk.x = tFeatureSteps::PenAdd<kTame>(walk.x, walk.pendingX);
                    walk.y = tFeatureSteps::PenAdd<kTame>(walk.y, walk.pendingY);
                    walk.pendingX = walk.pendingY = 0;
                    if (afterZero) {
                        afterZero = false;
                        walk.screenKnown = false;
                        return;
                    }
                    bool aInside = false;
                    bool bInside = false;
                    tPoint32 a =
                        walk.ScreenStart<kTame>(fromX, fromY, screenShift, bounds, &aInside);
                    tPoint32 b = walk.ScreenEnd<kTame>(screenShift, bounds, &bInside);
                    const tPoint32 fullA = a;
                    const tPoint32 fullB = b;
                    if (mSearchMode) {
                        if ((compact || mFound) && !mView.ClipCentredSegment(&a, &b)) return;
                        walk.drawn = true;
                        if (std::llabs(int64_t{b.mX} - a.mX) < 1 &&
                            std::llabs(int64_t{b.mY} - a.mY) < 1)
                            return;
                        a.mX += mSymbolOffset.mX;
                        a.mY += mSymbolOffset.mY;
                        b.mX += mSymbolOffset.mX;
                        b.mY += mSymbolOffset.mY;
                        // Without perspective the points stay as they are: a segment whose box lies
                        // beyond the best distance cannot be picked, and unless the line feeds the
                        // quadrant slots there is nothing more to measure.
                        if (!mView.mPerspective && !(!compact && record.mValue.HasValue()) &&
                            SegmentDistanceBound(a, b, pick, width) > mBestDistance)
                            return;
                        if (!mView.PerspectivePointChecked(&a) ||
                            !mView.PerspectivePointChecked(&b))
                            return;
                        int32_t quadrant = 0;
                        const int32_t distance =
                            SegmentDistance(b.mX - a.mX, b.mY - a.mY, a, b, pick, width, &quadrant);
                        if (distance <= mBestDistance) {
                            if (tag & tLineStyle::kValue) {
                                LoadDisplaySettings();
                                record.GetLabel(&mValueText, mUnits[2]);
                                mValueText += AltitudeUnitText(mUnits[2], mLanguage);
                                return;
                            }
                            mBestDistance = distance;
                            mFound = 1;
                            tRefPtr<tMapLineItem> item = MakeRef<tMapLineItem>();
                            if (!item) return;
                            picked = item;
                            pickedIndex = pointIndex;
                            item->mResolution = mTransform.mResolution;
                            item->mLabelValue = record.mValue;
                            item->mDrawing = band->mRecord;
                            item->mDefinitionName1 = definition.mName;
                            item->mDefinitionName2 = definition.mSecondName;
                            mResult = item;
                        } else if (!compact && record.mValue.HasValue() && quadrant >= 0 &&
                                   quadrant < 4 && distance < mQuadrantDistance[quadrant]) {
                            mQuadrantDistance[quadrant] = distance;
                            mQuadrantValue[quadrant] =
                                record.mValue.mInteger * 256 + record.mValue.mFraction;
                        }
                        return;
                    }
                    if (!(aInside && bInside) && !mView.ClipCentredSegment(&a, &b)) return;
                    walk.drawn = true;
                    if (marks == 1 && walk.markCount < kMaxMarks) {
                        walk.marks[walk.markCount++] = {
                            static_cast<int32_t>((int64_t{a.mX} + b.mX) / 2),
                            static_cast<int32_t>((int64_t{a.mY} + b.mY) / 2), angle};
                    } else if (marks > 1) {
                        const int64_t sx = int64_t{fullB.mX} - fullA.mX;
                        const int64_t sy = int64_t{fullB.mY} - fullA.mY;
                        for (int32_t m = 1; m <= marks && walk.markCount < kMaxMarks; ++m) {
                            const int64_t mx = fullA.mX + sx * m / (marks + 1);
                            const int64_t my = fullA.mY + sy * m / (marks + 1);
                            if (mx <= -kMarkMargin || mx >= screenW + kMarkMargin ||
                                my <= -kMarkMargin || my >= screenH + kMarkMargin)
                                continue;
                            walk.marks[walk.markCount++] = {static_cast<int32_t>(mx),
                                                            static_cast<int32_t>(my), angle};
                        }
                    }
                    BatchLine(walk.batch, {a.mX, a.mY, b.mX, b.mY}, lineStyle, width, colour);
                };

                for (int64_t i = 1; i < points; ++i) {
                    pointIndex = i;
                    int32_t dx = 0;
                    int32_t dy = 0;
                    const int32_t before = stream.Position();
                    if (compact) {
                        int16_t cx = 0;
                        int16_t cy = 0;
                        ReadPairWithCountdown(stream, style->mGeometry.mFormat, &cx, &cy,
                                              &countdown, &segment, i + 1 < points);
                        dx = cx;
                        dy = cy;
                    } else {
                        tPlainDelta delta;
                        if (!ReadPlainDelta(stream, &delta, false)) break;
                        dx = delta.mFirst;
                        dy = delta.mSecond;
                    }
                    if (stream.Position() <= before) break;
                    const bool last = i + 1 == points;
                    if (dx == 0 && dy == 0) {
                        if (compact) mMarkCounter = 0;
                        if (walk.pendingX != 0 || walk.pendingY != 0) emit(0, 0);
                        previousZero = true;
                        afterZero = true;
                        continue;
                    }
                    int64_t sx = 0;
                    int64_t sy = 0;
                    steps.Step<!kTame>(dx, dy, &sx, &sy);
                    if (steps.FixedSize() && i == 1) {
                        // The first delta of fixed-size geometry only places the start.
                        walk.x = tFeatureSteps::PenAdd<kTame>(walk.x, sx);
                        walk.y = tFeatureSteps::PenAdd<kTame>(walk.y, sy);
                        walk.screenKnown = false;
                        continue;
                    }
                    walk.pendingX = tFeatureSteps::PenAdd<kTame>(walk.pendingX, sx);
                    walk.pendingY = tFeatureSteps::PenAdd<kTame>(walk.pendingY, sy);
                    int32_t marks = 0;
                    int32_t angle = 0;
                    if (marksEnabled && !previousZero) {
                        const int64_t growth =
                            (std::llabs(walk.pendingX) + std::llabs(walk.pendingY)) >> shift;
                        mMarkCounter = static_cast<int32_t>(
                            std::min<int64_t>(int64_t{mMarkCounter} + growth, 0x3FFFFFFF));
                        marks = CountLineMarks(&mMarkCounter, spacing);
                        angle = LineMarkAngle(walk.pendingX, walk.pendingY);
                        if (marks > 0 && compact && angle != 0 && growth < kSteepGrowth) {
                            marks = 0;
                            mMarkCounter += spacing;
                        }
                    }
                    const bool wasZero = previousZero;
                    previousZero = false;
                    if (wasZero || std::llabs(walk.pendingX) >= one ||
                        std::llabs(walk.pendingY) >= one || (last && !walk.drawn))
                        emit(marks, angle);
                }
            };
            if (tFeatureSteps::WalkFits(walk.x, walk.y, points - 1, compactStep, walkLimit))
                walkPoints(std::true_type{});
            else
                walkPoints(std::false_type{});
            // The segments are drawn before the record's marks are handed on.
            if (mCancelled || (tag & tLineStyle::kPointDefinitions))
                FlushLines(walk.batch, lineStyle, width, colour);
            if (mCancelled) return;
            if (mSearchMode && MapQueryCancelled().load()) return;
            if (picked) {
                const int32_t resume = stream.Position();
                const int64_t resolution =
                    std::clamp<int64_t>(int64_t{factor} << std::clamp(k, 0, 30), 0, INT32_MAX);
                picked->mName = _LineItemName(*this, library, *style, record, tag, compact, stream,
                                              recordStart, static_cast<int32_t>(pickedIndex),
                                              static_cast<int32_t>(resolution));
                stream.Seek(resume);
            }

            // The attached items, one per referenced point definition; the marks become deferred
            // points with the label they make.
            if (tag & tLineStyle::kPointDefinitions) {
                for (int32_t r = 0; r < references; ++r) {
                    const tFeatureDefinition* point = referenced.Get(r);
                    const tPointStyle* pointStyle = point ? point->PointStyle() : nullptr;
                    if (!pointStyle) break;  // the item's parts cannot be known
                    const uint32_t itemTag = pointStyle->StyleId();
                    tLineStyle item = record;
                    item.mName = tString();
                    uint32_t symbol = 0xFFFFFFFF;
                    if (itemTag & kItemText) ReadCountedString(stream, &item.mName);
                    if (itemTag & kItemSymbol) stream.ReadVarUInt32(&symbol);
                    if (itemTag & kItemOneWord) {
                        uint32_t word = 0;
                        stream.ReadVarUInt32(&word);
                        item.mWords = tRefArray<int32_t>::Make(1);
                        if (item.mWords) item.mWords[0] = static_cast<int32_t>(word);
                    }
                    if (itemTag & kItemWords) ReadIntArray(stream, &item.mWords);
                    if (walk.markCount == 0 || mSearchMode) continue;
                    LoadDisplaySettings();
                    tString label;
                    item.GetLabel(&label, mUnits[2]);
                    for (int32_t m = 0; m < walk.markCount; ++m) {
                        const tMark& at = walk.marks[m];
                        if (!AddDeferredPoint(
                                label, static_cast<int32_t>(symbol), owner,
                                static_cast<uint16_t>(style->mPointDefinitions[r]),
                                tPoint16{static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)},
                                static_cast<int16_t>(walk.marks[m].angle)))
                            break;
                        if (mTrace)
                            mTrace->Mark(at.x, at.y, at.angle, static_cast<int32_t>(symbol),
                                         style->mPointDefinitions[r]);
                    }
                    mMarkCounter = 0;
                }
            }
            if (tag & tLineStyle::kDroppedWord) {
                uint16_t dropped = 0;
                stream.ReadUInt16(&dropped);
            }
        }
    }
    FlushLines(walk.batch, lineStyle, width, colour);
}

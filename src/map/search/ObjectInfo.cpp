// Object information under a screen position of a view: the marked items, then one search-mode
// pass over every region and layer of the view (the renderers test their features instead of
// drawing them), or the chart host for a chart-prepared view; without a hit, the value of the
// value lines round the position. On a flat view the renderers skip the entries of cells too far
// from the pick for them to reach it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kernel/memory/HandlePool.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/charts/ChartHostLinks.h"
#include "map/draw/ValueLabels.h"
#include "map/search/MapDetailItem.h"

namespace {

constexpr int32_t kNotSet = 1000;
constexpr int32_t kNoQuadrant = 0x7FFFFFFF;
constexpr uint8_t kEveryPass = 255;
constexpr int32_t kMetresUnit = 1;
constexpr double kFeetPerMetre = 3.2808398950131235;
constexpr double kValueOne = 256.0;  // quadrant values are 16.8 fixed-point metres
constexpr double kGapRounding = 2.0;  // pixels

}  // namespace

float tMapDrawJob::PickGap(const int32_t box[4]) const {
    // Features may overhang their cell: the box is grown by its own size on every side.
    const int64_t height = std::max<int64_t>(int64_t{box[2]} - box[0], 0);
    const int64_t width = std::max<int64_t>(int64_t{box[3]} - box[1], 0);
    const int64_t y = mSearchPoint.mY;
    const int64_t dy = std::max<int64_t>({0, box[0] - height - y, y - (box[2] + height)});
    const int64_t centre = (int64_t{box[1]} + box[3]) / 2;
    const int64_t along = std::llabs(tMercatorPoint::WrapDeltaX(centre - mSearchPoint.mX));
    const int64_t dx = std::max<int64_t>(0, along - (width / 2 + 1) - width);
    // The smaller scale bounds the screen distance under any rotation; a pixel or two is
    // left for the rounding of the block transform.
    const double scale = std::min(mView.mScaleX, mView.mScaleY);
    const double gap =
        scale * std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    return static_cast<float>(std::max(gap - kGapRounding, 0.0));
}

void tMapDrawJob::GetObjectInfoAt(const tMercatorPoint& world, tPoint16 symbolOffset,
                                  int16_t radiusX, int16_t radiusY, uint8_t* found,
                                  tCountedHandle* item, tString* name, tString* second,
                                  tString* valueText, int32_t* kind, int32_t* value) {
    *found = 0;
    *kind = kNotSet;
    *value = kNotSet;
    mBestAreaLayer = 0;
    tMapDatabase& database = MapDatabase();
    if (mViewIndex < 0 || mViewIndex >= tMapDatabase::kViews) {
        *item = tCountedHandle();
        return;
    }
    if (database.ChartPrepared(mViewIndex) && database.DataChoice(mViewIndex).earthMapDetail != 0) {
        *value = 0;
        ChartHostLinks().GetObjectInfo(*this, world, symbolOffset, radiusX, radiusY, found, item,
                                       name, second, valueText, kind, value);
        return;
    }

    mContext.AttachSurface(tSurfaceHandle());
    mBestPointDistance = int32_t{radiusX} * radiusX;
    mBestDistance = int32_t{radiusY} * radiusY;
    mSearchMode = 1;
    mBoxSearch = 0;
    mLabelMatch = 0;
    mNamedSearch = 0;
    mFound = 0;
    mSearchPoint = world;
    mSymbolOffset = symbolOffset;
    mValueText = tString();
    mCachedLibrary = nullptr;
    mResult = MakeRef<tMapItem>(tMapItem::kEmpty);

    tPoint16 pick = mView.WorldToScreen(world);
    pick.mX = static_cast<int16_t>(pick.mX + symbolOffset.mX);
    pick.mY = static_cast<int16_t>(pick.mY + symbolOffset.mY);
    mPickVisible = mView.PerspectivePoint(&pick) ? 1 : 0;
    mPickPoint = pick;

    // The marked items are drawn over the map: they answer first.
    tRefArray<tCountedHandle> marked;
    const int16_t markedCount = database.MarkedItems(&marked);
    SelectMarkedItems(markedCount, marked);
    if (PickMarkedItem(item, name, second, kind, value)) {
        *found = 1;
        return;
    }

    ResetWalkState();
    mPassCounter = kEveryPass;
    mBorderSweep = 0;
    for (int32_t q = 0; q < 4; ++q) mQuadrantDistance[q] = kNoQuadrant;
    // Distances from the pick hold on a flat view whose scales are known and which shows the
    // pick point; otherwise every entry is measured.
    tPoint16 flat;
    mPickGapsKnown = !mView.mPerspective && mView.mScaleX > 0.0f && mView.mScaleY > 0.0f &&
                     std::isfinite(mView.mScaleX) && std::isfinite(mView.mScaleY) &&
                     mView.WorldToScreenIfVisible(world, &flat);
    mPickGap = 0.0f;
    RunLayerPass();
    mPickGapsKnown = 0;
    mPickGap = 0.0f;

    if (mValueText.IsEmpty()) {
        double weights = 0.0;
        double sum = 0.0;
        for (int32_t q = 0; q < 4; ++q) {
            if (mQuadrantDistance[q] >= kNoQuadrant) continue;
            const double w =
                1.0 / std::sqrt(static_cast<double>(std::max(mQuadrantDistance[q], 1)));
            weights += w;
            sum += w * mQuadrantValue[q];
        }
        if (weights > 0.0) {
            mFound = 1;
            LoadDisplaySettings();
            const int32_t unit = mUnits[2];
            const double factor = unit == kMetresUnit ? 0.3048 : 1.0;
            const long rounded = std::lround(sum / weights * kFeetPerMetre / kValueOne * factor);
            char buffer[24];
            std::snprintf(buffer, sizeof buffer, "%ld", rounded);
            mValueText = tString(buffer);
            mValueText += AltitudeUnitText(unit, mLanguage);
        }
    }
    *valueText = mValueText;

    if (!mFound || !mResult) {
        *item = tCountedHandle();
        return;
    }
    *found = 1;
    HandlePool().CreateHandle(tRefPtr<tObject>(mResult.Get()), item);
    *name = mResult->mName;
    if (mResult->mKind == tMapItem::kPoint || mResult->mKind == tMapItem::kDetail) {
        if (const auto* detail = dynamic_cast<const tMapDetailItem*>(mResult.Get()))
            *second = detail->mSecondText;
    }
    *kind = mResult->mKind;
    *value = mResult->mValue;
}

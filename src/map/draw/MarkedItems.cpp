// The draw job's marked items: those in its view, their exclusion from normal drawing, their
// pick and the drawing of one item by its kind (map points and exits at their position, the
// charts' labels, ports and stations and the map files' stations where they were picked).
#include <algorithm>

#include "kernel/memory/HandlePool.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/LabelFields.h"
#include "map/draw/MapDrawTrace.h"
#include "map/search/MapDetailItem.h"
#include "map/search/ScreenItem.h"
#include "map/style/PointStyle.h"

namespace {

// The chart side's item kinds drawn by their symbol.
constexpr int32_t kChartLabel = 4;
constexpr int32_t kChartPort = 5;
// The halo of a marked item's symbol.
constexpr int32_t kHighlightRegister = 16;
constexpr int32_t kHighlightColour = 70;

// The result is null when the pool yields no object or one that is not a map item, so callers test
// it before use.
tRefPtr<tMapItem> _Item(const tCountedHandle& handle) {
    tRefPtr<tObject> object;
    HandlePool().GetObject(&object, handle);
    return tRefPtr<tMapItem>(dynamic_cast<tMapItem*>(object.Get()));
}

const tMapDetailItem* _Detail(const tRefPtr<tMapItem>& item) {
    if (!item) return nullptr;
    const int32_t kind = item->mKind;
    if (kind != tMapItem::kPoint && kind != tMapItem::kExit && kind != tMapItem::kDetail)
        return nullptr;
    return dynamic_cast<const tMapDetailItem*>(item.Get());
}

bool _InBox(const tMapBox& box, const tMercatorPoint& p) {
    return p.mY >= box.mMinY && p.mY <= box.mMaxY && p.mX >= box.mMinX && p.mX <= box.mMaxX;
}

}  // namespace

void tMapDrawJob::SelectMarkedItems(int16_t count, const tRefArray<tCountedHandle>& items) {
    // A negative count becomes 0 and one beyond the array is cut to its length. The new array has
    // room for n handles, but just the first mMarkedCount slots are filled, so loops over it must
    // stop there.
    const int16_t n = count < 0 ? 0 : static_cast<int16_t>(std::min<int32_t>(count, items.Count()));
    mMarkedItems = n ? tRefArray<tCountedHandle>::Make(n) : tRefArray<tCountedHandle>();
    mMarkedCount = 0;
    for (int16_t i = 0; i < n; ++i) {
        const tMapDetailItem* detail = _Detail(_Item(items[i]));
        if (!detail) continue;
        // ToViewOffset changes its argument, so it works on a copy and the item keeps its world
        // position. Points on the edge of the wide bounds count as inside.
        tMercatorPoint offset = detail->mPosition;
        mView.ToViewOffset(&offset);
        if (_InBox(mView.mWideBounds, offset)) mMarkedItems[mMarkedCount++] = items[i];
    }
}

// Both the position and the label must be equal, so a differently named point at the same place is
// not taken for the marked one. DrawPointFeatures uses this to leave marked points out of its
// drawing and its pick.
bool tMapDrawJob::IsMarkedPoint(const tMercatorPoint& position, tPointStyle& style) const {
    if (mMarkedCount == 0) return false;
    tString label;
    style.GetLabel(&label);
    for (int16_t i = 0; i < mMarkedCount; ++i) {
        const tRefPtr<tMapItem> item = _Item(mMarkedItems[i]);
        const tMapDetailItem* detail = _Detail(item);
        if (detail && detail->mPosition == position && detail->mName == label) return true;
    }
    return false;
}

// Competes with the ordinary points through mBestPointDistance, a squared screen distance that
// DrawPointFeatures lowers as well. An item 3 and 4 pixels away has distance 25 and still wins
// against a best of 25, so on a tie the later item is the answer. When nothing is near enough, the
// outputs stay as they were.
bool tMapDrawJob::PickMarkedItem(tCountedHandle* handle, tString* name, tString* second,
                                 int32_t* kind, int32_t* value) {
    bool found = false;
    for (int16_t i = 0; i < mMarkedCount; ++i) {
        const tRefPtr<tMapItem> item = _Item(mMarkedItems[i]);
        const tMapDetailItem* detail = _Detail(item);
        if (!detail) continue;
        int32_t distance = 0;
        if (!mView.ScreenDistanceSquared(detail->mPosition, mSymbolOffset, mPickPoint, &distance))
            continue;
        if (distance > mBestPointDistance) continue;
        mBestPointDistance = distance;
        found = true;
        *handle = mMarkedItems[i];
        *name = detail->mName;
        // An earlier candidate's second text must not stay with this answer.
        *second = detail->mKind == tMapItem::kPoint || detail->mKind == tMapItem::kDetail
                      ? detail->mSecondText
                      : tString();
        *kind = detail->mKind;
        *value = detail->mValue;
    }
    return found;
}

// Draws an item in one of two ways. Chart items and stations use the screen point and values
// stored in the item, so nothing is projected or predicted again; map points and exits are
// projected from their world position.
void tMapDrawJob::DrawItemAt(tPoint16 offset, const tCountedHandle& handle, bool halo) {
    const tRefPtr<tMapItem> item = _Item(handle);
    if (!item) return;
    const int32_t kind = item->mKind;
    if (kind == kChartLabel || kind == kChartPort || kind == tMapItem::kTideStation ||
        kind == tMapItem::kCurrentStation) {
        // These stand where they were picked; a kind without that point draws nothing.
        const auto* placed = dynamic_cast<const tScreenItem*>(item.Get());
        if (!placed) return;
        const tPoint16 p{static_cast<int16_t>(placed->mScreen.mX + offset.mX),
                         static_cast<int16_t>(placed->mScreen.mY + offset.mY)};
        mContext.SaveState();
        if (kind == tMapItem::kTideStation) {
            DrawValueText(p, placed->mNow.mKind, placed->mNow.mHeight, placed->mHigh.mKind,
                          placed->mHigh.mHeight, placed->mLow.mKind, placed->mLow.mHeight, halo);
        } else if (kind == tMapItem::kCurrentStation) {
            DrawValueLabel(p, placed->mCurrent.mSpeed, placed->mCurrent.mDirection, halo);
        } else {
            mContext.SelectSymbolSet(placed->mSymbolSet);
            mContext.SetPaletteColor(kHighlightRegister, kHighlightColour);
            mContext.DrawSymbol(p.mX, p.mY, placed->mSymbol, true, halo);
            if (mTrace) mTrace->Symbol(p.mX, p.mY, placed->mSymbolSet, placed->mSymbol);
        }
        mContext.RestoreState();
        return;
    }
    // Detail items pass _Detail but stop here: they can be marked and picked, yet this method
    // draws nothing for them.
    if (kind != tMapItem::kPoint && kind != tMapItem::kExit) return;
    const tMapDetailItem* detail = _Detail(item);
    if (!detail) return;
    tPoint16 p;
    // Visibility is judged at the item's own position. The offset is added afterwards in flat
    // screen coordinates, and the perspective is applied last, to the shifted point.
    if (!mView.WorldToScreenIfVisible(detail->mPosition, &p)) return;
    p.mX = static_cast<int16_t>(p.mX + offset.mX);
    p.mY = static_cast<int16_t>(p.mY + offset.mY);
    mView.PerspectivePoint(&p);
    // These are members of the job, not of the context, so the RestoreState below does not bring
    // back their earlier values.
    mPerspective = 0;
    mSymbolPresent = 0;
    mContext.SaveState();
    mContext.SelectSymbolSet(detail->mSymbolSet);
    uint8_t textWanted = 0;
    int32_t textFlags = 0;
    uint8_t namePresent = 0;
    int32_t nameIndex = -1;
    // Only the text settings are used from this call; the symbol drawn is the one stored in the
    // item, not nameIndex.
    GetLabelSettings(nullptr, 0, detail->mLabelStyle, &textWanted, &textFlags, &namePresent,
                     &nameIndex);
    mContext.SetPaletteColor(kHighlightRegister, kHighlightColour);
    mContext.DrawSymbol(p.mX, p.mY, detail->mSymbol, true, halo);
    // An exit gets its symbol but no text.
    if (detail->mKind == tMapItem::kPoint && textWanted)
        PlaceLabel(detail->mName, detail->mLabelStyle, p, textFlags, detail->mRotate != 0,
                   detail->mLabelAngle, 0, 0);
    mContext.RestoreState();
}

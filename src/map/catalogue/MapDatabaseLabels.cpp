// The label settings, the label list and the region selections of tMapDatabase.
#include "kernel/tasks/KernelMutex.h"
#include "map/catalogue/MapDatabase.h"

namespace {

bool _ValidViewIndex(int16_t view) { return view >= 0 && view < tMapDatabase::kViews; }

}  // namespace

void tMapDatabase::SetLabelFont(int32_t font) {
    tMutexLock lock(mMutex);
    mLabelFont = font;
}

// Both colours change under one lock, so LabelColours can't return a new text colour with an old
// background.
void tMapDatabase::SetLabelColours(uint8_t text, uint8_t background) {
    tMutexLock lock(mMutex);
    mLabelTextColour = text;
    mLabelBackgroundColour = background;
}

int32_t tMapDatabase::LabelFont() {
    tMutexLock lock(mMutex);
    return mLabelFont;
}

void tMapDatabase::LabelColours(uint8_t* text, uint8_t* background) {
    tMutexLock lock(mMutex);
    *text = mLabelTextColour;
    *background = mLabelBackgroundColour;
}

void tMapDatabase::AddPlacedLabel(const tPlacedLabel& label, bool attach) {
    tMutexLock lock(mMutex);
    if (!attach) {
        mPlacedLabels.Add(label);
        return;
    }
    tPlacedLabel* last = mPlacedLabels.Last();
    if (!last) return;
    // Only these seven fields are replaced; whatever else the entry holds stays as the earlier
    // label set it.
    last->font = label.font;
    last->dx = label.dx;
    last->dy = label.dy;
    last->text = label.text;
    last->textColour = label.textColour;
    last->backgroundColour = label.backgroundColour;
    last->textFlags = label.textFlags;
}

int32_t tMapDatabase::PlacedLabels(tRefArray<tPlacedLabel>* labels) {
    tMutexLock lock(mMutex);
    *labels = mPlacedLabels.Copy();
    // Counted from the copy, so the number fits the returned array even if the list has changed
    // since.
    return labels->Count();
}

void tMapDatabase::ClearPlacedLabels() {
    tMutexLock lock(mMutex);
    mPlacedLabels.Clear();
}

int16_t tMapDatabase::Regions(int16_t view, tRefArray<tMapRegion>* regions) {
    // For a bad index the count is 0 and the caller's array is left untouched.
    if (!_ValidViewIndex(view)) return 0;
    *regions = mRegions[view];
    return mRegionCounts[view];
}

void tMapDatabase::SetRegions(int16_t view, int16_t count, const tRefArray<tMapRegion>& regions) {
    if (!_ValidViewIndex(view)) return;
    mRegions[view] = regions;
    mKeptWindows[view] = 0;
    // Keeps the count within the array: 7 with an array of 5 is stored as 5, and -1 as 0.
    mRegionCounts[view] = count < 0 ? 0 : (count > regions.Count() ? regions.Count() : count);
}

bool tMapDatabase::TakeKeptWindow(int16_t view) {
    // The 256th call for a view still succeeds; the 257th gets false and the counter stays at 256.
    if (!_ValidViewIndex(view) || mKeptWindows[view] >= kMaxKeptWindows) return false;
    ++mKeptWindows[view];
    return true;
}

uint8_t tMapDatabase::ChartPrepared(int16_t view) const {
    return _ValidViewIndex(view) ? mChartPrepared[view] : 0;
}

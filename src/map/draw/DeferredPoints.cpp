// The draw job's deferred points: the label marks that the line renderer leaves during a
// layer's passes, kept in the job and drawn once after them, their symbols drawn (or queued in
// the label list of a perspective view) and their texts given to the label placer.
#include <algorithm>

#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/MapDrawTrace.h"
#include "map/file/QV7Library.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/PointStyle.h"

namespace {

constexpr uint8_t kCategoryShown = 0x01;
constexpr int32_t kPatternSymbolSet = 7;

}  // namespace

// Returns false when the limit is reached or the array can't grow; the count is unchanged then, so
// the marks already stored remain drawable. DrawLayer resets only the count for each layer, so
// later layers reuse the array.
bool tMapDrawJob::AddDeferredPoint(const tString& text, int32_t symbol, int32_t mapIndex,
                                   uint16_t definition, tPoint16 position, int16_t angle) {
    if (mDeferredCount >= kMaxDeferredPoints) return false;
    if (mDeferredCount >= mDeferredCapacity || !mDeferredPoints) {
        // Grows by half plus one, so an empty array can start: full at 0, 1, 2, 4 and 7 marks, it
        // goes to 1, 2, 4, 7 and 11.
        const int32_t capacity = mDeferredCount + mDeferredCount / 2 + 1;
        if (!ResizeRefArray(mDeferredPoints, mDeferredCount, capacity)) return false;
        mDeferredCapacity = capacity;
    }
    // The slot may still hold a mark of an earlier layer, so each field is overwritten.
    tDeferredPoint& point = mDeferredPoints[mDeferredCount++];
    point.text = text;
    point.symbol = symbol;
    point.mapIndex = mapIndex;
    point.definition = definition;
    point.position = position;
    point.angle = angle;
    return true;
}

// Draws the marks in the order they were added. Styling is looked up once per run of neighbouring
// marks with the same map and definition, and `band` stays null for a run that can't be drawn.
void tMapDrawJob::DrawDeferredPoints() {
    tMapDatabase& database = MapDatabase();
    const int32_t count = std::min(mDeferredCount, mDeferredPoints.Count());
    // The styling of the current run of points with one map and definition.
    bool runStarted = false;
    // A mark's map index can itself be -1, so runStarted, not this value, tells that no run has
    // begun.
    int32_t runMap = -1;
    uint16_t runDefinition = 0;
    tRefPtr<tQV7Library> map;
    tRefPtr<tFeatureDefinition> definition;
    const tPointBand* band = nullptr;
    uint8_t textWanted = 0;
    int32_t textFlags = 0;
    int32_t defaultSymbol = -1;
    for (int32_t i = 0; i < count && !mCancelled; ++i) {
        const tDeferredPoint& point = mDeferredPoints[i];
        // The run's key is stored before the checks below. When one of them fails, the following
        // marks with that key skip the lookups and stop at the null band.
        if (!runStarted || point.mapIndex != runMap || point.definition != runDefinition) {
            runStarted = true;
            runMap = point.mapIndex;
            runDefinition = point.definition;
            band = nullptr;
            map = database.MapAt(static_cast<int16_t>(point.mapIndex));
            definition = tRefPtr<tFeatureDefinition>();
            if (!map || point.definition >= static_cast<uint32_t>(map->DefinitionCount())) continue;
            const int16_t d = static_cast<int16_t>(point.definition);
            if (!(database.CategoryOutput(map->MapIndex(), d) & kCategoryShown)) continue;
            definition = map->GetFeatureDefinition(d);
            if (!definition || definition->mType != tFeatureDefinition::kPoint ||
                !definition->PointStyle())
                continue;
            band = SelectPointBand(*definition->PointStyle(), 0);
            if (!band) continue;
            uint8_t present = 0;
            int32_t mapped = -1;
            // Besides filling the outputs, this selects the font and colours that PlaceLabel
            // relies on, so it must run again whenever the run changes. The mapped symbol counts
            // only if `present` is set.
            GetLabelSettings(map.Get(), d, band->mRecord, &textWanted, &textFlags, &present,
                             &mapped);
            defaultSymbol = present ? mapped : -1;
        }
        if (!band) continue;
        int32_t symbol = defaultSymbol;
        // A mark's own symbol replaces the default even if its mapping gives -1, which leaves the
        // mark without a symbol.
        if (point.symbol != -1)
            symbol = map->MapFeatureIndex(static_cast<int16_t>(point.symbol),
                                          static_cast<int16_t>(point.definition));
        // A mark whose band wants text but which has none is dropped whole, its symbol included.
        if (textWanted && point.text.IsEmpty()) continue;
        bool symbolShown = false;
        if (symbol != -1) {
            symbolShown = true;
            if (mPerspective) {
                tPlacedLabel queued;
                queued.x = point.position.mX;
                queued.y = point.position.mY;
                queued.symbol = symbol;
                queued.kind = tPlacedLabel::kQueuedSymbol;
                database.AddPlacedLabel(queued, false);
            } else {
                mContext.SelectSymbolSet(kPatternSymbolSet);
                mContext.DrawSymbol(point.position.mX, point.position.mY, symbol, true, false);
                if (mTrace)
                    mTrace->Symbol(point.position.mX, point.position.mY, kPatternSymbolSet,
                                   symbol);
            }
        }
        if (textWanted) {
            // Set before PlaceLabel, which hands it on with a queued label and clears it on
            // return.
            mSymbolPresent = symbolShown ? 1 : 0;
            // Beside a symbol the text stands level; alone it follows the line.
            PlaceLabel(point.text, band->mRecord, point.position, textFlags, false,
                       symbolShown ? 0 : point.angle, 0, 0);
        }
        mSymbolPresent = 0;
    }
}

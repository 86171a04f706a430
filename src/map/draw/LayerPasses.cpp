// The layer passes of a draw job: one map layer as passes over the view's block trees, each
// feature entry of the layer handed to its renderer; the walk state in the nodes lets the job
// of a layer start where the job of the layer before it stopped. Also the marked items layer.
#include <algorithm>
#include <limits>

#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/FeatureScan.h"
#include "map/file/QV7Library.h"
#include "map/search/MapSearchHooks.h"
#include "storage/flash/FileStream.h"

namespace {

constexpr uint8_t kLandGrayColours[tMapDrawJob::kAreaColours] = {
    0, 1, 2, 3, 4, 5, 6, 15, 8, 9, 10, 11, 12, 13, 14, 7, 16, 17, 18, 19, 20, 21};
constexpr int32_t kPatternSymbolSet = 7;
constexpr uint8_t kEveryPass = 255;
constexpr uint8_t kCategoryShown = 0x01;

int16_t _Level16(uint16_t layer) {
    return static_cast<int16_t>(std::min<int32_t>(layer, std::numeric_limits<int16_t>::max()));
}

}  // namespace

void tMapDrawJob::DrawLayer() {
    mDeferredCount = 0;
    mMarkCounter = 0;
    tMapDatabase& database = MapDatabase();
    if (mViewIndex < 0 || mViewIndex >= tMapDatabase::kViews) return;
    if (database.DataChoice(mViewIndex).landGray)
        std::copy(std::begin(kLandGrayColours), std::end(kLandGrayColours), mAreaColourMap);
    int32_t passes = -1;
    for (int16_t row = 0; row < database.LayerCount(); ++row) {
        const tLayerRow layer = database.LayerAt(row);
        if (layer.mLayer == static_cast<uint16_t>(mLayer)) {
            passes = layer.mPassCount;
            break;
        }
    }
    if (passes < 0) return;
    mBorderSweep = 0;
    mBatchOpen = 0;
    // The passes keep the borders of the areas they read, so that the sweep need not read
    // them again.
    mKeepBorders = !mSearchMode;
    mKeptBordersLost = 0;
    mKeptBorderCount = 0;
    mKeptSegmentCount = 0;
    for (int32_t pass = 0; pass < passes && !mCancelled; ++pass) {
        mPassCounter = static_cast<int16_t>(pass);
        RunLayerPass();
    }
    mKeepBorders = 0;
    if (mBatchOpen) {
        EndFillBatch();
        if (mKeptBordersLost) {
            mBorderSweep = 1;
            for (int32_t pass = 0; pass < passes && !mCancelled; ++pass) {
                mPassCounter = static_cast<int16_t>(pass);
                RunLayerPass();
            }
            mBorderSweep = 0;
        } else if (!mCancelled) {
            mContext.SelectSymbolSet(kPatternSymbolSet);
            DrawKeptBorders();
        }
    }
    mPassCounter = kEveryPass;
    if (mDeferredCount > 0 && !mCancelled) DrawDeferredPoints();
}

void tMapDrawJob::RunLayerPass() {
    ForgetEntrySetups();
    tMapDatabase& database = MapDatabase();
    tRefArray<tMapRegion> regions;
    int16_t count = database.Regions(mViewIndex, &regions);
    count = static_cast<int16_t>(std::min<int32_t>(count, regions.Count()));
    if (count > 0) mContext.SelectSymbolSet(kPatternSymbolSet);
    for (int16_t r = 0; r < count; ++r) {
        if (mSearchMode && MapQueryCancelled().load()) return;
        if (mCancelled) return;
        tMapRegion& region = regions[r];
        const tRefPtr<tQV7Library> map = database.MapAt(region.mapIndex);
        if (!map || region.entryIndex < 0 || region.entryIndex >= map->MapIndexCount() ||
            region.entryIndex >= map->MapIndexEntries().Count())
            continue;
        const tMapIndexEntry& entry = map->MapIndexEntries()[region.entryIndex];
        tFileStream stream;
        if (!stream.OpenById(map->FileId(), true)) continue;
        stream.SetVersion(map->Version());
        // The feature data follow the entry lists in the same order: a stream of their own
        // reads both without turning back.
        tFileStream data;
        struct tFeatureStreamGuard {
            tFileStream*& stream;
            ~tFeatureStreamGuard() { stream = nullptr; }
        } guard{mFeatureStream};
        mFeatureStream = data.OpenById(map->FileId(), true) ? &data : nullptr;
        if (mFeatureStream) data.SetVersion(map->Version());
        // A pass holds the maps it walks, so the cached definitions stay those of this map.
        mCachedLibrary = nullptr;
        const int32_t rows = std::min(entry.mLayerCount, entry.mLayers.Count());
        for (int32_t i = 0; i < rows; ++i) {
            if (mSearchMode && MapQueryCancelled().load()) return;
            const tLayerRow& row = entry.mLayers[i];
            if (mSearchMode) mLayer = _Level16(row.mLayer);
            if (row.mLayer > static_cast<uint16_t>(mLayer)) break;
            if (row.mLayer != static_cast<uint16_t>(mLayer)) continue;
            if ((mPassCounter < row.mPassCount || mPassCounter == kEveryPass) &&
                SetBlockTransformForEntry(entry)) {
                const int16_t nodes = std::min<int32_t>(region.nodeCount, region.nodes.Count());
                for (int16_t n = 0; n < nodes; ++n)
                    WalkBlockNode(region.nodes[n], stream, *map, entry.mLevel);
            }
            break;
        }
    }
}

tFeatureDefinition* tMapDrawJob::WalkDefinitionMissed(tQV7Library& library, int16_t index) {
    if (mCachedLibrary != &library) {
        for (tCachedDefinition& slot : mDefinitionCache) slot = tCachedDefinition();
        mCachedLibrary = &library;
    }
    tCachedDefinition& slot = mDefinitionCache[index % kDefinitionCacheSize];
    if (slot.index != index) {
        slot.definition = library.GetFeatureDefinition(index);
        slot.index = index;
        slot.lineStamp = 0;
    }
    return slot.definition.Get();
}

void tMapDrawJob::WalkBlockNode(tBlockNode& node, tFileStream& stream, tQV7Library& library,
                                uint8_t level) {
    if (node.dataStart == -1) return;
    const int16_t children = std::min<int32_t>(node.childCount, node.children.Count());
    for (int16_t c = 0; c < children; ++c)
        WalkBlockNode(node.children[c], stream, library, level);

    if (!mSearchMode && node.resumePosition != -1 &&
        (mLayer >= node.deferredLevel || (node.currentLevel != -1 && mLayer > node.currentLevel))) {
        node.currentLevel = node.deferredLevel;
        node.startPosition = node.resumePosition;
        node.skipCount = 0;
        node.resumePosition = -1;
    }
    const int32_t end = node.resumePosition != -1 ? node.resumePosition : node.dataEnd;
    if (node.startPosition >= end || mLayer < node.currentLevel ||
        (node.currentLevel != -1 && node.currentLevel != mLayer))
        return;
    // A drawing walk starts in the windows the last layer's walk of the cell stopped in and
    // keeps the ones it stops in, so that the cells of a view are read from the device about
    // once rather than once a layer. Searches and picks walk as before.
    const bool keep = !mSearchMode && mFeatureStream;
    bool dataRead = false;
    struct tKeepGuard {
        tMapDrawJob& job;
        tBlockNode& node;
        const tFileStream& stream;
        const bool& keep;
        const bool& dataRead;
        ~tKeepGuard() {
            if (!keep) return;
            job.KeepCellWindow(stream, &node.entryWindow);
            if (dataRead) job.KeepCellWindow(*job.mFeatureStream, &node.dataWindow);
        }
    } keepGuard{*this, node, stream, keep, dataRead};
    if (keep)
        stream.Seek(node.startPosition, node.entryWindow);
    else
        stream.Seek(node.startPosition);
    if (node.skipCount) {
        uint32_t count = 0;
        stream.ReadVarUInt32(&count);
    }
    const float s = EffectiveScale();
    tMapDatabase& database = MapDatabase();
    const int16_t definitions = library.DefinitionCount();
    if (mPickGapsKnown) mPickGap = PickGap(node.box);
    // Entries of one definition mostly follow each other, and the checks of the category, the
    // layer range, the pass, the scale and the sweep depend on the definition only: the last
    // definition's verdict is kept.
    const tFeatureDefinition* judged = nullptr;
    int16_t judgedIndex = -1;
    bool judgedDrawn = false;
    // A drawing walk with a stream of its own for the feature data gathers the line entries of
    // one definition that follow each other and draws them in one call, before any other entry.
    tFileStream& feature = mFeatureStream ? *mFeatureStream : stream;
    tLineEntryRun run;
    run.window = keep ? &node.dataWindow : nullptr;
    const auto drawRun = [&] {
        if (run.count == 0) return;
        DrawLineFeatures(library, run, feature, s);
        run.count = 0;
    };
    tFeatureScan scan(stream, end);
    while (scan.More()) {
        if (mCancelled) return;
        const int32_t at = stream.Position();
        uint32_t index = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
        stream.ReadVarUInt32s(&index, &offset, &length);
        if (!scan.Advanced()) {
            drawRun();
            return;
        }
        const int32_t next = stream.Position();
        // An index outside the definitions would read definition 0 and past the category
        // bytes: it is passed over.
        const int16_t d = static_cast<int16_t>(index & 0xFFFF);
        if (d != run.definitionIndex) drawRun();
        if (d < 0 || d >= definitions) continue;
        const tFeatureDefinition* definition = WalkDefinition(library, d);
        if (!definition || definition->mType == tFeatureDefinition::kNestedGrid) continue;
        if (mSearchMode) {
            mLayer = _Level16(definition->mLayer);
        } else if (definition->mLayer > static_cast<uint16_t>(mLayer)) {
            drawRun();
            node.resumePosition = at;
            node.deferredLevel = _Level16(definition->mLayer);
            return;
        }
        if (d != judgedIndex || definition != judged) {
            judged = definition;
            judgedIndex = d;
            // A node with no entry of a later layer is walked from its start again by the
            // later layers' jobs: its entries of earlier layers are not drawn again. The
            // border sweep draws only areas: the other entries' data is not visited.
            judgedDrawn =
                (database.CategoryOutput(library.MapIndex(), d) & kCategoryShown) &&
                (mSearchMode || (definition->mLowestLayer <= static_cast<uint16_t>(mLayer) &&
                                 static_cast<uint16_t>(mLayer) <= definition->mLayer &&
                                 definition->mPassCount > mPassCounter)) &&
                definition->mLowerLimit < s && s <= definition->mUpperLimit &&
                !(mBorderSweep && definition->mType != tFeatureDefinition::kArea);
        }
        if (!judgedDrawn) continue;
        const int64_t data = int64_t{node.dataEnd} + offset;
        if (data >= stream.FileSize()) continue;
        const int32_t dataEnd =
            static_cast<int32_t>(std::min<int64_t>(data + length, stream.FileSize()));
        if (definition->mType == tFeatureDefinition::kLine) {
            if (run.count == tLineEntryRun::kMaxEntries) drawRun();
            run.definitionIndex = d;
            run.definition = definition;
            run.data[run.count] = static_cast<int32_t>(data);
            run.dataEnd[run.count] = dataEnd;
            ++run.count;
            if (keep) {
                dataRead = true;
                continue;
            }
            drawRun();
        } else {
            if (keep) {
                feature.Seek(static_cast<int32_t>(data), node.dataWindow);
                dataRead = true;
            } else {
                feature.Seek(static_cast<int32_t>(data));
            }
            if (definition->mType == tFeatureDefinition::kPoint)
                DrawPointFeatures(library, *definition, d, feature, dataEnd, level);
            else if (definition->mType == tFeatureDefinition::kArea)
                DrawAreaFeatures(library, *definition, feature, dataEnd, d,
                                 _Level16(definition->mLayer), s);
        }
        if (&feature == &stream) stream.Seek(next);
        if (mSearchMode && MapQueryCancelled().load()) return;
    }
    drawRun();
}

void tMapDrawJob::KeepCellWindow(const tFileStream& stream, tStreamWindow* window) {
    if (!window->bytes && !MapDatabase().TakeKeptWindow(mViewIndex)) return;
    stream.KeepWindow(window);
}

void tMapDrawJob::DrawMarkedItems() {
    if (mViewIndex < 0 || mViewIndex >= tMapDatabase::kViews) return;
    if (MapDatabase().ChartPrepared(mViewIndex)) return;
    const int16_t count = std::min<int32_t>(mMarkedCount, mMarkedItems.Count());
    for (int16_t i = 0; i < count; ++i) DrawItemAt(tPoint16{0, 0}, mMarkedItems[i], false);
}

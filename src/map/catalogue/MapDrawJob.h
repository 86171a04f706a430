// One request to the map drawing task: draw one layer of one view into a surface, or one map
// item. The Database task builds a job from the Plotter's message 17/9 and queues it in the
// catalogue; the DatabaseDrawing task draws it and answers the Plotter with 17/11. The layer
// renderers read the job's view, surface and flags; the queue links jobs through their own
// references.
#pragma once

#include <cstdint>

#include "events/requests/CurrentEvent.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/Object.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "map/draw/BlockTransform.h"
#include "map/draw/ContourClipper.h"
#include "map/draw/DeferredPoint.h"
#include "map/draw/FeatureSteps.h"
#include "map/draw/RangeState.h"
#include "map/search/MapItem.h"
#include "map/search/SearchBox.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/LineDrawing.h"
#include "map/style/StyleBand.h"
#include "map/view/MapView.h"

class tFileStream;
struct tStreamWindow;
class tQV7Library;
class tPointStyle;
class tLineStyle;
class tAreaStyle;
class tGeometry;
class tLabelStyle;
class tAreaDrawing;
class tString;
class tMapDrawTrace;
class tFeatureSteps;
class tCountedHandle;
struct tPosition;
class tFeatureDefinition;
struct tMapIndexEntry;
struct tTideEvent;
struct tBlockNode;
template <class tRecord>
class tStyleBand;

class tMapDrawJob : public tObject {
public:
    static constexpr int16_t kPlotterChartContext = 2;
    static constexpr int32_t kAreaColours = 22;

    tMapDrawJob() {
        for (int32_t i = 0; i < kAreaColours; ++i) mAreaColourMap[i] = static_cast<uint8_t>(i);
    }

    tMailboxAddress mReplyAddress = kNoMailbox;  // reply mailbox of the drawing's proxies
    tSurfaceHandle mSurface;
    int16_t mRequestId = 0;
    int16_t mLayer = 0;
    int16_t mViewIndex = 0;
    int16_t mChartContext = 0;
    uint8_t mPerspective = 0;     // labels and symbols go to the label list while set
    uint8_t mSymbolPresent = 0;   // read and cleared by the label placer
    uint8_t mDrawFlag = 0;        // the Plotter's first-drawing flag
    int32_t mColour = 0;          // the request's background colour
    int32_t mLanguage = 0;
    tMapView mView;
    tMailboxAddress mPlotterAddress = kNoMailbox;  // where 17/11 goes
    uint8_t mCancelled = 0;       // renderers stop early when they see it
    tDrawingContext mContext;
    tRefPtr<tMapDrawJob> mNext;        // the queue holds each job through its predecessor
    tMapDrawJob* mPrevious = nullptr;  // not counted, so that a queue holds no cycle
    uint8_t mAreaColourMap[kAreaColours] = {};
    int16_t mMarkedCount = 0;
    tRefArray<tCountedHandle> mMarkedItems;

    // ---- Drawing geometry (src/map/draw) ---------------------------------------------------
    int16_t mPassCounter = 0;     // 255: every pass
    tBlockTransform mTransform;   // block coordinates to screen pixels, k-bit fixed point
    tContourClipper mClip;        // the state of one clipped polygon contour
    tMercatorPoint mSearchPoint;  // world point of line picks and line positions
    int32_t mBestDistance = 0x7FFFFFFF;       // of the line pick, world units
    int32_t mBestPointDistance = 0x7FFFFFFF;  // of the marked-item pick, squared pixels
    tPoint16 mPickPoint;                      // screen point of the marked-item pick
    tPoint16 mSymbolOffset;                   // moves marked items before the pick
    uint8_t mFound = 0;
    int16_t mPickedIndex = -1;  // map index of the picked line
    int32_t mPickedCount = 0;   // the picked line's values
    tRefArray<int32_t> mPickedValues;
    uint8_t mUnitsLoaded = 0;
    int32_t mUnits[6] = {};  // settings record 4, loaded on first use by the value labels

    // ---- Layer passes and feature renderers (src/map/draw) ---------------------------------
    static constexpr int16_t kMaxRegions = 50;
    static constexpr int32_t kMaxMarks = 30;            // label marks per line feature
    static constexpr int32_t kMaxDeferredPoints = 300;  // per layer
    tMapDrawTrace* mTrace = nullptr;  // a test's recorder of the primitives, or null
    uint8_t mSearchMode = 0;   // pick and search walks: every layer, no drawing
    uint8_t mBorderSweep = 0;  // the second run of a layer's passes: area borders only
    uint8_t mBatchOpen = 0;    // an area fill polygon is being collected
    int16_t mBatchMap = -1;
    int32_t mBatchColour = 0;
    int32_t mBatchPattern = -1;
    int32_t mMarkCounter = 0;    // pixels of line since the last label mark
    int32_t mDeferredCount = 0;  // deferred points of the layer in mDeferredPoints
    int32_t mDeferredCapacity = 0;
    tRefArray<tDeferredPoint> mDeferredPoints;
    // The layer's border sweep draws what the passes kept: the borders of the areas they
    // read, as clipped screen segments in walk order, in one group per area entry with its
    // border drawing. When a layer would keep more than the limits (or the heap refuses), the
    // sweep walks the blocks again as the passes did.
    static constexpr int32_t kMaxKeptBorders = 2048;
    static constexpr int32_t kMaxKeptBorderSegments = 8192;
    struct tKeptBorder {
        tLineDrawing drawing;
        int32_t firstSegment = 0;
    };
    struct tKeptSegment {
        int32_t x1 = 0;
        int32_t y1 = 0;
        int32_t x2 = 0;
        int32_t y2 = 0;
    };
    uint8_t mKeepBorders = 0;     // the passes of the layer keep the borders for the sweep
    uint8_t mKeptBordersLost = 0; // some were not kept: the sweep walks the blocks
    int32_t mKeptBorderLimit = kMaxKeptBorderSegments;  // segments; tests lower it
    int32_t mKeptBorderCount = 0;
    int32_t mKeptSegmentCount = 0;
    tRefArray<tKeptBorder> mKeptBorders;
    tRefArray<tKeptSegment> mKeptSegments;
    int32_t mBestAreaLayer = -1;  // of the area pick
    tRefPtr<tMapItem> mResult;    // the pick's result item
    // Searches of point features: a named search matches one name at mSearchPoint exactly; a
    // box search hands every match to the collector (whose answer, nautical miles, becomes the
    // search limit), with mLabelMatch only points named mMatchText.
    using tPointCollector = double (*)(void* context, const tRefPtr<tMapItem>& item);
    // A box search's first look at a matching point, before its item is made: its world
    // position and the name its item would carry (line breaks made blanks). False when the
    // collector would refuse it; no item is then made and the search limit stays.
    using tPointPrecheck = bool (*)(void* context, const tMercatorPoint& position,
                                    const tString& name);
    uint8_t mNamedSearch = 0;
    uint8_t mBoxSearch = 0;
    uint8_t mLabelMatch = 0;
    tString mMatchText;
    tPointCollector mCollector = nullptr;
    tPointPrecheck mPrecheck = nullptr;
    void* mCollectorContext = nullptr;
    double mSearchLimit = 0.0;
    tString mValueText;           // a value line's label and unit, set by the line pick
    int32_t mQuadrantDistance[4] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    int32_t mQuadrantValue[4] = {};  // value lines nearest in each quadrant, 1/256 units

    // ---- Picks and searches (src/map/search) -------------------------------------------------
    // Set by GetObjectInfoAt: whether the perspective pick point lies in the picture.
    uint8_t mPickVisible = 0;
    // Object information on a flat view: the walk measures each cell's distance from the pick
    // point (screen pixels, a lower bound for anything stored in the cell), and the renderers
    // pass over entries that cannot reach the pick from there. 0 when not known.
    uint8_t mPickGapsKnown = 0;
    float mPickGap = 0.0f;
    float PickGap(const int32_t box[4]) const;
    // Box searches: the definition names a point's definition must have (the second only when
    // not empty), the step's box and the box of the step before (whose cells were searched).
    tString mSearchName1;
    tString mSearchName2;
    tSearchBox mSearchBox;
    tSearchBox mPreviousBox;
    // Line picks: the square round the search point and its radius (world units).
    tMapBox mPickSquare;
    int32_t mPickRadius = 0;

    // The object under a screen position of the job's view (mViewIndex, mView): the
    // catalogue's marked items first (selected for the view here), then every region and
    // layer of the view in search mode (the regions of its last layer 0), or the chart host
    // for a chart-prepared view. The caller holds the view's mutex. Out: found, a handle to the
    // result item (cleared when nothing is found), its name, for kinds 1 and 9 its second
    // text, the value text of value lines (with the altitude unit's name), the kind and value.
    void GetObjectInfoAt(const tMercatorPoint& world, tPoint16 symbolOffset, int16_t radiusX,
                         int16_t radiusY, uint8_t* found, tCountedHandle* item, tString* name,
                         tString* second, tString* valueText, int32_t* kind, int32_t* value);
    // The pickable line of the level-2 regions of the open maps nearest to a world point
    // within radius (world units). Out: found, the picked line's map index and its record
    // values (count and array: the name word, the integers or none). The caller holds a
    // map-list read section.
    void PickAt(const tMercatorPoint& world, int32_t radius, uint8_t* found, int16_t* index,
                int32_t* count, tRefArray<int32_t>* values);
    // The point feature named name at exactly world (or the exit a route text names there).
    // The caller holds a map-list read section.
    void FindNamedNear(const tMercatorPoint& world, const tString& name, uint8_t* found,
                       tCountedHandle* item);
    // Point features of the definition names round centre (position is the same place) in
    // boxes of growing radius (0.3, 0.6, 1.2, ... nautical miles), each match handed to the
    // collector, whose answer (nautical miles) becomes the search limit; ends when a step's
    // radius reaches the limit or maxRadiusNm, or when NearestCancelled is set. With labelMatch
    // only points named label. A precheck, when given, sees each match first. The caller holds
    // a map-list read section.
    void FindNearestByNames(const tPosition& position, const tMercatorPoint& centre,
                            const tString& name1, const tString& name2, const tString& label,
                            uint8_t labelMatch, tPointCollector collector, void* context,
                            int32_t maxRadiusNm, tPointPrecheck precheck = nullptr);
    // The walks of picks and searches over the open maps and one block grid; depth counts the
    // grids above this one (nested grids are followed one level down, as the drawing reads
    // them).
    void PickInMaps();
    void PickInBlock(tQV7Library& library, tFileStream& stream, int32_t depth);
    void SearchInMaps();
    // A search reads the point data through a stream of their own (data).
    void SearchInBlock(tQV7Library& library, tFileStream& stream, tFileStream& data,
                       uint8_t level, int32_t depth);

    // The definitions a walk has decoded, by index (direct-mapped), for the library walked.
    static constexpr int32_t kDefinitionCacheSize = 128;
    // What the line renderer works out for the entries of a line definition without point
    // definitions before it reads their records: it depends on the definition, the view, the
    // pass, the scale and the block transform only.
    struct tLineEntrySetup {
        const tLineBand* band = nullptr;  // null: the definition's lines are not drawn
        int32_t k = -1;                   // the delta shift; negative: not drawn
        int16_t owner = 0;
        tFeatureSteps steps;
        int64_t compactStep = -1;
    };
    struct tCachedDefinition {
        int16_t index = -1;
        tRefPtr<tFeatureDefinition> definition;
        // The line set-up, valid while mEntrySetupStamp is lineStamp and the scale lineScale.
        uint32_t lineStamp = 0;
        float lineScale = 0.0f;
        tLineEntrySetup line;
    };
    // Changes whenever the pass or the block transform does, so that no set-up kept in the
    // definition cache outlives what it was made from.
    uint32_t mEntrySetupStamp = 1;
    void ForgetEntrySetups() {
        if (++mEntrySetupStamp == 0) mEntrySetupStamp = 1;
    }
    tFileStream* mFeatureStream = nullptr;  // the pass's second stream on the map, for the
                                            // feature data while the walk reads the entries
    const tQV7Library* mCachedLibrary = nullptr;
    tCachedDefinition mDefinitionCache[kDefinitionCacheSize];
    // The copy of a line style that the line renderer reads feature records into, kept from
    // entry to entry of the same definition (which it holds).
    tRefPtr<tFeatureDefinition> mLineRecordOwner;
    tLineStyle mLineRecord;
    // The same for the point renderer.
    tRefPtr<tFeatureDefinition> mPointRecordOwner;
    tPointStyle mPointRecord;
    // The same for the area renderers: a copy of the area style of the definition held; the
    // definition of the area entry being drawn tells whether the style handed to a renderer is
    // the one copied. Rings that the buffer read itself (no one else holds them) are refilled
    // in place by the next record with as many rings and points.
    tRefPtr<tFeatureDefinition> mAreaRecordOwner;
    tAreaStyle mAreaRecord;
    bool mAreaRingsOwn = false;
    const tFeatureDefinition* mAreaDefinition = nullptr;
    // Reads the next feature record of the style, as a fresh copy of the style would read it.
    tAreaStyle& ReadAreaRecord(const tAreaStyle& style, tFileStream& stream);
    // The cache holds the definition until the cache next changes: a caller that walks on
    // into nested grids holds its own reference.
    tFeatureDefinition* WalkDefinition(tQV7Library& library, int16_t index) {
        if (mCachedLibrary == &library) {
            const tCachedDefinition& slot = mDefinitionCache[index % kDefinitionCacheSize];
            if (slot.index == index) return slot.definition.Get();
        }
        return WalkDefinitionMissed(library, index);
    }
    // WalkDefinition when the slot holds another definition or another library's.
    tFeatureDefinition* WalkDefinitionMissed(tQV7Library& library, int16_t index);

    // Layer 0: selects the view's regions, reads their block trees and fills their background
    // (nothing when the view is chart-prepared).
    void ResetView();
    void SelectMapRegions();
    void BuildBlockTrees();
    void ReadBlockGrid(tQV7Library& library, int16_t* count, tRefArray<tBlockNode>* nodes,
                       tFileStream& stream, bool inspectChildren);
    void PruneCoveredCells();
    // One map layer: its passes, the border sweep, the deferred points.
    void DrawLayer();
    void RunLayerPass();
    void WalkBlockNode(tBlockNode& node, tFileStream& stream, tQV7Library& library,
                       uint8_t level);
    // Keeps the stream's window in the cell's window, within the view's budget.
    void KeepCellWindow(const tFileStream& stream, tStreamWindow* window);
    void DrawMarkedItems();
    // Entries of one line definition that follow each other in a cell, drawn in one call: the
    // start and end of each entry's feature data, and the cell's data window their reads start
    // in (null: plain seeks).
    struct tLineEntryRun {
        static constexpr int32_t kMaxEntries = 16;
        int16_t definitionIndex = -1;
        const tFeatureDefinition* definition = nullptr;
        int32_t count = 0;
        int32_t data[kMaxEntries];
        int32_t dataEnd[kMaxEntries];
        const tStreamWindow* window = nullptr;
    };
    // The feature renderers; scale is the job's EffectiveScale. The line renderer reads the
    // run's entries in turn; for the others the stream stands at the entry's feature data.
    void DrawLineFeatures(tQV7Library& library, const tLineEntryRun& run, tFileStream& stream,
                          float scale);
    void DrawAreaFeatures(tQV7Library& library, const tFeatureDefinition& definition,
                          tFileStream& stream, int32_t dataEnd, int16_t definitionIndex,
                          int16_t layer, float scale);
    // The batched fill (or in a pick job the crossing test); with keepBorders each record's
    // border is also kept for the sweep.
    void DrawAreaFill(const tAreaStyle& style, const tFeatureDefinition& definition,
                      const tStyleBand<tAreaDrawing>& band, tFileStream& stream, int32_t dataEnd,
                      int16_t mapIndex, int16_t definitionIndex, bool keepBorders = false);
    // Point features: symbols, names and station values, or in search mode the tests of the
    // points against the search and the result items.
    void DrawPointFeatures(tQV7Library& library, const tFeatureDefinition& definition,
                           int16_t definitionIndex, tFileStream& stream, int32_t dataEnd,
                           uint8_t level);
    // A station of the map predicted for the unit's standard time now (local time less the
    // daylight offset); false when the station cannot be read or predicted.
    bool PredictTideStation(const tQV7Library& library, int32_t station, tTideEvent* now,
                            tTideEvent* high, tTideEvent* low);
    bool PredictCurrentStation(const tQV7Library& library, int32_t station,
                               tCurrentEvent* event);
    // Appends a label mark of the layer; false (the mark dropped) when kMaxDeferredPoints are
    // held or the list cannot grow.
    bool AddDeferredPoint(const tString& text, int32_t symbol, int32_t mapIndex,
                          uint16_t definition, tPoint16 position, int16_t angle);
    // Draws the layer's deferred points (symbols and labels) after its passes.
    void DrawDeferredPoints();
    // Closes the open fill batch (fills it).
    void EndFillBatch();
    // The view's scale adjusted by its detail level.
    float EffectiveScale() const;
    // Draws a segment (clipped) and tells the trace.
    void EmitLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style, int32_t width,
                  int32_t colour);
    // Draws segments in turn (clipped), as EmitLine draws each, and tells the trace.
    void EmitLines(const tScreenSegment* segments, int32_t count, int32_t style, int32_t width,
                   int32_t colour);
    // Segments of one pen gathered so that they go to the surface in few calls, in their order.
    struct tSegmentBatch {
        static constexpr int32_t kSize = 64;
        int32_t count = 0;
        tScreenSegment segments[kSize];
    };
    // Adds a segment to the batch, drawing the batch first when it is full.
    void BatchLine(tSegmentBatch& batch, const tScreenSegment& segment, int32_t style,
                   int32_t width, int32_t colour) {
        if (batch.count == tSegmentBatch::kSize) FlushLines(batch, style, width, colour);
        batch.segments[batch.count++] = segment;
    }
    // Draws the segments the batch holds and empties it.
    void FlushLines(tSegmentBatch& batch, int32_t style, int32_t width, int32_t colour) {
        if (batch.count > 0) EmitLines(batch.segments, batch.count, style, width, colour);
        batch.count = 0;
    }

    // Block transform: false (nothing changed) for a resolution of 0 or an extent of 0 or
    // less, which the callers skip.
    bool SetBlockTransform(int32_t extent, uint16_t resolution);
    bool SetBlockTransformForEntry(const tMapIndexEntry& entry);
    // A view offset (northing, easting) to screen pixels times mTransform.mOne.
    void TransformOffset(int32_t northing, int32_t easting, tPoint32* out) const;
    void TransformWorldPoint(const tMercatorPoint& world, tPoint32* out) const {
        tMercatorPoint offset = world;
        mView.ToViewOffset(&offset);
        TransformOffset(offset.mY, offset.mX, out);
    }

    // The band of a point style chosen for the view's scale and the pass counter, or null.
    const tStyleBand<tLabelStyle>* SelectPointBand(const tPointStyle& style, uint8_t unused) const;
    // Loads the pen and line style for a band's drawing record; false when nothing is drawn.
    bool SetupLineDrawing(const tLineDrawing& record, int32_t* lineStyle, int32_t* width);

    // Clipped polygon contours in screen points, drawn into the job's context.
    int32_t ZoneOf(const tPoint32& p) const;
    int32_t SideOf(const tPoint32& p) const;
    void StartClippedContour(const tPoint32& first, bool pattern);
    void AddClippedVertex(const tPoint32& p);
    void CloseClippedContour(bool pattern);

    // Area borders and the line pick read feature records from the stream up to dataEnd. The
    // borders are drawn, or kept for the border sweep in the group the caller started, or
    // both.
    void DrawAreaBorders(const tAreaStyle& style, const tStyleBand<tAreaDrawing>& band,
                         tFileStream& stream, int32_t dataEnd, bool draw = true,
                         bool keep = false);
    // The border segments of one ring of an area record, clipped to the screen: drawn with the
    // pen that SetupLineDrawing loaded, kept for the sweep, or both.
    void BorderSegments(const tGeometry& ring, const tFeatureSteps& steps, int32_t factor,
                        int32_t shift, bool draw, bool keep, int32_t lineStyle, int32_t width,
                        int32_t colour);
    // Starts the kept borders of an area entry; false (and the sweep walks) when none can be
    // kept.
    bool KeepBorderGroup(const tLineDrawing& drawing);
    void KeepBorderSegment(const tPoint32& p, const tPoint32& q);
    // The border sweep from the kept borders.
    void DrawKeptBorders();
    void PickLine(const tQV7Library& library, const tLineStyle& style, tFileStream& stream,
                  int32_t dataEnd);
    // The address number of the job's search point along a line whose compact geometry
    // follows in the stream at dataPosition.
    void GetLinePosition(tString* out, int32_t dataPosition, tFileStream& stream,
                         const tLineStyle& style, int32_t resolution, int32_t startIndex,
                         const tMercatorPoint& search);

    // Marked items, region outlines, background and walk state.
    void SelectMarkedItems(int16_t count, const tRefArray<tCountedHandle>& items);
    bool IsMarkedPoint(const tMercatorPoint& position, tPointStyle& style) const;
    bool PickMarkedItem(tCountedHandle* handle, tString* name, tString* second, int32_t* kind,
                        int32_t* value);
    void DrawItemAt(tPoint16 offset, const tCountedHandle& item, bool halo);
    void DrawRegionOutlines();
    void DrawRegionBackground();
    void ResetWalkState();
    static void ResetNodeWalkState(int16_t count, const tRefArray<tBlockNode>& nodes);

    // Labels.
    void GetLabelSettings(const tQV7Library* library, int16_t sourceKey, const tLabelStyle& style,
                          uint8_t* textWanted, int32_t* textFlags, uint8_t* namePresent,
                          int32_t* nameIndex);
    void PlaceLabel(const tString& text, const tLabelStyle& style, tPoint16 point,
                    int32_t textFlags, bool rotate, int32_t angle, uint8_t colour,
                    uint16_t colourWord);
    // A current arrow with its speed; a tide symbol with its height and level bar.
    void DrawValueLabel(tPoint16 point, double value, double direction, bool halo);
    bool DrawValueText(tPoint16 point, int32_t nowKind, double now, int32_t highKind, double high,
                       int32_t lowKind, double low, bool halo);
    bool InViewWide(tPoint16 p) const;
    bool InViewNarrow(tPoint16 p) const;
    void LoadDisplaySettings();
};

// The chart host: the only code that calls the chart engine. After every map rescan (Start, in
// the Database task) it finds the chart file on the card, gives the engine its memory, starts
// the engine on context 0 and copies it into contexts 1 (picks, object information, station
// predictions) and 2 (map drawing) with handles that read through read slots 1 and 2. It
// answers the engine's reads from the chart file table through its three read slots.
//
// Locking: each context has a mutex that its user holds from its first engine call until it
// closes the context's read slot (CloseReadSlot); Start, OpenCharts and Stop take all three
// (after the view mutexes a rescan holds), so no user meets a context being copied or freed.
#pragma once

#include <cstdint>

#include "charts/engine/ChartCellIndex.h"
#include "charts/engine/ChartEngineContext.h"
#include "charts/engine/ChartGeodesy.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/draw/LayerDrawing.h"
#include "charts/engine/raster/ChartPolygon.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/host/ChartFileEntry.h"
#include "charts/host/ChartReadSlot.h"
#include "charts/host/EngineFonts.h"
#include "charts/host/draw/LightLabel.h"
#include "charts/host/stations/ChartStationRequest.h"
#include "charts/stations/ChartStationDb.h"
#include "events/requests/CurrentEvent.h"
#include "events/requests/TideEvent.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/tasks/KernelMutex.h"
#include "map/charts/ChartHostLinks.h"
#include "map/search/MapItem.h"

class tDrawingSurface;
class tMapDrawJob;
struct tMapView;
struct tMercatorPoint;

// The three contexts of the engine, allocated as one block.
struct tChartContextArea {
    tChartEngineContext mContexts[3];
};

// The chart state of one map view, written by the draw passes.
struct tChartViewState {
    enum tCategory : int32_t {
        kCoastline = 0,
        kText = 1,
        kDepthContours = 2,
        kNavAids = 3,
        kPorts = 4,
        kTidesCurrents = 5,
        kTideDetails = 6,
        kSpotSoundings = 7,
    };
    uint8_t mCategories[8] = {};
    uint8_t mShown = 0;   // pass 0 found a cell: the chart replaces the map layers
    uint8_t mCoarse = 0;  // the view is finer than the cell's stored units: drawn enlarged
    tRefPtr<tLightLabelTable> mLabels;
    // What the passes read of the view's map data choice.
    int32_t mDetail = 0;
    int32_t mMapKind = 0;
    uint8_t mBoundaries = 0;
    uint8_t mColour = 0;
    uint8_t mPresentation = 0;
};

class tChartHost {
public:
    static constexpr int32_t kViews = 5;
    static constexpr int16_t kDrawContext = 2;
    static constexpr int32_t kRasterSide = 768;
    static constexpr int16_t kContextCount = 3;
    static constexpr int32_t kMinChartBytes = 512;  // a chart file must be larger
    static constexpr int32_t kAreaWidth = 768;
    static constexpr int32_t kAreaHeight = 768;
    static constexpr int32_t kIndexedAreaWidth = 1024;

    tChartHost();
    ~tChartHost();
    tChartHost(const tChartHost&) = delete;
    tChartHost& operator=(const tChartHost&) = delete;

    // Starts the engine on the chart of view 0's map data choice when it shows vector charts,
    // else frees the engine's memory.
    void Start();
    // The index-th context, allocating the engine's memory at the first call; null for a bad
    // index, or when the heap could not supply the memory (the engine is then stopped).
    tChartEngineContext* GetContext(int16_t index);
    // The index-th context as it stands; null while the memory is not allocated.
    tChartEngineContext* ContextAt(int16_t index);
    // Finds the chart and starts the engine on it.
    void OpenCharts();
    // Frees the engine's memory; the chart file table stays.
    void Stop();
    // Fills the engine font records and registers them in slots 0 to 8; the point symbol set
    // goes to the off-screen raster once the draw passes bind one.
    void LoadEngineFonts() { LoadEngineFontsInto(nullptr); }
    // Closes the slot's file stream; its next read opens the chart again.
    void CloseReadSlot(int16_t slot);

    // The engine's read callbacks (see ChartReader.h).
    uint32_t Read(tChartCursor& cursor, int32_t bytes, bool fromFile);
    void ReadBytes(tChartCursor& cursor, int32_t count, uint8_t* out);
    int32_t ChartBytes(int32_t handle);

    // ---- Draw passes (the DatabaseDrawing task) --------------------------------------------
    // Layer 0: chooses the view's cell and draws its coverage; true when the chart is shown.
    bool PrepareView(tMapDrawJob& job);
    // One chart pass of a later layer, in its frame (current job, rasters, read slot).
    void DrawChartPass(tChartHostLinks::tChartPass pass, tMapDrawJob& job);
    // Set when the context holds a cell-indexed chart.
    uint32_t ChartFormatFlag(int16_t context);

    const tChartViewState& ViewState(int16_t view) const { return mViews[view]; }
    tChartViewState& MutableViewState(int16_t view) { return mViews[view]; }
    const tChartRaster& OffScreen() const { return mOffScreen; }
    int32_t RasterOriginX() const { return mRasterOriginX; }
    int32_t RasterOriginY() const { return mRasterOriginY; }
    // The view scale of a job's view: nautical miles per 256 rows, at least 0.125.
    static double ViewScale(const tMapDrawJob& job);
    // The chart Mercator rectangle whose stations a view may show: the view's corners, or for a
    // turned view the rectangle about every point its screen shows.
    static tStationRect StationRect(const tMapView& view);

    // Pass bodies and their routines, run with the job current.
    bool BindRasters(bool initialise);
    void ReleaseSurface();
    void CopyRasterToSurface();
    void ResetRasterState();
    void ReadChartSettings();
    bool SelectViewCell();
    void DrawCoverage();
    void DrawChartLayers();
    // Fills the engine's drawing options of a cell-indexed chart from the job and the view.
    void FillIndexedOptions();
    const tChartDrawOptions& IndexedOptions() const { return mOptions; }
    // The fast line mode of the cell-indexed drawing: solid lines only, leaving out the colours
    // of switched-off categories. Off unless set.
    void SetFastLineMode(bool on) { mFastLines = on; }
    bool FastLineMode() const { return mFastLines; }
    void DrawChartAreas();
    void DrawChartLines();
    void DrawChartSymbols();
    void DrawInfoPass();
    void DrawChartObjects();

    // Item drawing of a plain chart.
    void DrawMapLine(const tMercatorPoint& a, const tMercatorPoint& b);
    void DrawLineList(int32_t list);
    void DrawPath(const int32_t* buffer);
    void DrawRotatedPath(const int32_t* buffer, int32_t list);
    void FillLandAreas();
    void CollectLightLabels();
    void DrawLightLabels();
    // The light characteristics the indexed drawing queued, written beside their lights.
    void DrawLightTexts();
    void DrawPointItems(int32_t list);
    void DrawSounding(int32_t x, int32_t y, bool underline, int32_t whole, int32_t tenth);
    void DrawChartStations();

    // ---- Chart station predictions (stations/ChartHostStations.cpp) ------------------------
    // Present values at a moment (local seconds since 2000) of an open station database.
    static bool TideNow(tChartStationDb& db, int32_t station, int32_t time, tTideEvent* now);
    static bool TideExtremes(tChartStationDb& db, int32_t station, int32_t time,
                             tTideEvent* highest, tTideEvent* lowest);
    static bool CurrentNow(tChartStationDb& db, int32_t station, int32_t time,
                           tCurrentEvent* now);
    // The day of a chart station, posted as a tTideStation or tCurrentStation reply.
    void PredictChartTide(const tChartStationRequest& request);
    void PredictChartCurrent(const tChartStationRequest& request);

    // ---- Queries (queries/ChartQueries.cpp) ------------------------------------------------
    // What lies under a screen point of a map view: found with the item's counted handle, its
    // name and kind (4 label, 5 port, 6 chart object, 7 depth object, 10 tide, 11 current).
    struct tPickResult {
        bool found = false;
        tCountedHandle item;
        tString name;
        int32_t kind = 0;
    };
    void GetObjectInfo(tMapDrawJob& job, const tMercatorPoint& point, int32_t radius,
                       tPickResult* out);
    // The Object Information lists of a chart object item; false for an item without lines.
    bool GetPointObjects(const tCountedHandle& item, tObjectInfo* out);
    // The Port Information lists of a port item; false for any other item.
    bool GetStationInfo(const tCountedHandle& item, tStationInfo* out);
    // The chart's display scale at a map point for a zoom step (0 present, 1 finer, 2 coarser):
    // true with the metres per pixel it answers.
    bool QueryAt(const tMercatorPoint& point, double metresPerPixel, double threshold, int32_t step,
                 double* answer);
    // The job of the running draw pass, counted; null between passes.
    tRefPtr<tMapDrawJob> CurrentJob();
    // A job view's rotation centre for a context's view: in chart Mercator, in raster pixels
    // and on the screen (y down).
    static void ViewCentreOf(const tChartEngineContext& context, const tMapDrawJob& job,
                             tChartPoint* chart, int32_t* rasterX, int32_t* rasterY,
                             int32_t* screenX, int32_t* screenY);

    tKernelMutex& ContextMutex(int16_t index) { return mContextMutexes[index]; }
    int16_t ChartCount() const { return mChartCount; }
    // Row n of the chart file table; null beyond the chart count.
    const tChartFileEntry* ChartFile(int16_t n) const;
    const tChartReadSlot& ReadSlot(int16_t slot) const { return mSlots[slot]; }

private:
    class tAllContexts;

    bool _Allocate();
    void _ReleaseBlocks();
    // A block or table the heap could not supply: stops the engine with no chart.
    void _FailStop();
    bool _FindChart();
    void _StartEngine(tChartEngineContext& context);
    void _CopyContexts();

    tKernelMutex mContextMutexes[kContextCount];
    tKernelMutex mBlocksMutex;  // the first allocation, which any context's user may make
    tRefPtr<tChartContextArea> mContexts;
    tRefPtr<double> mSineTable;
    tRefPtr<uint8_t> mWorkBuffer1;
    tRefPtr<uint8_t> mWorkBuffer2;
    tRefPtr<tChartFileEntry> mCharts;
    int16_t mChartCount = 0;
    tRefPtr<tChartStartEntry> mStartTable;
    tChartRange mImageRange;  // the host holds no chart in memory: every read goes to the file
    tChartReadSlot mSlots[kContextCount];

    // ---- Draw pass state --------------------------------------------------------------------
    void _MakeCurrent(tMapDrawJob& job);
    void _DropCurrent();
    bool _Cancelled() const;
    tChartEngineContext* _DrawContext();
    tChartViewState& _View();
    bool _Plain();
    bool _Rotated();
    uint8_t _WaterColour();
    uint8_t _LandColour();
    uint8_t _BackgroundColour();
    tChartPolygon _TurnedRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void _FillPolygon(const tChartPolygon& polygon, uint8_t colour);
    // The job view's rotation centre: in chart Mercator, in raster pixels and on the screen
    // (y down).
    bool _ViewCentre(tChartPoint* chart, int32_t* rasterX, int32_t* rasterY, int32_t* screenX,
                     int32_t* screenY);
    void _LoadChoice(int16_t view);
    // Queries: one zoom step on context 0; the parts of a pick on context 1.
    bool _QueryStep(const tMercatorPoint& point, double scale, int32_t step, double* answer);
    bool _PreparePickContext(tChartEngineContext& context, tMapDrawJob& job);
    void _PickObjects(tChartEngineContext& context, tMapDrawJob& job, const tMercatorPoint& point,
                      tRefPtr<tMapItem>* best, tString* name);
    void _PickLabels(tMapDrawJob& job, tPoint16 screen, int32_t* bestDistance,
                     tRefPtr<tMapItem>* best, tString* name);
    void _PickStations(tChartEngineContext& context, tMapDrawJob& job, tPoint16 screen,
                       int32_t* bestDistance, tRefPtr<tMapItem>* best, tString* name);
    // Opens the station database of a chart read through context 1.
    bool _OpenStationContext(int32_t handle, int32_t kind, tChartStationDb& db);
    // A station's present values beside its point: false when they cannot be computed.
    bool _DrawTideValues(tChartStationDb& db, int32_t station, int32_t now, int32_t x,
                         int32_t y);
    bool _DrawCurrentValue(tChartStationDb& db, int32_t station, int32_t now, int32_t x,
                           int32_t y);

    tRefPtr<tMapDrawJob> mJob;  // the job of the running pass
    tRefPtr<tDrawingSurface> mSurface;  // the output surface while a pass runs
    tRefPtr<uint32_t> mRasterWords;  // the off-screen raster's pixels
    tChartRaster mOffScreen;
    tChartRaster mOutput;
    int32_t mRasterOriginX = 0;
    int32_t mRasterOriginY = 0;
    tChartViewState mViews[kViews];
    tChartDrawOptions mOptions;
    bool mFastLines = false;
};

// The host every caller and the engine's reads use: the installed one, else the global one.
tChartHost& ChartHost();
// Tests install their own host; null goes back to the global one.
void InstallChartHost(tChartHost* host);
// Registers the host's read callbacks with the engine and its start with the map database.
void RegisterChartHost();

// tMapDatabase: the one catalogue of open map files, shared by the Database task (its only
// writer, inside tMapExclusiveSection), the drawing task (holding one view's mutex per job)
// and the searches and client queries (inside a read section of MapListLock()). Lock order:
// view mutexes in ascending view index, then the map-list lock; the database mutex may be
// taken while a view mutex is held, never the reverse; the kernel lock is innermost.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/SubscriberList.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelMutex.h"
#include "map/catalogue/LabelList.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/catalogue/MapObjectInfo.h"
#include "map/catalogue/MapRegion.h"
#include "map/catalogue/PlacedLabel.h"
#include "map/charts/StationInfo.h"
#include "map/file/MapIndexEntry.h"
#include "map/file/QV7Library.h"
#include "map/settings/MapDataChoice.h"
#include "map/view/MapView.h"

class tMapDatabase {
public:
    static constexpr int16_t kViews = 5;
    static constexpr int16_t kMaxSubscribers = 5;
    static constexpr int16_t kMaxLayers = 60;

    // Results of the queries.
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kBadMapIndex = 1;
    static constexpr int32_t kBadEntryIndex = 2;
    static constexpr int32_t kNotAnItem = 1;
    static constexpr int32_t kWrongKind = 2;

    tMapDatabase();
    ~tMapDatabase();
    tMapDatabase(const tMapDatabase&) = delete;
    tMapDatabase& operator=(const tMapDatabase&) = delete;

    // Read sections.
    int32_t GetMapCount(int16_t* count);
    int32_t HasFlaggedFeatureMap(uint8_t* flagged);
    // The open maps that lie on a card (any device but the built-in ROM and the internal
    // flash); with poi only those with a searchable point index (first index table of form 2
    // or more). The devices are asked after the read section is left. 0.
    int32_t CountCardMaps(bool poi, int32_t* count);
    // Count 0 and kBadMapIndex for an index outside the open maps.
    int32_t GetRegionCount(int16_t mapIndex, int32_t* count);
    int32_t GetRegionInfo(int16_t mapIndex, int32_t entryIndex, uint8_t* flags, uint8_t* level,
                          bool* overlay, tMercatorPoint* first, tMercatorPoint* second,
                          int16_t* resolution);

    // Item queries by counted handle; kNotAnItem when the handle holds no map item.
    int32_t GetItemKind(const tCountedHandle& item, int32_t* kind);
    int32_t GetItemDetails(const tCountedHandle& item, tMapObjectInfo* info);
    // The name of a line item (Text1) or an area item (Text2); kWrongKind for other kinds.
    int32_t GetItemText1(const tCountedHandle& item, tString* text);
    int32_t GetItemText2(const tCountedHandle& item, tString* text);

    // Under the database mutex. A sixth subscriber is dropped.
    void Subscribe(uint16_t key, const tMailboxAddress& address);
    void SetMarkedItems(int16_t count, const tRefArray<tCountedHandle>& items);
    void SetDrawerAddress(const tMailboxAddress& address);
    tMailboxAddress DrawerAddress();
    // The marked items as they stand (a counted copy of the array).
    int16_t MarkedItems(tRefArray<tCountedHandle>* items);
    int16_t SubscriberCount();

    // Posts the map-change notice of this phase to every subscriber; after phase 0 the
    // generation moves on. The rebuild sends phase 1 before and phase 0 after it.
    void NotifyMapChange(uint8_t phase);
    static int32_t MapChangeGeneration();

    // A scale limit as the view's detail level wants it: level 1 doubles it, level 3 halves
    // it unless keep is set; other levels leave it.
    float ScaleForDetail(float value, uint8_t unused, int16_t view, uint8_t keep) const;

    // The rebuild side: the Database task calls these inside tMapExclusiveSection.
    tKernelMutex* const (&ViewMutexes() const)[kViews] { return mViewMutexes; }
    // Replaces the open maps (their order gives their map indexes) and drops the per-view
    // region selections.
    void ReplaceMaps(int16_t count, const tRefArray<tRefPtr<tQV7Library>>& maps);
    // Sets the first-index (highway data) flag as a scan would leave it, for a list placed by
    // ReplaceMaps.
    void SetFirstIndexFlag(uint8_t flag) { mFirstIndexFlag = flag; }
    void SetDataChoice(int16_t view, const tMapDataChoice& choice);
    const tMapDataChoice& DataChoice(int16_t view) const { return mDataChoices[view]; }

    // The open map at a map index, or null. Its callers hold a view mutex or a read section,
    // so the map array cannot change meanwhile.
    tRefPtr<tQV7Library> MapAt(int16_t mapIndex) const;

    tKernelMutex& Mutex() { return mMutex; }

    // ---- The label settings and the label list (database mutex) -------------------------
    void SetLabelFont(int32_t font);
    void SetLabelColours(uint8_t text, uint8_t background);
    int32_t LabelFont();
    void LabelColours(uint8_t* text, uint8_t* background);
    // Appends a label; with attach the text, font, offset, colours and text flags replace those
    // of the last entry instead (a label placed for the symbol queued before it). A label to
    // attach to an empty list is dropped: the map page emptied the list after its symbol was
    // queued, and the label would stand alone.
    void AddPlacedLabel(const tPlacedLabel& label, bool attach);
    // The labels as they stand (a copy, which later changes of the list leave alone) and their
    // count.
    int32_t PlacedLabels(tRefArray<tPlacedLabel>* labels);
    void ClearPlacedLabels();
    // The selected map regions of a view (count and a counted copy of the array).
    int16_t Regions(int16_t view, tRefArray<tMapRegion>* regions);
    void SetRegions(int16_t view, int16_t count, const tRefArray<tMapRegion>& regions);
    // Counts one more stream window kept in the view's block cells; false once the view keeps
    // kMaxKeptWindows (the walk then reads those cells from the device as before). New regions
    // start the count again.
    bool TakeKeptWindow(int16_t view);
    static constexpr int32_t kMaxKeptWindows = 256;
    uint8_t ChartPrepared(int16_t view) const;
    // The region selection's flags of a view (the job holding the view's mutex sets them).
    void SetSelectionFlags(int16_t view, uint8_t overzoom, uint8_t alwaysShown) {
        mOverzoom[view] = overzoom;
        mAlwaysShownSelected[view] = alwaysShown;
    }
    uint8_t Overzoom(int16_t view) const { return mOverzoom[view]; }
    uint8_t AlwaysShownSelected(int16_t view) const { return mAlwaysShownSelected[view]; }

    // ---- The rebuild (Database task, inside tMapExclusiveSection) ---------------------
    // Finds, checks, orders and opens the map files of the storage catalogue and shows their
    // notices once per run.
    void ScanMaps();
    // Merges the layer numbers of the open maps into the layer table and registers the fixed
    // layers and the table's layers with the Plotter under the drawer address.
    void ScanLayers();
    // Computes the category output of every definition and the store's present flags.
    void ScanCategories();

    // ---- The Database task's handlers ---------------------------------------------------
    // Map rescan: notices, cancels, exclusive section, scans, chart start, redraw requests.
    void Rescan();
    // The user's category choices changed.
    void CategoriesChanged();
    // A server was located: Graphics builds the map icons, the storage manager is asked for
    // its status notices.
    void OnServerLocated(int32_t serverId);
    // Asks to be told about the Plotter, the storage manager and Graphics, in that order.
    void WatchServers();
    // The chart requests; they pass their arguments to the chart host. The chart scale at a
    // point for a zoom step (0 present, 1 finer, 2 coarser): found and its metres per pixel.
    int32_t QueryChartAt(const tMercatorPoint& point, double metresPerPixel, double threshold,
                         int32_t step, uint8_t* found, double* answer);
    int32_t GetChartStationInfo(const tCountedHandle& item, tStationInfo* info);
    int32_t GetChartPointObjects(const tCountedHandle& item, tObjectInfo* info);

    // ---- Draw jobs (database mutex) -----------------------------------------------------
    void QueueDrawJob(int16_t requestId, int16_t layer, const tMailboxAddress& replyAddress,
                      int16_t viewIndex, const tSurfaceHandle& surface, const tMapView& view,
                      const tMailboxAddress& plotterAddress, uint8_t drawFlag, int32_t colour);
    // Marks the first queued job of that request and layer cancelled; a job being drawn is
    // not affected.
    void CancelDrawJob(int16_t requestId, int16_t layer);
    void CancelQueuedJobs();
    // The DatabaseDrawing task: waits for jobs and draws them for ever.
    void DrawingLoop();
    // Draws every queued job; false when there was none.
    bool DrawQueuedJobs();
    // Draws one job under its view's mutex.
    void DrawJob(tMapDrawJob& job);
    // Answers the Plotter with 17/11 and ends the job.
    void FinishDrawJob(tMapDrawJob& job);
    // Draws one map item into a surface in the caller's task, inside a read section. 0.
    int32_t DrawItem(const tMailboxAddress& replyAddress, int16_t viewIndex,
                     const tSurfaceHandle& surface, tPoint16 offset, const tMapView& view,
                     const tCountedHandle& item, uint8_t halo);

    // ---- What the scans left (read by the renderers and the tests) ----------------------
    int16_t LayerCount() const { return mLayerCount; }
    tLayerRow LayerAt(int16_t row) const { return mLayers[row]; }
    // The category output byte of a definition; 0 outside the tables.
    uint8_t CategoryOutput(int16_t mapIndex, int16_t definition) const;
    // Replaces the category outputs (per map, one byte per definition) without a scan.
    void SetCategoryOutputsForTests(const tRefArray<tRefArray<uint8_t>>& outputs) {
        mCategoryOutputs = outputs;
    }
    int32_t NewestDatedMapDate() const { return mNewestDatedMapDate; }
    int32_t HighestDatedSequence() const { return mHighestDatedSequence; }
    uint8_t FirstIndexFlag() const { return mFirstIndexFlag; }
    uint8_t DemoMode() const { return mDemoMode; }
    uint8_t ViewReset(int16_t view) const { return mViewReset[view]; }
    int16_t PendingJobs();
    int16_t QueuedJobs();
    // The notices joined at the last scan that showed them; they are shown once per run.
    static tString ShownNotices();
    static bool NoticesShown();
    static void ForgetNoticesShownForTests();

    // The fixed layers of the map renderer, in the order they are registered.
    static constexpr int16_t kFixedLayers[] = {0, 279, 399, 1400, 400, 278, 398, 900, 901, 902};

private:
    void _Append(const tRefPtr<tMapDrawJob>& job);
    tRefPtr<tMapDrawJob> _PopFront();
    void _DrawLayer(tMapDrawJob& job, uint8_t chartKind);
    void _ShowNotices();
    void _DropDatedMaps();

    bool _ValidMap(int16_t mapIndex) const { return mapIndex >= 0 && mapIndex < mMapCount; }

    int32_t mNewestDatedMapDate = -1;  // seconds since 2000; -1: no dated map
    int32_t mLabelFont = 0;
    uint8_t mLabelTextColour = 0;
    uint8_t mLabelBackgroundColour = 0;
    // The labels of a perspective view; emptied by layer 0 of every view.
    tLabelList mPlacedLabels;
    tKernelMutex mViewMutexStore[kViews];
    tKernelMutex* const mViewMutexes[kViews] = {&mViewMutexStore[0], &mViewMutexStore[1],
                                                &mViewMutexStore[2], &mViewMutexStore[3],
                                                &mViewMutexStore[4]};
    int16_t mRegionCounts[kViews] = {};
    tRefArray<tMapRegion> mRegions[kViews];
    int32_t mKeptWindows[kViews] = {};  // stream windows kept in the nodes of mRegions
    tMapDataChoice mDataChoices[kViews];
    int32_t mHighestDatedSequence = 0;
    int16_t mMapCount = 0;
    tRefArray<tRefPtr<tQV7Library>> mMaps;
    uint8_t mFirstIndexFlag = 0;
    int16_t mLayerCount = 0;
    tRefArray<tLayerRow> mLayers;
    tRefArray<tRefArray<uint8_t>> mCategoryOutputs;  // per map, one byte per definition
    uint8_t mOverzoom[kViews] = {};
    uint8_t mAlwaysShownSelected[kViews] = {};
    uint8_t mChartPrepared[kViews] = {};
    uint8_t mViewReset[kViews] = {};
    uint8_t mChartSettings[8] = {};
    tRefArray<tString> mChartTexts[kViews];
    uint8_t mDemoMode = 0;

    // The database mutex guards everything below.
    tKernelMutex mMutex{"MapDatabase"};
    int16_t mJobCount = 0;
    tRefPtr<tMapDrawJob> mFirstJob;
    tMapDrawJob* mLastJob = nullptr;
    tMailboxAddress mDrawerAddress = kNoMailbox;
    tKernelEventFlags mJobEvent{1};
    int16_t mPendingJobs = 0;
    int16_t mMarkedCount = 0;
    tRefArray<tCountedHandle> mMarkedItems;
    tSubscriberList mSubscribers{kMaxSubscribers};
};

// The one catalogue; the program builds it before the kernel starts (and with it registers the
// map library lookup).
tMapDatabase& MapDatabase();
// The map library lookup that the catalogue registers (MapDatabase().MapAt).
tRefPtr<tQV7Library> CatalogueMapAt(int16_t mapIndex);

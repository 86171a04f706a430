// The draw jobs of tMapDatabase: the queue that the Database task fills from the Plotter's
// 17/9 and 17/10, the DatabaseDrawing task's loop and dispatch by layer number, the answer
// 17/11, and the synchronous item drawing of the map page.
#include <algorithm>

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/Scheduler.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/charts/ChartHostLinks.h"
#include "map/plot/LayerDoneMessage.h"
#include "map/settings/MapSettingsRecords.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr int32_t kEmptyQueueDelay = 100;
// The colour a view's layers fill with until its layer 0 has run after a rebuild.
constexpr tLogicalColor kBlankColour = 38;
constexpr int32_t kBlankRegister = 5;
constexpr int32_t kChartKind = 3;

// kFixedLayers also lists 400, which has no name here: it takes the default branch of _DrawLayer
// like the numbered map layers.
enum tFixedLayer : int16_t {
    kViewResetLayer = 0,
    kChartAreasLayer = 278,
    kOutlinesLayer = 279,
    kChartLinesLayer = 398,
    kSecondOutlinesLayer = 399,
    kChartSymbolsLayer = 900,
    kChartInfoLayer = 901,
    kChartObjectsLayer = 902,
    kMarkedItemsLayer = 1400,
};

// View indexes arrive with the requests and select elements of arrays of kViews, so only 0 to 4
// may pass.
bool _ValidView(int16_t view) { return view >= 0 && view < tMapDatabase::kViews; }

}  // namespace

// The caller holds the database mutex. The queue owns its jobs from front to back through
// mFirstJob and each mNext; mLastJob is a plain pointer that keeps nothing alive.
void tMapDatabase::_Append(const tRefPtr<tMapDrawJob>& job) {
    job->mPrevious = mLastJob;
    if (mLastJob)
        mLastJob->mNext = job;
    else
        mFirstJob = job;
    mLastJob = job.Get();
    ++mJobCount;
}

// The caller holds the database mutex. The returned reference keeps the job alive once it has left
// the queue; an empty queue gives null and leaves the count alone.
tRefPtr<tMapDrawJob> tMapDatabase::_PopFront() {
    tRefPtr<tMapDrawJob> job = mFirstJob;
    if (!job) return job;
    mFirstJob = job->mNext;
    // When the last job leaves, mLastJob must be cleared as well, or the next _Append would link
    // its job behind one that may already be freed.
    if (mFirstJob)
        mFirstJob->mPrevious = nullptr;
    else
        mLastJob = nullptr;
    // Otherwise the removed job would go on holding a reference to the rest of the queue.
    job->mNext = nullptr;
    --mJobCount;
    return job;
}

void tMapDatabase::QueueDrawJob(int16_t requestId, int16_t layer,
                                const tMailboxAddress& replyAddress, int16_t viewIndex,
                                const tSurfaceHandle& surface, const tMapView& view,
                                const tMailboxAddress& plotterAddress, uint8_t drawFlag,
                                int32_t colour) {
    tRefPtr<tMapDrawJob> job = MakeRef<tMapDrawJob>();
    if (!job) return;
    job->mRequestId = requestId;
    job->mLayer = layer;
    job->mReplyAddress = replyAddress;
    job->mViewIndex = viewIndex;
    job->mPerspective = view.mPerspective ? 1 : 0;
    job->mChartContext = tMapDrawJob::kPlotterChartContext;
    job->mSurface = surface;
    job->mView = view;
    job->mPlotterAddress = plotterAddress;
    job->mDrawFlag = drawFlag;
    job->mColour = colour;
    // The job is filled before the lock is taken, so the drawing task can't pick up a half-filled
    // one and the mutex is held only for the linking.
    tMutexLock lock(mMutex);
    _Append(job);
    mJobEvent.Set(1);
    // Counts the job until FinishDrawJob has answered it, while mJobCount falls as soon as it is
    // popped. While the only job is being drawn, PendingJobs gives 1 and QueuedJobs 0.
    ++mPendingJobs;
}

void tMapDatabase::CancelDrawJob(int16_t requestId, int16_t layer) {
    tMutexLock lock(mMutex);
    for (tMapDrawJob* job = mFirstJob.Get(); job; job = job->mNext.Get()) {
        if (job->mRequestId == requestId && job->mLayer == layer) {
            // The job is marked, not unlinked: it is still popped, skipped by DrawJob and answered
            // by FinishDrawJob, so the Plotter gets its reply and the pending count comes out
            // even.
            job->mCancelled = 1;
            return;
        }
    }
}

void tMapDatabase::CancelQueuedJobs() {
    tMutexLock lock(mMutex);
    for (tMapDrawJob* job = mFirstJob.Get(); job; job = job->mNext.Get()) job->mCancelled = 1;
}

int16_t tMapDatabase::PendingJobs() {
    tMutexLock lock(mMutex);
    return mPendingJobs;
}

int16_t tMapDatabase::QueuedJobs() {
    tMutexLock lock(mMutex);
    return mJobCount;
}

void tMapDatabase::DrawingLoop() {
    for (;;) {
        mJobEvent.Wait();
        // A job queued during a pass can be drawn in that same pass and leave its event set. The
        // next wake-up then finds nothing, and the delay keeps such empty rounds from running back
        // to back.
        if (!DrawQueuedJobs()) TaskDelay(kEmptyQueueDelay);
    }
}

bool tMapDatabase::DrawQueuedJobs() {
    bool drew = false;
    for (;;) {
        tRefPtr<tMapDrawJob> job;
        {
            // The mutex covers only the removal. DrawJob takes the view mutex first and the
            // database mutex after it, so holding this one across the call would reverse the lock
            // order.
            tMutexLock lock(mMutex);
            job = _PopFront();
        }
        if (!job) return drew;
        drew = true;
        DrawJob(*job);
        // Called even when DrawJob returned early, for a cancelled job or a bad view index, so
        // that each popped job is answered and counted down.
        FinishDrawJob(*job);
    }
}

void tMapDatabase::DrawJob(tMapDrawJob& job) {
    job.mContext = tDrawingContext();
    job.mContext.AttachSurface(job.mSurface);
    // The language and the data choice are fetched before the view mutex is taken, which keeps
    // these lookups out of the time that others wait for the view.
    tGroupManagerClient(job.mReplyAddress).GetLanguage(&job.mLanguage);
    tMapDataChoice choice;
    LoadMapDataChoice(&job.mReplyAddress, 0, &choice);
    const int16_t view = job.mViewIndex;
    if (!_ValidView(view)) return;

    tMutexLock viewLock(*mViewMutexes[view]);
    if (job.mCancelled) return;
    const uint8_t chartKind = choice.mapKind == kChartKind ? 1 : 0;
    // Until layer 0 has run, any other layer only fills the surface with the blank colour. Layer 0
    // is exempt because it is the one that sets mViewReset. The box ends are inclusive: a width of
    // 320 is filled from 0 to 319.
    if (!mViewReset[view] && job.mLayer != kViewResetLayer) {
        tScreenSize size;
        if (job.mContext.GetSurfaceSize(&size) != 0) return;
        job.mContext.SetPaletteColor(kBlankRegister, kBlankColour);
        job.mContext.DrawBox(0, 0, size.w - 1, size.h - 1, 0, 0);
        return;
    }
    if (job.mLayer == kViewResetLayer) {
        mDataChoices[view] = choice;
        // PrepareView is called only for the chart kind; the flag is 1 only when it also succeeds.
        mChartPrepared[view] = chartKind && ChartHostLinks().PrepareView(job) ? 1 : 0;
        {
            // Taking the database mutex inside the view mutex follows the lock order. It is
            // released before ResetView, so other tasks wait only for the clearing.
            tMutexLock lock(mMutex);
            mPlacedLabels.Clear();
        }
        job.ResetView();
        mViewReset[view] = 1;
        return;
    }
    _DrawLayer(job, chartKind);
}

// Runs under the view mutex that DrawJob holds. With a nonzero format, layer 278 draws the full
// chart in one pass and 398, 900 and 902 draw nothing; with zero each draws its own part. Layer
// 901 draws in both cases. Without the chart kind these five leave the surface as it is.
void tMapDatabase::_DrawLayer(tMapDrawJob& job, uint8_t chartKind) {
    const uint32_t format = chartKind ? ChartHostLinks().ChartFormatFlag(job.mChartContext) : 0;
    tChartHostLinks& charts = ChartHostLinks();
    switch (job.mLayer) {
        case kChartAreasLayer:
            if (chartKind)
                charts.DrawChartPass(format ? tChartHostLinks::kFullChart : tChartHostLinks::kAreas,
                                     job);
            return;
        case kOutlinesLayer:
        case kSecondOutlinesLayer:
            job.DrawRegionOutlines();
            return;
        case kChartLinesLayer:
            if (chartKind && !format) charts.DrawChartPass(tChartHostLinks::kLines, job);
            return;
        case kChartSymbolsLayer:
            if (chartKind && !format) charts.DrawChartPass(tChartHostLinks::kSymbols, job);
            return;
        case kChartInfoLayer:
            if (chartKind) charts.DrawChartPass(tChartHostLinks::kInfo, job);
            return;
        case kChartObjectsLayer:
            if (chartKind && !format) charts.DrawChartPass(tChartHostLinks::kObjects, job);
            return;
        default: {
            // Marked items (1400) and the map layers: the marked items that lie in the view are
            // drawn by their own layer and left out of the others.
            int16_t count = 0;
            tRefArray<tCountedHandle> items;
            {
                // Count and array are taken together, so a SetMarkedItems from another task can't
                // pair an old count with a new array. The drawing then works on these copies
                // without the mutex.
                tMutexLock lock(mMutex);
                count = mMarkedCount;
                items = mMarkedItems;
            }
            job.SelectMarkedItems(count, items);
            if (job.mLayer == kMarkedItemsLayer)
                job.DrawMarkedItems();
            else
                job.DrawLayer();
            return;
        }
    }
}

void tMapDatabase::FinishDrawJob(tMapDrawJob& job) {
    tMutexLock lock(mMutex);
    // The context is dropped before the answer is posted, so this task is done with the surface
    // when the Plotter hears of it.
    job.mContext = tDrawingContext();
    const int16_t view = job.mViewIndex;
    // The flag is 1 only for an overzoomed view with no always-shown selection: overzoom 1 with
    // always-shown 0 gives 1, and 1 with 1 gives 0. The index test comes first and guards both
    // array reads.
    const uint8_t flag = _ValidView(view) && mOverzoom[view] && !mAlwaysShownSelected[view];
    tRefPtr<tMessage> done = MakeRef<tLayerDoneMessage>(job.mRequestId, job.mLayer, flag);
    if (done) tMailbox::Post(&job.mPlotterAddress, &done, kPostTimeout);
    --mPendingJobs;
}

int32_t tMapDatabase::DrawItem(const tMailboxAddress& replyAddress, int16_t viewIndex,
                               const tSurfaceHandle& surface, tPoint16 offset,
                               const tMapView& view, const tCountedHandle& item,
                               uint8_t halo) {
    // A read section keeps a rebuild from freeing the maps and symbols the item is drawn from.
    tMapListReadGuard read;
    // This job lives on the stack and never enters the queue, so it has no 17/11 answer and does
    // not touch the pending count.
    tMapDrawJob job;
    job.mReplyAddress = replyAddress;
    job.mViewIndex = viewIndex;
    job.mSurface = surface;
    job.mView = view;
    job.mContext.AttachSurface(surface);
    tGroupManagerClient(replyAddress).GetLanguage(&job.mLanguage);
    job.DrawItemAt(offset, item, halo != 0);
    return kOk;
}

/*
 * Draws the queued jobs in the PlotterDrawing task: each is taken from the plotter, given its
 * settings, drawn unless cancelled, answered and then released.
 */
#include "plotter/server/PlotterDrawing.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "map/plot/LayerDoneMessage.h"
#include "map/plot/PlotLayerKeys.h"
#include "plotter/layers/ContextCanvas.h"
#include "plotter/layers/PlotterLayers.h"
#include "plotter/server/Plotter.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerClient.h"

namespace {

// Runs when the job's turn comes, so the layer follows the settings of that moment and not those
// at queueing.
void _Prepare(tPlotterJob& job) {
    job.context.AttachSurface(job.workA);
    LoadMapObjectOptions(nullptr, job.mapIndex, &job.options);
    tGroupManagerClient().GetLanguage(&job.language);
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    job.interfaceMode = modes.easyMode ? 1 : 0;
}

void _Answer(tPlotterJob& job) {
    // The context and surfaces are let go before the answer is posted, so the job no longer holds
    // them when the Plotter goes on with the picture.
    job.context = tDrawingContext();
    job.workA = tSurfaceHandle();
    job.workB = tSurfaceHandle();
    tRefPtr<tMessage> done = MakeRef<tLayerDoneMessage>(job.jobId, job.layerKey, 0);
    if (done) tMailbox::Post(&job.replyTo, &done, kPostTimeout);
}

}  // namespace

void DrawPlotterLayer(tPlotter& plotter, tPlotterJob& job) {
    tContextCanvas canvas(job.context, job.workB);
    tLayerJob layer{job.view, canvas};
    layer.options = job.options;
    layer.language = job.language;
    layer.easyMode = job.interfaceMode != 0;
    layer.mapIndex = job.mapIndex;
    // Passed as a pointer, so a cancel that arrives during drawing is seen.
    layer.cancelled = &job.cancelled;
    DrawPlotterLayerOf(layer, job.layerKey, plotter);
}

void DrawQueuedPlotterJobs(tPlotter& plotter) {
    while (std::shared_ptr<tPlotterJob> job = plotter.TakeJob()) {
        _Prepare(*job);
        // A job cancelled while waiting skips the drawing but still gets its answer, without which
        // its request would stay at the front.
        if (!job->cancelled) DrawPlotterLayer(plotter, *job);
        _Answer(*job);
        plotter.FinishJob();
    }
}

void PlotterDrawingTask(int32_t /*argument*/) {
    for (;;) {
        Plotter().JobEvent().Wait();
        DrawQueuedPlotterJobs(Plotter());
    }
}

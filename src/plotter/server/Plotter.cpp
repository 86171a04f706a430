/*
 * Turns requests for map pictures into a chain of layer messages, one picture at a time. The front
 * request sends one layer to its drawer in _SendNextLayer, then rests until LayerDone gets the
 * matching answer and sends the next. Restarting or cancelling a picture being drawn posts a
 * cancel message and changes its state, but takes effect only when the outstanding answer arrives,
 * so a drawer has to answer cancelled layers too. The private methods expect the caller to hold
 * the mutex. Jobs for the Plotter's own drawer pass through a second list, from QueueJob through
 * TakeJob to FinishJob.
 */
#include "plotter/server/Plotter.h"

#include <algorithm>

#include "events/requests/MapPlotterLinks.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/Graphics.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "map/plot/CancelLayerMessage.h"
#include "map/plot/PlotLayerKeys.h"

namespace {

// A null message, as left by a failed MakeRef, is dropped here, so callers can pass the result on
// unchecked.
void _Post(const tMailboxAddress& to, tRefPtr<tMessage> message) {
    if (message) tMailbox::Post(&to, &message, kPostTimeout);
}

void _PostReply(int16_t id, const tMailboxAddress& to, int16_t number, int16_t mapIndex,
                uint8_t flags, int16_t layersSent) {
    tRefPtr<tPlotReplyMessage> reply = MakeRef<tPlotReplyMessage>(id);
    if (!reply) return;
    reply->mNumber = static_cast<uint16_t>(number);
    reply->mSlot = mapIndex;
    reply->mResult = flags;
    reply->mValue = static_cast<uint16_t>(layersSent);
    _Post(to, reply);
}

// Clears a work surface to the request's background: register 5, a plain box over the view.
void _Clear(const tSurfaceHandle& surface, const tMapView& view, int32_t colour) {
    // An empty surface is a normal case: workB has none when the request names no second target.
    if (surface.Empty()) return;
    tDrawingContext context;
    context.AttachSurface(surface);
    context.SetPaletteColor(5, static_cast<tLogicalColor>(colour));
    // The last pixel is size minus one: a view of 240 by 320 is filled from (0, 0) to (239, 319).
    context.DrawBox(0, 0, view.mScreenSize.mX - 1, view.mScreenSize.mY - 1, 0, 0);
}

void _Copy(const tSurfaceHandle& from, const tSurfaceHandle& to, bool transparent) {
    if (from.Empty() || to.Empty()) return;
    tScreenSize size;
    // The destination's size sets the copied area, and a destination whose size can't be read is
    // left untouched.
    if (GraphicsGetSurfaceSize(to, &size) != kSurfaceOk) return;
    tDrawingContext context;
    context.AttachSurface(to);
    context.SetColor(0, 2);
    context.SetColor(5, 3);
    context.CopyFromSurface(size, from, {0, 0}, {0, 0}, transparent);
}

// Whether the first drawing shows its picture before the next layer: the next key reaches
// one of the partial thresholds that the finished one was below.
bool _Partial(int16_t finished, int16_t next) {
    return (finished < kFirstPartialKey && next >= kFirstPartialKey) ||
           (finished < kSecondPartialKey && next >= kSecondPartialKey);
}

}  // namespace

tPlotter& Plotter() {
    static tPlotter plotter;
    return plotter;
}

// Layer messages carry this address as their reply address, so it has to be set before the first
// picture starts.
void tPlotter::SetMailboxAddress(const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mAddress = address;
}

tMailboxAddress tPlotter::MailboxAddress() {
    tMutexLock lock(mMutex);
    return mAddress;
}

// ---- Requests ----------------------------------------------------------------------------

void tPlotter::RequestDraw(int16_t requestNumber, const tMailboxAddress& owner, int16_t mapIndex,
                           const tSurfaceHandle& target, const tSurfaceHandle& secondTarget,
                           const tMercatorPoint& southWest, const tMercatorPoint& northEast,
                           int16_t rotation, const tMercatorPoint& rotationCentre,
                           const int32_t& backgroundColour, bool firstDraw, bool perspective,
                           tPoint16 perspectiveSize, const tMailboxAddress& replyTo) {
    tDrawArguments arguments;
    arguments.requestNumber = requestNumber;
    arguments.owner = owner;
    arguments.mapIndex = mapIndex;
    arguments.target = target;
    arguments.secondTarget = secondTarget;
    arguments.backgroundColour = backgroundColour;
    arguments.firstDraw = firstDraw;
    arguments.replyTo = replyTo;
    tScreenSize size;
    // A target whose size can't be read, or that is under 2 pixels either way, keeps the default
    // view; the request is still passed on.
    if (!target.Empty() && GraphicsGetSurfaceSize(target, &size) == kSurfaceOk && size.w >= 2 &&
        size.h >= 2) {
        arguments.view = tMapView(southWest, northEast,
                                  {static_cast<int16_t>(size.w), static_cast<int16_t>(size.h)},
                                  rotation, rotationCentre, 1.0f, perspective, perspectiveSize);
    }
    RequestDrawOfView(arguments);
}

void tPlotter::RequestDrawOfView(const tDrawArguments& arguments) {
    // This answer needs none of the shared state, so it goes out before the mutex is taken, with
    // no flags and no layers.
    if (arguments.target.Empty()) {
        _PostReply(kPlotDoneMessage, arguments.replyTo, arguments.requestNumber, arguments.mapIndex,
                   0, 0);
        return;
    }
    tMutexLock lock(mMutex);
    auto found = _FindTarget(arguments.target);
    if (found != mRequests.end()) {
        tDrawRequest& request = *found;
        if (request.state == kDrawing) _SendCancelLayer(request);
        // A queued request has no layer out, so new arguments are enough and it keeps its place. A
        // cancelled one turns into a restart: its outstanding answer then begins the new picture
        // and no message 8 is sent.
        if (request.state != kQueued) request.state = kRestart;
        // The owner and the surfaces stay: they identify the request.
        const tDrawArguments kept = request.arguments;
        request.arguments = arguments;
        request.arguments.owner = kept.owner;
        request.arguments.target = kept.target;
        request.arguments.secondTarget = kept.secondTarget;
        // The picture starts afresh, so its first copy must be opaque again. The job id stays as
        // it is, because LayerDone has to recognise the answer still to come.
        request.presented = false;
        request.drawnFlags = 0;
        request.layersSent = 0;
        return;
    }
    tDrawRequest& request = mRequests.emplace_back();
    request.arguments = arguments;
    // A size of 1 means nothing else is drawing. Otherwise the request waits until the end of an
    // earlier one calls _StartNextRequest.
    if (mRequests.size() == 1) _StartNextRequest();
}

void tPlotter::CancelDraw(int16_t requestNumber, const tSurfaceHandle& target) {
    tMutexLock lock(mMutex);
    auto found = _FindTarget(target);
    if (found == mRequests.end() || found->arguments.requestNumber != requestNumber) return;
    if (found->state != kDrawing && found->state != kRestart) return;
    _SendCancelLayer(*found);
    // The request stays in the list until the drawer answers; LayerDone then removes it and starts
    // the next.
    found->state = kCancelled;
}

void tPlotter::CancelDrawOfTarget(const tSurfaceHandle& target) {
    tMutexLock lock(mMutex);
    auto found = _FindTarget(target);
    // CancelDraw takes the mutex again, which works only because it is recursive. Holding it
    // across both calls keeps the request found here from changing in between.
    if (found != mRequests.end()) CancelDraw(found->arguments.requestNumber, target);
}

std::list<tPlotter::tDrawRequest>::iterator tPlotter::_FindTarget(const tSurfaceHandle& target) {
    return std::find_if(mRequests.begin(), mRequests.end(),
                        [&](const tDrawRequest& r) { return r.arguments.target == target; });
}

void tPlotter::_SendCancelLayer(const tDrawRequest& request) {
    if (!request.HasCurrent()) return;
    const tLayerEntry& layer = request.layers[request.current];
    // The drawer finds the job by both id and key, so this must run before the request moves on to
    // another layer.
    _Post(layer.drawer, MakeRef<tCancelLayerMessage>(request.jobId, layer.key));
}

void tPlotter::_StartNextRequest() {
    if (mRequests.empty()) return;
    tDrawRequest& request = mRequests.front();
    request.state = kDrawing;
    // A copy of the list, so that AddLayer and RemoveLayer can't shift the index of a picture
    // under way; their changes show at the next start or restart.
    request.layers = mLayers;
    request.current = 0;
    tScreenSize size;
    GraphicsGetSurfaceSize(request.arguments.target, &size);
    GraphicsCreateSurface(size, true, kSurfaceWindow, &request.workA);
    if (!request.arguments.secondTarget.Empty())
        GraphicsCreateSurface(size, false, kSurfaceWindow, &request.workB);
    _SendNextLayer(request, false, false);
}

// The request must be the front one, as the finished picture is removed with pop_front. With an
// empty layer list the first call clears the surfaces, presents the background and reports it
// done.
void tPlotter::_SendNextLayer(tDrawRequest& request, bool partial, bool keepSecond) {
    const tDrawArguments& a = request.arguments;
    ++request.layersSent;
    const bool first = request.current == 0;
    if (first) {
        _Clear(request.workA, a.view, a.backgroundColour);
        _Clear(request.workB, a.view, a.backgroundColour);
    }
    // This must come before the next layer is sent, while workA still lacks the layers that the
    // second picture leaves out.
    if (keepSecond) _Copy(request.workA, request.workB, false);
    if (!request.HasCurrent() || partial) _Present(request);
    if (!request.HasCurrent()) {
        _PostReply(kPlotDoneMessage, a.replyTo, a.requestNumber, a.mapIndex, request.drawnFlags,
                   request.layersSent);
        // This destroys the request, and the references request and a with it, so the reply is
        // posted first and nothing may use them afterwards.
        mRequests.pop_front();
        _StartNextRequest();
        return;
    }
    if (partial) {
        _PostReply(kPlotPartMessage, a.replyTo, a.requestNumber, a.mapIndex, request.drawnFlags,
                   request.layersSent);
    }
    // Each layer sent gets a new id, also after a restart, so a late answer to an earlier job
    // doesn't match. The counter wraps from 32767 to -32768.
    request.jobId = mJobCounter;
    mJobCounter = static_cast<int16_t>(mJobCounter + 1);
    const tLayerEntry& layer = request.layers[request.current];
    tRefPtr<tDrawLayerMessage> message = MakeRef<tDrawLayerMessage>();
    if (!message) return;
    message->mJobId = request.jobId;
    message->mLayerKey = layer.key;
    message->mOwner = a.owner;
    message->mMapIndex = a.mapIndex;
    message->mWorkA = request.workA;
    message->mWorkB = request.workB;
    message->mView = a.view;
    message->mReplyTo = mAddress;
    message->mFirstDraw = a.firstDraw;
    message->mBackgroundColour = first ? a.backgroundColour : 0;
    _Post(layer.drawer, message);
}

void tPlotter::_Present(tDrawRequest& request) {
    const tDrawArguments& a = request.arguments;
    // Only the first copy of a first drawing is opaque; its later ones go over the picture already
    // shown. Other drawings are copied opaquely.
    const bool transparent = a.firstDraw && request.presented;
    _Copy(request.workA, a.target, transparent);
    // While layers remain, the second target shows workA as it stands; the finished picture comes
    // from workB, which was set aside earlier.
    _Copy(request.HasCurrent() ? request.workA : request.workB, a.secondTarget, transparent);
    request.presented = true;
}

void tPlotter::LayerDone(int16_t jobId, int16_t layerKey, uint8_t flag) {
    tMutexLock lock(mMutex);
    auto found = std::find_if(mRequests.begin(), mRequests.end(), [&](const tDrawRequest& r) {
        // Both id and key must match the layer now out, and other answers are ignored. A queued
        // request also has job id 0, but its layer list is still empty, so it can't match job 0.
        return r.jobId == jobId && r.HasCurrent() && r.layers[r.current].key == layerKey;
    });
    if (found == mRequests.end()) return;
    tDrawRequest& request = *found;
    request.drawnFlags |= flag;
    switch (request.state) {
        case kDrawing: {
            const int16_t finished = request.layers[request.current].key;
            ++request.current;
            const bool hasNext = request.HasCurrent();
            const int16_t next = hasNext ? request.layers[request.current].key : 0;
            const bool partial = request.arguments.firstDraw && hasNext && _Partial(finished, next);
            // True once, on crossing the limit. With a limit of 2000, going from key 1500 to 2100
            // copies, and so does ending at 1500; going from 2100 to 2200 doesn't.
            const bool keepSecond =
                finished < kSecondPictureLimit && (!hasNext || next >= kSecondPictureLimit);
            _SendNextLayer(request, partial, keepSecond);
            break;
        }
        case kRestart:
            request.state = kDrawing;
            // The work surfaces are reused, since the target is the same; index 0 makes
            // _SendNextLayer clear them. The fresh layer list takes in changes made since the last
            // start.
            request.layers = mLayers;
            request.current = 0;
            _SendNextLayer(request, false, false);
            break;
        case kCancelled: {
            // Copied because the erase destroys the request, while the reply still needs its
            // address and numbers.
            const tDrawArguments a = request.arguments;
            mRequests.erase(found);
            _PostReply(kPlotCancelledMessage, a.replyTo, a.requestNumber, a.mapIndex, 0, 0);
            _StartNextRequest();
            break;
        }
        default:
            break;
    }
}

// ---- Layers ------------------------------------------------------------------------------

void tPlotter::AddLayer(int16_t key, const tMailboxAddress& drawer) {
    tMutexLock lock(mMutex);
    for (tLayerEntry& layer : mLayers) {
        if (layer.key == key) {
            layer.drawer = drawer;
            return;
        }
    }
    // Inserting before the first larger key keeps the list ascending, which is the drawing order:
    // 20 added to 10 and 30 lands between them.
    auto at = std::find_if(mLayers.begin(), mLayers.end(),
                           [&](const tLayerEntry& layer) { return layer.key >= key; });
    mLayers.insert(at, tLayerEntry{key, drawer});
}

void tPlotter::RemoveLayer(int16_t key, const tMailboxAddress& drawer) {
    tMutexLock lock(mMutex);
    // The drawer must match too, so a former drawer can't remove a key that has since moved to
    // another.
    std::erase_if(mLayers, [&](const tLayerEntry& layer) {
        return layer.key == key && layer.drawer == drawer;
    });
}

std::vector<tPlotter::tLayerEntry> tPlotter::Layers() {
    tMutexLock lock(mMutex);
    return mLayers;
}

int32_t tPlotter::RequestCount() {
    tMutexLock lock(mMutex);
    return static_cast<int32_t>(mRequests.size());
}

int32_t tPlotter::JobCount() {
    tMutexLock lock(mMutex);
    return static_cast<int32_t>(mJobs.size());
}

void tPlotter::SetShownWaypoints(int16_t count, const tRefArray<int16_t>& waypoints) {
    tMutexLock lock(mMutex);
    // The count never exceeds the array: 5 with an array of 3 is stored as 3, and a negative count
    // as 0.
    mShownCount = std::clamp<int16_t>(count, 0, static_cast<int16_t>(waypoints.Count()));
    mShownWaypoints = waypoints;
}

int32_t tPlotter::GetShownWaypoints(int16_t* count, tRefArray<int16_t>* waypoints) {
    tMutexLock lock(mMutex);
    *count = mShownCount;
    *waypoints = mShownWaypoints;
    return 0;
}

// ---- The Plotter's own jobs ----------------------------------------------------------------

void tPlotter::QueueJob(const tDrawLayerMessage& message) {
    auto made = std::make_shared<tPlotterJob>();
    tPlotterJob& job = *made;
    job.owner = message.mOwner;
    job.workA = message.mWorkA;
    job.workB = message.mWorkB;
    job.mapIndex = message.mMapIndex;
    job.view = message.mView;
    job.jobId = message.mJobId;
    job.layerKey = message.mLayerKey;
    job.replyTo = message.mReplyTo;
    tMutexLock lock(mMutex);
    mJobs.push_back(std::move(made));
    // Set after the job is in the list, so the woken task finds it there.
    mJobEvent.Set(1);
}

void tPlotter::CancelJob(int16_t jobId, int16_t layerKey) {
    tMutexLock lock(mMutex);
    auto cancel = [&](const std::shared_ptr<tPlotterJob>& job) {
        if (job && job->jobId == jobId && job->layerKey == layerKey) job->cancelled = true;
    };
    // A cancelled job isn't taken off the list; it is only marked, because its answer is what
    // moves the request on. The job being drawn has left the list and is checked separately.
    for (const auto& job : mJobs) cancel(job);
    cancel(mDrawingJob);
}

std::shared_ptr<tPlotterJob> tPlotter::TakeJob() {
    tMutexLock lock(mMutex);
    if (mJobs.empty()) return nullptr;
    // The job is shared with the caller, so CancelJob can still mark it while it is drawn.
    mDrawingJob = std::move(mJobs.front());
    mJobs.pop_front();
    return mDrawingJob;
}

void tPlotter::FinishJob() {
    tMutexLock lock(mMutex);
    mDrawingJob = nullptr;
}

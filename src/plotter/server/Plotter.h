// tPlotter: the one object shared by the Plotter task (server 17), the PlotterDrawing task
// and the callers of the plotter client. A window's map picture is drawn in layers ordered by
// key: each layer's drawer is sent message 9 in turn, draws into a shared work surface and
// answers with message 11; the finished picture (and the partial ones of a first drawing) is
// copied to the window's surfaces, and the requester hears 6 (done), 7 (partial) or 8
// (cancelled). Every list, the job counter and the shown-waypoint list are guarded by the one
// recursive plotter mutex; posts happen while it is held.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "graphics/engine/SurfaceHandle.h"
#include "kernel/memory/RefArray.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelMutex.h"
#include "map/plot/DrawLayerMessage.h"
#include "map/view/MapView.h"
#include "plotter/server/PlotterJob.h"

class tPlotter {
public:
    enum tRequestState : int32_t { kQueued = 0, kDrawing = 1, kRestart = 2, kCancelled = 3 };

    struct tLayerEntry {
        int16_t key = 0;
        tMailboxAddress drawer = kNoMailbox;
    };

    // The arguments of RequestDraw that describe the picture.
    struct tDrawArguments {
        int16_t requestNumber = 0;
        tMailboxAddress owner = kNoMailbox;
        int16_t mapIndex = 0;
        tSurfaceHandle target;        // identifies the request
        tSurfaceHandle secondTarget;  // optional: the picture without the keys from 2000 up
        tMapView view;
        int32_t backgroundColour = 0;  // logical colour of the cleared work surfaces
        bool firstDraw = false;
        tMailboxAddress replyTo = kNoMailbox;
    };

    // Queues a picture of the view, or restarts the request of the same target with the new
    // arguments. The view is built from the corners, the target's size, the rotation about
    // the centre and the perspective. An empty target is answered at once with message 6.
    void RequestDraw(int16_t requestNumber, const tMailboxAddress& owner, int16_t mapIndex,
                     const tSurfaceHandle& target, const tSurfaceHandle& secondTarget,
                     const tMercatorPoint& southWest, const tMercatorPoint& northEast,
                     int16_t rotation, const tMercatorPoint& rotationCentre,
                     const int32_t& backgroundColour, bool firstDraw, bool perspective,
                     tPoint16 perspectiveSize, const tMailboxAddress& replyTo);
    // The same with a view that the caller built.
    void RequestDrawOfView(const tDrawArguments& arguments);
    // Cancels the request of the target with that number while it draws; message 8 follows
    // when the drawer answers. A queued request is left alone.
    void CancelDraw(int16_t requestNumber, const tSurfaceHandle& target);
    // The same whatever the request's number.
    void CancelDrawOfTarget(const tSurfaceHandle& target);

    // A key has one drawer: adding a known key moves it to the new drawer.
    void AddLayer(int16_t key, const tMailboxAddress& drawer);
    // Removes the entries of the key whose drawer is that address.
    void RemoveLayer(int16_t key, const tMailboxAddress& drawer);
    void SetShownWaypoints(int16_t count, const tRefArray<int16_t>& waypoints);
    int32_t GetShownWaypoints(int16_t* count, tRefArray<int16_t>* waypoints);

    // The Plotter task's handlers of messages 9, 10 and 11.
    void QueueJob(const tDrawLayerMessage& message);
    void CancelJob(int16_t jobId, int16_t layerKey);
    void LayerDone(int16_t jobId, int16_t layerKey, uint8_t flag);

    // The PlotterDrawing task: the first job, taken off the list (null when there is none);
    // it stays reachable for cancelling until FinishJob.
    std::shared_ptr<tPlotterJob> TakeJob();
    void FinishJob();
    tKernelEventFlags& JobEvent() { return mJobEvent; }

    void SetMailboxAddress(const tMailboxAddress& address);
    tMailboxAddress MailboxAddress();
    tKernelMutex& Mutex() { return mMutex; }

    // For diagnostics and tests.
    std::vector<tLayerEntry> Layers();
    int32_t RequestCount();
    int32_t JobCount();

private:
    struct tDrawRequest {
        int32_t state = kQueued;
        tDrawArguments arguments;
        tSurfaceHandle workA;
        tSurfaceHandle workB;
        std::vector<tLayerEntry> layers;  // snapshot taken when drawing starts
        size_t current = 0;               // index in layers; layers.size() when all are done
        int16_t jobId = 0;
        bool presented = false;
        uint8_t drawnFlags = 0;
        int16_t layersSent = 0;

        bool HasCurrent() const { return current < layers.size(); }
    };
    void _StartNextRequest();
    void _SendNextLayer(tDrawRequest& request, bool partial, bool keepSecond);
    void _Present(tDrawRequest& request);
    void _Finish(std::list<tDrawRequest>::iterator request);
    void _SendCancelLayer(const tDrawRequest& request);
    std::list<tDrawRequest>::iterator _FindTarget(const tSurfaceHandle& target);

    tKernelMutex mMutex{"Plotter"};
    std::vector<tLayerEntry> mLayers;   // ascending key
    std::list<tDrawRequest> mRequests;  // first in, first out; only the first one draws
    std::list<std::shared_ptr<tPlotterJob>> mJobs;
    std::shared_ptr<tPlotterJob> mDrawingJob;  // taken by PlotterDrawing, not yet answered
    tMailboxAddress mAddress = kNoMailbox;     // the Plotter task's mailbox once it has started
    tKernelEventFlags mJobEvent{1};
    int16_t mJobCounter = 0;
    int16_t mShownCount = 0;
    tRefArray<int16_t> mShownWaypoints;
};

// The one plotter, built before the kernel starts.
tPlotter& Plotter();

// tPlotRequestTracker: map windows submit their map draws here instead of to the Plotter. It
// numbers each draw, remembers it, asks the Plotter with EventGenerator's mailbox as reply
// address, and turns the Plotter's replies into events 12 (partial), 13 (done) and 14 (nothing
// pending). Windows bracket their drawing in frames and ask whether a draw's result was kept.
#pragma once

#include <cstdint>

#include "events/requests/MapPlotterLinks.h"
#include "kernel/tasks/KernelMutex.h"

using tPostEventFn = void (*)(int32_t event);

class tPlotRequestTracker {
public:
    static constexpr int32_t kSlots = 5;
    static constexpr int32_t kMaxKeptNumbers = 5;
    static constexpr int32_t kMaxNodes = 32;
    static constexpr int32_t kPartEvent = 12;
    static constexpr int32_t kDoneEvent = 13;
    static constexpr int32_t kIdleEvent = 14;

    explicit tPlotRequestTracker(tPostEventFn postEvent) : mPostEvent(postEvent) {}

    void SetMailboxAddress(const tMailboxAddress& address);
    // Returns the request number given to the draw.
    uint16_t SubmitPlot(int32_t windowId, tScreenSize size, const tSurfaceHandle& a,
                        const tSurfaceHandle& b, const tRefPtr<tObject>& view,
                        const tDrawParameters& params);
    void CancelPlot(int32_t windowId, const tSurfaceHandle& surface);
    void BeginFrame();
    void EndFrame();
    bool IsResultKept(uint16_t number);
    // Whether the draw with that number is still drawing.
    bool IsPending(uint16_t number);
    bool DropKeptResults(uint16_t number);

    // Plotter messages 6, 7 and 8, on the EventGenerator task.
    void OnPlotDone(uint16_t number, int16_t slot, uint8_t result, uint16_t value);
    void OnPlotPart(uint16_t number, int16_t slot, uint8_t result, uint16_t value);
    void OnPlotCancelled(uint16_t number);

    // Read by the map page, window base and navigation page under the mutex.
    tKernelMutex& Mutex() { return mMutex; }
    bool KeepResults() const { return mKeepResults != 0; }
    void SlotResult(int32_t slot, uint8_t* result, int16_t* value) const;
    int16_t PendingCount() const { return mPending.count; }

private:
    struct tNode {
        uint16_t number = 0;
        tSurfaceHandle a, b;
        tRefPtr<tObject> view;
    };
    // An ordered list of nodes; a node that does not fit is not added.
    struct tList {
        tNode nodes[kMaxNodes];
        int16_t count = 0;
        void Append(const tNode& node);
        void RemoveAt(int16_t index);
        int16_t Find(uint16_t number) const;
        void Clear();
    };

    void _StoreSlot(int16_t slot, uint8_t result, uint16_t value);

    tKernelMutex mMutex{"PlotRequestTracker"};
    uint8_t mSlotResults[kSlots] = {};
    int16_t mSlotValues[kSlots] = {};
    int16_t mFrames = 0;
    uint8_t mKeepResults = 1;
    uint16_t mNextNumber = 0;
    tList mPending;
    uint16_t mKeptNumbers[kMaxKeptNumbers] = {};
    int16_t mKeptCount = 0;
    tList mKept;
    tMailboxAddress mReplyAddress = kNoMailbox;
    tPostEventFn mPostEvent;
};

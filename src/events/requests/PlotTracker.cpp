#include "events/requests/PlotTracker.h"

void tPlotRequestTracker::tList::Append(const tNode& node) {
    if (count < kMaxNodes) nodes[count++] = node;
}

void tPlotRequestTracker::tList::RemoveAt(int16_t index) {
    for (int16_t i = index; i + 1 < count; ++i) nodes[i] = nodes[i + 1];
    nodes[--count] = tNode{};
}

int16_t tPlotRequestTracker::tList::Find(uint16_t number) const {
    for (int16_t i = 0; i < count; ++i)
        if (nodes[i].number == number) return i;
    return -1;
}

void tPlotRequestTracker::tList::Clear() {
    while (count > 0) nodes[--count] = tNode{};
}

void tPlotRequestTracker::SetMailboxAddress(const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mReplyAddress = address;
}

uint16_t tPlotRequestTracker::SubmitPlot(int32_t windowId, tScreenSize size,
                                         const tSurfaceHandle& a, const tSurfaceHandle& b,
                                         const tRefPtr<tObject>& view,
                                         const tDrawParameters& params) {
    MapPlotterLinks().BeginMapDraw();
    uint16_t number;
    tMailboxAddress replyTo;
    {
        tMutexLock lock(mMutex);
        for (int16_t i = 0; i < mPending.count; ++i) {
            if (mPending.nodes[i].a == a) {
                mPending.RemoveAt(i);
                break;
            }
        }
        for (int16_t i = mKept.count; i-- > 0;)
            if (mKept.nodes[i].a == a) mKept.RemoveAt(i);
        number = mNextNumber++;
        mPending.Append(tNode{number, a, b, view});
        replyTo = mReplyAddress;
    }
    MapPlotterLinks().RequestDraw(number, windowId, size, a, b, view, params, replyTo);
    return number;
}

void tPlotRequestTracker::CancelPlot(int32_t windowId, const tSurfaceHandle& surface) {
    tMutexLock lock(mMutex);
    MapPlotterLinks().CancelDraw(windowId, surface);
}

void tPlotRequestTracker::BeginFrame() {
    tMutexLock lock(mMutex);
    ++mFrames;
}

void tPlotRequestTracker::EndFrame() {
    tMutexLock lock(mMutex);
    if (--mFrames != 0) return;
    if (mPending.count != 0) mKeepResults = 0;
    mPending.Clear();
    mKept.Clear();
}

bool tPlotRequestTracker::IsResultKept(uint16_t number) {
    tMutexLock lock(mMutex);
    for (int16_t i = 0; i < mKeptCount; ++i)
        if (mKeptNumbers[i] == number) return true;
    return false;
}

bool tPlotRequestTracker::IsPending(uint16_t number) {
    tMutexLock lock(mMutex);
    return mPending.Find(number) >= 0;
}

bool tPlotRequestTracker::DropKeptResults(uint16_t number) {
    tMutexLock lock(mMutex);
    bool removed = false;
    for (int16_t i = mKept.count; i-- > 0;) {
        if (mKept.nodes[i].number == number) {
            mKept.RemoveAt(i);
            removed = true;
        }
    }
    return removed;
}

void tPlotRequestTracker::_StoreSlot(int16_t slot, uint8_t result, uint16_t value) {
    if (slot < 0 || slot >= kSlots) return;
    mSlotResults[slot] = result;
    mSlotValues[slot] = static_cast<int16_t>(value);
}

void tPlotRequestTracker::SlotResult(int32_t slot, uint8_t* result, int16_t* value) const {
    *result = slot >= 0 && slot < kSlots ? mSlotResults[slot] : 0;
    *value = slot >= 0 && slot < kSlots ? mSlotValues[slot] : 0;
}

void tPlotRequestTracker::OnPlotDone(uint16_t number, int16_t slot, uint8_t result,
                                     uint16_t value) {
    bool done = false, idle = false;
    {
        tMutexLock lock(mMutex);
        const int16_t index = mPending.Find(number);
        tNode node;
        if (index >= 0) {
            node = mPending.nodes[index];
            _StoreSlot(slot, result, value);
            mPending.RemoveAt(index);
            if (mKeepResults) {
                if (mKeptCount == kMaxKeptNumbers) {
                    for (int16_t i = 1; i < mKeptCount; ++i) mKeptNumbers[i - 1] = mKeptNumbers[i];
                    --mKeptCount;
                }
                mKeptNumbers[mKeptCount++] = number;
            }
            done = true;
        }
        if (mPending.count == 0) {
            mKeepResults = 1;
            idle = true;
            if (index >= 0) {
                uint8_t flags[9];
                mMutex.Unlock();
                MapPlotterLinks().LoadMapObjectOptions(slot, flags);
                // The trail points held back while the Plotter drew go onto the picture that
                // shows the trails: the companion when they flash.
                if (flags[tMapPlotterLinks::kTrailsShownOption])
                    MapPlotterLinks().DrawPendingOnSurface(
                        node.view, flags[tMapPlotterLinks::kTrailsFlashOption] ? node.b : node.a);
                mMutex.Lock();
            }
        }
    }
    if (mPostEvent && done) mPostEvent(kDoneEvent);
    if (mPostEvent && idle) mPostEvent(kIdleEvent);
}

void tPlotRequestTracker::OnPlotPart(uint16_t number, int16_t slot, uint8_t result,
                                     uint16_t value) {
    bool part = false;
    {
        tMutexLock lock(mMutex);
        const int16_t index = mPending.Find(number);
        if (index < 0) return;
        _StoreSlot(slot, result, value);
        if (mKeepResults) {
            mKept.Append(mPending.nodes[index]);
            part = true;
        }
    }
    if (mPostEvent && part) mPostEvent(kPartEvent);
}

void tPlotRequestTracker::OnPlotCancelled(uint16_t number) {
    bool idle = false;
    {
        tMutexLock lock(mMutex);
        const int16_t index = mPending.Find(number);
        if (index >= 0) mPending.RemoveAt(index);
        if (mPending.count == 0) {
            mKeepResults = 1;
            idle = true;
            if (index >= 0) {
                mMutex.Unlock();
                MapPlotterLinks().DrawPendingOnSurface(tRefPtr<tObject>(), tSurfaceHandle());
                mMutex.Lock();
            }
        }
    }
    if (mPostEvent && idle) mPostEvent(kIdleEvent);
}

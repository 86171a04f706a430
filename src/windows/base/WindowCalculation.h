// WindowCalculation: the low-priority worker (task priority 62) that runs the slow calculations
// of two kinds of window off the task that delivers their keys: the Edit Route page's leg table
// and the cursor read-out of each map window. A requester stores itself in its slot and sets
// the work signal; the worker copies the slots under the lock and calculates outside it, so a
// requester may replace or clear its slot while its previous work runs (the copy keeps the
// window alive). Requests stay in their slots and run again at every later signal until the
// requester clears them; signals during a pass give one more pass, several before it one.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelMutex.h"

class tWindow;

// What a requester implements: the calculation the worker runs for it. It takes its own
// window's locks as it needs them; its result is shown at the window's next paint.
class tWindowCalculationItem {
public:
    virtual void RunCalculation() = 0;

protected:
    ~tWindowCalculationItem() = default;
};

class tWindowCalculation {
public:
    static constexpr int16_t kCursorSlots = 5;  // one per map window 0..4
    static constexpr int32_t kWorkBit = 1;

    tWindowCalculation();
    ~tWindowCalculation();
    tWindowCalculation(const tWindowCalculation&) = delete;
    tWindowCalculation& operator=(const tWindowCalculation&) = delete;

    // The Edit Route page's leg table. window is the counted window that item belongs to;
    // an empty window withdraws the request.
    void RequestRouteLegs(const tRefPtr<tWindow>& window, tWindowCalculationItem* item);
    void WithdrawRouteLegs();
    // The cursor read-out of map window slot 0..4; others are ignored.
    void RequestCursorReadout(int16_t slot, const tRefPtr<tWindow>& window,
                              tWindowCalculationItem* item);
    void WithdrawCursorReadout(int16_t slot);

    // One turn of the worker: waits for the work signal, then runs the route legs and the
    // cursor read-outs in slot order on counted copies taken under the lock.
    void WaitAndRunOnce();
    // The calculations of one pass, without waiting.
    void RunPass();

private:
    struct tSlot {
        tRefPtr<tWindow> window;
        tWindowCalculationItem* item = nullptr;
    };
    void _Store(tSlot& slot, const tRefPtr<tWindow>& window, tWindowCalculationItem* item);

    tKernelEventFlags mWorkSignal{kWorkBit};
    tSlot mRoute;
    tSlot mCursors[kCursorSlots];
    tKernelMutex mLock{"WindowCalculation"};
};

// The one global object.
tWindowCalculation& WindowCalculation();

// The task table row "WindowCalculation": runs the worker on the one object for ever.
void WindowCalculationTask(int32_t argument);

// What the kernel and base need of the GPS server, which sits above them: it registers its
// implementation at start-up. Until then every operation does nothing.
#pragma once

#include <cstdint>

class tGpsServices {
public:
    virtual ~tGpsServices() = default;

    // Adds the milliseconds to the unit clock; when the whole second changes, posts the GPS
    // server its one-second message. Called by the tick thread inside its interrupt entry.
    virtual void AdvanceClock(int32_t /*elapsedMs*/) {}
    // The milliseconds AdvanceClock must add before the whole second changes (so that the
    // tick wakes for that pass), or kNoSecondDue when it never posts. Called by the tick
    // thread with the kernel lock held. This default keeps the tick waking for every pass;
    // an implementation that changes its clock elsewhere calls WakeHostTick afterwards.
    static constexpr int32_t kNoSecondDue = -1;
    virtual int32_t MillisecondsToNextSecond() { return 0; }
    // Makes the GPS task read the time-zone settings again and recompute daylight saving.
    virtual void ReloadTimeZone() {}
};

// The registered implementation, or one that does nothing.
tGpsServices& GpsServices();
// Null restores the do-nothing one. The object must outlive its registration.
void RegisterGpsServices(tGpsServices* services);

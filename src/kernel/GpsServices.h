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
    // Makes the GPS task read the time-zone settings again and recompute daylight saving.
    virtual void ReloadTimeZone() {}
};

// The registered implementation, or one that does nothing.
tGpsServices& GpsServices();
// Null restores the do-nothing one. The object must outlive its registration.
void RegisterGpsServices(tGpsServices* services);

/*
 * Publishes the GPS service through an atomic pointer that falls back to a do-nothing object
 * instead of null.
 */
#include "kernel/servers/GpsServices.h"

#include <atomic>

#include "kernel/tasks/HostTick.h"

namespace {

class tNoGpsServices final : public tGpsServices {
public:
    // The base's 0 would keep the tick waking for every pass although there is no clock to
    // advance.
    int32_t MillisecondsToNextSecond() override { return kNoSecondDue; }
};

tNoGpsServices gNoGpsServices;
std::atomic<tGpsServices*> gGpsServices{&gNoGpsServices};

}  // namespace

tGpsServices& GpsServices() { return *gGpsServices.load(std::memory_order_acquire); }

void RegisterGpsServices(tGpsServices* services) {
    gGpsServices.store(services ? services : &gNoGpsServices, std::memory_order_release);
    WakeHostTick();
}

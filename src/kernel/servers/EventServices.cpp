/*
 * Publishes the event service through an atomic pointer that is never null, so callers need no
 * check.
 */
#include "kernel/servers/EventServices.h"

#include <atomic>

#include "kernel/tasks/HostTick.h"

namespace {

class tNoEventServices final : public tEventServices {
public:
    bool WantsTick() override { return false; }
};

tNoEventServices gNoEventServices;
std::atomic<tEventServices*> gEventServices{&gNoEventServices};

}  // namespace

tEventServices& EventServices() { return *gEventServices.load(std::memory_order_acquire); }

void RegisterEventServices(tEventServices* services) {
    // Pairs with the acquire load in EventServices, so a thread that sees the new pointer also
    // sees the object as it was built.
    gEventServices.store(services ? services : &gNoEventServices, std::memory_order_release);
    WakeHostTick();
}

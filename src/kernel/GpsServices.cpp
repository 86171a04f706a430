#include "kernel/GpsServices.h"

#include <atomic>

namespace {

tGpsServices gNoGpsServices;
std::atomic<tGpsServices*> gGpsServices{&gNoGpsServices};

}  // namespace

tGpsServices& GpsServices() { return *gGpsServices.load(std::memory_order_acquire); }

void RegisterGpsServices(tGpsServices* services) {
    gGpsServices.store(services ? services : &gNoGpsServices, std::memory_order_release);
}

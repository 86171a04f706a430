#include "events/EventsLinks.h"

#include <atomic>

#include "kernel/KernelLock.h"

namespace {

tEventsLinks gDefaultLinks;
std::atomic<tEventsLinks*> gLinks{&gDefaultLinks};

}  // namespace

tAudioSettings tEventsLinks::GetAudioOptions() {
    tKernelLock lock;
    return mAudioOptions;
}

void tEventsLinks::SetAudioOptions(const tAudioSettings& settings) {
    tKernelLock lock;
    mAudioOptions = settings;
}

tEventsLinks& EventsLinks() { return *gLinks.load(std::memory_order_acquire); }

void RegisterEventsLinks(tEventsLinks* links) {
    gLinks.store(links ? links : &gDefaultLinks, std::memory_order_release);
}

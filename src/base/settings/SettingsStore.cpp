/*
 * Keeps the connected store behind an atomic pointer that is never null, so callers need no test.
 */
#include "base/settings/SettingsStore.h"

#include <atomic>

namespace {

tSettingsStore gMissing;
std::atomic<tSettingsStore*> gStore{&gMissing};

}  // namespace

tSettingsStore& SettingsStore() { return *gStore.load(std::memory_order_acquire); }

void ConnectSettingsStore(tSettingsStore* store) {
    gStore.store(store ? store : &gMissing, std::memory_order_release);
}

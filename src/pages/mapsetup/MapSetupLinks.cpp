/*
 * Answers the set-up pages' questions from the live servers and passes their requests on. Pages
 * call MapSetupLinks(), which yields the registered object or, without one, gDefault, and the
 * virtual methods do the rest. State owned by another server is read under that server's mutex,
 * while requests are posted through its client.
 */
#include "pages/mapsetup/MapSetupLinks.h"

#include <atomic>

#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "map/client/MapDatabaseClient.h"
#include "windows/groups/GroupManager.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerProduct.h"

namespace {

tMapSetupLinks gDefault;
// Atomic, so the pointer can be replaced while another thread looks it up.
std::atomic<tMapSetupLinks*> gLinks{nullptr};

}  // namespace

int16_t tMapSetupLinks::CurrentMapWindow() {
    // The value is copied for return before the lock is released, so the caller needs no lock.
    tMutexLock lock(EventGenerator().Mutex());
    return EventGenerator().mActiveMapWindow;
}

bool tMapSetupLinks::CompassMode() { return GroupManager().CurrentGroup() == kCompassScreenGroup; }

int32_t tMapSetupLinks::ProductKind() { return ProductFlags().kind; }

bool tMapSetupLinks::HasCompass() { return ProductFlags().hasSensors; }

uint8_t tMapSetupLinks::DateKnown() {
    tMutexLock lock(NavigationMonitor().Mutex());
    return NavigationMonitor().mClockValid;
}

void tMapSetupLinks::RescanMaps() { tMapDatabaseClient().PostRescanMaps(); }

void tMapSetupLinks::CategoriesChanged() { tMapDatabaseClient().PostCategoriesChanged(); }

void tMapSetupLinks::PostEvent(int32_t event) { tEventGeneratorClient().PostEventAsync(event); }

void tMapSetupLinks::OpenFindBy(const tRefPtr<tWindow>& parent, const tString& category,
                                const tString& subcategory, bool hasSubcategory,
                                const tPointRequest& request) {
    if (auto make = PageRegistry().Makers().findBy)
        make(parent, category, subcategory, hasSubcategory, request);
}

tMapSetupLinks& MapSetupLinks() {
    // The pointer is loaded once, so the test and the dereference see the same object even if it
    // is replaced in between.
    tMapSetupLinks* links = gLinks.load();
    return links ? *links : gDefault;
}

void SetMapSetupLinks(tMapSetupLinks* links) { gLinks.store(links); }

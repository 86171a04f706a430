/*
 * Keeps one opener in an atomic pointer. A later registration replaces the earlier one, and each
 * opening works with a single load of it.
 */
#include "pages/exits/HighwayChooser.h"

#include <atomic>

namespace {
std::atomic<tOpenHighwayChooserFn> gOpen{nullptr};
}  // namespace

void RegisterHighwayChooser(tOpenHighwayChooserFn open) { gOpen.store(open); }

bool OpenHighwayChooser(const tRefPtr<tWindow>& parent, const tStreetName& current,
                        tHighwayChosenFn chosen) {
    const tOpenHighwayChooserFn open = gOpen.load();
    if (!open) return false;
    open(parent, current, chosen);
    return true;
}

/*
 * Hands out the registered chart host, or a do-nothing object while none is registered.
 */
#include "map/charts/ChartHostLinks.h"

#include <atomic>

namespace {

tChartHostLinks gDefaultLinks;
std::atomic<tChartHostLinks*> gLinks{nullptr};

}  // namespace

tChartHostLinks& ChartHostLinks() {
    // Loaded once, so the null test and the dereference use the same pointer.
    tChartHostLinks* links = gLinks.load();
    return links ? *links : gDefaultLinks;
}

void RegisterChartHostLinks(tChartHostLinks* links) { gLinks = links; }

/*
 * Answers the two chart list requests from an installed source where it has the matching function,
 * and otherwise from a map database client made for the call.
 */
#include "pages/charts/ChartInfoSource.h"

#include <atomic>

#include "map/client/MapDatabaseClient.h"

namespace {

// Holds only the pointer, so a source has to outlive its installation.
std::atomic<const tChartInfoSource*> gSource{nullptr};

}  // namespace

void SetChartInfoSource(const tChartInfoSource* source) { gSource = source; }

int32_t ChartStationInfo(const tCountedHandle& item, tStationInfo* info) {
    // Loaded once, so that the tests and the call use one source even if another is set meanwhile.
    const tChartInfoSource* source = gSource;
    if (source != nullptr && source->stationInfo != nullptr) return source->stationInfo(item, info);
    return tMapDatabaseClient().GetChartStationInfo(item, info);
}

int32_t ChartPointObjects(const tCountedHandle& item, tObjectInfo* info) {
    const tChartInfoSource* source = gSource;
    if (source != nullptr && source->pointObjects != nullptr)
        return source->pointObjects(item, info);
    return tMapDatabaseClient().GetChartPointObjects(item, info);
}

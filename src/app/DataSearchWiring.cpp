#include "app/DataSearchWiring.h"

#include "charts/host/ChartHost.h"
#include "charts/host/stations/ChartStationItem.h"

#include "events/generator/MenuActionLinksEvents.h"
#include "events/requests/DataSearchLinks.h"
#include "search/links/DataSearchLinksSearch.h"
#include "search/server/DataSearchWork.h"

namespace {

// Requests 69 and 72 on a chart station item go to the chart host; any other station goes to
// the work installed before.
tDataSearchWork gStationWork;
tDataSearchWork::tStationWork gMapTide = nullptr;
tDataSearchWork::tStationWork gMapCurrent = nullptr;

template <bool kTide>
void _StationDay(const tCountedHandle& station, int32_t startTime, uint16_t span,
                 uint16_t requestNumber, tReplyTo replyTo) {
    const auto* item = dynamic_cast<const tChartStationItem*>(station.Object());
    if (item == nullptr) {
        if (auto other = kTide ? gMapTide : gMapCurrent)
            other(station, startTime, span, requestNumber, replyTo);
        return;
    }
    const tChartStationRequest request{item->mChartHandle, item->mStation, startTime, span,
                                       requestNumber, replyTo};
    if (kTide) ChartHost().PredictChartTide(request);
    else ChartHost().PredictChartCurrent(request);
}

void _InstallChartStationWork() {
    gStationWork = DataSearchWork();
    gMapTide = gStationWork.loadTideStation;
    gMapCurrent = gStationWork.loadCurrentStation;
    gStationWork.loadTideStation = _StationDay<true>;
    gStationWork.loadCurrentStation = _StationDay<false>;
    SetDataSearchWork(&gStationWork);
}

}  // namespace

void InstallDataSearchWiring() {
    static tDataSearchLinksSearch links;
    RegisterDataSearchLinks(&links);
    SetRoutePointReader(ReadRouteFromTrailPoints);
    RegisterDataSearchMapHooks();
    _InstallChartStationWork();
}

#include "app/DataSearchWiring.h"

#include <algorithm>

#include "charts/host/ChartHost.h"
#include "charts/host/stations/ChartStationItem.h"
#include "events/generator/MenuActionLinksEvents.h"
#include "events/requests/DataSearchLinks.h"
#include "map/file/MapSymbolStore.h"
#include "plotter/pages/MapPagePorts.h"
#include "search/links/DataSearchLinksSearch.h"
#include "search/records/CountedResult.h"
#include "search/records/SearchResults.h"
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

bool ReadExitLabelRecord(const tDataSearchReply& exitList, tMapExitLabel* out) {
    const tObjectInfoResult* exit = ResultOf<tObjectInfoResult>(exitList);
    if (!exit) return false;
    out->exitNumber = exit->mFirstText;
    out->mileText = exit->mThirdText;
    out->seventhValue = exit->mKind;
    out->symbolSet = tMapSymbolStore::kSymbolSet;
    out->serviceSymbols.clear();
    const int32_t services = std::clamp(exit->mServiceCount, 0, exit->mServices.Count());
    for (int32_t i = 0; i < services; ++i)
        out->serviceSymbols.push_back(exit->mServices[i].mDefinition);
    return true;
}

void InstallDataSearchWiring() {
    static tDataSearchLinksSearch links;
    RegisterDataSearchLinks(&links);
    SetRoutePointReader(ReadRouteFromTrailPoints);
    RegisterDataSearchMapHooks();
    RegisterExitLabelReader(ReadExitLabelRecord);
    _InstallChartStationWork();
}

/*
 * Joins the search code to the station predictors, the chart host and the map page by registering
 * objects and functions with them. After InstallDataSearchWiring has run, control arrives through
 * those registrations: a station request reaches tAppStationLinks, which forwards it together with
 * its number and reply address, so that the answer can go straight to the asker.
 * ReadExitLabelRecord works on data instead, copying a search result into the map page's label
 * structure.
 */
#include "app/DataSearchWiring.h"

#include <algorithm>

#include "charts/host/ChartHost.h"
#include "charts/host/stations/ChartStationItem.h"
#include "events/generator/MenuActionLinksEvents.h"
#include "events/requests/CurrentStation.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/TideStation.h"
#include "map/file/MapSymbolStore.h"
#include "plotter/pages/MapPagePorts.h"
#include "search/links/DataSearchLinksSearch.h"
#include "search/records/CountedResult.h"
#include "search/records/SearchResults.h"
#include "search/stations/StationLoading.h"
#include "tides/prediction/MapCurrentPredictor.h"

namespace {

// The predictors and the chart host behind requests 69 and 72: a map-file current station goes
// to the current predictor (a tide station to the map library's predictor links, the default),
// a chart station item to the chart host; any other object gets the empty prediction.
class tAppStationLinks : public tStationLoadLinks {
public:
    void PredictCurrentStation(const tCurrentHeaderRecord& header,
                               const tCurrentConstantsRecord& constants,
                               const tYearFactorsRecord* yearRow, const tString& name,
                               const tDateTime& start, int32_t dstOffset, uint16_t span,
                               uint16_t number, const tMailboxAddress& replyTo) override {
        PredictMapCurrentStation(header, constants, yearRow, name, start, dstOffset,
                                 static_cast<int16_t>(span), number, replyTo);
    }
    void PredictChartTide(const tCountedHandle& item, int32_t startTime, uint16_t span,
                          uint16_t number, const tMailboxAddress& replyTo) override {
        const auto* chart = dynamic_cast<const tChartStationItem*>(item.Object());
        // The cast gives null for an object of another class and for a null object alike. Either
        // way the asker gets an empty tide answer under its own number and address rather than
        // none.
        if (chart == nullptr) return PostEmptyTideStation(number, replyTo);
        ChartHost().PredictChartTide(
            tChartStationRequest{chart->mChartHandle, chart->mStation, startTime, span, number,
                                 replyTo});
    }
    void PredictChartCurrent(const tCountedHandle& item, int32_t startTime, uint16_t span,
                             uint16_t number, const tMailboxAddress& replyTo) override {
        const auto* chart = dynamic_cast<const tChartStationItem*>(item.Object());
        // The empty answer has to be of the current kind here; the tide method above posts its own
        // kind.
        if (chart == nullptr) return PostEmptyCurrentStation(number, replyTo);
        ChartHost().PredictChartCurrent(
            tChartStationRequest{chart->mChartHandle, chart->mStation, startTime, span, number,
                                 replyTo});
    }
};

}  // namespace

bool ReadExitLabelRecord(const tDataSearchReply& exitList, tMapExitLabel* out) {
    const tObjectInfoResult* exit = ResultOf<tObjectInfoResult>(exitList);
    // Leaves *out as it was, so a caller must check the result before reading the label.
    if (!exit) return false;
    out->exitNumber = exit->mFirstText;
    out->mileText = exit->mThirdText;
    out->seventhValue = exit->mKind;
    out->symbolSet = tMapSymbolStore::kSymbolSet;
    // The loop below appends, so a label structure used again would otherwise keep the symbols of
    // the previous exit.
    out->serviceSymbols.clear();
    // Bounds the record's own count by the array: a count of 5 with 3 entries reads 3, and a
    // negative count reads none.
    const int32_t services = std::clamp(exit->mServiceCount, 0, exit->mServices.Count());
    for (int32_t i = 0; i < services; ++i)
        out->serviceSymbols.push_back(exit->mServices[i].mDefinition);
    return true;
}

void InstallDataSearchWiring() {
    // Static because its address is registered and used long after this function returns; the same
    // holds for stations below.
    static tDataSearchLinksSearch links;
    RegisterDataSearchLinks(&links);
    SetRoutePointReader(ReadRouteFromTrailPoints);
    RegisterDataSearchMapHooks();
    RegisterExitLabelReader(ReadExitLabelRecord);
    static tAppStationLinks stations;
    RegisterStationLoadLinks(&stations);
}

#include "map/stations/StationPredictorLinks.h"

#include "events/requests/TideStation.h"

namespace {
tStationPredictorLinks gDefaultLinks;
tStationPredictorLinks* gLinks = &gDefaultLinks;
}  // namespace

void tStationPredictorLinks::PredictTideStation(const tTideHeaderRecord&,
                                                const tTideConstantsRecord&,
                                                const tYearFactorsRecord*, const tString&,
                                                const tDateTime&, int32_t, int16_t, uint16_t number,
                                                const tMailboxAddress& replyTo) {
    PostEmptyTideStation(number, replyTo);
}

tStationPredictorLinks& StationPredictorLinks() { return *gLinks; }

void RegisterStationPredictorLinks(tStationPredictorLinks* links) {
    gLinks = links ? links : &gDefaultLinks;
}

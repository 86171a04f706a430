/*
 * Answers tide and current prediction requests for a station given by handle. Each entry point
 * first tests its cancel mark, then resolves the handle and branches on the object's type: a
 * map-file item has its records read from the map's station tables, and anything else is passed on
 * as a chart station. The results go to the registered links object, which does the predicting and
 * posting. Failures before that point post the empty prediction here, so a request that is not
 * dropped is either answered or handed on.
 */
#include "search/stations/StationLoading.h"

#include "events/requests/CurrentStation.h"
#include "events/requests/TideStation.h"
#include "gps/server/GpsServer.h"
#include "kernel/memory/HandlePool.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/file/QV7Header.h"
#include "map/file/QV7Library.h"
#include "map/search/CurrentStationItem.h"
#include "map/search/TideStationItem.h"
#include "map/stations/CurrentConstantsRecord.h"
#include "map/stations/CurrentHeaderRecord.h"
#include "map/stations/StationPredictorLinks.h"
#include "map/stations/StationSection.h"
#include "map/stations/TideConstantsRecord.h"
#include "map/stations/TideHeaderRecord.h"
#include "map/stations/YearFactorsRecord.h"
#include "search/indexes/IndexMapList.h"
#include "search/server/SearchCancelState.h"
#include "storage/flash/FileStream.h"

namespace {

tStationLoadLinks gDefaultLinks;
// Never null: RegisterStationLoadLinks puts the default object back when it is given null.
tStationLoadLinks* gLinks = &gDefaultLinks;

// The station tables of the item's map, opened on a stream of their own.
bool _OpenSection(int32_t mapIndex, tFileStream* stream, tStationSection* section) {
    // IndexMapAt takes a 16-bit index, so larger values are refused before the cast; 0x8000 would
    // otherwise turn into -32768.
    if (mapIndex < 0 || mapIndex > 0x7FFF) return false;
    const tRefPtr<tQV7Library> map = IndexMapAt(static_cast<int16_t>(mapIndex));
    // The order of the tests matters: the map must be known to exist before its file id is read.
    if (!map || !stream->OpenById(map->FileId(), true)) return false;
    // The version is set before the stream goes to Locate and to the table reads that follow.
    stream->SetVersion(map->Version());
    return section->Locate(*stream, map->MapHeader().Field(tQV7MapHeader::kStations));
}

void _LoadTide(const tTideStationItem& item, int32_t startTime, uint16_t span, uint16_t number,
               tReplyTo replyTo) {
    // Declared first and so destroyed last: the guard covers the map lookup, the table reads and
    // the predictor call, and outlives the stream.
    tMapListReadGuard section;
    tFileStream stream;
    tStationSection tables;
    tTideHeaderRecord header;
    tTideConstantsRecord constants;
    // The header and constants are used only when both steps succeed; either failure ends in one
    // empty reply.
    if (!_OpenSection(item.mMapIndex, &stream, &tables) ||
        !tables.ReadTideStation(stream, item.mStation, &header, &constants)) {
        PostEmptyTideStation(number, replyTo);
        return;
    }
    const tDateTime start(startTime);
    tYearFactorsRecord row;
    // A missing year row is not a failure: the predictor gets null and still runs. Only the row of
    // the start year is read, whatever the span.
    const bool hasRow = tables.ReadYearFactors(stream, start.mYear, &row);
    StationLoadLinks().PredictTideStation(header, constants, hasRow ? &row : nullptr, item.mName,
                                          start, StationLoadLinks().DaylightOffset(), span, number,
                                          replyTo);
}

// Takes the same steps as _LoadTide with the current records. Under the default links the records
// are still read, but the answer is the empty prediction.
void _LoadCurrent(const tCurrentStationItem& item, int32_t startTime, uint16_t span,
                  uint16_t number, tReplyTo replyTo) {
    tMapListReadGuard section;
    tFileStream stream;
    tStationSection tables;
    tCurrentHeaderRecord header;
    tCurrentConstantsRecord constants;
    if (!_OpenSection(item.mMapIndex, &stream, &tables) ||
        !tables.ReadCurrentStation(stream, item.mStation, &header, &constants)) {
        PostEmptyCurrentStation(number, replyTo);
        return;
    }
    const tDateTime start(startTime);
    tYearFactorsRecord row;
    const bool hasRow = tables.ReadYearFactors(stream, start.mYear, &row);
    StationLoadLinks().PredictCurrentStation(header, constants, hasRow ? &row : nullptr, item.mName,
                                             start, StationLoadLinks().DaylightOffset(), span,
                                             number, replyTo);
}

}  // namespace

void tStationLoadLinks::PredictTideStation(const tTideHeaderRecord& header,
                                           const tTideConstantsRecord& constants,
                                           const tYearFactorsRecord* yearRow, const tString& name,
                                           const tDateTime& start, int32_t dstOffset, uint16_t span,
                                           uint16_t number, const tMailboxAddress& replyTo) {
    // The span becomes signed here, so only values up to 32767 keep their meaning.
    StationPredictorLinks().PredictTideStation(header, constants, yearRow, name, start, dstOffset,
                                               static_cast<int16_t>(span), number, replyTo);
}

// The default ignores the records and uses only the number and address, so that the requester
// still gets a reply it can match to its request.
void tStationLoadLinks::PredictCurrentStation(const tCurrentHeaderRecord&,
                                              const tCurrentConstantsRecord&,
                                              const tYearFactorsRecord*, const tString&,
                                              const tDateTime&, int32_t, uint16_t, uint16_t number,
                                              const tMailboxAddress& replyTo) {
    PostEmptyCurrentStation(number, replyTo);
}

void tStationLoadLinks::PredictChartTide(const tCountedHandle&, int32_t, uint16_t, uint16_t number,
                                         const tMailboxAddress& replyTo) {
    PostEmptyTideStation(number, replyTo);
}

void tStationLoadLinks::PredictChartCurrent(const tCountedHandle&, int32_t, uint16_t,
                                            uint16_t number, const tMailboxAddress& replyTo) {
    PostEmptyCurrentStation(number, replyTo);
}

// Asked of the GPS server at each call, so a changed offset applies from the next prediction on.
int32_t tStationLoadLinks::DaylightOffset() { return GpsServer().GetDaylightOffset(); }

tStationLoadLinks& StationLoadLinks() { return *gLinks; }

void RegisterStationLoadLinks(tStationLoadLinks* links) { gLinks = links ? links : &gDefaultLinks; }

bool DroppedByCancelMark(uint16_t number, uint16_t mark) {
    // The difference is cut to 16 bits and read as signed, so the order survives the wrap of the
    // counter. With mark 5, numbers 4 and 5 give -1 and 0 and are dropped, while 6 gives 1 and is
    // kept. With mark 65535, number 2 gives 3 and is kept, though a plain comparison would drop
    // it.
    return mark != 0 && static_cast<int16_t>(static_cast<uint16_t>(number - mark)) <= 0;
}

void LoadTideStation(const tCountedHandle& station, int32_t startTime, uint16_t span,
                     uint16_t requestNumber, tReplyTo replyTo) {
    // The mark is read once, before any work; a cancel that arrives later does not stop this load.
    if (DroppedByCancelMark(requestNumber, TideCancelMark().load())) return;
    tRefPtr<tObject> object;
    // The local reference keeps the station object alive while _LoadTide works on the item inside
    // it.
    HandlePool().GetObject(&object, station);
    if (!object) {
        PostEmptyTideStation(requestNumber, replyTo);
        return;
    }
    if (const auto* item = dynamic_cast<const tTideStationItem*>(object.Get())) {
        _LoadTide(*item, startTime, span, requestNumber, replyTo);
        return;
    }
    // Any object that is not a map-file tide item ends up here, and the host receives the handle
    // rather than the object.
    StationLoadLinks().PredictChartTide(station, startTime, span, requestNumber, replyTo);
}

void LoadCurrentStation(const tCountedHandle& station, int32_t startTime, uint16_t span,
                        uint16_t requestNumber, tReplyTo replyTo) {
    // Currents have a mark of their own, so cancelling a tide prediction does not drop a current
    // request.
    if (DroppedByCancelMark(requestNumber, CurrentCancelMark().load())) return;
    tRefPtr<tObject> object;
    HandlePool().GetObject(&object, station);
    if (!object) {
        PostEmptyCurrentStation(requestNumber, replyTo);
        return;
    }
    if (const auto* item = dynamic_cast<const tCurrentStationItem*>(object.Get())) {
        _LoadCurrent(*item, startTime, span, requestNumber, replyTo);
        return;
    }
    StationLoadLinks().PredictChartCurrent(station, startTime, span, requestNumber, replyTo);
}

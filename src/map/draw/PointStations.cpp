// The draw job's station predictions: a tide or current station of a map read from the map's
// station tables with the year row of the present year, and predicted through the predictor
// links for the unit's local standard time.
#include "base/time/DateTime.h"
#include "gps/server/GpsServer.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/file/QV7Header.h"
#include "map/file/QV7Library.h"
#include "map/stations/CurrentConstantsRecord.h"
#include "map/stations/CurrentHeaderRecord.h"
#include "map/stations/StationPredictorLinks.h"
#include "map/stations/StationSection.h"
#include "map/stations/TideConstantsRecord.h"
#include "map/stations/TideHeaderRecord.h"
#include "map/stations/YearFactorsRecord.h"
#include "storage/flash/FileStream.h"

namespace {

// Local standard time: the predictions keep the station's standard time all year.
tDateTime _StandardTimeNow() {
    tGpsServer& gps = GpsServer();
    return tDateTime(gps.GetLocalTimeSeconds() - gps.GetDaylightOffset());
}

// Opens a stream of its own on the map (the feature stream keeps its place) and finds the
// station tables.
bool _OpenSection(const tQV7Library& library, tFileStream* stream, tStationSection* section) {
    if (!stream->OpenById(library.FileId(), true)) return false;
    stream->SetVersion(library.Version());
    return section->Locate(*stream, library.MapHeader().Field(tQV7MapHeader::kStations));
}

}  // namespace

bool tMapDrawJob::PredictTideStation(const tQV7Library& library, int32_t station,
                                     tTideEvent* now, tTideEvent* high, tTideEvent* low) {
    tFileStream stream;
    tStationSection section;
    if (!_OpenSection(library, &stream, &section)) return false;
    tTideHeaderRecord header;
    tTideConstantsRecord constants;
    if (!section.ReadTideStation(stream, station, &header, &constants)) return false;
    const tDateTime time = _StandardTimeNow();
    tYearFactorsRecord row;
    const bool hasRow = section.ReadYearFactors(stream, time.mYear, &row);
    return StationPredictorLinks().PredictTideNow(header, constants, hasRow ? &row : nullptr,
                                                  time, now, high, low);
}

bool tMapDrawJob::PredictCurrentStation(const tQV7Library& library, int32_t station,
                                        tCurrentEvent* event) {
    tFileStream stream;
    tStationSection section;
    if (!_OpenSection(library, &stream, &section)) return false;
    tCurrentHeaderRecord header;
    tCurrentConstantsRecord constants;
    if (!section.ReadCurrentStation(stream, station, &header, &constants)) return false;
    const tDateTime time = _StandardTimeNow();
    tYearFactorsRecord row;
    const bool hasRow = section.ReadYearFactors(stream, time.mYear, &row);
    return StationPredictorLinks().PredictCurrentNow(header, constants, hasRow ? &row : nullptr,
                                                     time, event);
}

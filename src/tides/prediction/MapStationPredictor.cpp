/*
 * Implements the station readers' link interface by turning raw map records into the predictors'
 * own types and calling the free prediction functions. The two tide methods load a local holder
 * per call, while the current method passes its raw records straight on. The object has no fields
 * of its own, and RegisterMapStationPredictor has to run before the readers can reach it.
 */
#include "tides/prediction/MapStationPredictor.h"

#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/MapCurrentPredictor.h"
#include "tides/prediction/TideConstants.h"
#include "tides/prediction/TidePredictor.h"
#include "tides/prediction/TideStationHeader.h"
#include "tides/prediction/YearFactors.h"

namespace {

// The predictor's records loaded from the raw ones.
struct tLoadedTideStation {
    tConstituentSpeeds speeds;
    tTideStationHeader header;
    tTideConstants constants;

    // Without a year row the speeds stay unloaded, and a tide curve built from them is not ready;
    // the header and constants are loaded all the same.
    tLoadedTideStation(const tTideHeaderRecord& rawHeader, const tTideConstantsRecord& rawConstants,
                       const tYearFactorsRecord* yearRow) {
        if (yearRow) tYearFactors::LoadForTides(&speeds, *yearRow);
        header.Load(rawHeader);
        constants.Load(rawConstants);
    }
};

// It has static storage because registration hands out its address, which has to outlive every
// later call through the link.
tMapStationPredictor gPredictor;

}  // namespace

void tMapStationPredictor::PredictTideStation(const tTideHeaderRecord& header,
                                              const tTideConstantsRecord& constants,
                                              const tYearFactorsRecord* yearRow,
                                              const tString& name, const tDateTime& day,
                                              int32_t dstOffset, int16_t samples, uint16_t number,
                                              const tMailboxAddress& replyTo) {
    const tLoadedTideStation station(header, constants, yearRow);
    ::PredictTideStation(station.speeds, station.header, station.constants, name, day, dstOffset,
                         samples, number, replyTo);
}

bool tMapStationPredictor::PredictTideNow(const tTideHeaderRecord& header,
                                          const tTideConstantsRecord& constants,
                                          const tYearFactorsRecord* yearRow, const tDateTime& time,
                                          tTideEvent* present, tTideEvent* high, tTideEvent* low) {
    const tLoadedTideStation station(header, constants, yearRow);
    // The leading :: selects the free function; an unqualified name here would find this class's
    // own method, which takes raw records.
    return ::PredictTideNow(station.speeds, station.header, station.constants, time, present, high,
                            low);
}

bool tMapStationPredictor::PredictCurrentNow(const tCurrentHeaderRecord& header,
                                             const tCurrentConstantsRecord& constants,
                                             const tYearFactorsRecord* yearRow,
                                             const tDateTime& time, tCurrentEvent* event) {
    return PredictMapCurrentNow(header, constants, yearRow, time, event);
}

void RegisterMapStationPredictor() { RegisterStationPredictorLinks(&gPredictor); }

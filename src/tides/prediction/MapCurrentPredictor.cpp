/*
 * Bridges the map file's raw current records to the current predictor. Both entry points build a
 * local holder of the converted speeds, header and constants, hand its parts on by reference and
 * drop it on return, so nothing is kept between calls.
 */
#include "tides/prediction/MapCurrentPredictor.h"

#include "tides/prediction/ConstituentSpeeds.h"
#include "tides/prediction/CurrentConstants.h"
#include "tides/prediction/CurrentPredictor.h"
#include "tides/prediction/CurrentStationHeader.h"
#include "tides/prediction/YearFactors.h"

namespace {

// The speeds are made with the tForCurrents tag, unlike the tide predictor's holder, which makes
// them by default.
struct tLoadedCurrentStation {
    tConstituentSpeeds speeds{tConstituentSpeeds::tForCurrents{}};
    tCurrentStationHeader header;
    tCurrentConstants constants;

    tLoadedCurrentStation(const tCurrentHeaderRecord& rawHeader,
                          const tCurrentConstantsRecord& rawConstants,
                          const tYearFactorsRecord* yearRow) {
        // A null row leaves the speeds as constructed, with no year loaded; the prediction then
        // gives an empty day or no present current.
        if (yearRow) tYearFactors::LoadForCurrents(&speeds, *yearRow);
        header.Load(rawHeader);
        constants.Load(rawConstants);
    }
};

}  // namespace

void PredictMapCurrentStation(const tCurrentHeaderRecord& header,
                              const tCurrentConstantsRecord& constants,
                              const tYearFactorsRecord* yearRow, const tString& name,
                              const tDateTime& day, int32_t dstOffset, int16_t samples,
                              uint16_t number, const tMailboxAddress& replyTo) {
    const tLoadedCurrentStation station(header, constants, yearRow);
    // The holder lives until this call returns, which covers the references passed.
    PredictCurrentStation(station.speeds, station.header, station.constants, name, day, dstOffset,
                          samples, number, replyTo);
}

bool PredictMapCurrentNow(const tCurrentHeaderRecord& header,
                          const tCurrentConstantsRecord& constants,
                          const tYearFactorsRecord* yearRow, const tDateTime& time,
                          tCurrentEvent* present) {
    const tLoadedCurrentStation station(header, constants, yearRow);
    return PredictCurrentNow(station.speeds, station.header, station.constants, time, present);
}

// The tide predictor as the map database's station readers reach it (tStationPredictorLinks):
// converts a map-file station's raw records (header, constants, year row) with the loaders and
// runs PredictTideStation or PredictTideNow, and the present current of a current station.
// src/app registers it at start-up.
#pragma once

#include "map/stations/StationPredictorLinks.h"

class tMapStationPredictor : public tStationPredictorLinks {
public:
    void PredictTideStation(const tTideHeaderRecord& header, const tTideConstantsRecord& constants,
                            const tYearFactorsRecord* yearRow, const tString& name,
                            const tDateTime& day, int32_t dstOffset, int16_t samples,
                            uint16_t number, const tMailboxAddress& replyTo) override;
    bool PredictTideNow(const tTideHeaderRecord& header, const tTideConstantsRecord& constants,
                        const tYearFactorsRecord* yearRow, const tDateTime& time,
                        tTideEvent* present, tTideEvent* high, tTideEvent* low) override;
    bool PredictCurrentNow(const tCurrentHeaderRecord& header,
                           const tCurrentConstantsRecord& constants,
                           const tYearFactorsRecord* yearRow, const tDateTime& time,
                           tCurrentEvent* event) override;
};

// Registers the one predictor object with the map database's station readers.
void RegisterMapStationPredictor();

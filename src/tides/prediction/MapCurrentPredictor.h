// The current predictor as the map database's station readers will reach it: converts a
// map-file current station's raw records (header, constants, year row, null when the file holds
// none for the year) with the loaders and runs PredictCurrentStation or PredictCurrentNow.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "events/requests/CurrentEvent.h"
#include "kernel/messages/MailboxAddress.h"
#include "map/stations/CurrentConstantsRecord.h"
#include "map/stations/CurrentHeaderRecord.h"
#include "map/stations/YearFactorsRecord.h"

void PredictMapCurrentStation(const tCurrentHeaderRecord& header,
                              const tCurrentConstantsRecord& constants,
                              const tYearFactorsRecord* yearRow, const tString& name,
                              const tDateTime& day, int32_t dstOffset, int16_t samples,
                              uint16_t number, const tMailboxAddress& replyTo);
bool PredictMapCurrentNow(const tCurrentHeaderRecord& header,
                          const tCurrentConstantsRecord& constants,
                          const tYearFactorsRecord* yearRow, const tDateTime& time,
                          tCurrentEvent* present);

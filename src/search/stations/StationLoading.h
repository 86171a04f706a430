// Requests 69 and 72: the day's prediction of a tide or tidal-current station that the user
// picked on the map. A station of a map file is read from the file's station tables (its header,
// the constants record the header names and the year row of the start year) and handed to the
// predictor; a station of a vector chart goes to the chart host. Either answers the requester
// with reply 70 or 73. A request whose handle holds no object, or whose station lies outside the
// tables, is answered with the empty prediction; one at or before the cancel mark (in 16-bit
// serial-number order, mark 0 meaning none) is dropped unanswered.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/messages/MailboxAddress.h"
#include "search/server/DataSearchWork.h"

struct tTideHeaderRecord;
struct tTideConstantsRecord;
struct tCurrentHeaderRecord;
struct tCurrentConstantsRecord;
struct tYearFactorsRecord;

// What the station requests need of the predictors and the chart host, which lie above
// DataSearch: they register their implementation. By default a map-file tide station goes to
// the map library's station predictor links, and the others are answered with the empty
// prediction.
class tStationLoadLinks {
public:
    virtual ~tStationLoadLinks() = default;

    // Predicts a map-file station's day from its raw records (yearRow null without a row) and
    // posts the reply carrying the number; dstOffset is the daylight-saving offset in force.
    virtual void PredictTideStation(const tTideHeaderRecord& header,
                                    const tTideConstantsRecord& constants,
                                    const tYearFactorsRecord* yearRow, const tString& name,
                                    const tDateTime& start, int32_t dstOffset, uint16_t span,
                                    uint16_t number, const tMailboxAddress& replyTo);
    virtual void PredictCurrentStation(const tCurrentHeaderRecord& header,
                                       const tCurrentConstantsRecord& constants,
                                       const tYearFactorsRecord* yearRow, const tString& name,
                                       const tDateTime& start, int32_t dstOffset, uint16_t span,
                                       uint16_t number, const tMailboxAddress& replyTo);
    // A station of a vector chart: predicts it and posts the reply.
    virtual void PredictChartTide(const tCountedHandle& item, int32_t startTime, uint16_t span,
                                  uint16_t number, const tMailboxAddress& replyTo);
    virtual void PredictChartCurrent(const tCountedHandle& item, int32_t startTime, uint16_t span,
                                     uint16_t number, const tMailboxAddress& replyTo);
    // The daylight-saving offset (seconds) that the map renderer's station values also use.
    virtual int32_t DaylightOffset();
};

tStationLoadLinks& StationLoadLinks();
// Null restores the default. The object must outlive its registration.
void RegisterStationLoadLinks(tStationLoadLinks* links);

// True when a request of this number is dropped for the mark: mark 0 drops nothing, else the
// numbers at or before the mark in 16-bit serial order ((int16)(number - mark) <= 0).
bool DroppedByCancelMark(uint16_t number, uint16_t mark);

void LoadTideStation(const tCountedHandle& station, int32_t startTime, uint16_t span,
                     uint16_t requestNumber, tReplyTo replyTo);
void LoadCurrentStation(const tCountedHandle& station, int32_t startTime, uint16_t span,
                        uint16_t requestNumber, tReplyTo replyTo);

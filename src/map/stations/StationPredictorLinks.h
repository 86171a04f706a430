// What the map database's readers of stations (DataSearch's tide request 69 and the map
// renderer's station values) need of the tide and current predictors, which lie above them:
// the day's prediction of a map-file station posted as a tTideStation, the present height with
// the high and low water around it, and the present current. The predictors register their
// implementation; until they do the day is answered with the empty reply and there is no
// present height or current.
//
// Each takes the station's raw records as read from the map file: the station's header, the
// constants record (of its reference station for a subordinate station) and the year row of
// the year asked for, null when the file holds none.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "events/requests/CurrentEvent.h"
#include "events/requests/TideEvent.h"
#include "kernel/messages/MailboxAddress.h"

struct tTideHeaderRecord;
struct tTideConstantsRecord;
struct tYearFactorsRecord;
struct tCurrentHeaderRecord;
struct tCurrentConstantsRecord;

class tStationPredictorLinks {
public:
    virtual ~tStationPredictorLinks() = default;

    // Predicts the station's day (local time, with the daylight-saving offset in effect, 0 or
    // 3600 seconds) with the given number of curve samples and posts the tTideStation reply
    // carrying the request number to replyTo.
    virtual void PredictTideStation(const tTideHeaderRecord& header,
                                    const tTideConstantsRecord& constants,
                                    const tYearFactorsRecord* yearRow, const tString& name,
                                    const tDateTime& day, int32_t dstOffset, int16_t samples,
                                    uint16_t number, const tMailboxAddress& replyTo);
    // The present height (kind 5 rising or 6 falling) at the time, in the station's standard
    // time, and the high and low water around it; false when there is no prediction.
    virtual bool PredictTideNow(const tTideHeaderRecord& /*header*/,
                                const tTideConstantsRecord& /*constants*/,
                                const tYearFactorsRecord* /*yearRow*/, const tDateTime& /*time*/,
                                tTideEvent* /*present*/, tTideEvent* /*high*/,
                                tTideEvent* /*low*/) {
        return false;
    }
    // The current at the time, in the station's standard time: speed in knots and direction in
    // degrees; false when there is no prediction.
    virtual bool PredictCurrentNow(const tCurrentHeaderRecord& /*header*/,
                                   const tCurrentConstantsRecord& /*constants*/,
                                   const tYearFactorsRecord* /*yearRow*/,
                                   const tDateTime& /*time*/, tCurrentEvent* /*event*/) {
        return false;
    }
};

tStationPredictorLinks& StationPredictorLinks();
// Null restores the default. The object must outlive its registration.
void RegisterStationPredictorLinks(tStationPredictorLinks* links);

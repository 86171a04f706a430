// The tide predictor's two services: a station's day as a tTideStation reply posted to the
// requester (DataSearch request 69 for the tide page), and a station's present height with the
// high and low water around it (the map's station symbol). The caller loads the speeds with
// the year row of the year asked for, and the header and constants from the station's raw
// records; without a year row there is no prediction.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "events/requests/TideEvent.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "tides/prediction/TideEventVector.h"

class tConstituentSpeeds;
class tTideStation;
struct tTideConstants;
struct tTideStationHeader;

// The steps of building a reply, in their order: MakeTideStationReply makes the reply of
// request number with the name's words capitalised and every sample slot empty (null when the
// heap cannot hold it); FillTideStationReply then copies the first five events and the first
// 180 samples (each of kind 3) with their counts.
tRefPtr<tTideStation> MakeTideStationReply(const tString& name, uint16_t number);
void FillTideStationReply(tTideStation* reply, const tTideEventVector& events,
                          const tTideEventVector& samples);

// Builds the reply of request number for the day (local time; dstOffset the daylight-saving
// offset in effect, 0 or 3600 seconds) with the given number of curve samples, and posts it
// to replyTo: at most 5 high and low waters and 180 samples, the name's words capitalised.
void PredictTideStation(const tConstituentSpeeds& speeds, const tTideStationHeader& header,
                        const tTideConstants& constants, const tString& name, const tDateTime& day,
                        int32_t dstOffset, int16_t samples, uint16_t number,
                        const tMailboxAddress& replyTo);

// The present height at the time (standard time of the station data): kind 6 falling or 5
// rising, with the high and low water around it (one before the time, the other after it).
// False when there is no prediction or no extreme on either side.
bool PredictTideNow(const tConstituentSpeeds& speeds, const tTideStationHeader& header,
                    const tTideConstants& constants, const tDateTime& time, tTideEvent* present,
                    tTideEvent* high, tTideEvent* low);

// The current predictor's two services: a tidal-current station's day as a tCurrentStation
// reply posted to the requester (DataSearch request 72 for the current page), and the station's
// present current (the map's station symbol). The caller loads the speeds with the year row of
// the year asked for (tYearFactors::LoadForCurrents), and the header and constants from the
// station's raw records; without a year row the day is empty and there is no present current.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "events/requests/CurrentEvent.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "tides/prediction/CurrentEventVector.h"

class tConstituentSpeeds;
class tCurrentStation;
struct tCurrentConstants;
struct tCurrentStationHeader;

// The steps of building a reply: MakeCurrentStationReply makes the reply of request number with
// the name's words capitalised and every sample slot empty (null when the heap cannot hold it);
// FillCurrentStationReply copies the first 11 events whole and the first 180 samples (kind 2,
// their speed and time, direction 0) with their counts.
tRefPtr<tCurrentStation> MakeCurrentStationReply(const tString& name, uint16_t number);
void FillCurrentStationReply(tCurrentStation* reply, const tCurrentEventVector& events,
                             const tCurrentEventVector& samples);

// Builds the reply of request number for the day (local time; dstOffset the daylight-saving
// offset in effect, 0 or 3600 seconds) with the given number of curve samples and posts it to
// replyTo. Returns true.
bool PredictCurrentStation(const tConstituentSpeeds& speeds, const tCurrentStationHeader& header,
                           const tCurrentConstants& constants, const tString& name,
                           const tDateTime& day, int32_t dstOffset, int16_t samples,
                           uint16_t number, const tMailboxAddress& replyTo);

// The present current at the time (standard time of the station data). False when there is no
// prediction: no year row, or a subordinate station without two corrected events around it.
bool PredictCurrentNow(const tConstituentSpeeds& speeds, const tCurrentStationHeader& header,
                       const tCurrentConstants& constants, const tDateTime& time,
                       tCurrentEvent* present);

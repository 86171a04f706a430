// A tidal-current station's day: its slacks and maxima and its curve samples in local time. A
// reference station's come from its per-minute series; a subordinate station's events are
// those of its reference station moved by the time differences and scaled, over 48 hours from
// the day's local midnight, and its samples are interpolated between them. Windows are in the
// standard time of the station data (local time less the daylight-saving offset Δ).
#pragma once

#include <cstdint>

#include "events/requests/CurrentEvent.h"
#include "tides/prediction/CurrentEventVector.h"

class tCurrentModel;
struct tCurrentStationHeader;

// dayStart is local midnight of the day (seconds since 2000).
void PredictReferenceCurrentDay(const tCurrentModel& model, int32_t dayStart, int32_t dstOffset,
                                int32_t samples, tCurrentEventVector* events,
                                tCurrentEventVector* curveSamples);
// The reference events around [start − M, end + M] (M the largest time difference), moved,
// scaled and given the station's directions for a subordinate station, in their order (not
// re-sorted); as they are for a reference station.
void CorrectSubordinateCurrentEvents(const tCurrentModel& model,
                                     const tCurrentStationHeader& header, int32_t start,
                                     int32_t end, tCurrentEventVector* corrected);
// The events from the first with time ≥ start on, at most (end − start) / 60 of them looked at,
// those with time < end kept (the same counted events).
void SelectDayCurrentEvents(const tCurrentEventVector& events, int32_t start, int32_t end,
                            tCurrentEventVector* selected);
// The current at the time by a half-sine between the two events around it: flooding (kind 2,
// positive) or ebbing (kind 1, negative) by the earlier event. Two events at one time give the
// earlier one's speed. The events must number two or more.
tCurrentEvent InterpolateCurrentAt(const tCurrentEventVector& events, int32_t time);
// The day of either kind of station; a subordinate day with fewer than two corrected events
// has no events and no samples.
void PredictCurrentDay(const tCurrentModel& model, const tCurrentStationHeader& header,
                       int32_t dayStart, int32_t dstOffset, int32_t samples,
                       tCurrentEventVector* events, tCurrentEventVector* curveSamples);
// The current at the time (standard time); false when a subordinate station has fewer than two
// corrected events or the time lies past the last of them.
bool CurrentNowAt(const tCurrentModel& model, const tCurrentStationHeader& header, int32_t time,
                  tCurrentEvent* present);

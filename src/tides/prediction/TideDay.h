// A tide station's day: its high and low waters and its curve samples in local time. A
// reference station's come from its own curve; a subordinate station's extremes are those of
// its reference station's curve moved by the time differences and corrected in height, and
// its samples are interpolated between them. The day's window is computed in the standard
// time of the station data (local midnight less the daylight-saving offset Δ in effect).
#pragma once

#include <cstdint>

#include "events/requests/TideEvent.h"
#include "tides/prediction/TideEventVector.h"

class tTideCurve;
struct tTideStationHeader;

// PredictReferenceTideDay: dayStart is local midnight of the day (seconds since 2000).
void PredictReferenceTideDay(const tTideCurve& curve, int32_t dayStart, int32_t dstOffset,
                             int32_t samples, tTideEventVector* events,
                             tTideEventVector* curveSamples);
// The extremes around [start − E, end + E] (E the larger time difference), moved and
// corrected for a subordinate station, as they are for a reference station.
void CorrectSubordinateExtremes(const tTideCurve& curve, const tTideStationHeader& header,
                                int32_t start, int32_t end, tTideEventVector* corrected);
// The events with start ≤ time < end, in order (the same counted events).
void SelectDayExtremes(const tTideEventVector& events, int32_t start, int32_t end,
                       tTideEventVector* selected);
// The height at the time by a half-cosine between the two corrected events around it (the
// first event at or after the time, or the last one, and the one before it): kind 6 after a
// high water, 5 after a low water. The events must number two or more. previous and next,
// when given, receive the two events.
tTideEvent InterpolateTideAt(const tTideEventVector& events, int32_t time,
                             tTideEvent* previous = nullptr, tTideEvent* next = nullptr);
// The day of either kind of station; a subordinate day with fewer than two corrected extremes
// has no events and no samples.
void PredictTideDay(const tTideCurve& curve, const tTideStationHeader& header, int32_t dayStart,
                    int32_t dstOffset, int32_t samples, tTideEventVector* events,
                    tTideEventVector* curveSamples);

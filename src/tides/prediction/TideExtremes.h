// The high and low waters of a tide curve. The searches step through the curve an hour at a
// time and refine around a turn with 15- and 1-minute steps, so that a day costs a few
// hundred evaluations. A plateau (equal minutes) ends a rise or a fall at its first minute.
// Heights are metres, times seconds since 2000 (the curve's standard time).
#pragma once

#include <cstdint>

#include "events/requests/TideEvent.h"
#include "tides/prediction/TideEventVector.h"

class tTideCurve;

// The searches of one curve give up after this span without a turn (a flat curve).
inline constexpr int32_t kTideSearchMinutes = 2 * 1440;

// FindTideExtremes: the extremes of [start, end] in time order. The first slope is judged
// between the minute before the start and the start itself, so an extreme at the start's
// minute is found; the last one found lies at the end's minute.
void FindTideExtremes(const tTideCurve& curve, int32_t start, int32_t end,
                      tTideEventVector* events);
// The first extreme after the time's minute; false when there is none within two days.
bool FindNextTideExtreme(const tTideCurve& curve, int32_t time, tTideEvent* out);
// The last extreme before the time's minute; false when there is none within two days.
bool FindPreviousTideExtreme(const tTideCurve& curve, int32_t time, tTideEvent* out);
// The extreme before the start, those of [start, end], and the one after the end; empty when
// the one before or the one after is missing.
void FindTideExtremesAround(const tTideCurve& curve, int32_t start, int32_t end,
                            tTideEventVector* events);

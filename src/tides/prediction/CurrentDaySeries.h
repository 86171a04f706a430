// The current of a station at one time and minute by minute over a window, the events of a
// per-minute series (slacks and maxima) and its flood/ebb sign. The reference station's day
// runs on the series; the stepped searches (CurrentEventSearch.h) use the single values.
#pragma once

#include <cstdint>

#include "events/requests/CurrentEvent.h"
#include "tides/prediction/CurrentEventVector.h"
#include "tides/prediction/CurrentSeries.h"

class tCurrentModel;

// The one-component value at the time: kind 2 (≥ 0, the flood direction) or kind 1 (its
// magnitude, the ebb direction).
tCurrentEvent CurrentAlongAxisAt(const tCurrentModel& model, int32_t time);
// The two-component vector at the time, kind 0.
tCurrentEvent CurrentVectorAt(const tCurrentModel& model, int32_t time);
// The vector at minute t of the model (its time the minute's start).
tCurrentEvent CurrentComponentsAt(const tCurrentModel& model, int64_t minute);

// (end − start) / 60 records, one a minute from the start's minute: classified values of a
// one-component station, vectors of a two-component one. Empty when the heap cannot hold them.
tCurrentSeries ComputeCurrentSeries(const tCurrentModel& model, int32_t start, int32_t end);
// The slacks (6, 7) and maxima (4, 5) of the series in order, each a copy of its minute's
// record.
void ScanCurrentSeries(const tCurrentModel& model, const tCurrentSeries& series,
                       tCurrentEventVector* events);
// The records from the first with time ≥ start on, at most (end − start) / 60 of them, copied.
tCurrentSeries TrimCurrentSeries(const tCurrentSeries& series, int32_t start, int32_t end);
// Gives the series its sign: ebb minutes a negative speed. A two-component station's minutes
// are told by the next event (or the last one); without events they stay vectors of kind 0.
void SignCurrentSeries(const tCurrentModel& model, const tCurrentEventVector& events,
                       tCurrentSeries* series);

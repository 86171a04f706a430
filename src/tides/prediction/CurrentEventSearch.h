// The events of a station's tidal current found without a per-minute series: the current is
// tested at one minute in 60, then at 15- and 1-minute steps around each event. Slacks (6
// slack before flood, 7 slack before ebb) and maxima (4 maximum flood, 5 maximum ebb). The
// subordinate-station day and the present current use them. A search that meets no event in
// two days gives up.
#pragma once

#include <cstdint>

#include "events/requests/CurrentEvent.h"
#include "tides/prediction/CurrentEventVector.h"

class tCurrentModel;

// The events from the start (less a minute) to the end (plus a minute), in time order.
void FindCurrentEvents(const tCurrentModel& model, int32_t start, int32_t end,
                       tCurrentEventVector* events);
// The last event before the time and the first after it; false when none lies within two days.
bool FindPreviousCurrentEvent(const tCurrentModel& model, int32_t time, tCurrentEvent* event);
bool FindNextCurrentEvent(const tCurrentModel& model, int32_t time, tCurrentEvent* event);
// The previous event of the start, the events of the span and the next event of the end (those
// found), in that order.
void FindCurrentEventsAround(const tCurrentModel& model, int32_t start, int32_t end,
                             tCurrentEventVector* events);
// The vector at the time, flooding (kind 2) or ebbing (kind 1, negative speed) by the events
// around it; kind 0 when there are none.
tCurrentEvent ClassifiedCurrentVectorAt(const tCurrentModel& model, int32_t time);
// The present current: the one-component value or the classified vector.
tCurrentEvent CurrentAt(const tCurrentModel& model, int32_t time);

// Request 37: the streets of a name in every open map, one result per distinct street (name,
// place and postal code), at most 50, with their place, postal code and first point. Run by the
// DataSearch task inside a map-list read section; FindStreets is the search itself, which the
// tests and benchmarks call directly.
#pragma once

#include <cstdint>

#include "events/requests/StreetName.h"
#include "events/requests/StreetQuery.h"
#include "search/records/ResultLists.h"
#include "search/server/DataSearchWork.h"

inline constexpr int32_t kMaxStreetResults = 50;

// The list's array always has kMaxStreetResults entries (none when the heap is exhausted).
tStreetResultList FindStreets(const tStreetName& key, const tStreetQuery& query);
// Posts reply 38 with the sequence and FindStreets' list.
void SearchStreets(uint16_t sequence, const tStreetName& key, const tStreetQuery& query,
                   tReplyTo replyTo);

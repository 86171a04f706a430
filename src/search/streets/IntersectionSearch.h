// Request 35: where two named streets cross, in every pair of open maps (the two streets may
// lie in different maps), filtered by place and postal code, crossings within 2 map units of
// one already found dropped, at most 10. Run by the DataSearch task inside a map-list read
// section; FindIntersections is the search itself, which the tests and benchmarks call
// directly.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text/String.h"
#include "events/requests/StreetQuery.h"
#include "search/records/ResultLists.h"
#include "search/server/DataSearchWork.h"
#include "search/streets/StreetLine.h"

inline constexpr int32_t kMaxIntersectionResults = 10;

// The drawn segments of a line in order: a (0, 0) delta forms none, and the first non-zero
// delta after it only moves the current point.
struct tStreetSegment {
    tStreetPoint mFrom;
    tStreetPoint mTo;
};
std::vector<tStreetSegment> StreetSegments(const tStreetLine& line);

// The first crossing of line 1's segments (outer) with line 2's (inner), in segment order;
// false when none.
bool FindLineCrossing(const tStreetLine& first, const tStreetLine& second, tStreetPoint* at);

// The list's array always has kMaxIntersectionResults entries (none when the heap is exhausted).
tIntersectionResultList FindIntersections(const tString& firstStreet, const tString& secondStreet,
                                          const tStreetQuery& query);
// Posts reply 36 with the sequence and FindIntersections' list.
void SearchIntersections(uint16_t sequence, const tString& firstStreet,
                         const tString& secondStreet, const tStreetQuery& query,
                         tReplyTo replyTo);

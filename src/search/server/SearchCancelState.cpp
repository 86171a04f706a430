/*
 * Keeps the cancel marks and the name-search flag as file-scope atomics, while the map-query and
 * nearest flags are reached through the map library's accessors. A cancel stores its mark and then
 * raises its flag, and the matching Begin call compares a request's number with that mark before
 * lowering the flag.
 */
#include "search/server/SearchCancelState.h"

#include "base/containers/RequestCounter.h"
#include "map/search/MapSearchHooks.h"

namespace {
std::atomic<uint8_t> gNameSearchCancelled{0};
std::atomic<int32_t> gNameSearchCancelMark{0};
std::atomic<int32_t> gNearestCancelMark{0};
std::atomic<uint16_t> gTideCancelMark{0};
std::atomic<uint16_t> gCurrentCancelMark{0};
}  // namespace

std::atomic<uint8_t>& NameSearchCancelled() { return gNameSearchCancelled; }
std::atomic<int32_t>& NameSearchCancelMark() { return gNameSearchCancelMark; }
std::atomic<int32_t>& NearestCancelMark() { return gNearestCancelMark; }
std::atomic<uint16_t>& TideCancelMark() { return gTideCancelMark; }
std::atomic<uint16_t>& CurrentCancelMark() { return gCurrentCancelMark; }

void BeginMapQuery() { MapQueryCancelled() = 0; }

void BeginNameSearch(int32_t requestNumber) {
    // With mark 7, request 6 leaves the flag set and stops at once, while request 8 clears it and
    // runs.
    if (requestNumber > gNameSearchCancelMark) gNameSearchCancelled = 0;
}

void BeginNearestSearch(int32_t requestNumber) {
    if (requestNumber > gNearestCancelMark) NearestCancelled() = 0;
}

void BeginNearestByTextSearch(int32_t requestNumber) {
    // Equality counts here: with mark 7, request 7 clears the flag, which BeginNearestSearch would
    // not do.
    if (requestNumber >= gNearestCancelMark) NearestCancelled() = 0;
}

void CancelMapQueryState() { MapQueryCancelled() = 1; }

// The mark first, so that a search that sees the flag also sees the mark that goes with it.
void CancelNameSearchState() {
    gNameSearchCancelMark = NextRequestNumber();
    gNameSearchCancelled = 1;
}

void CancelNearestState() {
    // With the flag first, request 6 starting between the two stores would still see old mark 5,
    // clear the flag and escape the cancel.
    gNearestCancelMark = NextRequestNumber();
    NearestCancelled() = 1;
}

void CancelAllSearchState() {
    // The tide and current marks are left as they are.
    CancelMapQueryState();
    CancelNearestState();
    CancelNameSearchState();
}

void ResetSearchCancelState() {
    MapQueryCancelled() = 0;
    NearestCancelled() = 0;
    gNameSearchCancelled = 0;
    gNameSearchCancelMark = 0;
    gNearestCancelMark = 0;
    gTideCancelMark = 0;
    gCurrentCancelMark = 0;
}

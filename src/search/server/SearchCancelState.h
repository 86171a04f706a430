// The cancel state of the DataSearch works: flags and marks that the client's cancel operations
// write in the caller's task and the running works read between their steps. A cancel of the
// name or nearest search stores a fresh request number as its mark and sets its flag; a search
// clears the flag when it starts only if it was sent after the cancel (its own number is the
// newer), so a cancel stops only the requests sent before it. The flags of the map queries and
// of the nearest search are the map library's stop flags (MapQueryCancelled and
// NearestCancelled), which its walks read too.
#pragma once

#include <atomic>
#include <cstdint>

std::atomic<uint8_t>& NameSearchCancelled();
std::atomic<int32_t>& NameSearchCancelMark();
std::atomic<int32_t>& NearestCancelMark();
// The 16-bit request number of the last cancelled tide and current prediction (0: none).
std::atomic<uint16_t>& TideCancelMark();
std::atomic<uint16_t>& CurrentCancelMark();

// What each work does with the cancel state when it starts.
// Requests 0, 2, 4 and 75: clear the map-query flag.
void BeginMapQuery();
// Request 64: clears the flag when the request number is above the mark.
void BeginNameSearch(int32_t requestNumber);
// Request 24: clears the nearest flag when the request number is above the mark.
void BeginNearestSearch(int32_t requestNumber);
// Request 88: clears the nearest flag when the request number is at or above the mark.
void BeginNearestByTextSearch(int32_t requestNumber);

// The cancels of the client and of the map database.
void CancelMapQueryState();
void CancelNameSearchState();
void CancelNearestState();
// The map set is about to change: stops the map queries, the name search and the nearest
// search.
void CancelAllSearchState();

// Every flag clear and every mark 0, as at start-up (for tests).
void ResetSearchCancelState();

// The exits of one highway around a reference exit, over every map that holds the same highway
// (by name): up to a exits before it and b after it in ascending order value, merged from the
// maps on the fly inside one map-list read section. Exits of equal order value in several maps
// give one row (the first map's before and after the reference, the last map's as the reference
// row).
//
// Result 0 with the rows, the reference row and the number of exits of the highway over all
// maps; 1 (outputs untouched) when the reference names no readable exit of the current map set
// or the rows cannot be allocated. When no map's exit nearest to the reference value carries
// that value, the reference exit itself is the reference row.
#pragma once

#include <cstdint>

#include "events/requests/ExitKey.h"
#include "search/records/ResultLists.h"

int32_t ListExitsAround(const tExitKey& exit, int16_t rowsBefore, int16_t rowsAfter,
                        tHighwayResultList* list, int16_t* referenceRow, int32_t* exitTotal);

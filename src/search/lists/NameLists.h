// The windows of rows of the merged street-name, city and highway indexes that the Find By Name
// page shows around the entry the user reached: up to N rows, about d of them before the
// anchor, built afresh on every call from the indexes of all maps that take part, inside one
// map-list read section. Equal records of different maps fold into one row that counts them
// (and for cities also equal entries within one map); a row's map and entry are those of the
// first map in list order that holds it.
//
// Results: 0 with the rows, the row count and the anchor row; 1 (outputs untouched) when the
// anchor names no entry of the current map set or the rows cannot be allocated. Fewer than one
// row asked for gives the anchor row alone.
#pragma once

#include <cstdint>

#include "search/records/ResultLists.h"

int32_t ListStreetNames(int16_t map, int32_t entry, int16_t rows, int16_t rowsBefore,
                        tNameIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow);
int32_t ListCities(int16_t map, int32_t entry, int16_t rows, int16_t rowsBefore,
                   tCityIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow);
int32_t ListHighwayNames(int16_t map, int32_t entry, int16_t rows, int16_t rowsBefore,
                         tNameIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow);

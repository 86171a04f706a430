// The counted pair array that ends the constants and year-factor records: a varcount, then
// that many pairs of fixed 16.16 values.
#pragma once

#include "kernel/memory/RefArray.h"
#include "map/stations/StationPair.h"

class tMapRecordStream;

// Reads the count and the pairs from the record; a count beyond the pairs that the record's
// bytes still hold reads only those. Empty for no pairs, or when the heap cannot hold them.
tRefArray<tStationPair> ReadStationPairs(tMapRecordStream& record);

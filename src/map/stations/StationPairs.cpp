/*
 * Reads a counted array of pairs, trusting the stored count only as far as the record's remaining
 * bytes bear it out.
 */
#include "map/stations/StationPairs.h"

#include <algorithm>

#include "map/file/MapRecordStream.h"
#include "map/file/MapStream.h"

namespace {
constexpr int32_t kPairBytes = 8;
}  // namespace

tRefArray<tStationPair> ReadStationPairs(tMapRecordStream& record) {
    uint32_t count = 0;
    ReadVarCount(record, &count);
    const int64_t left = std::max<int64_t>(record.RecordSize() - record.ReadPosition(), 0);
    // A count of 74 with 40 bytes left gives 5 pairs, so the loop stays within the record.
    const int32_t held = static_cast<int32_t>(std::min<int64_t>(count, left / kPairBytes));
    if (held == 0) return tRefArray<tStationPair>();
    tRefArray<tStationPair> pairs = tRefArray<tStationPair>::Make(held);
    if (!pairs) return pairs;
    for (int32_t i = 0; i < held; ++i) {
        ReadFixed16_16(record, &pairs[i].mFirst);
        ReadFixed16_16(record, &pairs[i].mSecond);
    }
    return pairs;
}

// The highway index of all open maps: each entry names a street-name entry of its own map, and
// the entries sort by that street name.
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/MergedIndex.h"

namespace {

struct tHighways {
    using tRecord = tStreetName;
    static constexpr tIndexKind kKind = tIndexKind::kHighways;
    static constexpr tFetchText FetchText = FetchHighwayText;
    static void Fetch(void* cursor, int32_t entry, tRecord* out) {
        FetchHighwayEntry(cursor, entry, out);
    }
    static const tString& Name(const tRecord& record) { return record.mName; }
};

using tIndex = tMergedIndex<tHighways>;

}  // namespace

int32_t CountHighways(int32_t* count) { return tIndex::Count(count); }

int32_t FirstHighway(tIndexRef* first) { return tIndex::First(first); }

int32_t GetHighwayPosition(int16_t map, int32_t entry, int32_t* position) {
    return tIndex::Position(map, entry, position);
}

int32_t StepHighway(uint8_t direction, int16_t map, int32_t entry, int16_t characterPosition,
                    tIndexRef* out) {
    return tIndex::Step(direction, map, entry, characterPosition, out);
}

int32_t LookupHighway(const tStreetName& key, tIndexRef* out) { return tIndex::Lookup(key, out); }

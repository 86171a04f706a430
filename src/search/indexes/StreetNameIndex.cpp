// The street-name index of all open maps (entries tStreetName, in name, type, prefix, suffix
// order), and the Locate that the index lists and the address search share.
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/MergedIndex.h"

namespace {

// Tells tMergedIndex how to read this kind: whole records decide the order between maps, while
// letter steps search on the name text alone through FetchText.
struct tStreetNames {
    using tRecord = tStreetName;
    static constexpr tIndexKind kKind = tIndexKind::kStreetNames;
    static constexpr tFetchText FetchText = FetchStreetNameText;
    static void Fetch(void* cursor, int32_t entry, tRecord* out) {
        FetchStreetNameEntry(cursor, entry, out);
    }
    static const tString& Name(const tRecord& record) { return record.mName; }
};

using tIndex = tMergedIndex<tStreetNames>;

}  // namespace

int32_t CountStreetNames(int32_t* count) { return tIndex::Count(count); }

int32_t FirstStreetName(tIndexRef* first) { return tIndex::First(first); }

// Adds to entry the number of names that sort earlier in the other maps taking part. For entry 4
// of map 1, with three smaller names in map 0, the position is 7.
int32_t GetStreetNamePosition(int16_t map, int32_t entry, int32_t* position) {
    return tIndex::Position(map, entry, position);
}

int32_t StepStreetName(uint8_t direction, int16_t map, int32_t entry, int16_t characterPosition,
                       tIndexRef* out) {
    return tIndex::Step(direction, map, entry, characterPosition, out);
}

int32_t LookupStreetName(const tStreetName& key, tIndexRef* out) {
    return tIndex::Lookup(key, out);
}

// Enters no map-list section itself, and the caller's cursor must stay open throughout. With count
// 0 nothing is fetched: low is -1, high is 0 and both records are empty.
void LocateStreetName(const tStreetName& key, int32_t count, bool wrap, void* cursor,
                      void (*fetch)(void*, int32_t, tStreetName*), int32_t* lowIndex,
                      tStreetName* low, int32_t* highIndex, tStreetName* high) {
    LocateEntry(key, count, wrap, cursor, fetch, lowIndex, low, highIndex, high);
}

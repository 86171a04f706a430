// The city index of all open maps (entries tSearchName, in city, country, state order), its
// lookup by the city text alone, and the Locate over one map's cities.
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/MergedIndex.h"

namespace {

// As a length limit this makes CompareN cover the whole text.
constexpr int32_t kWhole = 0x7FFFFFFF;

// Tells tMergedIndex which table to walk, how to fetch an entry and which text of it is the name.
struct tCities {
    using tRecord = tSearchName;
    static constexpr tIndexKind kKind = tIndexKind::kCities;
    static constexpr tFetchText FetchText = FetchCityText;
    static void Fetch(void* cursor, int32_t entry, tRecord* out) {
        FetchCityEntry(cursor, entry, out);
    }
    static const tString& Name(const tRecord& record) { return record.mCity; }
};

using tIndex = tMergedIndex<tCities>;

// Leaves out state and country, so two towns of the same name in different states count as the
// same city.
bool _SameCity(const tSearchName& a, const tSearchName& b) {
    return a.mCity.CompareN(b.mCity, kWhole) == 0;
}

}  // namespace

int32_t CountCities(int32_t* count) { return tIndex::Count(count); }

int32_t FirstCity(tIndexRef* first) { return tIndex::First(first); }

int32_t GetCityPosition(int16_t map, int32_t entry, int32_t* position) {
    return tIndex::Position(map, entry, position);
}

int32_t StepCity(uint8_t direction, int16_t map, int32_t entry, int16_t characterPosition,
                 tIndexRef* out) {
    return tIndex::Step(direction, map, entry, characterPosition, out);
}

// The first map that holds the city wins. If none does, the answer is the smallest city name that
// follows the key over all maps: for "Bern", with "Bremen" in one map and "Bonn" in another, it is
// "Bonn".
int32_t LookupCity(const tSearchName& key, tIndexRef* out) {
    tMapListReadGuard section;
    bool matched = false;
    bool kept = false;
    tSearchName candidate;
    tIndexRef result;
    tIndex::ForEachMap([&](tIndexCursor& cursor) {
        // The callback has no result to end the walk with, so the remaining maps are passed over
        // here.
        if (matched) return;
        const int32_t count = cursor.Count(tIndexKind::kCities);
        int32_t low = 0, high = 0;
        tSearchName lowRecord, highRecord;
        LocateEntry(key, count, false, &cursor, tCities::Fetch, &low, &lowRecord, &high,
                    &highRecord);
        // Entries sort by city first, so one with the same city but another country or state can
        // lie on either side of the key. Both neighbours are therefore tested, the following one
        // first.
        if (high < count && _SameCity(highRecord, key)) {
            matched = true;
            result = tIndexRef{cursor.MapIndex(), high};
        } else if (low >= 0 && _SameCity(lowRecord, key)) {
            matched = true;
            result = tIndexRef{cursor.MapIndex(), low};
        } else if (high < count &&
                   (!kept || highRecord.mCity.CompareN(candidate.mCity, kWhole) < 0)) {
            kept = true;
            candidate = std::move(highRecord);
            result = tIndexRef{cursor.MapIndex(), high};
        }
    });
    *out = matched || kept ? result : tIndexRef();
    return matched || kept ? kIndexOk : kIndexNothing;
}

// Opens neither a cursor nor a read section; both are the caller's to hold while fetch runs.
void LocateCity(const tSearchName& key, int32_t count, bool wrap, void* cursor,
                void (*fetch)(void*, int32_t, tSearchName*), int32_t* lowIndex, tSearchName* low,
                int32_t* highIndex, tSearchName* high) {
    LocateEntry(key, count, wrap, cursor, fetch, lowIndex, low, highIndex, high);
}

// The merge of one kind of name index over the maps that take part, shared by the street-name,
// city and highway operations: tIndex names the kind, its record type, its readers and the
// record's name. Used only by StreetNameIndex.cpp, CityIndex.cpp and HighwayIndex.cpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/containers/SortedList.h"
#include "map/catalogue/MapListReadGuard.h"
#include "search/indexes/IndexCursor.h"
#include "search/indexes/IndexMapList.h"
#include "search/indexes/NameIndexes.h"

template <class tRecord>
void LocateEntry(const tRecord& key, int32_t count, bool wrap, void* cursor,
                 void (*fetch)(void*, int32_t, tRecord*), int32_t* lowIndex, tRecord* low,
                 int32_t* highIndex, tRecord* high) {
    int32_t lo = -1;
    int32_t hi = count;
    tRecord entry;
    *low = tRecord();
    *high = tRecord();
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) >> 1;
        fetch(cursor, mid, &entry);
        if (entry.Compare(key) < 0) {
            lo = mid;
            *low = entry;
        } else {
            hi = mid;
            *high = entry;
        }
    }
    if (wrap && count > 0) {
        if (lo == -1) fetch(cursor, lo = count - 1, low);
        if (hi == count) fetch(cursor, hi = 0, high);
    }
    if (lo >= 0 && low->Compare(key) == 0) {
        hi = lo;
        *high = *low;
    } else if (hi <= count - 1 && high->Compare(key) == 0) {
        lo = hi;
        *low = *high;
    }
    *lowIndex = lo;
    *highIndex = hi;
}

template <class tIndex>
class tMergedIndex {
public:
    using tRecord = typename tIndex::tRecord;

    static int32_t Count(int32_t* count) {
        tMapListReadGuard section;
        int64_t sum = 0;
        ForEachMap([&](tIndexCursor& cursor) { sum += cursor.Count(tIndex::kKind); });
        *count = _Clamped(sum);
        return kIndexOk;
    }

    static int32_t First(tIndexRef* first) {
        tMapListReadGuard section;
        bool found = false;
        tRecord kept;
        ForEachMap([&](tIndexCursor& cursor) {
            tRecord record;
            tIndex::Fetch(&cursor, 0, &record);
            if (found && record.Compare(kept) >= 0) return;
            found = true;
            kept = std::move(record);
            *first = tIndexRef{cursor.MapIndex(), 0};
        });
        if (!found) *first = tIndexRef();
        return found ? kIndexOk : kIndexNothing;
    }

    static int32_t Position(int16_t map, int32_t entry, int32_t* position) {
        tMapListReadGuard section;
        tRecord key;
        if (!_ReadCurrent(map, entry, &key)) return kIndexNothing;
        int64_t sum = 0;
        const int16_t maps = IndexMapCount();
        for (int16_t i = 0; i < maps; ++i) {
            if (i == map) {
                sum += entry;
                continue;
            }
            tIndexCursor cursor;
            if (!_OpenTakingPart(i, &cursor)) continue;
            int32_t low = 0, high = 0;
            tRecord lowRecord, highRecord;
            LocateEntry(key, cursor.Count(tIndex::kKind), false, &cursor, tIndex::Fetch, &low,
                        &lowRecord, &high, &highRecord);
            // An equal entry of an earlier map sorts before this one, of a later map after it.
            if (low == high)
                sum += i < map ? low + 1 : low;
            else
                sum += low + 1;
        }
        *position = _Clamped(sum);
        return kIndexOk;
    }

    static int32_t Step(uint8_t direction, int16_t map, int32_t entry, int16_t position,
                        tIndexRef* out) {
        tMapListReadGuard section;
        tRecord current;
        if (!_ReadCurrent(map, entry, &current)) return kIndexNothing;
        const tString text = tIndex::Name(current);
        // The character position as StepEntryCharacter takes it: inside the text or at its end.
        const int32_t k = std::clamp<int32_t>(position, 0, text.Length());
        bool found = false;
        tRecord kept;
        ForEachMap([&](tIndexCursor& cursor) {
            tEntryStep step;
            step.up = direction != 0;
            step.count = cursor.Count(tIndex::kKind);
            step.currentIndex = cursor.MapIndex() == map ? entry : -1;
            step.entry = &text;
            step.position = k;
            step.context = &cursor;
            step.fetch = tIndex::FetchText;
            const int32_t c = StepEntryCharacter(step);
            if (c == -1) return;
            tRecord candidate;
            tIndex::Fetch(&cursor, c, &candidate);
            if (found && !_Takes(step.up, text, k, candidate, kept)) return;
            found = true;
            kept = std::move(candidate);
            *out = tIndexRef{cursor.MapIndex(), c};
        });
        return kIndexOk;
    }

    // The first map in list order that holds the key exactly.
    static int32_t Lookup(const tRecord& key, tIndexRef* out) {
        tMapListReadGuard section;
        bool found = false;
        ForEachMap([&](tIndexCursor& cursor) {
            if (found) return;
            int32_t low = 0, high = 0;
            tRecord lowRecord, highRecord;
            LocateEntry(key, cursor.Count(tIndex::kKind), false, &cursor, tIndex::Fetch, &low,
                        &lowRecord, &high, &highRecord);
            if (low != high) return;
            found = true;
            *out = tIndexRef{cursor.MapIndex(), low};
        });
        if (!found) *out = tIndexRef();
        return found ? kIndexOk : kIndexNothing;
    }

    // Calls visit with a cursor on every map, in list order, that takes part in the index
    // and holds entries of it; maps whose file cannot be opened are left out.
    template <class tVisit>
    static void ForEachMap(tVisit&& visit) {
        const int16_t maps = IndexMapCount();
        for (int16_t i = 0; i < maps; ++i) {
            tIndexCursor cursor;
            if (_OpenTakingPart(i, &cursor)) visit(cursor);
        }
    }

private:
    static constexpr int32_t kWhole = 0x7FFFFFFF;

    static int32_t _Clamped(int64_t sum) {
        return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    }

    static bool _OpenTakingPart(int16_t map, tIndexCursor* cursor) {
        tRefPtr<tQV7Library> library = IndexMapAt(map);
        return library && TakesPart(tIndex::kKind, *library) && cursor->Open(map, library) &&
               cursor->Count(tIndex::kKind) > 0;
    }

    // The record of an entry of the current map set; false when the map or the entry is not
    // there (a reference kept across a change of the map set).
    static bool _ReadCurrent(int16_t map, int32_t entry, tRecord* out) {
        tIndexCursor cursor;
        if (!cursor.Open(map, IndexMapAt(map))) return false;
        if (entry < 0 || entry >= cursor.Count(tIndex::kKind)) return false;
        tIndex::Fetch(&cursor, entry, out);
        return true;
    }

    // Whether a step candidate replaces the kept one: forward prefers the smallest name whose
    // first k + 1 cells come after the text's, backward the largest first k + 1 cells below
    // the text's and among the names that share them the first; when no map offers such a
    // name the wrapped candidates compete the same way.
    static bool _Takes(bool up, const tString& text, int32_t k, const tRecord& candidate,
                       const tRecord& kept) {
        const tString& c = tIndex::Name(candidate);
        const tString& b = tIndex::Name(kept);
        const int32_t cells = k + 1;
        if (c.CompareN(b, kWhole) == 0) return candidate.Compare(kept) < 0;
        const int32_t rc = c.CompareN(text, cells);
        const bool cBelowB = c.CompareN(b, kWhole) < 0;
        if (rc == 0) return b.CompareN(text, cells) == 0 && cBelowB;
        const int32_t bAgainstText = b.CompareN(text, kWhole);
        if (up) {
            if (rc > 0) return bAgainstText <= 0 || cBelowB;
            return bAgainstText <= 0 && cBelowB;
        }
        const int32_t prefix = c.CompareN(b, cells);
        const bool better = prefix > 0 || (prefix == 0 && cBelowB);
        if (rc < 0) return bAgainstText >= 0 || better;
        return bAgainstText >= 0 && better;
    }
};

/*
 * Builds a window of rows around one index entry by merging the sorted indexes of the maps that
 * take part. _List reads the anchor record, locates it in each such map and gives that map two
 * cursors, one walking backward and one forward. _NextRow then yields one merged row per call,
 * nearest to the anchor first, and moves the cursors that supplied it. Finally _List trims both
 * sides to the window and writes the outputs. Small trait structs select the index, the record
 * type and the treatment of equal entries.
 */
#include "search/lists/NameLists.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "map/catalogue/MapListReadGuard.h"
#include "search/indexes/IndexCursor.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/IndexMapList.h"
#include "search/indexes/MergedIndex.h"

namespace {

struct tStreetNames {
    using tRecord = tStreetName;
    using tRow = tNameIndexEntry;
    static constexpr tIndexKind kKind = tIndexKind::kStreetNames;
    static constexpr bool kRuns = false;
    static void Fetch(void* cursor, int32_t entry, tRecord* out) {
        FetchStreetNameEntry(cursor, entry, out);
    }
    static tRow Row(const tRecord& record, int16_t map, int32_t entry, int32_t count) {
        return tRow{record, map, entry, count};
    }
};

// Row and kRuns come from the street traits. The two members here hide the base ones by static
// lookup, so callers must name them through the trait type itself.
struct tHighwayNames : tStreetNames {
    static constexpr tIndexKind kKind = tIndexKind::kHighways;
    static void Fetch(void* cursor, int32_t entry, tRecord* out) {
        FetchHighwayEntry(cursor, entry, out);
    }
};

struct tCityNames {
    using tRecord = tSearchName;
    using tRow = tCityIndexEntry;
    static constexpr tIndexKind kKind = tIndexKind::kCities;
    static constexpr bool kRuns = true;
    static void Fetch(void* cursor, int32_t entry, tRecord* out) {
        FetchCityEntry(cursor, entry, out);
    }
    static tRow Row(const tRecord& record, int16_t map, int32_t entry, int32_t count) {
        return tRow{record, map, entry, count};
    }
};

// One map's cursor in one direction: the next entry to look at, the map's entry count and the
// mark (a taken flag, or for cities the run of equal entries taken).
struct tNode {
    // Not owned; _List keeps the cursor alive for as long as its nodes are in use.
    tIndexCursor* cursor = nullptr;
    int32_t entry = 0;
    int32_t count = 0;
    int32_t mark = 0;
};

template <class tIndex>
struct tBest {
    bool found = false;
    typename tIndex::tRecord record;
    int16_t map = 0;
    int32_t entry = 0;
    int32_t count = 0;
};

// The next row of one phase: backward takes the largest record below the cursors, forward the
// smallest above them. Exhausted cursors leave the list.
template <class tIndex>
tBest<tIndex> _NextRow(std::vector<tNode>* nodes, bool forward) {
    using tRecord = typename tIndex::tRecord;
    tBest<tIndex> best;
    auto better = [&](const tRecord& r) {
        const int32_t c = r.Compare(best.record);
        return forward ? c < 0 : c > 0;
    };
    // Dropping these first keeps Fetch within the index. A start of -1 or of the entry count is
    // therefore allowed and just means that this map has no rows in that direction.
    std::erase_if(*nodes, [](const tNode& n) { return n.entry < 0 || n.entry > n.count - 1; });
    for (tNode& node : *nodes) {
        if constexpr (!tIndex::kRuns) {
            tRecord r;
            tIndex::Fetch(node.cursor, node.entry, &r);
            if (!best.found || better(r)) {
                // A better record voids the marks of maps that matched the former best, so they
                // stay where they are. The first record fetched also takes this path, which clears
                // marks left from the previous call.
                for (tNode& other : *nodes) other.mark = 0;
                // Only a strictly better record replaces the best, so on a tie the earlier map
                // keeps the row's map and entry.
                best = {true, r, node.cursor->MapIndex(), node.entry, 1};
                node.mark = 1;
            } else if (r.Compare(best.record) == 0) {
                node.mark = 1;
                ++best.count;
            }
        } else {
            node.mark = 0;
            // Walks the equal entries of this map. Going forward, if map A has two equal entries
            // at 10 and 11 and map B one at 4, the row counts 3, and A moves on to 12 and B to 5.
            for (int32_t run = 0;;) {
                const int32_t at = forward ? node.entry + run : node.entry - run;
                if (at < 0 || at > node.count - 1) break;
                tRecord r;
                tIndex::Fetch(node.cursor, at, &r);
                if (!best.found || better(r)) {
                    for (tNode& other : *nodes) other.mark = 0;
                    best = {true, r, node.cursor->MapIndex(), node.entry, 1};
                    run = 1;
                } else if (r.Compare(best.record) == 0) {
                    ++run;
                    ++best.count;
                } else {
                    break;
                }
                node.mark = run;
            }
        }
    }
    if (!best.found) return best;
    for (tNode& node : *nodes) node.entry += forward ? node.mark : -node.mark;
    return best;
}

template <class tIndex>
int32_t _List(int16_t m, int32_t e, int16_t rows, int16_t rowsBefore,
              tResultList<typename tIndex::tRow>* list, int16_t* rowCount, int16_t* anchorRow) {
    using tRecord = typename tIndex::tRecord;
    using tRow = typename tIndex::tRow;
    // Declared first so that it is destroyed last, after the cursors and map references below.
    tMapListReadGuard section;
    tRecord anchor;
    {
        tIndexCursor cursor;
        if (m < 0 || !cursor.Open(m, IndexMapAt(m))) return 1;
        if (e < 0 || e >= cursor.Count(tIndex::kKind)) return 1;
        tIndex::Fetch(&cursor, e, &anchor);
    }
    int32_t n = std::max<int32_t>(rows, 1);
    int32_t d = std::max<int32_t>(rowsBefore, 0);

    // Held by pointer because the nodes store raw cursor addresses, which must not change when
    // this vector grows.
    std::vector<std::unique_ptr<tIndexCursor>> cursors;
    std::vector<tNode> backward, forward;
    int32_t anchorCount = 0;
    const int16_t maps = IndexMapCount();
    for (int16_t i = 0; i < maps; ++i) {
        const tRefPtr<tQV7Library> map = IndexMapAt(i);
        if (!map || !TakesPart(tIndex::kKind, *map)) continue;
        auto cursor = std::make_unique<tIndexCursor>();
        if (!cursor->Open(i, map)) continue;
        const int32_t count = cursor->Count(tIndex::kKind);
        if (count <= 0) continue;
        int32_t low = 0, high = 0;
        tRecord lowRecord, highRecord;
        LocateEntry(anchor, count, false, cursor.get(), tIndex::Fetch, &low, &lowRecord, &high,
                    &highRecord);
        // Equal positions mean that this map holds the anchor. For a hit at 7, backward starts at
        // 6 and forward at 8, so the anchor does not come up again as a neighbour.
        if (low == high) {
            const int32_t x = low;
            ++anchorCount;
            low = x - 1;
            high = x + 1;
            // For a hit at 7 with the same city at 8 and 9, this map adds 3 to the count and
            // forward starts at 10.
            if constexpr (tIndex::kRuns) {
                // Entries after the anchor with the same city text count for the anchor row.
                for (; high < count; ++high) {
                    tRecord next;
                    tIndex::Fetch(cursor.get(), high, &next);
                    if (!(next.mCity == anchor.mCity)) break;
                    ++anchorCount;
                }
            }
        }
        backward.push_back(tNode{cursor.get(), low, count, 0});
        forward.push_back(tNode{cursor.get(), high, count, 0});
        cursors.push_back(std::move(cursor));
    }

    std::vector<tRow> before, after;
    // The anchor takes one row, so either side may need up to n - 1 rows when the other is empty.
    for (int32_t k = 0; k < n - 1; ++k) {
        const tBest<tIndex> best = _NextRow<tIndex>(&backward, false);
        if (!best.found) break;
        before.push_back(tIndex::Row(best.record, best.map, best.entry, best.count));
    }
    for (int32_t k = 0; k < n - 1; ++k) {
        const tBest<tIndex> best = _NextRow<tIndex>(&forward, true);
        if (!best.found) break;
        after.push_back(tIndex::Row(best.record, best.map, best.entry, best.count));
    }

    // The window: as many rows before the anchor as asked for, or more when the list ends
    // after it (one row fewer than would fill it), never more than there are.
    int32_t nB = static_cast<int32_t>(before.size());
    int32_t nF = static_cast<int32_t>(after.size());
    // With 8 rows asked for, 3 before, and only 2 found after, d rises to 4. Given enough rows
    // before, the result is 7 rows with the anchor at index 4.
    if (d < n - nF - 2) d = n - nF - 2;
    // As before holds at most n - 1 rows, this also keeps d below n, even when rowsBefore exceeds
    // rows.
    if (d > nB) d = nB;
    if (nF > n - d - 1) nF = n - d - 1;
    if (nB > d) nB = d;
    if (nF + d + 1 < n) n = nF + d + 1;

    tRefArray<tRow> items = tRefArray<tRow>::Make(n);
    if (!items) return 1;
    // The rows were collected nearest first, so they are reversed here: before[0] lands directly
    // above the anchor.
    for (int32_t r = 0; r < d; ++r) items[r] = before[d - 1 - r];
    items[d] = tIndex::Row(anchor, m, e, anchorCount);
    for (int32_t r = d + 1; r < n; ++r) items[r] = after[r - d - 1];
    // The count fits, since n never exceeds the larger of rows and 1.
    list->mCount = static_cast<int16_t>(n);
    list->mItems = std::move(items);
    *rowCount = static_cast<int16_t>(n);
    *anchorRow = static_cast<int16_t>(d);
    return 0;
}

}  // namespace

int32_t ListStreetNames(int16_t map, int32_t entry, int16_t rows, int16_t rowsBefore,
                        tNameIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow) {
    return _List<tStreetNames>(map, entry, rows, rowsBefore, list, rowCount, anchorRow);
}

int32_t ListCities(int16_t map, int32_t entry, int16_t rows, int16_t rowsBefore,
                   tCityIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow) {
    return _List<tCityNames>(map, entry, rows, rowsBefore, list, rowCount, anchorRow);
}

// Highways share the row type of street names, hence the same list type.
int32_t ListHighwayNames(int16_t map, int32_t entry, int16_t rows, int16_t rowsBefore,
                         tNameIndexEntryList* list, int16_t* rowCount, int16_t* anchorRow) {
    return _List<tHighwayNames>(map, entry, rows, rowsBefore, list, rowCount, anchorRow);
}

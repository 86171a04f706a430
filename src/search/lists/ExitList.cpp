/*
 * Builds the list of exits around one exit of a highway, merged over the maps that carry highway
 * data. The reference exit supplies two keys: the highway's name record, which finds the same
 * highway in each map, and an order value, which places exits of different maps on one scale. Each
 * map fills a slot with its nearest exits on both sides; the slots are then merged by order value
 * and written out in ascending order with the reference in between. The whole run stays inside one
 * map-list read section, so map indexes keep their meaning.
 */
#include "search/lists/ExitList.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "map/catalogue/MapListReadGuard.h"
#include "search/exits/ExitRecords.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/IndexMapList.h"
#include "search/indexes/MergedIndex.h"

namespace {

// A result row with its order value, which the merge compares.
struct tCandidate {
    tHighwayResult row;
    uint32_t order = 0;
};

// One map's share: its exit nearest to the reference value, the exits before (nearest first)
// and after it, and the highway's exit count in that map.
struct tExitSlot {
    bool hasClosest = false;
    tCandidate closest;
    std::vector<tCandidate> before;
    std::vector<tCandidate> after;
    int32_t exits = 0;
};

void _FetchHighway(void* cursor, int32_t entry, tStreetName* out) {
    FetchHighwayEntry(cursor, entry, out);
}

bool _OpenHighways(int16_t m, tIndexCursor* cursor) {
    const tRefPtr<tQV7Library> map = IndexMapAt(m);
    return map && TakesPart(tIndexKind::kHighways, *map) && cursor->Open(m, map) &&
           HighwayCount(*cursor) > 0;
}

tCandidate _Candidate(const tExitRecord& record, int16_t map, int32_t highway, int32_t exit) {
    tCandidate c;
    c.row.mExit = tExitKey{map, highway, exit};
    c.row.mFirstText = record.mNumberText;
    c.row.mSecondText = record.mSecondText;
    c.row.mNumberText = MileText(record.mMile);
    c.order = record.mOrder;
    return c;
}

// Reads exit j as a candidate; false when it cannot be read.
bool _Read(tIndexCursor& cursor, const tHighwayRecord& highway, int32_t y, int32_t j,
           tCandidate* out) {
    tExitRecord record;
    if (!ReadExit(cursor, highway, j, &record)) return false;
    *out = _Candidate(record, cursor.MapIndex(), y, j);
    return true;
}

// Fills map m's slot for the highway named key around the order value.
void _FillSlot(tIndexCursor& cursor, const tStreetName& key, uint32_t value, int32_t a, int32_t b,
               tExitSlot* slot) {
    const int32_t count = HighwayCount(cursor);
    int32_t low = 0, high = 0;
    tStreetName lowName, highName;
    LocateEntry(key, count, false, &cursor, _FetchHighway, &low, &lowName, &high, &highName);
    // Without wrap, low and high are equal only on an exact match, so a map that lacks this
    // highway leaves its slot empty.
    if (low != high || low < 0 || low >= count) return;
    const int32_t y = low;
    tHighwayRecord highway;
    if (!ReadHighwayRecord(cursor, y, &highway)) return;
    const int32_t n = highway.mExitCount;
    slot->exits = n;
    if (n <= 0) return;

    // The exits are in ascending order value: a binary search for the value.
    int32_t lo = 0, hi = n - 1, p = 0;
    bool hit = false;
    tCandidate c;
    bool read = false;
    while (hi - lo > 0) {
        p = (lo + hi) / 2;
        read = _Read(cursor, highway, y, p, &c);
        // An exit that cannot be read counts as order 0, which sends the search towards higher
        // exits unless the value itself is 0.
        const uint32_t v = read ? c.order : 0;
        if (value > v) {
            lo = p + 1;
        } else if (value == v) {
            hit = true;
            break;
        } else {
            hi = p - 1;
        }
    }
    // The search ended between two exits, so the last one read need not be the one at hi. The
    // clamp matters when the value lies below the first exit, where hi can reach -1.
    if (!hit && p != hi) {
        p = std::clamp(hi, 0, n - 1);
        read = _Read(cursor, highway, y, p, &c);
    } else if (!hit && hi - lo <= 0 && !read) {
        // Reached with a single exit, where the loop never ran and nothing has been read yet.
        read = _Read(cursor, highway, y, p, &c);
    }
    if (!read) return;
    // An exit equal to the value belongs to neither side; otherwise the found exit joins the side
    // it lies on. With orders 10, 20, 30, 40 and value 25 the search settles on 20 (p = 1), so
    // firstAfter is 2 and lastBefore stays 1: before reads 20, 10 and after reads 30, 40.
    int32_t lastBefore = p, firstAfter = p;
    if (c.order < value) firstAfter = p + 1;
    if (c.order > value) lastBefore = p - 1;
    slot->hasClosest = true;
    slot->closest = c;
    const int32_t rowsBefore = std::min(a, firstAfter);
    const int32_t rowsAfter = std::min(b, n - 1 - lastBefore);
    for (int32_t k = 0; k < rowsBefore; ++k) {
        tCandidate e;
        // Stops at the first unreadable exit instead of skipping it, so a side never has a gap.
        if (!_Read(cursor, highway, y, firstAfter - 1 - k, &e)) break;
        slot->before.push_back(std::move(e));
    }
    for (int32_t k = 0; k < rowsAfter; ++k) {
        tCandidate e;
        if (!_Read(cursor, highway, y, lastBefore + 1 + k, &e)) break;
        slot->after.push_back(std::move(e));
    }
}

// Up to rows rows merged from the slots' lists, nearest to the reference first: backward the
// largest order value wins, forward the smallest; equal values of later slots are passed over.
std::vector<tHighwayResult> _Merge(const std::vector<tExitSlot>& slots, int32_t rows,
                                   bool forward) {
    std::vector<tHighwayResult> out;
    std::vector<size_t> cursors(slots.size(), 0);
    auto list = [&](size_t s) -> const std::vector<tCandidate>& {
        return forward ? slots[s].after : slots[s].before;
    };
    for (int32_t r = 0; r < rows; ++r) {
        const tCandidate* winner = nullptr;
        for (size_t s = 0; s < slots.size(); ++s) {
            if (cursors[s] >= list(s).size()) continue;
            const tCandidate& c = list(s)[cursors[s]];
            // The strict comparison lets the earliest map win when orders are equal.
            if (!winner || (forward ? c.order < winner->order : c.order > winner->order))
                winner = &c;
        }
        if (!winner) break;
        const uint32_t order = winner->order;
        out.push_back(winner->row);
        // Advances the winner's slot and each other slot whose head has the same order. Forward,
        // the lists 30, 50 and 30, 40 give 30 from the first slot, then 40, then 50.
        for (size_t s = 0; s < slots.size(); ++s)
            if (cursors[s] < list(s).size() && list(s)[cursors[s]].order == order) ++cursors[s];
    }
    return out;
}

}  // namespace

int32_t ListExitsAround(const tExitKey& reference, int16_t rowsBefore, int16_t rowsAfter,
                        tHighwayResultList* list, int16_t* referenceRow, int32_t* exitTotal) {
    tMapListReadGuard section;
    const int32_t a = std::max<int32_t>(rowsBefore, 0);
    const int32_t b = std::max<int32_t>(rowsAfter, 0);
    const int16_t maps = IndexMapCount();
    if (reference.mMap < 0 || reference.mMap >= maps) return 1;
    tStreetName key;
    tCandidate referenceExit;
    {
        tIndexCursor cursor;
        if (!_OpenHighways(reference.mMap, &cursor)) return 1;
        tHighwayRecord highway;
        if (!ReadHighwayRecord(cursor, reference.mHighway, &highway)) return 1;
        // Slot numbers start at 1, and 0 means no name; without this test the subtraction below
        // would go wrong.
        if (highway.mSlot == 0) return 1;
        FetchStreetNameEntry(&cursor, static_cast<int32_t>(highway.mSlot - 1), &key);
        if (!_Read(cursor, highway, reference.mHighway, reference.mExit, &referenceExit)) return 1;
    }
    const uint32_t value = referenceExit.order;

    std::vector<tExitSlot> slots(static_cast<size_t>(maps));
    int64_t total = 0;
    for (int16_t i = 0; i < maps; ++i) {
        tIndexCursor cursor;
        if (!_OpenHighways(i, &cursor)) continue;
        _FillSlot(cursor, key, value, a, b, &slots[static_cast<size_t>(i)]);
        total += slots[static_cast<size_t>(i)].exits;
    }

    // Room for at most a rows before, b after and the reference itself. Every failure return comes
    // no later than the next line, so the outputs are untouched when the result is 1.
    tRefArray<tHighwayResult> rows = tRefArray<tHighwayResult>::Make(a + b + 1);
    if (!rows) return 1;
    std::vector<tHighwayResult> before = _Merge(slots, a, false);
    const std::vector<tHighwayResult> after = _Merge(slots, b, true);
    int32_t count = 0;
    // The merge gives the nearest row first; reading it backwards puts the list in ascending
    // order.
    for (auto it = before.rbegin(); it != before.rend(); ++it) rows[count++] = *it;
    const tCandidate* centre = &referenceExit;
    // A map's own exit at exactly this order replaces the reference row; if several maps have one,
    // the last in list order is used.
    for (const tExitSlot& slot : slots)
        if (slot.hasClosest && slot.closest.order == value) centre = &slot.closest;
    rows[count++] = centre->row;
    for (const tHighwayResult& row : after) rows[count++] = row;

    list->mCount = count;
    list->mItems = std::move(rows);
    *referenceRow = static_cast<int16_t>(before.size());
    *exitTotal =
        static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
    return 0;
}

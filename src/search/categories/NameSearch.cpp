/*
 * Merges the sorted entry lists of one category across the open maps into rows of distinct names,
 * for a search round a text and for scrolling a page. _OpenNameCursors places two sets of cursors
 * round the text; each call of _NextNameGroup then takes the next name in one direction from the
 * cursors that carry it and moves only those. Backward rows are therefore collected nearest first
 * and reversed when a page is put together. The map-list guard must be held from opening the
 * cursors to the last row, since cursors keep map numbers and raw file offsets.
 */
#include "search/categories/NameSearch.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/containers/SortedList.h"
#include "base/geo/MercatorPoint.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/catalogue/MapObjectInfo.h"
#include "search/categories/CategoryLists.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/server/SearchCancelState.h"
#include "storage/flash/FileStream.h"

namespace {

constexpr int32_t kWhole = 0x7FFFFFFF;
constexpr int32_t kSamePlace = 2;
constexpr uint16_t kNoRow = 65535;
constexpr int32_t kLeastRunToProbe = 3;

std::atomic<tNameSearchPost> gPost{nullptr};
std::atomic<int64_t> gEntryReads{0};

// A cursor over one category list.
struct tNameCursor {
    // Name of the entry at mPosition, valid while mHasCached is set; it must be dropped whenever
    // mPosition moves.
    tString mCached;
    bool mHasCached = false;
    int16_t mMap = 0;
    int32_t mKind = 0;
    int32_t mOffset = 0;    // file offset of the list's entry 0
    int32_t mPosition = 0;  // the next entry in the cursor's direction
    int32_t mCount = 0;
    int32_t mTaken = 0;  // entries the open group has taken from this cursor
};

using tCursorList = std::vector<tNameCursor>;

// The streams of the maps, opened on first use, for the reads of one call.
class tNameReader {
public:
    tString Name(const tNameCursor& c, int32_t entry) {
        tString name;
        tFileStream* stream = _Stream(c.mMap);
        ++gEntryReads;
        if (stream) ReadListEntryName(entry, *stream, c.mKind, c.mOffset, c.mMap, &name);
        return name;
    }

    tFileStream* _Stream(int16_t map) {
        if (map < 0) return nullptr;
        if (static_cast<size_t>(map) >= mStreams.size()) {
            mStreams.resize(static_cast<size_t>(map) + 1);
            mOpened.resize(static_cast<size_t>(map) + 1, 0);
        }
        if (mOpened[map] == 0) {
            const tRefPtr<tQV7Library> library = MapDatabase().MapAt(map);
            // The stream sits behind a unique_ptr so that its address stays the same when the
            // vector grows; callers hold the raw pointer.
            mStreams[map] = std::make_unique<tFileStream>();
            // A failed open is remembered as 2, so such a map is tried once per reader, not once
            // per entry.
            mOpened[map] = library && OpenMapStream(*library, mStreams[map].get()) ? 1 : 2;
        }
        return mOpened[map] == 1 ? mStreams[map].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<tFileStream>> mStreams;
    std::vector<uint8_t> mOpened;  // 0 not tried, 1 open, 2 failed
};

bool _Cancelled() { return NameSearchCancelled().load() != 0; }

// The cursors of every list of the category: the lower ones just before the text, the upper
// ones at the first entry at or after it. False only when cancelled (with checkCancel).
bool _OpenNameCursors(tNameReader& reader, bool checkCancel, const tCategoryQuery& query,
                      const tString& text, tCursorList* lower, tCursorList* upper) {
    int16_t maps = 0;
    MapDatabase().GetMapCount(&maps);
    for (int16_t m = 0; m < maps; ++m) {
        const tRefPtr<tQV7Library> map = MapDatabase().MapAt(m);
        if (!map) continue;
        const int32_t records = std::min(map->CategoryCount(), map->Categories().Count());
        for (int32_t k = 0; k < records; ++k) {
            tCategoryList list;
            if (!MatchCategoryList(*map, m, k, query, &list)) continue;
            tListCursor context{m, reader._Stream(m), list.mKind, list.mOffset};
            int32_t low = -1, high = 0;
            tString lowText, highText;
            if (context.mStream)
                FindPrefixInSortedList(text, list.mCount, false, &context, FetchListEntryName, &low,
                                       &lowText, &high, &highText);
            // The two must differ, or the backward and forward cursors would both deliver the same
            // entry. With low = high = 4 the lower cursor starts at 3 and the upper at 4.
            if (low == high) low = low - 1;
            tNameCursor cursor;
            cursor.mMap = m;
            cursor.mKind = list.mKind;
            cursor.mOffset = list.mOffset;
            // A map whose stream did not open gets a count of 0, so its cursors drop out at the
            // first _NextNameGroup.
            cursor.mCount = context.mStream ? list.mCount : 0;
            cursor.mPosition = low;
            lower->push_back(cursor);
            cursor.mPosition = high;
            upper->push_back(cursor);
            if (checkCancel && _Cancelled()) return false;
        }
    }
    return true;
}

tListReference _Reference(const tNameCursor& c, int32_t entry) {
    return tListReference{c.mMap, c.mKind, c.mOffset, entry};
}

bool _Left(const tNameCursor& c, int32_t entry) { return entry >= 0 && entry < c.mCount; }

// The open group of NextNameGroup.
struct tGroup {
    bool mOpen = false;
    tString mName;
    tListReference mFirst;
    int32_t mSize = 0;
    bool mSamePlace = true;
    // Building the item waits until a second entry of the name turns up or the group is final, so
    // a lone entry displaced by a nearer name costs no item.
    bool mFirstRead = false;  // the first entry's item and details are read
    tCountedHandle mFirstItem;
    tMapObjectInfo mFirstInfo;
    std::vector<tMercatorPoint> mCounted;  // the places of the entries counted one by one
};

tMercatorPoint _Place(const tMapObjectInfo& info) {
    return tMercatorPoint(info.northing, info.easting);
}

bool _SamePlace(const tMercatorPoint& a, const tMercatorPoint& b) {
    // Widened to 64 bits first, so that coordinates far apart cannot overflow the subtraction.
    return std::llabs(int64_t{a.mY} - b.mY) <= kSamePlace &&
           std::llabs(int64_t{a.mX} - b.mX) <= kSamePlace;
}

void _ReadFirst(tGroup& group) {
    if (group.mFirstRead) return;
    group.mFirstRead = true;
    MakeFoundItemHandle(&group.mFirstItem, group.mFirst);
    MapDatabase().GetItemDetails(group.mFirstItem, &group.mFirstInfo);
    // The first place must be in mCounted before _NextNameGroup calls front() on it.
    group.mCounted.push_back(_Place(group.mFirstInfo));
}

// Adds the rest of a run of the group's name after entry v (the run's members need not be
// read one by one): doubling probes, then a binary search for the run's last entry.
int32_t _MeasureRun(tNameReader& reader, const tNameCursor& c, int32_t v, int32_t direction,
                    const tString& name) {
    // Relies on equal names lying side by side. With v = 10, direction 1 and a run ending at 17 in
    // a list of 100, probes 12 and 14 match and 18 differs; the halving then finds 16 and 17
    // equal, and 17 - 10 = 7 is returned after five reads.
    const int32_t edge = direction > 0 ? c.mCount - 1 : 0;
    int32_t equal = v;
    int32_t differs = -1;
    for (int64_t step = 2;; step *= 2) {
        int64_t probe = int64_t{v} + step * direction;
        const bool beyond = probe < 0 || probe > c.mCount - 1;
        // A probe past the list is pulled back to the last entry in that direction; if that
        // matches too, differs stays -1 and the run reaches the edge.
        if (beyond) probe = edge;
        const int32_t p = static_cast<int32_t>(probe);
        if (reader.Name(c, p) != name) {
            differs = p;
            break;
        }
        equal = p;
        if (beyond || p == edge) break;
    }
    if (differs < 0) return std::abs(edge - v);
    while (std::abs(differs - equal) > 1) {
        const int32_t mid = equal + (differs - equal) / 2;
        if (reader.Name(c, mid) == name)
            equal = mid;
        else
            differs = mid;
    }
    return std::abs(equal - v);
}

// Appends the next name in the direction over the cursors to rows; false when none is left.
bool _NextNameGroup(tNameReader& reader, int32_t direction, tCursorList& cursors,
                    std::vector<tNameMatch>* rows) {
    // Each cursor is walked while its entries match the open group. A name nearer in the direction
    // replaces the group, a name farther off ends the walk. mTaken records what each cursor would
    // give up, and no position moves until all cursors have been seen.
    tGroup group;
    for (size_t index = 0; index < cursors.size();) {
        tNameCursor& c = cursors[index];
        c.mTaken = 0;
        if (!_Left(c, c.mPosition)) {
            // The erase shifts the next cursor into this index, so index is not advanced.
            cursors.erase(cursors.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        int32_t run = 0;
        for (;;) {
            const int32_t v = c.mPosition + c.mTaken * direction;
            if (!_Left(c, v)) break;
            tString name;
            if (c.mTaken == 0 && c.mHasCached) {
                name = c.mCached;
            } else {
                name = reader.Name(c, v);
                if (c.mTaken == 0) {
                    c.mCached = name;
                    c.mHasCached = true;
                }
            }
            // Multiplying by direction makes a negative order mean "nearer" both ways: going
            // backward, MAPLE compares above an open group ELM, and times -1 that is negative, so
            // MAPLE replaces it.
            const int32_t order = group.mOpen ? name.CompareN(group.mName, kWhole) * direction : -1;
            if (order < 0) {
                if (group.mOpen) ++run;
                group = tGroup();
                group.mOpen = true;
                group.mName = name;
                group.mSize = 1;
                group.mFirst = _Reference(c, v);
                // Entries taken so far belonged to the displaced name; they go back to their
                // cursors for a later call.
                for (tNameCursor& other : cursors) other.mTaken = 0;
                c.mTaken = 1;
                continue;
            }
            if (order > 0) break;
            ++c.mTaken;
            ++run;
            // An entry of the name at the place of one counted before (the same map on two
            // volumes) is the same row of the results list that the count leads to: the
            // nearest search keeps one item of a name at one place, and so does the count.
            _ReadFirst(group);
            tCountedHandle item;
            MakeFoundItemHandle(&item, _Reference(c, v));
            tMapObjectInfo info;
            MapDatabase().GetItemDetails(item, &info);
            const tMercatorPoint place = _Place(info);
            if (!_SamePlace(place, group.mCounted.front())) group.mSamePlace = false;
            // Compared with each place in mCounted, not just the first: places A, B, B give a size
            // of 2 and mSamePlace false.
            if (std::none_of(group.mCounted.begin(), group.mCounted.end(),
                             [&place](const tMercatorPoint& counted) {
                                 return _SamePlace(place, counted);
                             })) {
                ++group.mSize;
                group.mCounted.push_back(place);
            }
            // The margins keep the first probe, two entries from v, inside the list in either
            // direction. Measured entries are added to the size without reading their places.
            if (run >= kLeastRunToProbe && v > 1 && v < c.mCount - 2) {
                const int32_t more = _MeasureRun(reader, c, v, direction, group.mName);
                c.mTaken += more;
                group.mSize += more;
            }
        }
        ++index;
    }
    if (!group.mOpen) return false;
    _ReadFirst(group);
    tNameMatch row;
    row.mName = group.mName;
    row.mReference = group.mFirst;
    row.mItem = group.mFirstItem;
    row.mValue = group.mFirstInfo.value;
    row.mKindCode = group.mFirstInfo.kindCode;
    row.mDefinition = group.mFirstInfo.definitionIndex;
    row.mEntryCount = group.mSize;
    row.mSamePlace = group.mSamePlace ? 1 : 0;
    rows->push_back(row);
    for (tNameCursor& c : cursors) {
        // Cursors that gave nothing keep their position and cached name, so the next call need not
        // read that entry again.
        if (c.mTaken <= 0) continue;
        c.mHasCached = false;
        c.mCached = tString();
        c.mPosition += c.mTaken * direction;
    }
    return true;
}

// The number of leading cells that a and b share.
int32_t _SharedCells(const tString& a, const tString& b) {
    const int32_t n = std::min(a.Length(), b.Length());
    int32_t i = 0;
    while (i < n && a.At(i) == b.At(i)) ++i;
    return i;
}

tNameSearchResult _Page(const std::vector<tNameMatch>& rows) {
    tNameSearchResult page;
    if (rows.empty()) return page;
    page.mItems = tRefArray<tNameMatch>::Make(static_cast<int32_t>(rows.size()));
    if (!page.mItems) return page;
    for (size_t i = 0; i < rows.size(); ++i) page.mItems[static_cast<int32_t>(i)] = rows[i];
    page.mCount = static_cast<int16_t>(rows.size());
    return page;
}

void _Post(const tMailboxAddress& replyTo, const tRefPtr<tNameSearchReply>& reply) {
    if (tNameSearchPost post = gPost.load()) {
        post(replyTo, reply);
        return;
    }
    tRefPtr<tMessage> posted(reply);
    tMailbox::Post(&replyTo, &posted, kPostTimeout);
}

void _PostIncomplete(const tMailboxAddress& replyTo) {
    tRefPtr<tNameSearchReply> reply = MakeRef<tNameSearchReply>();
    if (!reply) return;
    reply->mValue = 1;
    SetResult(reply.Get(), tNameSearchResult());
    reply->mExtra[0] = 0;
    reply->mExtra[1] = kNoRow;
    _Post(replyTo, reply);
}

}  // namespace

void SetNameSearchPost(tNameSearchPost post) { gPost = post; }

int64_t NameSearchEntryReads() { return gEntryReads.load(); }

void SearchNames(int32_t requestNumber, int32_t subList, const tString& category,
                 const tString& subcategory, bool subcategoryGiven, const tString& text,
                 uint16_t pageSize, uint16_t rowsAbove, const tMailboxAddress& replyTo) {
    BeginNameSearch(requestNumber);
    // The result counts its rows in an int16, so larger page sizes are cut to 32767.
    const int32_t size = std::min<int32_t>(pageSize, INT16_MAX);
    tMapListReadGuard section;
    tNameReader reader;
    tCursorList lower, upper;
    const tCategoryQuery query{subList, category, subcategory, subcategoryGiven};
    if (!_OpenNameCursors(reader, true, query, text, &lower, &upper)) {
        _PostIncomplete(replyTo);
        return;
    }
    std::vector<tNameMatch> backward, forward;
    // One row more than the page is budgeted, because it is not yet known which side of the text
    // holds the better match. With size 5 and rowsAbove 2, n starts at 6, three backward rows
    // leave 3, and up to three forward rows follow.
    int32_t n = size + 1;
    for (int32_t k = 0; k <= rowsAbove; ++k) {
        --n;
        if (!_NextNameGroup(reader, -1, lower, &backward)) break;
        if (_Cancelled()) {
            _PostIncomplete(replyTo);
            return;
        }
    }
    bool forwardLeft = true;
    bool backwardLeft = true;
    while (n > 0 && (forwardLeft || backwardLeft)) {
        --n;
        if (forwardLeft) forwardLeft = _NextNameGroup(reader, 1, upper, &forward);
        // Once the forward side runs dry, the same pass goes on backward, so a text near the end
        // of the names can still fill the page.
        if (!forwardLeft) backwardLeft = _NextNameGroup(reader, -1, lower, &backward);
        if (_Cancelled()) {
            _PostIncomplete(replyTo);
            return;
        }
    }

    const int32_t fp = forward.empty() ? 0 : _SharedCells(text, forward.front().mName);
    const int32_t bp = backward.empty() ? 0 : _SharedCells(text, backward.front().mName);
    int32_t selected = 0;
    // The longer shared beginning wins, and a tie goes to the backward row. For the text MAR,
    // MAPLE before it shares 2 cells and MARKET after it 3, so the spare farthest backward row is
    // dropped and the first forward row selected. With three rows on each side and size 5, both
    // branches select row 2.
    if (fp > bp) {
        if (static_cast<int32_t>(backward.size() + forward.size()) > size && !backward.empty())
            backward.pop_back();
        selected = static_cast<int32_t>(backward.size());
    } else {
        selected = static_cast<int32_t>(backward.size()) - 1;
    }
    const int32_t total = static_cast<int32_t>(backward.size() + forward.size());
    const int32_t rows = std::min(size, total);
    // More backward rows than the page holds: the farthest are left out.
    const int32_t backRows = std::min<int32_t>(static_cast<int32_t>(backward.size()), rows);
    // Rows left out were at the top of the page, so the selection moves up by their number: with 8
    // backward rows and 5 shown, 7 becomes 4.
    selected -= static_cast<int32_t>(backward.size()) - backRows;
    if (selected < 0) selected = 0;
    // With no rows at all this gives -1, which is sent as kNoRow.
    if (selected >= rows) selected = rows - 1;

    std::vector<tNameMatch> page;
    // The nearest name comes first in backward, so reading it from the far end gives ascending
    // order.
    for (int32_t i = backRows - 1; i >= 0; --i) page.push_back(backward[static_cast<size_t>(i)]);
    for (size_t i = 0; static_cast<int32_t>(page.size()) < rows && i < forward.size(); ++i)
        page.push_back(forward[i]);

    tRefPtr<tNameSearchReply> reply = MakeRef<tNameSearchReply>();
    if (!reply) return;
    reply->mValue = 0;
    SetResult(reply.Get(), _Page(page));
    reply->mExtra[0] = static_cast<uint16_t>(rows);
    reply->mExtra[1] = selected < 0 ? kNoRow : static_cast<uint16_t>(selected);
    _Post(replyTo, reply);
}

int32_t ScrollNameList(int32_t subList, const tString& category, const tString& subcategory,
                       bool subcategoryGiven, const tNameSearchResult& current, int16_t step,
                       tNameSearchResult* page, int16_t* moved) {
    *moved = 0;
    const int32_t rows =
        std::clamp<int32_t>(current.mCount, 0, current.mItems ? current.mItems.Count() : 0);
    if (rows == 0 || step == 0) {
        *page = current;
        return 0;
    }
    // At most a page: a larger step would place rows outside it.
    const int32_t steps = std::min<int32_t>(std::abs(int32_t{step}), rows);
    const bool ahead = step > 0;
    const int32_t direction = ahead ? 1 : -1;
    const tString anchor = ahead ? current[rows - 1].mName : current[0].mName;

    tMapListReadGuard section;
    tNameReader reader;
    tCursorList lower, upper;
    const tCategoryQuery query{subList, category, subcategory, subcategoryGiven};
    _OpenNameCursors(reader, false, query, anchor, &lower, &upper);
    tCursorList& cursors = ahead ? upper : lower;
    std::vector<tNameMatch> taken;
    // Going forward the upper cursors start at the anchor itself.
    if (ahead) _NextNameGroup(reader, 1, cursors, &taken);
    // The anchor's group was read only to move the cursors past it, as it is on the page already.
    // The lower cursors start before the anchor and need no such step.
    taken.clear();
    while (static_cast<int32_t>(taken.size()) < steps &&
           _NextNameGroup(reader, direction, cursors, &taken)) {
    }
    const int32_t m = static_cast<int32_t>(taken.size());

    std::vector<tNameMatch> out;
    // Rows leave at one end as new ones enter at the other, so the row count stays the same. Rows
    // A to E with step 2 and F, G found give C to G and moved 2; with step -2 and a single earlier
    // name, the page is that name and A to D, and moved is -1.
    if (ahead) {
        for (int32_t i = m; i < rows; ++i) out.push_back(current[i]);
        for (const tNameMatch& row : taken) out.push_back(row);
    } else {
        for (int32_t i = m - 1; i >= 0; --i) out.push_back(taken[static_cast<size_t>(i)]);
        for (int32_t i = 0; i < rows - m; ++i) out.push_back(current[i]);
    }
    *page = _Page(out);
    *moved = static_cast<int16_t>(ahead ? m : -m);
    return 0;
}

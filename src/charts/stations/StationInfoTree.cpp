/*
 * Arranges a station's items under their label groups and supplies the label texts.
 * StationInfoTree fills the caller's node buffer, linking nodes by index, and InfoTreeTopNodes and
 * InfoTreeChildren then copy out one level at a time through _List. InfoNodeText does not need the
 * tree, but it does need a string table in the database, which StationDbSelectStrings sets.
 */
#include "charts/stations/StationInfoTree.h"

#include <climits>
#include <vector>

namespace {

constexpr int32_t kStringDirectory = 2;
constexpr int32_t kLabelGroups = 6;
constexpr int32_t kLabelItems = 7;
constexpr int32_t kStationTable = 10;
constexpr int32_t kSectionHeadBytes = 12;

int32_t _FindGroup(const tInfoTree& tree, int32_t id) {
    for (int32_t i = 0; i < tree.mCount; ++i)
        if (tree.mNodes[i].mKind == kInfoNodeGroup && tree.mNodes[i].mId == id) return i;
    return -1;
}

// The group (u16 at +4) of record id of a label section; 0 when outside it.
int32_t _GroupOf(const tChartStationDb& db, int32_t type, int32_t id) {
    const int64_t record = StationDbRecordAt(db.mSections[type], id);
    return record == 0 ? 0 : StationDbU16(db, record + 4);
}

tChartStatus _List(const tInfoTree& tree, int32_t first, tInfoNodeRef* pairs, int32_t max,
                   int32_t* count) {
    *count = 0;
    // A negative index means no nodes at this level, which is reported as an empty tree and not as
    // an empty success.
    if (first < 0) return kStationEmptyTree;
    int32_t steps = 0;
    // The step limit ends the walk even if the links form a loop.
    for (int32_t i = first; i >= 0 && steps < tree.mCount; i = tree.mNodes[i].mNext, ++steps) {
        // The first max pairs are already written and counted when this reports truncation.
        if (*count >= max) return kStationTruncated;
        pairs[(*count)++] = {tree.mNodes[i].mKind, tree.mNodes[i].mId};
    }
    return kChartSuccess;
}

}  // namespace

tChartStatus StationDbSelectStrings(tChartStationDb& db, int32_t tableId) {
    const tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    const tChartStationSection& directory = db.mSections[kStringDirectory];
    for (int32_t i = 1; i <= directory.mCount; ++i) {
        const int64_t record = StationDbRecordAt(directory, i);
        if (StationDbU16(db, record) != tableId) continue;
        // The directory record holds the table id, then at +2 the table's offset from mBase.
        const int64_t start = int64_t{db.mBase} + StationDbU32(db, record + 2);
        const int64_t length = StationDbU32(db, start);
        const int32_t size = StationDbU16(db, start + 8);
        const int32_t count = StationDbU16(db, start + 10);
        // The head and all records must fit the stated length: 10 records of 2 bytes need 32. The
        // end must also fit int32_t, as the section stores its bounds that way. On failure the
        // earlier selection stays in place.
        if (size == 0 || kSectionHeadBytes + int64_t{count} * size > length ||
            start + length > INT32_MAX)
            return kStationBadContainer;
        db.mStrings = {static_cast<int32_t>(start), static_cast<int32_t>(start + length), count,
                       size};
        return kChartSuccess;
    }
    return kStationNoStrings;
}

tChartStatus StationInfoTree(const tChartStationDb& db, int32_t number, tInfoTree& tree) {
    // Emptied first, so that a failure before any item is read leaves no nodes of an earlier
    // station.
    tree.mCount = 0;
    tree.mHead = -1;
    tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    int32_t kind = 0;
    status = StationKind(db, number, &kind);
    if (status != kChartSuccess) return status;
    const tChartStationSection& table = db.mSections[kStationTable];
    const int64_t main = table.mStart + int64_t{StationDbU32(db, StationDbRecordAt(table, number))};
    const int32_t items = StationDbU16(db, main + 6);
    // Items are 6 bytes each from +8, so three of them need 26 bytes before the table's end.
    if (main + 8 + int64_t{items} * 6 > table.mEnd) return kStationItemsPastEnd;
    if (items == 0) return kStationNoItems;

    const int32_t groupCount = db.mSections[kLabelGroups].mCount;
    const int32_t capacity = static_cast<int32_t>(tree.mNodes.size());
    std::vector<int32_t> missing;  // groups to create, lowest first
    int32_t dropped = 0;
    for (int32_t i = 0; i < items; ++i) {
        const int32_t itemId = StationDbU16(db, main + 8 + int64_t{i} * 6);
        missing.clear();
        int32_t anchor = -1;
        int32_t group = _GroupOf(db, kLabelItems, itemId);
        // A cycle among the parents would never reach the top: at most one step per group.
        for (int32_t steps = 0; group != 0 && steps <= groupCount; ++steps) {
            // The climb stops at the nearest group already in the tree; anchor stays -1 when the
            // top is reached, and the chain then becomes a top node.
            anchor = _FindGroup(tree, group);
            if (anchor >= 0) break;
            missing.push_back(group);
            group = _GroupOf(db, kLabelGroups, group);
        }
        // Room is checked for the item and all its new groups together, so no partial chain is
        // stored. With 8 of 10 nodes used, an item needing two groups is dropped, yet a later one
        // needing none still fits.
        if (tree.mCount + 1 + static_cast<int32_t>(missing.size()) > capacity) {
            ++dropped;
            continue;
        }
        int32_t chain = tree.mCount++;
        tree.mNodes[chain] = {itemId, kInfoNodeItem, -1, -1};
        // Builds upward from the leaf: item 7 in new group 3 under new group 1 makes 3 the parent
        // of 7, then 1 the parent of 3, and chain ends at 1.
        for (int32_t id : missing) {
            const int32_t node = tree.mCount++;
            tree.mNodes[node] = {id, kInfoNodeGroup, chain, -1};
            chain = node;
        }
        int32_t& head = anchor >= 0 ? tree.mNodes[anchor].mChild : tree.mHead;
        // New chains go in front, so siblings are listed in reverse order of insertion.
        tree.mNodes[chain].mNext = head;
        head = chain;
    }
    return dropped > 0 ? kStationTruncated : kChartSuccess;
}

tChartStatus InfoTreeTopNodes(const tInfoTree& tree, tInfoNodeRef* pairs, int32_t max,
                              int32_t* count) {
    return _List(tree, tree.mCount > 0 ? tree.mHead : -1, pairs, max, count);
}

tChartStatus InfoTreeChildren(const tInfoTree& tree, int32_t kind, int32_t id, tInfoNodeRef* pairs,
                              int32_t max, int32_t* count) {
    *count = 0;
    // The first node with this kind and id is used. A node without children gives the same status
    // as one that is not found.
    for (int32_t i = 0; i < tree.mCount; ++i)
        if (tree.mNodes[i].mKind == kind && tree.mNodes[i].mId == id)
            return _List(tree, tree.mNodes[i].mChild, pairs, max, count);
    return kStationEmptyTree;
}

tChartStatus InfoNodeText(const tChartStationDb& db, int32_t kind, int32_t id, char* text,
                          int32_t size) {
    const tChartStatus status = StationDbCheck(db);
    if (status != kChartSuccess) return status;
    // Without room for even the terminator, text is left untouched and the call succeeds.
    if (size <= 0) return kChartSuccess;
    // Set before the lookups, so their failures leave an empty string.
    text[0] = 0;
    const int64_t record =
        StationDbRecordAt(db.mSections[kind == kInfoNodeItem ? kLabelItems : kLabelGroups], id);
    if (record == 0) return kStationLabelRange;
    if (db.mStrings.mStart == 0) return kStationNoStrings;
    // The label's value at +2 picks a string record, which holds the text's offset from the start
    // of the string table.
    const int64_t entry = StationDbRecordAt(db.mStrings, StationDbU16(db, record + 2));
    if (entry == 0) return kStationLabelRange;
    int64_t at = db.mStrings.mStart + int64_t{StationDbU16(db, entry)};
    int32_t n = 0;
    tChartCursor cursor;
    ChartCursorInit(cursor, db.mHandle, 0);
    // One byte is kept for the terminator, so a size of 8 holds 7 characters; longer text is cut
    // and still counts as success.
    while (n < size - 1 && at < db.mStrings.mEnd) {
        ChartCursorSetPosition(cursor, static_cast<int32_t>(at++));
        const uint8_t c = ChartReadU8(cursor);
        if (c == 0) break;
        text[n++] = static_cast<char>(c);
    }
    text[n] = 0;
    return kChartSuccess;
}

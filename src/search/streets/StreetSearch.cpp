/*
 * Looks a street name up in the index of each open map that takes part and gathers the distinct
 * streets in one list. FindStreets makes the list and walks the maps; _SearchMap finds the key's
 * entry, reads the line behind each of its headers, filters it by place and postal code and drops
 * duplicates. The list is passed from map to map, so both the duplicate test and the limit span
 * all of them. SearchStreets wraps the result in a reply.
 */
#include "search/streets/StreetSearch.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/Scheduler.h"
#include "map/catalogue/MapListReadGuard.h"
#include "search/indexes/IndexCursor.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/IndexMapList.h"
#include "search/indexes/NameIndexes.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/streets/StreetLine.h"

namespace {

// The cursor arrives as an untyped pointer; it must be the tIndexCursor that _FindKey hands to
// LocateStreetName.
void _FetchEntry(void* cursor, int32_t entry, tStreetName* out) {
    FetchStreetNameEntry(cursor, entry, out);
}

// The entry that holds the key exactly, or -1.
int32_t _FindKey(tIndexCursor& cursor, const tStreetName& key) {
    const int32_t count = cursor.Count(tIndexKind::kStreetNames);
    if (count < 1) return -1;
    int32_t low = -1, high = -1;
    tStreetName lowName, highName;
    LocateStreetName(key, count, false, &cursor, _FetchEntry, &low, &lowName, &high, &highName);
    // Differing bounds mean that the key was not pinned to one entry. Even equal bounds are
    // accepted only after the range check and a comparison with the fetched name.
    if (low != high || low < 0 || low >= count) return -1;
    return lowName.Compare(key) == 0 ? low : -1;
}

// paddedCode must already be padded; the kept codes are stored unpadded and padded here, so "123"
// and "00123" count as one street.
bool _IsDuplicate(const tStreetResultList& list, const tStreetResult& result,
                  const tString& paddedCode) {
    for (int32_t i = 0; i < list.mCount; ++i) {
        const tStreetResult& kept = list[i];
        if (kept.mStreet == result.mStreet && kept.mPlace == result.mPlace &&
            PaddedPostalCode(kept.mPostalCode) == paddedCode)
            return true;
    }
    return false;
}

// Adds the streets of the key's entry in one map; false once the list is full.
bool _SearchMap(int16_t mapIndex, const tRefPtr<tQV7Library>& map, const tStreetName& key,
                const tStreetQuery& query, tStreetResultList* list) {
    tIndexCursor cursor;
    // True means "go on with the next map", so a map whose index does not open, or which lacks the
    // key, does not end the search.
    if (!cursor.Open(mapIndex, map)) return true;
    const int32_t entry = _FindKey(cursor, key);
    if (entry < 0) return true;
    tNameIndexRecord record;
    FetchStreetNameRecord(&cursor, entry, &record);
    const tString queryCode = query.mAnyPostalCode ? tString() : PaddedPostalCode(query.mPostalCode);
    tFileStream& stream = cursor.Stream();
    // The header array is tested along with the count, so a record without one yields no streets.
    for (int32_t k = 0; k < record.mCount && record.mHeaders; ++k) {
        PreemptionPoint();
        const tIndexHeader& header = record.mHeaders[k];
        tStreetLine line;
        // The header's word is the definition number and its value the offset from the data base.
        // A line that cannot be read is skipped alone.
        if (!line.Read(map, stream, static_cast<uint16_t>(header.mWord),
                       static_cast<uint32_t>(header.mValue)))
            continue;
        tStreetResult result;
        uint32_t index = 0;
        // A line without an index keeps the default place and code and still goes through both
        // filters.
        if (line.PlaceIndex(&index)) ReadStreetPlace(map, stream, index, &result.mPlace,
                                                     &result.mPostalCode);
        const tString padded = PaddedPostalCode(result.mPostalCode);
        if (!query.mAnyPlace && !(result.mPlace == query.mPlace)) continue;
        if (!query.mAnyPostalCode && padded != queryCode) continue;
        // The line's own label takes precedence; the searched key stands in only when the label is
        // empty.
        if (!line.Label().IsEmpty()) {
            result.mStreet.mName = line.Label();
        } else {
            result.mStreet = key;
        }
        const tStreetPoint first = line.First();
        result.mPosition = tMercatorPoint(static_cast<int32_t>(first.mY),
                                          static_cast<int32_t>(first.mX));
        if (_IsDuplicate(*list, result, padded)) continue;
        (*list)[list->mCount++] = std::move(result);
        // Stopping as soon as the count reaches 50 keeps the next write from landing past the last
        // entry, index 49.
        if (list->mCount == kMaxStreetResults) return false;
    }
    return true;
}

}  // namespace

tStreetResultList FindStreets(const tStreetName& key, const tStreetQuery& query) {
    tStreetResultList list;
    list.mItems = tRefArray<tStreetResult>::Make(kMaxStreetResults);
    if (!list.mItems) return list;
    // Taken here too because FindStreets is also called directly; under SearchStreets it nests
    // inside that function's section.
    tMapListReadGuard section;
    const int16_t maps = IndexMapCount();
    for (int16_t m = 0; m < maps; ++m) {
        // The position m doubles as the map index that the cursor is opened with.
        const tRefPtr<tQV7Library> map = IndexMapAt(m);
        if (!map || !TakesPart(tIndexKind::kStreetNames, *map)) continue;
        if (!_SearchMap(m, map, key, query, &list)) break;
    }
    return list;
}

void SearchStreets(uint16_t sequence, const tStreetName& key, const tStreetQuery& query,
                   tReplyTo replyTo) {
    // The read section lasts until the reply is posted, so the maps cannot change under it.
    tMapListReadGuard section;
    const tStreetResultList list = FindStreets(key, query);
    tRefPtr<tStreetsReply> message = MakeRef<tStreetsReply>();
    // Without memory for the message the function ends with no reply posted.
    if (!message) return;
    message->mNumber = sequence;
    SetResult(message.Get(), list);
    tRefPtr<tMessage> posted(message);
    tMailbox::Post(&replyTo, &posted, kPostTimeout);
}

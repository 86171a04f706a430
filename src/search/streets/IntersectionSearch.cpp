/*
 * Finds the points where two named streets cross, taking the streets from the same map or from two
 * different ones. For each ordered pair of maps it collects the index records of both names,
 * discards segment pairs whose bounding boxes lie apart, and reads and intersects the lines of the
 * rest piece by piece. A crossing is then tested against the query's place and postal code and
 * against the crossings already kept. The result list in tIntersectionWalk is shared by all these
 * steps, and every loop checks it so that the walk ends once it is full.
 */
#include "search/streets/IntersectionSearch.h"

#include <cstdlib>

#include "base/containers/SortedList.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/Scheduler.h"
#include "map/catalogue/MapListReadGuard.h"
#include "search/indexes/IndexCursor.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/IndexMapList.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/streets/LineCrossing.h"

namespace {

// Crossings closer than this in both coordinates to one already found repeat it.
constexpr int64_t kSameCrossing = 2;

// The first entry whose name is the street, or -1.
int32_t _FindStreet(tIndexCursor& cursor, const tString& street) {
    const int32_t count = cursor.Count(tIndexKind::kStreetNames);
    if (count < 1) return -1;
    int32_t low = -1, high = -1;
    tString lowText, highText;
    FindPrefixInSortedList(street, count, false, &cursor, FetchStreetNameText, &low, &lowText,
                           &high, &highText);
    // Names must be equal in full here: unlike the address search, a record "MAIN ST N" is not
    // taken for "MAIN ST".
    if (low != high || low < 0 || low >= count || !(lowText == street)) return -1;
    // Records of one name follow one another: start at the first of them.
    tString text;
    while (low > 0) {
        FetchStreetNameText(&cursor, low - 1, &text);
        if (!(text == street)) break;
        --low;
    }
    return low;
}

// One map's street-name records of a street, read one at a time from the first.
class tStreetRecords {
public:
    tStreetRecords(tIndexCursor& cursor, const tString& street, int32_t first)
        : mCursor(cursor), mStreet(street), mNext(first) {}

    // The next record of the street; false at the end of them or of the index.
    bool Next(tNameIndexRecord* record) {
        if (mNext < 0 || mNext >= mCursor.Count(tIndexKind::kStreetNames)) return false;
        FetchStreetNameRecord(&mCursor, mNext++, record);
        if (!(record->mText == mStreet)) {
            // Makes the end final: later calls return false without reading the index again.
            mNext = -1;
            return false;
        }
        return true;
    }

private:
    // Cursor and name are held by reference and must outlive this reader.
    tIndexCursor& mCursor;
    const tString& mStreet;
    int32_t mNext;
};

tStreetName _ResultName(const tStreetLine& line, const tNameIndexRecord& record) {
    tStreetName name;
    // A label on the line stands in for the whole index name, so type, prefix and suffix stay at
    // their defaults.
    if (!line.Label().IsEmpty()) {
        name.mName = line.Label();
        return name;
    }
    name.mName = record.mText;
    name.mType = record.mSecondText;
    name.mPrefix = record.mByte >> 4;
    name.mSuffix = record.mByte & 0x0F;
    return name;
}

tStreetBox _LineBounds(const tRefPtr<tQV7Library>& map, tFileStream& stream,
                       const tIndexHeader& segment) {
    tStreetLine line;
    // A failed read still yields a box, an unfilled one, so that box k in the callers' lists keeps
    // belonging to header k.
    if (!line.Read(map, stream, static_cast<uint16_t>(segment.mWord),
                   static_cast<uint32_t>(segment.mValue)))
        return tStreetBox();
    return line.Bounds();
}

class tIntersectionWalk {
public:
    tIntersectionWalk(const tString& first, const tString& second, const tStreetQuery& query)
        : mFirst(first), mSecond(second), mQuery(query) {
        mList.mItems = tRefArray<tIntersectionResult>::Make(kMaxIntersectionResults);
        // The query's code is padded once here, and each result's code is padded the same way
        // before the two are compared.
        if (!query.mAnyPostalCode) mQueryCode = PaddedPostalCode(query.mPostalCode);
    }

    tIntersectionResultList Run() {
        // When the result array could not be allocated, the list goes back empty before any map is
        // touched.
        if (!mList.mItems) return mList;
        tMapListReadGuard section;
        const int16_t maps = IndexMapCount();
        for (int16_t m1 = 0; m1 < maps && !_Full(); ++m1) {
            const tRefPtr<tQV7Library> map1 = _Map(m1);
            tIndexCursor cursor1;
            if (!map1 || !cursor1.Open(m1, map1)) continue;
            const int32_t x1 = _FindStreet(cursor1, mFirst);
            if (x1 < 0) continue;
            // Starts at 0 and not at m1: the streets have different roles, so maps 0 and 1 are
            // tried both ways round, and each map is also paired with itself.
            for (int16_t m2 = 0; m2 < maps && !_Full(); ++m2) {
                const tRefPtr<tQV7Library> map2 = _Map(m2);
                tIndexCursor cursor2;
                if (!map2 || !cursor2.Open(m2, map2)) continue;
                const int32_t x2 = _FindStreet(cursor2, mSecond);
                if (x2 >= 0) _PairMaps(map1, cursor1, x1, map2, cursor2, x2);
            }
        }
        return mList;
    }

private:
    // Null stands both for an absent map and for one that takes no part in the street-name index;
    // Run skips either.
    static tRefPtr<tQV7Library> _Map(int16_t m) {
        tRefPtr<tQV7Library> map = IndexMapAt(m);
        if (map && !TakesPart(tIndexKind::kStreetNames, *map)) return tRefPtr<tQV7Library>();
        return map;
    }

    bool _Full() const { return mList.mCount >= kMaxIntersectionResults; }

    void _PairMaps(const tRefPtr<tQV7Library>& map1, tIndexCursor& cursor1, int32_t x1,
                   const tRefPtr<tQV7Library>& map2, tIndexCursor& cursor2, int32_t x2) {
        // The second street's records and their segment boxes, read once for every r1.
        std::vector<tNameIndexRecord> seconds;
        std::vector<std::vector<tStreetBox>> secondBoxes;
        bool secondsRead = false;
        tStreetRecords firsts(cursor1, mFirst, x1);
        tNameIndexRecord r1;
        while (!_Full() && firsts.Next(&r1)) {
            // Waits for the first record of the first street, then keeps the second street's data
            // for all later ones, as the reader runs through its records only once.
            if (!secondsRead) {
                secondsRead = true;
                tStreetRecords records(cursor2, mSecond, x2);
                tNameIndexRecord r2;
                while (records.Next(&r2)) {
                    PreemptionPoint();
                    secondBoxes.emplace_back();
                    for (int32_t k = 0; k < r2.mCount && r2.mHeaders; ++k)
                        secondBoxes.back().push_back(
                            _LineBounds(map2, cursor2.Stream(), r2.mHeaders[k]));
                    // Moved only after its headers have given their boxes; the next read fills r2
                    // afresh. seconds[j] and secondBoxes[j] thus describe the same record.
                    seconds.push_back(std::move(r2));
                }
            }
            // With no record of the second street there is nothing to pair in these two maps.
            if (seconds.empty()) return;
            // r1's boxes, computed once for all its pairings.
            std::vector<tStreetBox> boxes1;
            for (int32_t g = 0; g < r1.mCount && r1.mHeaders; ++g)
                boxes1.push_back(_LineBounds(map1, cursor1.Stream(), r1.mHeaders[g]));
            for (size_t j = 0; j < seconds.size() && !_Full(); ++j) {
                const tNameIndexRecord& r2 = seconds[j];
                for (size_t k = 0; k < secondBoxes[j].size() && !_Full(); ++k) {
                    PreemptionPoint();
                    for (size_t g = 0; g < boxes1.size() && !_Full(); ++g) {
                        // Works on the stored boxes alone, so both lines are read only for pairs
                        // that could meet.
                        if (!boxes1[g].Overlaps(secondBoxes[j][k])) continue;
                        _Cross(map1, cursor1.Stream(), r1, r1.mHeaders[static_cast<int32_t>(g)],
                               map2, cursor2.Stream(), r2, r2.mHeaders[static_cast<int32_t>(k)]);
                    }
                }
            }
        }
    }

    void _Cross(const tRefPtr<tQV7Library>& map1, tFileStream& stream1,
                const tNameIndexRecord& r1, const tIndexHeader& segment1,
                const tRefPtr<tQV7Library>& map2, tFileStream& stream2,
                const tNameIndexRecord& r2, const tIndexHeader& segment2) {
        // Adds at most one result for a pair of segments. The loops call this only while the list
        // has a free slot, which the append at the end relies on.
        tStreetLine line1, line2;
        if (!line1.Read(map1, stream1, static_cast<uint16_t>(segment1.mWord),
                        static_cast<uint32_t>(segment1.mValue)) ||
            !line2.Read(map2, stream2, static_cast<uint16_t>(segment2.mWord),
                        static_cast<uint32_t>(segment2.mValue)))
            return;
        tStreetPoint at;
        if (!FindLineCrossing(line1, line2, &at)) return;
        tIntersectionResult result;
        uint32_t index = 0;
        // Place and postal code come from the first street's segment alone. If it has no place
        // index both stay empty, and a query that names a place or code is compared with those
        // empty values.
        if (line1.PlaceIndex(&index))
            ReadStreetPlace(map1, stream1, index, &result.mPlace, &result.mPostalCode);
        if (!mQuery.mAnyPlace && !(result.mPlace == mQuery.mPlace)) return;
        if (!mQuery.mAnyPostalCode && PaddedPostalCode(result.mPostalCode) != mQueryCode) return;
        result.mPosition = tMercatorPoint(static_cast<int32_t>(at.mY), static_cast<int32_t>(at.mX));
        // A difference of exactly 2 still counts as a repeat: with (100, 100) kept, (102, 99) is
        // dropped and (103, 100) is added. This also catches the same crossing found again through
        // neighbouring segments or another map.
        for (int32_t i = 0; i < mList.mCount; ++i) {
            const tMercatorPoint& kept = mList[i].mPosition;
            if (std::llabs(int64_t{kept.mY} - at.mY) <= kSameCrossing &&
                std::llabs(int64_t{kept.mX} - at.mX) <= kSameCrossing)
                return;
        }
        result.mFirstStreet = _ResultName(line1, r1);
        result.mSecondStreet = _ResultName(line2, r2);
        mList[mList.mCount++] = std::move(result);
    }

    // The arguments are kept by reference, so the object may not outlive them; FindIntersections
    // uses it as a temporary within one expression.
    const tString& mFirst;
    const tString& mSecond;
    const tStreetQuery& mQuery;
    tString mQueryCode;
    tIntersectionResultList mList;
};

}  // namespace

std::vector<tStreetSegment> StreetSegments(const tStreetLine& line) {
    std::vector<tStreetSegment> segments;
    if (line.Bounds().mEmpty) return segments;
    tStreetPoint current = line.First();
    bool afterMove = false;
    for (int32_t i = 1; i <= line.DeltaCount(); ++i) {
        // A zero delta lifts the pen, and the delta after it moves without drawing. From (0, 0),
        // the deltas (0, 5), (0, 0), (3, 0), (0, 4) give two pieces: (0, 0) to (0, 5) and (3, 5)
        // to (3, 9).
        if (line.IsZeroDelta(i)) {
            afterMove = true;
            continue;
        }
        const tStreetPoint d = line.Delta(i);
        const tStreetPoint next{current.mY + d.mY, current.mX + d.mX};
        if (!afterMove) segments.push_back(tStreetSegment{current, next});
        afterMove = false;
        // Advances after jumps as well, since each delta is relative to the point before it.
        current = next;
    }
    return segments;
}

bool FindLineCrossing(const tStreetLine& first, const tStreetLine& second, tStreetPoint* at) {
    const std::vector<tStreetSegment> a = StreetSegments(first);
    const std::vector<tStreetSegment> b = StreetSegments(second);
    // Pieces are tried in line order and the first crossing wins, so two lines that meet twice
    // report only the meeting found first along the first line.
    for (const tStreetSegment& s1 : a) {
        tStreetBox box1;
        box1.Add(s1.mFrom);
        box1.Add(s1.mTo);
        for (const tStreetSegment& s2 : b) {
            tStreetBox box2;
            box2.Add(s2.mFrom);
            box2.Add(s2.mTo);
            // A cheap test ahead of the exact one, which then runs only for pieces whose boxes
            // touch.
            if (!box1.Overlaps(box2)) continue;
            if (SegmentsCross(s1.mFrom, s1.mTo, s2.mFrom, s2.mTo, at)) return true;
        }
    }
    return false;
}

tIntersectionResultList FindIntersections(const tString& firstStreet, const tString& secondStreet,
                                          const tStreetQuery& query) {
    return tIntersectionWalk(firstStreet, secondStreet, query).Run();
}

void SearchIntersections(uint16_t sequence, const tString& firstStreet,
                         const tString& secondStreet, const tStreetQuery& query,
                         tReplyTo replyTo) {
    // Covers the search and the posting; Run takes the guard again inside it.
    tMapListReadGuard section;
    const tIntersectionResultList list = FindIntersections(firstStreet, secondStreet, query);
    tRefPtr<tIntersectionsReply> message = MakeRef<tIntersectionsReply>();
    // Without a message nothing is posted. A failed result array is different: the reply still
    // goes out, with an empty list.
    if (!message) return;
    message->mNumber = sequence;
    SetResult(message.Get(), list);
    tRefPtr<tMessage> posted(message);
    tMailbox::Post(&replyTo, &posted, kPostTimeout);
}

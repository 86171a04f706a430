/*
 * Answers a house-number query by turning the street name into an index key, then scanning the
 * matching street-name entries of the open maps in map order. Each entry's segments pass through
 * cheap filters first and only then have their line read. Address ranges along a line are decoded
 * in sequence, because each one is stored relative to the end of the one before. One
 * tAddressSearchState runs through the whole search: the entry loop sets the current street,
 * _ReadSides sets the side places, and AddAddressResult uses both, so they must be filled in that
 * order. The search stops as soon as the list's spare slot is taken.
 */
#include "search/streets/AddressSearch.h"

#include <algorithm>
#include <cmath>

#include "base/containers/SortedList.h"
#include "base/geo/Position.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/Scheduler.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/FeatureName.h"
#include "search/indexes/IndexCursor.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/IndexMapList.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"

namespace {

constexpr uint16_t kIndexDigitMark = tChar16::Make(2);
constexpr uint16_t kBlank = tChar16::Make(' ');
// Cells of these codes and below are marks, never letters of a name.
constexpr uint8_t kHighestMarkCode = 6;
constexpr double kNavigationOffset = 2.0;  // metres to the side of the street
constexpr double kMapOffset = 20.0;

int32_t _Saturated(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// NaN is caught first because std::clamp would let it through, and casting it to an integer is
// undefined.
int32_t _Saturated(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

// The lowest bit of the xor is set when exactly one of the two is odd, which also holds for
// negative numbers.
bool _SameParity(int32_t a, int32_t b) { return ((a ^ b) & 1) == 0; }

// Ranges may run downward along the line, so the bounds are ordered first: 150 lies between 198
// and 100.
bool _Between(int32_t number, int32_t a, int32_t b) {
    return number >= std::min(a, b) && number <= std::max(a, b);
}


// The entry name holds the key: equal, or the key followed by a blank.
bool _EntryMatches(const tString& name, const tString& key) {
    if (name == key) return true;
    // With the key "MAIN ST", the name "MAIN ST N" has a blank at cell 7 and goes on to the
    // comparison, while "MAIN STREET" has an R there and fails.
    if (name.Length() <= key.Length() || name.At(key.Length()) != kBlank) return false;
    for (int32_t i = 0; i < key.Length(); ++i)
        if (name.At(i) != key.At(i)) return false;
    return true;
}

// The first entry equal to the key under the collation order, or -1.
int32_t _FindFirstEntry(tIndexCursor& cursor, const tString& key) {
    const int32_t count = cursor.Count(tIndexKind::kStreetNames);
    if (count < 1) return -1;
    int32_t low = -1, high = -1;
    tString lowText, highText;
    FindPrefixInSortedList(key, count, false, &cursor, FetchStreetNameText, &low, &lowText,
                           &high, &highText);
    // An entry that merely starts with the key is not enough here; without one that compares equal
    // as a whole the map yields nothing.
    if (low != high || low < 0 || low >= count || lowText.CompareN(key, kWholeText) != 0)
        return -1;
    tString text;
    // The search may land anywhere in a run of equal entries, so step back to its start;
    // FindAddresses only scans forward.
    while (low > 0) {
        FetchStreetNameText(&cursor, low - 1, &text);
        if (text.CompareN(key, kWholeText) != 0) break;
        --low;
    }
    return low;
}

bool _PlaceRecordMatches(const tQV7Library& library, tFileStream& stream, int32_t reference,
                         const tSearchName& place) {
    if (library.NameRecords() <= 0) return false;
    // Added in 64 bits so that a large reference cannot wrap round and pass the size test below.
    const int64_t position = int64_t{library.NameRecords()} + reference;
    if (position >= stream.FileSize()) return false;
    stream.Seek(static_cast<int32_t>(position));
    tFeatureName name;
    ReadFeatureName(stream, &name);
    // A position past the end means the record was cut short, so its texts are not compared.
    if (stream.Position() > stream.FileSize()) return false;
    // A city in the query decides alone; the state is compared only when no city was given.
    if (!place.mCity.IsEmpty()) return name.mTexts[0] == place.mCity;
    return name.mTexts[2] == place.mState;
}

bool _IsStreetLine(tQV7Library& library, uint16_t definition) {
    // The count is tested before the index is narrowed to 16 signed bits for the lookup.
    if (definition >= library.DefinitionCount()) return false;
    const tRefPtr<tFeatureDefinition> d =
        library.GetFeatureDefinition(static_cast<int16_t>(definition));
    return d && d->LineStyle();
}

// Reads the places of the segment's sides into the state.
void _ReadSides(tAddressSearchState* state, const tRefPtr<tQV7Library>& map, tFileStream& stream,
                const tStreetLine& line) {
    // The state still holds the sides of the previous segment. A line with neither kind of index
    // leaves both sides blank and outside the place, so a query with a city then drops its
    // placings.
    for (int32_t s = 0; s < 2; ++s) {
        state->mSideInPlace[s] = false;
        state->mSideCode[s] = tString();
        state->mSidePlace[s].Clear();
    }
    if (line.HasSideIndexes()) {
        const uint32_t indexes[2] = {line.LeftIndex(), line.RightIndex()};
        for (int32_t s = 1; s >= 0; --s) {
            ReadStreetPlace(map, stream, indexes[s], &state->mSidePlace[s], &state->mSideCode[s]);
            state->mSideInPlace[s] = state->mSidePlace[s] == state->mQueryPlace;
        }
    } else if (line.HasOneIndex()) {
        tString code;
        // The shared place goes into the right slot only; AddAddressResult turns to that slot when
        // the left one has no city.
        ReadStreetPlace(map, stream, line.OneIndex(), &state->mSidePlace[1], &code);
        const bool in = state->mSidePlace[1] == state->mQueryPlace;
        state->mSideInPlace[0] = state->mSideInPlace[1] = in;
    }
}

// Works the segments of one index entry; false once the state holds the 21st result.
bool _WorkEntry(tAddressSearchState* state, const tRefPtr<tQV7Library>& map, tIndexCursor& cursor,
                const tNameIndexRecord& record) {
    tFileStream& stream = cursor.Stream();
    for (int32_t k = 0; k < record.mCount && record.mHeaders; ++k) {
        PreemptionPoint();
        const tIndexHeader& segment = record.mHeaders[k];
        const uint16_t definition = static_cast<uint16_t>(segment.mWord);
        // The definition and place records are checked before line.Read, so rejected segments cost
        // no geometry read.
        if (!_IsStreetLine(*map, definition) ||
            !SegmentInPlace(*map, stream, segment.mFirst, segment.mSecond, state->mQueryPlace))
            continue;
        tStreetLine line;
        if (!line.Read(map, stream, definition, static_cast<uint32_t>(segment.mValue))) continue;
        state->mMapIndex = cursor.MapIndex();
        // Must come before LocateAddressOnSegment, which adds results straight from these side
        // fields.
        _ReadSides(state, map, stream, line);
        LocateAddressOnSegment(state, line);
        if (state->mList.mCount >= kAddressResultSlots) return false;
    }
    return true;
}

}  // namespace

void MakeIndexKey(const tString& text, tString* out) {
    // Built apart from the output, so text and *out may be the same string.
    tString key;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t cell = text.At(i);
        key += cell;
        // A digit that ends the text gets no mark, since nothing follows it.
        if (!tChar16::IsDigit(cell) || i + 1 >= text.Length()) continue;
        const uint16_t next = text.At(i + 1);
        // The test fires only on the last digit of a run: in "12TH" the 1 is followed by a digit
        // and passes unmarked, while the 2 is followed by T and gets the mark. "5 AVE" stays as it
        // is because of the blank.
        if (!tChar16::IsDigit(next) && next != kBlank && tChar16::Code(next) > kHighestMarkCode)
            key += kIndexDigitMark;
    }
    *out = std::move(key);
}

void DecodeAddressRange(const tSegmentRecord& range, int32_t houseNumber, int32_t* leftFrom,
                        int32_t* leftTo, int32_t* rightFrom, int32_t* rightTo, bool* leftValid,
                        bool* rightValid) {
    // The "to" pointers carry input and output at once, so the previous values are saved before
    // anything is written. The sums below use 64 bits and are narrowed only at the end.
    const int64_t pl = *leftTo;
    const int64_t pr = *rightTo;
    const int32_t* v = range.mValues;
    // Direction of numbering, used in types 4 to 7 to derive the opposite side one number away; a
    // span of 0 counts as upward.
    const int64_t s = v[1] < 0 ? -1 : 1;
    int64_t lf = 0, lt = 0, rf = 0, rt = 0;
    switch (range.mType) {
        // Both sides are stored in full, each as a gap from its own previous end and a span.
        case 1:
        case 2:
        case 3:
        case 8:
            lf = pl + v[0];
            lt = lf + v[1];
            rf = pr + v[2];
            rt = rf + v[3];
            break;
        // Left is stored, and right lies just inside it. With a previous left end of 98 and values
        // 2 and 98, left is 100 to 198 and right 101 to 197.
        case 4:
            lf = pl + v[0];
            lt = lf + v[1];
            rf = lf + s;
            rt = lt - s;
            break;
        // Starts on the left and ends on the right. With a previous left end of 98 and values 2
        // and 99, left is 100 to 198 and right 101 to 199.
        case 5:
            lf = pl + v[0];
            rt = pl + v[0] + v[1];
            lt = rt - s;
            rf = lf + s;
            break;
        // The mirror of type 4, counted from the right. With a previous right end of 99 and values
        // 2 and 98, right is 101 to 199 and left 102 to 198.
        case 6:
            rf = pr + v[0];
            rt = rf + v[1];
            lf = rf + s;
            lt = rt - s;
            break;
        // The mirror of type 5: starts on the right and ends on the left. With a previous right
        // end of 99 and values 2 and 99, right is 101 to 199 and left 102 to 200.
        case 7:
            rf = pr + v[0];
            lf = rf + s;
            lt = pr + v[0] + v[1];
            rt = lt - s;
            break;
        // An unknown type also resets the chain: the next range is counted from 0 on both sides.
        default:
            *leftFrom = *leftTo = *rightFrom = *rightTo = 0;
            *leftValid = *rightValid = false;
            return;
    }
    *leftFrom = _Saturated(lf);
    *leftTo = _Saturated(lt);
    *rightFrom = _Saturated(rf);
    *rightTo = _Saturated(rt);
    // Only the "from" number sets a side's parity. Types 2, 3 and 8 waive the test for the left,
    // the right or both, so 150 can fall on a left side running from 101 to 199 under type 2 but
    // not under type 1.
    bool left = _SameParity(houseNumber, *leftFrom);
    bool right = _SameParity(houseNumber, *rightFrom);
    if (range.mType == 2) left = true;
    if (range.mType == 3) right = true;
    if (range.mType == 8) left = right = true;
    *leftValid = left && *leftFrom != 0;
    *rightValid = right && *rightFrom != 0;
}

bool InterpolateAddress(const tStreetLine& line, const tStreetPoint& start, int32_t first,
                        int32_t last, int32_t houseNumber, double length, int32_t from, int32_t to,
                        tMercatorPoint* navigationPoint, tMercatorPoint* mapPoint,
                        tAddressSide side) {
    // Written as a negation so that a NaN length is refused as well as zero.
    if (!(length > 0.0)) return false;
    // Fraction of the way along the range: 150 in 100 to 200 gives 0.5, and so does 150 in 200 to
    // 100. A range of a single number has no slope to divide by and takes the middle.
    const double g = from == to ? 0.5
                                : (static_cast<double>(houseNumber) - from) /
                                      (static_cast<double>(to) - static_cast<double>(from));
    tStreetPoint current = start;
    double t = 0.0;
    bool afterMove = false;
    for (int32_t i = std::max(first, 1); i <= last && i <= line.DeltaCount(); ++i) {
        if (line.IsZeroDelta(i)) {
            afterMove = true;
            continue;
        }
        const tStreetPoint d = line.Delta(i);
        const tStreetPoint from_ = current;
        current.mY += d.mY;
        current.mX += d.mX;
        // The delta after a zero delta is a jump to where drawing resumes: it shifts the position
        // but adds no length and can hold no address.
        if (afterMove) {
            afterMove = false;
            continue;
        }
        const double dn = static_cast<double>(d.mY);
        const double de = static_cast<double>(d.mX);
        const double u = std::sqrt(dn * dn + de * de);
        t += u;
        if (!(g <= t / length) || !(u > 0.0)) continue;
        // Share of this delta still to go. With a length of 10, deltas of 4 and 6 and a fraction
        // of 0.7, the second delta gives (7 - 4) / 6 = 0.5.
        const double w = (g * length - (t - u)) / u;
        const double baseY = std::trunc(static_cast<double>(from_.mY) + w * dn);
        const double baseX = std::trunc(static_cast<double>(from_.mX) + w * de);
        const tPosition position(tMercatorPoint(_Saturated(baseY), _Saturated(baseX)));
        // Dividing by u reduces the delta to unit length, and dividing by the cosine undoes the
        // Mercator stretch at this latitude. At 60 degrees, 2 metres become about 4 map units.
        const double scale = std::cos(position.mLatitude) * u;
        // Left of the direction of travel: the delta turned a quarter anticlockwise.
        const double sign = side == tAddressSide::kLeft ? 1.0 : -1.0;
        auto place = [&](double metres, tMercatorPoint* out) {
            // For a delta that only raises mY, the left side comes out at a lower mX and the right
            // side at a higher one.
            const double offY = sign * de * metres / scale;
            const double offX = -sign * dn * metres / scale;
            out->mY = _Saturated(std::trunc(baseY + offY));
            out->mX = _Saturated(std::trunc(baseX + offX));
            out->WrapX();
        };
        place(kNavigationOffset, navigationPoint);
        place(kMapOffset, mapPoint);
        return true;
    }
    return false;
}

bool SegmentInPlace(const tQV7Library& library, tFileStream& stream, int32_t first,
                    int32_t second, const tSearchName& place) {
    // Without both references there is nothing to check, so the segment is kept; the city test in
    // AddAddressResult still applies to its sides.
    if (first < 0 || second < 0) return true;
    if (place.mCity.IsEmpty() && place.mState.IsEmpty()) return true;
    if (_PlaceRecordMatches(library, stream, first, place)) return true;
    // An equal second reference would only read the same record again.
    return second != first && _PlaceRecordMatches(library, stream, second, place);
}

void LocateAddressOnSegment(tAddressSearchState* state, const tStreetLine& line) {
    const std::vector<tSegmentRecord>& ranges = line.Ranges();
    if (ranges.empty() || ranges[0].mType == 0 || ranges[0].mCount == 0) return;
    const int32_t number = state->mHouseNumber;
    // The zeros are input too: they are the previous "to" values from which the first range is
    // counted.
    int32_t lf = 0, lt = 0, rf = 0, rt = 0;
    bool lv = false, rv = false;
    DecodeAddressRange(ranges[0], number, &lf, &lt, &rf, &rt, &lv, &rv);

    // A count gives the deltas a range covers. With a first count of 3 this starts at 2, drops
    // after deltas 1 and 2, and the range ends at delta 3; the following range is then read from
    // entry 3 of the table.
    int32_t remaining = ranges[0].mCount - 1;
    tStreetPoint current = line.First();
    tStreetPoint rangeStart = current;
    int32_t rangeFirst = 1;
    double length = 0.0;
    bool afterMove = false;
    bool placedBefore = false;  // the number was placed at the previous non-zero delta
    for (int32_t i = 1; i <= line.DeltaCount(); ++i) {
        if (state->mList.mCount >= kAddressResultSlots) return;
        if (line.IsZeroDelta(i)) {
            afterMove = true;
        } else {
            const tStreetPoint d = line.Delta(i);
            current.mY += d.mY;
            current.mX += d.mX;
            if (afterMove) {
                afterMove = false;
                // The jump's end becomes the new start, so interpolation never begins on the far
                // side of a gap.
                rangeStart = current;
                rangeFirst = i + 1;
            } else {
                const double dn = static_cast<double>(d.mY);
                const double de = static_cast<double>(d.mX);
                length += std::sqrt(dn * dn + de * de);
                if (remaining > 0) {
                    placedBefore = false;
                } else {
                    bool placed = false;
                    // After a placing, a range that ends on the very next drawn delta is not
                    // tried. This keeps a number shared by the end of one range and such a short
                    // next one from being placed twice.
                    if (!placedBefore) {
                        const struct {
                            bool valid;
                            int32_t from, to;
                            tAddressSide side;
                        } sides[2] = {{lv, lf, lt, tAddressSide::kLeft},
                                      {rv, rf, rt, tAddressSide::kRight}};
                        // Both sides are tried, so one range can yield two results, for example
                        // when type 8 waives parity.
                        for (const auto& s : sides) {
                            if (!s.valid || !_Between(number, s.from, s.to)) continue;
                            tMercatorPoint navigation, mapPoint;
                            if (!InterpolateAddress(line, rangeStart, rangeFirst, i, number,
                                                    length, s.from, s.to, &navigation, &mapPoint,
                                                    s.side))
                                continue;
                            // Set even if AddAddressResult then drops the placing as a repeat or
                            // as outside the place.
                            placed = true;
                            AddAddressResult(state, line, s.side, navigation, mapPoint);
                        }
                    }
                    placedBefore = placed;
                    if (i == line.DeltaCount()) return;
                    // The range table is indexed by point number; one past it ends the line.
                    if (static_cast<size_t>(i) >= ranges.size()) return;
                    length = 0.0;
                    const tSegmentRecord& next = ranges[static_cast<size_t>(i)];
                    remaining = next.mCount;
                    // lt and rt must still hold the ends of the range just finished, since the
                    // decoder counts from them. Every range is therefore decoded in turn, whether
                    // or not it holds the number.
                    DecodeAddressRange(next, number, &lf, &lt, &rf, &rt, &lv, &rv);
                    rangeStart = current;
                    rangeFirst = i + 1;
                }
            }
        }
        // Runs for zero deltas and jumps too, because counts refer to points and not to drawn
        // pieces. The value may drop below 0 on such a delta; the range then ends at the next
        // drawn one.
        --remaining;
    }
}

void AddAddressResult(tAddressSearchState* state, const tStreetLine& line, tAddressSide side,
                      const tMercatorPoint& navigationPoint, const tMercatorPoint& mapPoint) {
    tAddressResultList& list = state->mList;
    if (!list.mItems || list.mCount >= kAddressResultSlots) return;
    int32_t s = side == tAddressSide::kLeft ? 0 : 1;
    // Taken before s may switch to the right slot, so the flag stays that of the side where the
    // number lies.
    const bool inPlace = state->mSideInPlace[s];
    if (s == 0 && state->mSidePlace[0].mCity.IsEmpty()) s = 1;
    const tSearchName& place = state->mSidePlace[s];
    // A side whose full place differs from the query still passes if its city alone agrees.
    if (!inPlace && !state->mQueryPlace.mCity.IsEmpty() &&
        place.mCity.CompareN(state->mQueryPlace.mCity, kWholeText) != 0)
        return;
    // The list spans all maps, so a street present in two of them with the same geometry yields
    // one result. The map point is not compared.
    for (int32_t i = 0; i < list.mCount; ++i) {
        if (list[i].mNavigationPoint == navigationPoint &&
            list[i].mHouseNumber == state->mHouseNumber)
            return;
    }
    tAddressResult& result = list[list.mCount++];
    result = tAddressResult();
    result.mHouseNumber = state->mHouseNumber;
    // A label on the line itself replaces the index name, and type, prefix and suffix then keep
    // their defaults.
    if (!line.Label().IsEmpty())
        result.mStreet.mName = line.Label();
    else
        result.mStreet = state->mCurrentStreet;
    result.mPlace = place;
    result.mPostalCode = state->mSideCode[s];
    result.mMapPoint = mapPoint;
    result.mNavigationPoint = navigationPoint;
}

tAddressResultList FindAddresses(int32_t houseNumber, const tStreetName& street,
                                 const tSearchName& place) {
    tAddressSearchState state;
    state.mHouseNumber = houseNumber;
    state.mQueryPlace = place;
    state.mList.mItems = tRefArray<tAddressResult>::Make(kAddressResultSlots);
    // Without memory for the slots the caller gets an empty list with no items.
    if (!state.mList.mItems) return state.mList;
    tString key;
    MakeIndexKey(street.mName, &key);

    tMapListReadGuard section;
    const int16_t maps = IndexMapCount();
    bool full = false;
    for (int16_t m = 0; m < maps && !full; ++m) {
        const tRefPtr<tQV7Library> map = IndexMapAt(m);
        if (!map || !TakesPart(tIndexKind::kStreetNames, *map)) continue;
        tIndexCursor cursor;
        if (!cursor.Open(m, map)) continue;
        const int32_t count = cursor.Count(tIndexKind::kStreetNames);
        for (int32_t e = _FindFirstEntry(cursor, key); e >= 0 && e < count && !full; ++e) {
            tNameIndexRecord record;
            FetchStreetNameRecord(&cursor, e, &record);
            // Entries are sorted, so the first name that no longer fits the key ends this map's
            // scan.
            if (!_EntryMatches(record.mText, key)) break;
            state.mCurrentStreet.mName = record.mText;
            state.mCurrentStreet.mType = record.mSecondText;
            // The high four bits hold the prefix and the low four the suffix: 0x31 gives prefix 3
            // and suffix 1.
            state.mCurrentStreet.mPrefix = record.mByte >> 4;
            state.mCurrentStreet.mSuffix = record.mByte & 0x0F;
            full = !_WorkEntry(&state, map, cursor, record);
        }
    }
    // The 21st result stays in the array but is no longer counted; it serves only to show that
    // more exist.
    if (state.mList.mCount >= kAddressResultSlots) {
        state.mList.mCount = kMaxAddressResults;
        state.mList.mMaximum = 1;
    }
    return state.mList;
}

void SearchAddress(uint16_t sequence, int32_t houseNumber, const tStreetName& street,
                   const tSearchName& place, tReplyTo replyTo) {
    // Held until the reply is posted, and still held when FindAddresses takes its own, so the
    // guard has to allow nesting.
    tMapListReadGuard section;
    const tAddressResultList list = FindAddresses(houseNumber, street, place);
    tRefPtr<tAddressReply> message = MakeRef<tAddressReply>();
    // If the message cannot be allocated, no reply is sent at all.
    if (!message) return;
    message->mNumber = sequence;
    SetResult(message.Get(), list);
    tRefPtr<tMessage> posted(message);
    tMailbox::Post(&replyTo, &posted, kPostTimeout);
}

// Request 45: where a house number lies on the streets of a name, optionally within a place.
// The street is looked up in every open map's street-name index (entries "MAIN ST N" and
// "MAIN ST S" go with "MAIN ST"), the segments outside the place are dropped on their place
// records, and on each segment the address ranges that hold the number place it by
// interpolation along the street, 2 m (the navigation point) and 20 m (the map point) to the
// side where the number lies. At most 20 results; a 21st sets the maximum flag. Run by the
// DataSearch task inside a map-list read section; FindAddresses is the search itself.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "map/style/SegmentRecord.h"
#include "search/records/ResultLists.h"
#include "search/server/DataSearchWork.h"
#include "search/streets/StreetLine.h"

inline constexpr int32_t kMaxAddressResults = 20;
// The array holds one more: the result that only sets the maximum flag.
inline constexpr int32_t kAddressResultSlots = kMaxAddressResults + 1;

enum class tAddressSide : uint8_t { kLeft, kRight };

// The working record of one address request.
struct tAddressSearchState {
    int32_t mHouseNumber = 0;
    tSearchName mQueryPlace;
    tStreetName mCurrentStreet;  // of the index entry being worked
    int16_t mMapIndex = -1;
    bool mSideInPlace[2] = {};  // left, right
    tSearchName mSidePlace[2];
    tString mSideCode[2];
    tAddressResultList mList;  // kAddressResultSlots entries
};

// The index form of a street name: the cell of code 2 after every run of digits followed by a
// cell that is not a digit, not a blank and has a code above 6 ("1ST ST" -> "1", 2, "ST ST").
void MakeIndexKey(const tString& text, tString* out);

// Decodes an address range against the previous "to" values (*leftTo and *rightTo on entry);
// all four values out, and whether each side holds the number (its parity; a side whose from
// is 0 never does). Values beyond the int32 range saturate.
void DecodeAddressRange(const tSegmentRecord& range, int32_t houseNumber, int32_t* leftFrom,
                        int32_t* leftTo, int32_t* rightFrom, int32_t* rightTo, bool* leftValid,
                        bool* rightValid);

// Places the number on the range that starts at start and spans deltas first..last of the
// line (length: the range's length). False when no segment reaches its fraction.
bool InterpolateAddress(const tStreetLine& line, const tStreetPoint& start, int32_t first,
                        int32_t last, int32_t houseNumber, double length, int32_t from, int32_t to,
                        tMercatorPoint* navigationPoint, tMercatorPoint* mapPoint,
                        tAddressSide side);

// True when a segment with these place references (offsets from the library's place-record
// base) lies in the place.
bool SegmentInPlace(const tQV7Library& library, tFileStream& stream, int32_t first,
                    int32_t second, const tSearchName& place);

// Walks the line's address ranges and adds every placing of the state's number.
void LocateAddressOnSegment(tAddressSearchState* state, const tStreetLine& line);

// Adds a placing unless the place filter or an equal earlier result drops it.
void AddAddressResult(tAddressSearchState* state, const tStreetLine& line, tAddressSide side,
                      const tMercatorPoint& navigationPoint, const tMercatorPoint& mapPoint);

// The list has kAddressResultSlots entries (none when the heap is exhausted), at most
// kMaxAddressResults of them counted.
tAddressResultList FindAddresses(int32_t houseNumber, const tStreetName& street,
                                 const tSearchName& place);
// Posts reply 46 with the sequence and FindAddresses' list.
void SearchAddress(uint16_t sequence, int32_t houseNumber, const tStreetName& street,
                   const tSearchName& place, tReplyTo replyTo);

// The name-sorted category lists of the open map files, as the nearest and name searches read
// them: which lists a category query takes (the category test), the entries' names, the
// positions of their features, and the map items built from them. Every count and offset
// comes from a map file and is checked against the file's size before it is read. Call these
// inside a map-list read section.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefPtr.h"
#include "map/file/QV7Library.h"
#include "map/search/MapDetailItem.h"
#include "search/records/SearchResults.h"

class tFileStream;

// An entry kind with any of these bits set has no readable entries.
constexpr int32_t kUnreadableKindBits = 0x3F;

// The category of a search: a list takes part when its record's definition is searchable (flag
// 2 of the category outputs), not excluded (flag 4) unless the subcategory is named, and its
// names equal the query's (the subcategory only when given).
struct tCategoryQuery {
    int32_t mSubList = 0;
    tString mCategory;
    tString mSubcategory;
    bool mSubcategoryGiven = false;
};

// One category list of a map: its entry kind, the file offset of its entry 0 and its entry
// count.
struct tCategoryList {
    int32_t mKind = 0;
    int32_t mOffset = 0;
    int32_t mCount = 0;
};

// The list of record k of a map when it passes the category test and lies inside the file.
bool MatchCategoryList(const tQV7Library& map, int16_t mapIndex, int32_t record,
                       const tCategoryQuery& query, tCategoryList* out);

// Opens a stream on a map file in the map's format version.
bool OpenMapStream(const tQV7Library& map, tFileStream* stream);
// The number of streams OpenMapStream has opened (for the benchmark).
int64_t CategoryStreamOpens();

// The context of FetchListEntryName: a map, an open stream on it and one list.
struct tListCursor {
    int16_t mMap = -1;
    tFileStream* mStream = nullptr;
    int32_t mKind = 0;
    int32_t mOffset = 0;
};

// The name of an entry: its key text when it has 1 to 31 cells, else its feature's own name
// (a point's label, an area's name); carriage returns and line feeds become blanks. Unreadable
// entries leave out untouched.
void ReadListEntryName(int32_t entry, tFileStream& stream, int32_t kind, int32_t offset,
                       int16_t mapIndex, tString* out);
// FindPrefixInSortedList's fetch over a tListCursor.
void FetchListEntryName(void* cursor, int32_t index, tString* out);
// The same on a stream of its own; false when the map or the stream is missing.
bool ReadListEntryNameOf(const tListReference& reference, tString* out);

// What ReadListCandidate found.
enum class tCandidateRead {
    kUnreadable,  // the list ends here
    kNoPosition,  // an entry without a position of its own: no candidate, the list goes on
    kPosition,
};

// Reads an entry's feature on the map's stream: the position of a point (its first point times
// its multiplier). With exactName only a point whose label equals name counts.
tCandidateRead ReadListCandidate(tFileStream& stream, const tListReference& reference,
                                 bool exactName, const tString& name, tMercatorPoint* position);

// The map item of an entry (a point or an area), or null.
tRefPtr<tMapDetailItem> BuildDetailItemFromList(const tListReference& reference);
// The item as a counted handle; empty when no item could be built.
void MakeFoundItemHandle(tCountedHandle* out, const tListReference& reference);

// Carriage returns and line feeds become blanks.
void BlankLineBreaks(tString* text);

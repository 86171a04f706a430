// The highway index of one map file as the exit searches read it, through a tIndexCursor open
// on the map: highway record h {street-name slot s, exit count E, E exit items of 8 bytes
// {uint32 record offset from the data base, uint16, uint16 feature definition}}, and the exit
// records themselves, which are point-feature records read into a copy of their definition's
// point style.
//
// Fields of an exit record: the number text is the point's label (tPointStyle::GetLabel, the
// text the map renderer names the exit by), the second text the label of the second word list
// (tag 0x1000 of the record), the mile number the point's value (tValueTable::ValueAt 0, as the
// renderer's exit label reads it; 0 without a value), the highway number the record's word 0x20
// (the slot s of the highway it belongs to). The label part (tag 0x0100) carries the order
// value as its second word and the services as its entries: {name list, kind byte, description
// label number, text list, symbol number}. The label entries are the point bands, whose
// threshold is their upper limit.
//
// Every count and offset comes from the file and is checked: an exit count is bounded by the
// bytes left in the file, and an index outside its table reads nothing.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "map/style/PointStyle.h"
#include "search/indexes/IndexCursor.h"

struct tHighwayRecord {
    uint32_t mSlot = 0;  // street-name slot: the name is entry mSlot - 1
    int32_t mExitCount = 0;
    int64_t mExits = 0;  // file position of the first exit item
};

struct tExitItem {
    uint32_t mOffset = 0;  // from the map's data base
    uint16_t mFirst = 0;
    uint16_t mDefinition = 0;
};

struct tExitRecord {
    tPointStyle mRecord;  // the record read into its definition's style
    int16_t mDefinition = 0;
    int32_t mFilePosition = 0;
    uint32_t mFlags = 0;  // the record's tag word
    tString mNumberText;
    tString mSecondText;
    int32_t mMile = 0;
    uint32_t mOrder = 0;
    uint32_t mHighwayNumber = 0;
    tMercatorPoint mPosition;  // first point times the multiplier
};

// The number of highways of the map (0 when it has no highway table).
int32_t HighwayCount(const tIndexCursor& cursor);
// Reads highway record h; false when h is outside the table or the record outside the file.
bool ReadHighwayRecord(tIndexCursor& cursor, int32_t h, tHighwayRecord* out);
// Reads exit item j of a highway record; false when j is outside 0 .. exit count - 1.
bool ReadExitItem(tIndexCursor& cursor, const tHighwayRecord& highway, int32_t j, tExitItem* out);
// Reads the exit record an item names; false when its definition is missing or not a point
// definition, or the record lies outside the file.
bool ReadExitRecord(tIndexCursor& cursor, const tExitItem& item, tExitRecord* out);
// Reads exit j of a highway record (item and record).
bool ReadExit(tIndexCursor& cursor, const tHighwayRecord& highway, int32_t j, tExitRecord* out);

// Counts the exit records read since the program started (for the benchmarks).
int64_t ExitRecordReads();

// The mile number as decimal text (no separators).
tString MileText(int32_t mile);

/*
 * Reads street-name, city and highway entries from a map file, as whole records or as their name
 * text alone. Private readers seek the cursor, read the fields and then check that the stream
 * stayed inside the file; a highway entry leads on to the street-name reader through its slot. Two
 * public forms lie around them. The Fetch functions use a cursor the caller has opened and show
 * failure only as an empty result, while the Read functions open their own cursor for one entry
 * and return whether it worked.
 */
#include "search/indexes/IndexEntryReaders.h"

#include "base/text/Char16.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/file/MapStream.h"
#include "map/style/FeatureName.h"
#include "search/indexes/IndexCursor.h"
#include "search/indexes/IndexMapList.h"

namespace {

constexpr int16_t kTypedStreetVersion = 8;  // from this version on a name has no type byte

tIndexCursor& _Cursor(void* cursor) { return *static_cast<tIndexCursor*>(cursor); }

// Each carriage return or line feed becomes one blank, so a pair gives two. The length stays the
// same, which keeps the loop index valid.
void _BlankLineBreaks(tString* name) {
    for (int32_t i = 0; i < name->Length(); ++i) {
        const uint8_t code = tChar16::Code(name->At(i));
        if (code == 13 || code == 10) {
            name->DeleteRange(i, i);
            name->Insert(i, tString(' '));
        }
    }
}

bool _ReadStreetName(tIndexCursor& cursor, int32_t entry, tStreetName* out) {
    out->Clear();
    if (!cursor.SeekRecord(tIndexKind::kStreetNames, entry)) return false;
    tFileStream& stream = cursor.Stream();
    // Filled apart from the result, so that a name running past the end of the file leaves the
    // result empty.
    tStreetName name;
    ReadCountedString(stream, &name.mName);
    // Older maps store a type text and a byte with two indexes after the name: 0x35 gives prefix 3
    // and suffix 5. In newer maps these fields keep their defaults.
    if (cursor.Map().Version() < kTypedStreetVersion) {
        ReadCountedString(stream, &name.mType);
        uint8_t indexes = 0;
        stream.ReadUInt8(&indexes);
        name.mPrefix = indexes >> 4;
        name.mSuffix = indexes & 0x0F;
    }
    if (!cursor.InsideFile()) return false;
    _BlankLineBreaks(&name.mName);
    *out = std::move(name);
    return true;
}

bool _ReadCity(tIndexCursor& cursor, int32_t entry, tSearchName* out) {
    out->Clear();
    if (!cursor.SeekRecord(tIndexKind::kCities, entry)) return false;
    tFeatureName name;
    ReadFeatureName(cursor.Stream(), &name);
    // Checked before the texts are moved, so a truncated record gives no partial city.
    if (!cursor.InsideFile()) return false;
    out->mCity = std::move(name.mTexts[0]);
    out->mCounty = std::move(name.mTexts[1]);
    out->mState = std::move(name.mTexts[2]);
    out->mCountry = std::move(name.mTexts[3]);
    return true;
}

bool _ReadHighway(tIndexCursor& cursor, int32_t entry, tStreetName* out) {
    out->Clear();
    if (!cursor.SeekRecord(tIndexKind::kHighways, entry)) return false;
    uint32_t slot = 0;
    cursor.Stream().ReadVarUInt32(&slot);
    // Slot 0 names no street, and the upper limit keeps the cast in range. Slot 1 is street-name
    // entry 0.
    if (!cursor.InsideFile() || slot == 0 || slot > 0x7FFFFFFF) return false;
    return _ReadStreetName(cursor, static_cast<int32_t>(slot - 1), out);
}

// Runs a fetch through a cursor of its own on a map of the list.
template <class tRecord>
bool _ReadOwn(int16_t map, int32_t entry, tRecord* out,
              bool (*read)(tIndexCursor&, int32_t, tRecord*)) {
    // Covers the map lookup as well as the reading. Being declared before the cursor, the section
    // outlives it, so the map is released while the section is still held.
    tMapListReadGuard section;
    tIndexCursor cursor;
    if (!cursor.Open(map, IndexMapAt(map))) {
        *out = tRecord();
        return false;
    }
    return read(cursor, entry, out);
}

bool _ReadStreetNameText(tIndexCursor& cursor, int32_t entry, tString* out) {
    tStreetName name;
    // The name is cleared when the read fails, so the text moved out below is then empty.
    const bool read = _ReadStreetName(cursor, entry, &name);
    *out = std::move(name.mName);
    return read;
}

bool _ReadCityText(tIndexCursor& cursor, int32_t entry, tString* out) {
    tSearchName name;
    const bool read = _ReadCity(cursor, entry, &name);
    *out = std::move(name.mCity);
    return read;
}

bool _ReadHighwayText(tIndexCursor& cursor, int32_t entry, tString* out) {
    tStreetName name;
    const bool read = _ReadHighway(cursor, entry, &name);
    *out = std::move(name.mName);
    return read;
}

}  // namespace

void FetchStreetNameText(void* cursor, int32_t entry, tString* out) {
    _ReadStreetNameText(_Cursor(cursor), entry, out);
}

void FetchStreetNameEntry(void* cursor, int32_t entry, tStreetName* out) {
    _ReadStreetName(_Cursor(cursor), entry, out);
}

void FetchStreetNameRecord(void* cursor, int32_t entry, tNameIndexRecord* out) {
    *out = tNameIndexRecord();
    tIndexCursor& c = _Cursor(cursor);
    if (!c.SeekRecord(tIndexKind::kStreetNames, entry)) return;
    // A local record again, so the result stays at its default when either check fails.
    tNameIndexRecord record;
    if (!ReadNameIndexRecord(c.Stream(), &record) || !c.InsideFile()) return;
    _BlankLineBreaks(&record.mText);
    *out = std::move(record);
}

void FetchCityText(void* cursor, int32_t entry, tString* out) {
    _ReadCityText(_Cursor(cursor), entry, out);
}

void FetchCityEntry(void* cursor, int32_t entry, tSearchName* out) {
    _ReadCity(_Cursor(cursor), entry, out);
}

void FetchHighwayText(void* cursor, int32_t entry, tString* out) {
    _ReadHighwayText(_Cursor(cursor), entry, out);
}

// Takes two seeks on the same stream, one in the highway table and one in the street-name table,
// and so adds up to two to IndexRecordReads.
void FetchHighwayEntry(void* cursor, int32_t entry, tStreetName* out) {
    _ReadHighway(_Cursor(cursor), entry, out);
}

// Opens the map's file on each call. For many entries of one map, a Fetch function with a single
// open cursor avoids that.
bool ReadStreetNameText(int16_t map, int32_t entry, tString* out) {
    return _ReadOwn(map, entry, out, _ReadStreetNameText);
}

bool ReadStreetNameEntry(int16_t map, int32_t entry, tStreetName* out) {
    return _ReadOwn(map, entry, out, _ReadStreetName);
}

bool ReadCityText(int16_t map, int32_t entry, tString* out) {
    return _ReadOwn(map, entry, out, _ReadCityText);
}

bool ReadCityEntry(int16_t map, int32_t entry, tSearchName* out) {
    return _ReadOwn(map, entry, out, _ReadCity);
}

bool ReadHighwayText(int16_t map, int32_t entry, tString* out) {
    return _ReadOwn(map, entry, out, _ReadHighwayText);
}

// False covers a map that cannot be opened, an entry outside the table and a slot that leads to no
// readable street name; the result is empty in each case.
bool ReadHighwayEntry(int16_t map, int32_t entry, tStreetName* out) {
    return _ReadOwn(map, entry, out, _ReadHighway);
}

/*
 * Finds category lists in map files and reads their entries as names, positions or full detail
 * items. A query is matched against a map's category table, which yields a list's kind, offset and
 * count; an entry number then leads to an index entry, from there to a feature definition, and on
 * to the feature record. The helpers share one stream and move its position, so each seek must
 * come directly before its read. Entries that cannot be read end in an empty result or a status,
 * and offsets are checked against the file size before seeking.
 */
#include "search/categories/CategoryLists.h"

#include <algorithm>
#include <atomic>

#include "base/numeric/NumericHelpers.h"
#include "base/text/Char16.h"
#include "kernel/memory/HandlePool.h"
#include "map/catalogue/MapDatabase.h"
#include "map/file/MapIndexRecords.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/FeatureName.h"
#include "map/style/ValueTable.h"
#include "search/categories/DetailItemTexts.h"
#include "storage/flash/FileStream.h"

namespace {

// Bits of a category's output flags: without the first a category never matches, and with the
// second it matches only a query that names a subcategory.
constexpr uint8_t kSearchable = 0x02;
constexpr uint8_t kNamedOnly = 0x04;
// Index texts of 1 to 31 cells serve as the name directly; an empty or longer one sends the reader
// to the feature record.
constexpr int32_t kLongestKey = 31;
constexpr int32_t kPatternSymbolSet = 7;
// Flags of a point record's tag word.
constexpr uint32_t kPointListFlag = 0x0008;
constexpr uint32_t kPointGeometryFlag = 0x0010;
constexpr uint32_t kFullNameFlag = 0x0020;
constexpr uint32_t kValueGroupFlag = 0x0080;
constexpr uint32_t kSecondLabelFlag = 0x1000;
// Flag of an area record's tag word.
constexpr uint32_t kAreaNameFlag = 0x0010;

std::atomic<int64_t> gStreamOpens{0};

tRefPtr<tQV7Library> _Map(int16_t mapIndex) { return MapDatabase().MapAt(mapIndex); }

// Reads entry number entry of a list; false when the kind has no readable entries or the entry
// lies outside the file.
bool _ReadEntry(tFileStream& stream, const tQV7Library& map, int32_t kind, int32_t offset,
                int32_t entry, tIndexEntry* out) {
    // An offset of 0 or less means there is no list, the same rule MatchCategoryList applies to a
    // category's first item.
    if ((kind & kUnreadableKindBits) != 0 || entry < 0 || offset <= 0) return false;
    const int64_t size = map.CategoryItemSize();
    // Worked out in 64 bits so a large entry number cannot wrap into the file: offset 2000000000
    // with entry 10000000 of 20 bytes gives 2200000000, which is past the int32 limit and fails
    // the size check.
    const int64_t at = int64_t{offset} + size * entry;
    if (at + size > map.FileSize() || at + size > stream.FileSize()) return false;
    stream.Seek(static_cast<int32_t>(at));
    ReadIndexEntry(stream, out);
    return true;
}

// The entry's definition, with the stream at its feature record; null when the definition or
// the record is missing.
tRefPtr<tFeatureDefinition> _SeekFeature(tFileStream& stream, tQV7Library& map,
                                         const tIndexEntry& entry) {
    // The word is the definition's number: with 40 definitions, 0 to 39 pass. The check comes
    // before the cast to int16.
    if (entry.mWord >= static_cast<uint32_t>(map.DefinitionCount())) return {};
    tRefPtr<tFeatureDefinition> definition =
        map.GetFeatureDefinition(static_cast<int16_t>(entry.mWord));
    if (!definition) return {};
    // Feature offsets count from the map's data base, not from the start of the file.
    const int64_t at = int64_t{map.DataBase()} + entry.mOffset;
    if (at < 0 || at >= stream.FileSize()) return {};
    stream.Seek(static_cast<int32_t>(at));
    return definition;
}

// A point record read into a copy of its definition's style.
bool _ReadPoint(tFileStream& stream, const tFeatureDefinition& definition, int16_t mapIndex,
                tPointStyle* record, uint32_t* flags) {
    // The record is read over a copy, so the definition's own style, which other entries use too,
    // stays unchanged. A definition without a point style gives false.
    const tPointStyle* style = definition.PointStyle();
    if (!style) return false;
    *record = *style;
    record->mMapIndex = mapIndex;
    // After the read, StyleId holds the record's tag word. The kLoaded bit is bookkeeping and is
    // masked out, so the caller tests only the record's own flags.
    ReadStyleObject(stream, record);
    *flags = record->StyleId() & ~uint32_t{tSerialRecord::kLoaded};
    return true;
}

bool _ReadArea(tFileStream& stream, const tFeatureDefinition& definition, tAreaStyle* record,
               uint32_t* flags) {
    const tAreaStyle* style = definition.AreaStyle();
    if (!style) return false;
    *record = *style;
    ReadStyleObject(stream, record);
    *flags = record->StyleId() & ~uint32_t{tSerialRecord::kLoaded};
    return true;
}

// The first point of a point record's list times its multiplier, as the point renderer places
// it; false when the record has no point.
bool _FirstPoint(const tPointStyle& record, tMercatorPoint* out) {
    const tGeometry& geometry = record.mGeometry;
    // The stated count and the points actually held can differ; taking the smaller makes sure that
    // element 0 exists. A count of 3 with no points held gives false.
    if (std::min(geometry.mCount, geometry.mPoints.Count()) < 1) return false;
    // The products are formed in 64 bits. A northing of 1000000 with a factor of 4096 gives
    // 4096000000, which is held at 2147483647, while the easting is wrapped instead of limited.
    const int64_t factor = geometry.mValueWord;
    const tMercatorPoint& p = geometry.mPoints[0];
    out->mX = tMercatorPoint::WrapEasting(int64_t{p.mX} * factor);
    out->mY = SaturateToInt32(int64_t{p.mY} * factor);
    return true;
}

// The band with the smallest upper limit (the first of equal ones), or null without bands.
const tPointBand* _NarrowestBand(const tPointStyle& style) {
    // The result points into the style's own band list, so it must not outlive the style.
    const tPointBand* best = nullptr;
    for (int32_t i = 0; i < style.mBands.Count(); ++i)
        if (!best || style.mBands[i].mUpperLimit < best->mUpperLimit) best = &style.mBands[i];
    return best;
}

}  // namespace

void BlankLineBreaks(tString* text) {
    // Each cell is replaced on its own, so the length is kept and a CR LF pair becomes two spaces.
    text->ReplaceCell(tChar16::Make('\r'), tChar16::Make(' '));
    text->ReplaceCell(tChar16::Make('\n'), tChar16::Make(' '));
}

bool MatchCategoryList(const tQV7Library& map, int16_t mapIndex, int32_t record,
                       const tCategoryQuery& query, tCategoryList* out) {
    // Files read by this system carry one sub-list of kind 0 at the record's first item.
    if (query.mSubList != 0) return false;
    // The stated count may exceed the entries loaded; the smaller one bounds the index.
    const int32_t records = std::min(map.CategoryCount(), map.Categories().Count());
    if (record < 0 || record >= records) return false;
    const tMapCategoryEntry& category = map.Categories()[record];
    // An item count of 0 is accepted, so an empty list can match and is returned with count 0.
    if (category.mDefinition < 0 || category.mFirstItem <= 0 || category.mItemCount < 0)
        return false;
    const uint8_t flags = MapDatabase().CategoryOutput(mapIndex, category.mDefinition);
    if (!(flags & kSearchable)) return false;
    // Keeps such a category out of a search by category name alone, even when the name is equal.
    if (!query.mSubcategoryGiven && (flags & kNamedOnly)) return false;
    if (!(category.mName == query.mCategory)) return false;
    if (query.mSubcategoryGiven && !(category.mSecondName == query.mSubcategory)) return false;
    // The whole list must lie in the file. With a first item at 1000 and 50 items of 12 bytes the
    // end is 1600: a file of 1600 bytes passes, one of 1599 does not.
    const int64_t end =
        int64_t{category.mFirstItem} + int64_t{map.CategoryItemSize()} * category.mItemCount;
    if (end > map.FileSize()) return false;
    out->mKind = 0;
    out->mOffset = category.mFirstItem;
    out->mCount = category.mItemCount;
    return true;
}

bool OpenMapStream(const tQV7Library& map, tFileStream* stream) {
    // Counted before the attempt, so failed opens are included in CategoryStreamOpens.
    ++gStreamOpens;
    if (!stream->OpenById(map.FileId(), true)) return false;
    // Set before the caller reads anything, so the stream carries the map's version from the first
    // record on.
    stream->SetVersion(map.Version());
    return true;
}

int64_t CategoryStreamOpens() { return gStreamOpens.load(); }

void ReadListEntryName(int32_t entry, tFileStream& stream, int32_t kind, int32_t offset,
                       int16_t mapIndex, tString* out) {
    // Every early return leaves out untouched, so a caller that needs an empty text on failure
    // must clear it first, as FetchListEntryName does. The reference held here keeps the map alive
    // during the read.
    const tRefPtr<tQV7Library> map = _Map(mapIndex);
    if (!map) return;
    tIndexEntry read;
    if (!_ReadEntry(stream, *map, kind, offset, entry, &read)) return;
    // The short way: no definition lookup and no second seek are needed when the index already
    // holds the name.
    if (read.mText.Length() >= 1 && read.mText.Length() <= kLongestKey) {
        *out = read.mText;
    } else {
        const tRefPtr<tFeatureDefinition> definition = _SeekFeature(stream, *map, read);
        if (!definition) return;
        uint32_t flags = 0;
        if (definition->mType == tFeatureDefinition::kPoint) {
            tPointStyle record;
            if (!_ReadPoint(stream, *definition, mapIndex, &record, &flags)) return;
            record.GetLabel(out);
        } else if (definition->mType == tFeatureDefinition::kArea) {
            tAreaStyle record;
            if (!_ReadArea(stream, *definition, &record, &flags)) return;
            *out = record.mLabel;
        } else {
            return;
        }
    }
    // Applies to names from the index and from records alike, so both come out on one line.
    BlankLineBreaks(out);
}

void FetchListEntryName(void* cursor, int32_t index, tString* out) {
    // The untyped pointer must be a tListCursor. Its stream is used from call to call, so reading
    // many names does not open the file again; with no stream the name is empty.
    const tListCursor& c = *static_cast<const tListCursor*>(cursor);
    *out = tString();
    if (c.mStream) ReadListEntryName(index, *c.mStream, c.mKind, c.mOffset, c.mMap, out);
}

bool ReadListEntryNameOf(const tListReference& reference, tString* out) {
    const tRefPtr<tQV7Library> map = _Map(reference.mMap);
    if (!map) return false;
    tFileStream stream;
    if (!OpenMapStream(*map, &stream)) return false;
    ReadListEntryName(reference.mEntry, stream, reference.mEntryKind, reference.mListOffset,
                      reference.mMap, out);
    // True tells that the map was found and its file opened, not that a name was read: an
    // unreadable entry also ends here, with out unchanged.
    return true;
}

tCandidateRead ReadListCandidate(tFileStream& stream, const tListReference& reference,
                                 bool exactName, const tString& name, tMercatorPoint* position) {
    // The caller supplies an open stream for the same map, so a run of candidates can share it.
    // The position is meaningful only when the result is kPosition.
    const tRefPtr<tQV7Library> map = _Map(reference.mMap);
    if (!map) return tCandidateRead::kUnreadable;
    tIndexEntry entry;
    if (!_ReadEntry(stream, *map, reference.mEntryKind, reference.mListOffset, reference.mEntry,
                    &entry))
        return tCandidateRead::kUnreadable;
    const tRefPtr<tFeatureDefinition> definition = _SeekFeature(stream, *map, entry);
    if (!definition) return tCandidateRead::kUnreadable;
    // Areas are answered from the definition alone, before their record is read, so exactName has
    // no effect on them.
    if (definition->mType == tFeatureDefinition::kArea) return tCandidateRead::kNoPosition;
    if (definition->mType != tFeatureDefinition::kPoint) return tCandidateRead::kUnreadable;
    tPointStyle record;
    uint32_t flags = 0;
    if (!_ReadPoint(stream, *definition, reference.mMap, &record, &flags))
        return tCandidateRead::kUnreadable;
    if (exactName) {
        tString label;
        record.GetLabel(&label);
        // Comparing over the longer length rules out a match on a mere beginning: "Park" against
        // "Park Lane" is compared over 9 cells and differs, where 4 cells would have been equal.
        if (label.CompareN(name, std::max(label.Length(), name.Length())) != 0)
            return tCandidateRead::kUnreadable;
    }
    const bool hasPoints = std::min(record.mGeometry.mCount, record.mGeometry.mPoints.Count()) > 0;
    // A record that announces a point list but holds no point is unreadable; one flagged only with
    // point geometry and without points ends as kNoPosition below.
    if ((flags & kPointListFlag) && !hasPoints) return tCandidateRead::kUnreadable;
    // The record began as a copy of the style, so points found in it do not prove that the record
    // brought them; the flags decide.
    if (!(flags & (kPointListFlag | kPointGeometryFlag))) return tCandidateRead::kNoPosition;
    return _FirstPoint(record, position) ? tCandidateRead::kPosition : tCandidateRead::kNoPosition;
}

tRefPtr<tMapDetailItem> BuildDetailItemFromList(const tListReference& reference) {
    const tRefPtr<tQV7Library> map = _Map(reference.mMap);
    // Kinds with any of these bits are turned away before the file is opened.
    if (!map || (reference.mEntryKind & kUnreadableKindBits) != 0) return {};
    tFileStream stream;
    if (!OpenMapStream(*map, &stream)) return {};
    tIndexEntry entry;
    if (!_ReadEntry(stream, *map, reference.mEntryKind, reference.mListOffset, reference.mEntry,
                    &entry))
        return {};
    const tRefPtr<tFeatureDefinition> definition = _SeekFeature(stream, *map, entry);
    if (!definition) return {};
    // The definition number was range-checked by _SeekFeature; it is kept because symbol numbers
    // are translated per definition.
    const int16_t d = static_cast<int16_t>(entry.mWord);
    tRefPtr<tMapDetailItem> item;
    if (definition->mType == tFeatureDefinition::kPoint) {
        tPointStyle record;
        uint32_t flags = 0;
        if (!_ReadPoint(stream, *definition, reference.mMap, &record, &flags)) return {};
        item = MakeRef<tMapDetailItem>(tMapItem::kPoint);
        if (!item) return {};
        record.GetLabel(&item->mName);
        if (flags & kSecondLabelFlag) {
            record.GetSecondLabel(&item->mSecondText);
            item->mSecondIsLabel = 1;
        }
        // A style without bands gives no label style and no default symbol.
        const tPointBand* band = _NarrowestBand(*definition->PointStyle());
        int32_t symbol = record.mSymbol;
        // The record's own symbol comes first, then the default of the narrowest band; -1 remains
        // when neither exists and is passed on without translation.
        if (symbol == -1 && band) symbol = band->mRecord.mDefaultSymbol;
        item->mSymbol = symbol == -1 ? -1 : map->MapFeatureIndex(static_cast<int16_t>(symbol), d);
        if (band) item->mLabelStyle = band->mRecord;
        // The result is not needed: a record without points leaves the item's position as it was
        // constructed.
        _FirstPoint(record, &item->mPosition);
        item->mScaleFactor = record.mGeometry.mValueWord;
        // The value table is asked for element 0 only when there is a point 0.
        if (std::min(record.mGeometry.mCount, record.mGeometry.mPoints.Count()) > 0)
            item->mPointValue = tValueTable(record.mGeometry).ValueAt(0);
        if (flags & kFullNameFlag) {
            tFeatureName name;
            // This lookup uses the same stream and may move it, so it comes after the feature
            // record has been read completely into memory.
            tQV7Library::ReadFeatureNameAt(map, stream, record.mWord20, &item->mNameText, &name);
            for (int32_t part = 0; part < 4; ++part) item->mNameParts[part] = name.mTexts[part];
        }
        if (flags & kValueGroupFlag) {
            const tPointValueGroup& group = record.mValueGroup;
            FillDetailItemTexts(item.Get(), group.mValue, reference.mMap,
                                static_cast<int32_t>(group.mFirst), group.mSecond,
                                static_cast<int32_t>(group.mThird));
        }
    } else if (definition->mType == tFeatureDefinition::kArea) {
        tAreaStyle record;
        uint32_t flags = 0;
        if (!_ReadArea(stream, *definition, &record, &flags)) return {};
        // Areas are delivered as point items too, so callers handle one kind of item. No position
        // is set for them here.
        item = MakeRef<tMapDetailItem>(tMapItem::kPoint);
        if (!item) return {};
        item->mName = record.mLabel;
        // The first style index stands for the area's symbol; an area without any gets -1.
        item->mSymbol = record.mStyleIndexes.Count() > 0
                            ? map->MapFeatureIndex(static_cast<int16_t>(record.mStyleIndexes[0]), d)
                            : -1;
        item->mScaleFactor = record.mGeometry.mValueWord;
        if (flags & kAreaNameFlag) {
            tFeatureName name;
            tQV7Library::ReadFeatureNameAt(map, stream, record.mWord, &item->mNameText, &name);
            for (int32_t part = 0; part < 4; ++part) item->mNameParts[part] = name.mTexts[part];
        }
    } else {
        return {};
    }
    // From here on the fields are common to both kinds of feature, and the names come from the
    // definition rather than the record.
    item->mSymbolSet = kPatternSymbolSet;
    item->mDefinitionName1 = definition->mName;
    item->mDefinitionName2 = definition->mSecondName;
    // Always 0 at this point, because kinds with any of these bits were rejected at the top.
    item->mValue = reference.mEntryKind & kUnreadableKindBits;
    return item;
}

void MakeFoundItemHandle(tCountedHandle* out, const tListReference& reference) {
    *out = tCountedHandle();
    const tRefPtr<tMapDetailItem> item = BuildDetailItemFromList(reference);
    // When no item could be built, the handle stays empty, so a caller can tell failure by the
    // handle alone.
    if (item) HandlePool().CreateHandle(tRefPtr<tObject>(item.Get()), out);
}

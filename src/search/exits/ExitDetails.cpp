/*
 * Works on highway exits in both directions: a key of map, highway and exit indexes becomes a full
 * description with an item handle and services, and such a handle is turned back into its key and
 * highway name. Both directions take the map list guard, open a cursor on the map, then read the
 * highway and its exit. The posting functions at the end wrap each lookup in a reply that carries
 * the caller's sequence number. They post it even when the lookup fails, so the receiver then gets
 * an emptied result.
 */
#include "search/exits/ExitDetails.h"

#include "kernel/memory/HandlePool.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/draw/ValueLabels.h"
#include "map/file/QV7Library.h"
#include "map/search/MapExitItem.h"
#include "map/search/MapSearchHooks.h"
#include "map/style/FeatureName.h"
#include "map/style/ValueTable.h"
#include "search/exits/ExitRecords.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/IndexMapList.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"

namespace {

constexpr int16_t kFirstHighwayVersion = 3;
constexpr uint32_t kFullNameFlag = 0x20;
constexpr int32_t kPatternSymbolSet = 7;
// As a float this rounds to 2147483648. The comparison is strict, so a band with a limit at or
// above that is not chosen.
constexpr float kNoThreshold = 2147483647.0f;

// Opens a cursor on map m of the list when its format carries a highway index.
bool _OpenHighwayMap(int16_t m, tIndexCursor* cursor) {
    // The range test must come before IndexMapAt, and the null test before Version; the cursor is
    // opened last, on an accepted map only.
    if (m < 0 || m >= IndexMapCount()) return false;
    const tRefPtr<tQV7Library> map = IndexMapAt(m);
    return map && map->Version() >= kFirstHighwayVersion && cursor->Open(m, map);
}

// The label texts of a list of label numbers joined by one blank.
tString _JoinedLabels(int16_t map, const tRefArray<int32_t>& numbers) {
    tString text;
    for (int32_t i = 0; i < numbers.Count(); ++i) {
        // The blank depends on the position, not on the text: labels "A", "" and "B" give "A", two
        // blanks, "B".
        if (i > 0) text += tString(" ");
        text += GetMapLabelText(map, numbers[i]);
    }
    return text;
}

// The band with the smallest threshold (the first of equal ones); null without bands.
const tPointBand* _LabelEntry(const tPointStyle& record) {
    // With limits 300, 120 and 120 the second band wins. The pointer leads into the record's own
    // array, so it is good only while the record lives.
    const tPointBand* chosen = nullptr;
    float smallest = kNoThreshold;
    for (int32_t i = 0; i < record.mBands.Count(); ++i) {
        if (record.mBands[i].mUpperLimit < smallest) {
            smallest = record.mBands[i].mUpperLimit;
            chosen = &record.mBands[i];
        }
    }
    return chosen;
}

tRefPtr<tMapExitItem> _ExitItem(tIndexCursor& cursor, tExitRecord& exit) {
    tRefPtr<tMapExitItem> item = MakeRef<tMapExitItem>();
    if (!item) return item;
    tQV7Library& map = *cursor.Library();
    const tPointStyle& record = exit.mRecord;
    // Map index, name reference and record position identify the exit: LocateExitItem searches by
    // these three, so both places must change together.
    item->mMapIndex = cursor.MapIndex();
    item->mNameReference = static_cast<int32_t>(exit.mHighwayNumber);
    item->mRecordPosition = exit.mFilePosition;
    item->mName = ExitLabel(exit.mNumberText, exit.mMile, 0);
    const tPointBand* entry = _LabelEntry(record);
    int32_t symbol = record.mSymbol;
    // A symbol of -1 gives way to the chosen band's default; without a band, -1 itself goes to
    // MapFeatureIndex.
    if (symbol == -1 && entry) symbol = static_cast<int16_t>(entry->mRecord.mDefaultSymbol);
    item->mSymbolSet = kPatternSymbolSet;
    item->mSymbol = map.MapFeatureIndex(static_cast<int16_t>(symbol), exit.mDefinition);
    if (entry) item->mLabelStyle = entry->mRecord;
    const tGeometry& geometry = record.mGeometry;
    const tValueTable values(geometry);
    item->mScaleFactor = geometry.mValueWord;
    item->mPosition = exit.mPosition;
    item->mPointValue = values.ValueAt(0);
    item->mRotate = geometry.mSignedBytes.Count() > 0 ? 1 : 0;
    item->mLabelAngle = values.FlagAt(0);
    if (exit.mFlags & kFullNameFlag) {
        tFeatureName name;
        tQV7Library::ReadFeatureNameAt(cursor.Library(), cursor.Stream(), record.mWord20,
                                       &item->mNameText, &name);
        for (int32_t part = 0; part < 4; ++part) item->mNameParts[part] = name.mTexts[part];
    }
    return item;
}

void _Services(tIndexCursor& cursor, const tExitRecord& exit, tObjectInfoResult* out) {
    const tRefArray<tPointLabelEntry>& entries = exit.mRecord.mLabelPart.mEntries;
    const int32_t count = entries.Count();
    if (count == 0) return;
    out->mServices = tRefArray<tExitResult>::Make(count);
    if (!out->mServices) return;
    const int16_t map = cursor.MapIndex();
    for (int32_t i = 0; i < count; ++i) {
        const tPointLabelEntry& entry = entries[i];
        tExitResult& service = out->mServices[i];
        service.mName = _JoinedLabels(map, entry.mFirstList);
        service.mKind = static_cast<uint8_t>(entry.mSignedByte);
        service.mDescription = GetMapLabelText(map, static_cast<int32_t>(entry.mWord));
        service.mDefinition = cursor.Library()->MapFeatureIndex(static_cast<int16_t>(entry.mSymbol),
                                                                exit.mDefinition);
        service.mTextCount = entry.mSecondList.Count();
        if (service.mTextCount > 0) {
            service.mTexts = tRefArray<tString>::Make(service.mTextCount);
            // Without memory for the texts the service keeps its other fields with a text count of
            // 0, and the loop goes on to the next one.
            if (!service.mTexts) {
                service.mTextCount = 0;
                continue;
            }
            for (int32_t t = 0; t < service.mTextCount; ++t)
                service.mTexts[t] = GetMapLabelText(map, entry.mSecondList[t]);
        }
    }
    // Set last, so that a failed allocation of the array leaves the count as it came in.
    out->mServiceCount = count;
}

template <class tReply, class T>
void _Post(tRefPtr<tReply> reply, const T& result, tReplyTo replyTo) {
    SetResult(reply.Get(), result);
    tRefPtr<tMessage> posted(reply);
    // Post gets the address of this function's own copy of the reply address. Its result is not
    // looked at.
    tMailbox::Post(&replyTo, &posted, kPostTimeout);
}

}  // namespace

bool DescribeExitKey(const tExitKey& key, tObjectInfoResult* out) {
    *out = tObjectInfoResult();
    // Declared before the cursor, so it is destroyed after it and covers the cursor's whole life.
    tMapListReadGuard section;
    tIndexCursor cursor;
    if (!_OpenHighwayMap(key.mMap, &cursor)) return false;
    tHighwayRecord highway;
    if (!ReadHighwayRecord(cursor, key.mHighway, &highway)) return false;
    tExitRecord exit;
    if (!ReadExit(cursor, highway, key.mExit, &exit)) return false;
    tRefPtr<tMapExitItem> item = _ExitItem(cursor, exit);
    out->mFirstText = exit.mNumberText;
    out->mSecondText = exit.mSecondText;
    out->mThirdText = MileText(exit.mMile);
    // If the item could not be allocated, the handle and kind stay reset, but texts, position and
    // services are still filled and the result is true.
    if (item) {
        HandlePool().CreateHandle(tRefPtr<tObject>(item.Get()), &out->mItem);
        out->mKind = item->mKind;
    }
    out->mPosition = exit.mPosition;
    _Services(cursor, exit, out);
    return true;
}

bool LocateExitItem(const tCountedHandle& handle, tExitKey* key, tStreetName* highwayName) {
    *key = tExitKey();
    highwayName->Clear();
    tRefPtr<tObject> object;
    HandlePool().GetObject(&object, handle);
    // The cast gives null both for a missing object and for another type, so one test covers both.
    const auto* item = dynamic_cast<const tMapExitItem*>(object.Get());
    if (!item || item->mKind != tMapItem::kExit) return false;
    tMapListReadGuard section;
    tIndexCursor cursor;
    if (!_OpenHighwayMap(item->mMapIndex, &cursor)) return false;
    // The item holds a position in the file, the index an offset from this base: base 1000 and
    // offset 240 match an item at 1240.
    const int64_t dataBase = cursor.Map().DataBase();
    const int32_t count = HighwayCount(cursor);
    for (int32_t h = 0; h < count; ++h) {
        tHighwayRecord highway;
        // An unreadable highway is passed over, while an unreadable exit further down ends the
        // whole search with false.
        if (!ReadHighwayRecord(cursor, h, &highway)) continue;
        if (highway.mSlot != static_cast<uint32_t>(item->mNameReference)) continue;
        for (int32_t j = 0; j < highway.mExitCount; ++j) {
            tExitItem exit;
            if (!ReadExitItem(cursor, highway, j, &exit)) break;
            if (dataBase + exit.mOffset != item->mRecordPosition) continue;
            *key = tExitKey{item->mMapIndex, h, j};
            // Slots count from 1, so slot 5 reads name entry 4. Slot 0 has no entry: the name
            // stays empty and the exit still counts as found.
            if (highway.mSlot > 0)
                FetchStreetNameEntry(&cursor, static_cast<int32_t>(highway.mSlot - 1), highwayName);
            return true;
        }
        // The first highway of the exit's number decides.
        return false;
    }
    return false;
}

void DescribeExit(uint16_t sequence, const tExitKey& exit, tReplyTo replyTo) {
    tRefPtr<tHighwayExitsReply> reply = MakeRef<tHighwayExitsReply>();
    // Without memory for the reply nothing is posted at all.
    if (!reply) return;
    reply->mNumber = sequence;
    tObjectInfoResult result;
    DescribeExitKey(exit, &result);
    _Post(reply, result, replyTo);
}

void LocateExit(uint16_t sequence, const tCountedHandle& item, tReplyTo replyTo) {
    tRefPtr<tExitDetailsReply> reply = MakeRef<tExitDetailsReply>();
    if (!reply) return;
    reply->mNumber = sequence;
    tStreetName highway;
    // The key is written straight into the reply, while the name travels as its result.
    LocateExitItem(item, &reply->mExit, &highway);
    _Post(reply, highway, replyTo);
}

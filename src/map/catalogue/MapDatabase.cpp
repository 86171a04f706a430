/*
 * Answers queries about the loaded maps, their regions and the map items behind handles, and tells
 * subscribers when the maps change. Status queries on the map list run under tMapListReadGuard,
 * while subscribers, marked items and the drawer address are guarded by mMutex. MapAt, ReplaceMaps
 * and the data choices take neither here. Item queries resolve their handle through the pool on
 * each call and use no catalogue state.
 */
#include "map/catalogue/MapDatabase.h"

#include <algorithm>
#include <atomic>

#include "kernel/memory/HandlePool.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "map/catalogue/MapChangeNotice.h"
#include "map/catalogue/MapListReadGuard.h"
#include "map/file/MapLibraryLookup.h"
#include "map/search/MapDetailItem.h"
#include "map/search/MapItem.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/FlashClient.h"

namespace {

// Bumped after each rebuild's closing notice; subscribers compare it across a rebuild.
std::atomic<int32_t> gMapChangeGeneration{0};

// The map item a handle holds, or null.
tRefPtr<tMapItem> _Item(const tCountedHandle& handle) {
    // The cast yields null for an object of another type, so callers report kNotAnItem for it.
    tRefPtr<tObject> object;
    HandlePool().GetObject(&object, handle);
    return tRefPtr<tMapItem>(dynamic_cast<tMapItem*>(object.Get()));
}

bool _IsDetailKind(int32_t kind) {
    return kind == tMapItem::kPoint || kind == tMapItem::kExit || kind == tMapItem::kDetail;
}

// Writes text only on kOk; on either error the caller's string keeps its old value.
int32_t _ItemName(const tCountedHandle& handle, int32_t kind, tString* text) {
    const tRefPtr<tMapItem> item = _Item(handle);
    if (!item) return tMapDatabase::kNotAnItem;
    if (item->mKind != kind) return tMapDatabase::kWrongKind;
    *text = item->mName;
    return tMapDatabase::kOk;
}

}  // namespace

tRefPtr<tQV7Library> CatalogueMapAt(int16_t mapIndex) { return MapDatabase().MapAt(mapIndex); }

// Built on the first call, which is also when the constructor installs CatalogueMapAt as the map
// library lookup.
tMapDatabase& MapDatabase() {
    static tMapDatabase database;
    return database;
}

tMapDatabase::tMapDatabase() { SetMapLibraryLookup(&CatalogueMapAt); }

// Withdraws the lookup so that it is not left pointing at a database that has ended.
tMapDatabase::~tMapDatabase() { SetMapLibraryLookup(nullptr); }

int32_t tMapDatabase::GetMapCount(int16_t* count) {
    tMapListReadGuard read;
    *count = mMapCount;
    return kOk;
}

int32_t tMapDatabase::HasFlaggedFeatureMap(uint8_t* flagged) {
    tMapListReadGuard read;
    *flagged = 0;
    for (int16_t i = 0; i < mMapCount; ++i)
        if (mMaps[i] && mMaps[i]->HasSegmentLines()) *flagged = 1;
    return kOk;
}

// Works in two passes: file ids are gathered under the read guard, and the flash is asked about
// them only after the guard is gone, so the map list is not held during those requests. With poi
// set, maps whose kFirstIndexForm field is below 2 are left out.
int32_t tMapDatabase::CountCardMaps(bool poi, int32_t* count) {
    *count = 0;
    tRefArray<int32_t> fileIds;
    int16_t files = 0;
    {
        tMapListReadGuard read;
        if (mMapCount > 0) fileIds = tRefArray<int32_t>::Make(mMapCount);
        // An empty map list and a failed allocation both end here, with the count at 0.
        if (!fileIds) return kOk;
        for (int16_t i = 0; i < mMapCount; ++i) {
            const tQV7Library* map = mMaps[i].Get();
            if (!map || map->IsBuiltIn()) continue;
            if (poi && map->MapHeader().Field(tQV7MapHeader::kFirstIndexForm) < 2) continue;
            fileIds[files++] = map->FileId();
        }
    }
    tFlashClient flash;
    for (int16_t i = 0; i < files; ++i) {
        tFileInfo info;
        int32_t kind = -1;
        // A file whose details or device kind cannot be read is left out of the count; the call
        // still returns kOk.
        if (flash.GetFileInfoById(fileIds[i], info) != 0 ||
            flash.GetDeviceKind(info.slot, kind) != 0)
            continue;
        if (kind != tStorageDevice::kKindDemoRom && kind != tStorageDevice::kKindInternalFlash)
            ++*count;
    }
    return kOk;
}

int32_t tMapDatabase::GetRegionCount(int16_t mapIndex, int32_t* count) {
    tMapListReadGuard read;
    *count = 0;
    if (!_ValidMap(mapIndex) || !mMaps[mapIndex]) return kBadMapIndex;
    *count = mMaps[mapIndex]->MapIndexCount();
    return kOk;
}

int32_t tMapDatabase::GetRegionInfo(int16_t mapIndex, int32_t entryIndex, uint8_t* flags,
                                    uint8_t* level, bool* overlay, tMercatorPoint* first,
                                    tMercatorPoint* second, int16_t* resolution) {
    tMapListReadGuard read;
    if (!_ValidMap(mapIndex) || !mMaps[mapIndex]) return kBadMapIndex;
    const tQV7Library& map = *mMaps[mapIndex];
    // The index must lie within both counts: with 12 declared and 10 held, 9 is the last one
    // accepted.
    const int32_t entries = std::min(map.MapIndexCount(), map.MapIndexEntries().Count());
    if (entryIndex < 0 || entryIndex >= entries) return kBadEntryIndex;
    const tMapIndexEntry& entry = map.MapIndexEntries()[entryIndex];
    *flags = entry.mFlags;
    *level = entry.mLevel;
    *overlay = entry.mOverlay != 0;
    *first = entry.mFirstCorner;
    *second = entry.mSecondCorner;
    *resolution = static_cast<int16_t>(entry.mResolution);
    return kOk;
}

int32_t tMapDatabase::GetItemKind(const tCountedHandle& handle, int32_t* kind) {
    const tRefPtr<tMapItem> item = _Item(handle);
    *kind = item ? item->mKind : 0;
    return item ? kOk : kNotAnItem;
}

int32_t tMapDatabase::GetItemDetails(const tCountedHandle& handle, tMapObjectInfo* info) {
    // Cleared before the handle is checked, so the position is 0, 0 on failure and for items that
    // are not details. Other fields not filled in below keep the caller's values.
    info->northing = 0;
    info->easting = 0;
    const tRefPtr<tMapItem> item = _Item(handle);
    if (!item) return kNotAnItem;
    const auto* detail = dynamic_cast<const tMapDetailItem*>(item.Get());
    info->name = item->mName;
    // Both the class and the kind must match; a line or area gets only its name and the common
    // fields at the end.
    if (detail && _IsDetailKind(item->mKind)) {
        info->northing = detail->mPosition.mY;
        info->easting = detail->mPosition.mX;
        info->kindCode = detail->mSymbolSet;
        info->definitionIndex = detail->mSymbol;
        info->city = detail->mNameParts[0];
        info->county = detail->mNameParts[1];
        info->state = detail->mNameParts[2];
        info->country = detail->mNameParts[3];
        info->postalCode = detail->mNameText;
        info->flags = detail->mSecondIsLabel;
        info->secondLabel = detail->mSecondText;
        info->phone = detail->mRecordTexts[0];
        info->street = detail->mRecordTexts[1];
        info->elevation = detail->mPointValue;
    }
    info->category = item->mDefinitionName1;
    info->subcategory = item->mDefinitionName2;
    info->value = item->mValue;
    return kOk;
}

int32_t tMapDatabase::GetItemText1(const tCountedHandle& item, tString* text) {
    return _ItemName(item, tMapItem::kLine, text);
}

int32_t tMapDatabase::GetItemText2(const tCountedHandle& item, tString* text) {
    return _ItemName(item, tMapItem::kArea, text);
}

void tMapDatabase::Subscribe(uint16_t key, const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mSubscribers.Add(key, &address);
}

int16_t tMapDatabase::SubscriberCount() {
    tMutexLock lock(mMutex);
    return mSubscribers.Count();
}

void tMapDatabase::SetMarkedItems(int16_t count, const tRefArray<tCountedHandle>& items) {
    tMutexLock lock(mMutex);
    // Limits the count to the array: 5 with 3 items gives 3, and -2 gives 0. The array is stored
    // whole, so readers must go by the count from MarkedItems.
    mMarkedCount = count < 0 ? 0 : std::min<int16_t>(count, items.Count());
    mMarkedItems = items;
}

int16_t tMapDatabase::MarkedItems(tRefArray<tCountedHandle>* items) {
    tMutexLock lock(mMutex);
    *items = mMarkedItems;
    return mMarkedCount;
}

void tMapDatabase::SetDrawerAddress(const tMailboxAddress& address) {
    tMutexLock lock(mMutex);
    mDrawerAddress = address;
}

tMailboxAddress tMapDatabase::DrawerAddress() {
    tMutexLock lock(mMutex);
    return mDrawerAddress;
}

void tMapDatabase::NotifyMapChange(uint8_t phase) {
    const int32_t generation = gMapChangeGeneration.load();
    {
        // Held through the loop because Subscribe could otherwise change the list while a
        // subscriber pointer is in use.
        tMutexLock lock(mMutex);
        for (int16_t i = 0; i < mSubscribers.Count(); ++i) {
            const tSubscriber* subscriber = mSubscribers.At(i);
            tRefPtr<tMessage> notice = MakeRef<tMapChangeNotice>(
                static_cast<uint16_t>(subscriber->mKey), generation, phase);
            if (notice) tMailbox::Post(&subscriber->mMailbox, &notice, kPostTimeout);
        }
    }
    // Advancing only after the closing phase gives both phases one number: 7 before the change, 7
    // after it, then 8 for the next rebuild.
    if (phase == tMapChangeNotice::kChanged) gMapChangeGeneration.fetch_add(1);
}

int32_t tMapDatabase::MapChangeGeneration() { return gMapChangeGeneration.load(); }

// Detail 1 doubles and 3 halves, so 8 becomes 16 or 4; under 3 a nonzero keep leaves it at 8. A
// view out of range returns the value unchanged.
float tMapDatabase::ScaleForDetail(float value, uint8_t, int16_t view, uint8_t keep) const {
    if (view < 0 || view >= kViews) return value;
    switch (mDataChoices[view].earthMapDetail) {
        case 1:
            return value * 2.0f;
        case 3:
            return keep ? value : value * 0.5f;
        default:
            return value;
    }
}

// The caller must keep readers out, since the array and its count change one after the other with
// no lock taken here.
void tMapDatabase::ReplaceMaps(int16_t count, const tRefArray<tRefPtr<tQV7Library>>& maps) {
    mMaps = maps;
    mMapCount = count < 0 ? 0 : std::min<int16_t>(count, maps.Count());
    // A map index may now mean another map, so no view keeps regions, counts or windows from the
    // old set.
    for (int16_t view = 0; view < kViews; ++view) {
        mRegionCounts[view] = 0;
        mRegions[view] = tRefArray<tMapRegion>();
        mKeptWindows[view] = 0;
    }
}

void tMapDatabase::SetDataChoice(int16_t view, const tMapDataChoice& choice) {
    if (view >= 0 && view < kViews) mDataChoices[view] = choice;
}

// An invalid index gives a null reference, as does a valid one whose slot is empty, so callers
// must test the result.
tRefPtr<tQV7Library> tMapDatabase::MapAt(int16_t mapIndex) const {
    return _ValidMap(mapIndex) ? mMaps[mapIndex] : tRefPtr<tQV7Library>();
}

#include "storage/store/DataStorageClient.h"

#include <cstring>

#include "kernel/servers/ServerIds.h"
#include "storage/store/DataBlockMessage.h"
#include "storage/store/DataStore.h"
#include "storage/userdata/CategoryStore.h"
#include "storage/userdata/GroupStore.h"
#include "storage/userdata/TrailStore.h"
#include "storage/userdata/WaypointStore.h"

namespace {

constexpr int32_t kKeptByOptionsReset[] = {25, 33, 34, 35, 36, 85, 86, 96, 102};

// Makes out hold exactly length bytes: size and write position both length.
void _Fill(tByteStream& out, const uint8_t* bytes, int32_t length) {
    out.Grow(0);
    for (int32_t i = 0; i < length; ++i) out.WriteUInt8(bytes[i]);
    out.Grow(static_cast<int16_t>(length));
}

// Clears an output when the store's result is not 0.
template <class T>
int32_t _Cleared(int32_t result, T* out, const T& empty = T()) {
    if (result != 0) *out = empty;
    return result;
}

tWaypointStore& _Waypoints() { return TheWaypointStore(); }
tTrailStore& _Trails() { return TheTrailStore(); }
tGroupStore& _Groups() { return TheGroupStore(); }
tCategoryStore& _Categories() { return TheCategoryStore(); }

}  // namespace

bool IsKeptByOptionsReset(int32_t id) {
    for (int32_t kept : kKeptByOptionsReset)
        if (kept == id) return true;
    return false;
}

tDataStorageClient::tDataStorageClient(const tMailboxAddress*) : tServerProxy(kDataStorageId) {}

int32_t tDataStorageClient::ReadSettingsRecord(const int32_t& id, int16_t sub, tByteStream& out) {
    uint8_t bytes[tDataStore::kMaxEntryBytes];
    int32_t length = 0;
    int32_t result = TheDataStore().ReadSettingsRecord(id, sub, bytes, sizeof bytes, &length);
    _Fill(out, bytes, result == 0 ? length : 0);
    return result;
}

int32_t tDataStorageClient::WriteSettingsRecord(const int32_t& id, int16_t sub, tByteStream& data) {
    int32_t length = data.WritePosition() < data.Size() ? data.WritePosition() : data.Size();
    return TheDataStore().WriteSettingsRecord(id, sub, data.Data(), length);
}

int32_t tDataStorageClient::CommitSettingsRecord(const int32_t& id, int16_t sub) {
    return TheDataStore().CommitSettingsRecord(id, sub);
}

void tDataStorageClient::DeleteSettingsRecord(const int32_t& id) {
    TheDataStore().DeleteSettingsRecord(id);
}

void tDataStorageClient::DeleteAllSettingsRecords() { TheDataStore().DeleteAllSettingsRecords(); }

int32_t tDataStorageClient::GetSettingsRecordCount(uint16_t* count) {
    return TheDataStore().GetSettingsRecordCount(count);
}

int32_t tDataStorageClient::GetSettingsRecordIdAt(int16_t position, int32_t* id) {
    return TheDataStore().GetSettingsRecordIdAt(position, id);
}

int32_t tDataStorageClient::GetSettingsRecordPosition(const int32_t& id, uint16_t* position) {
    return TheDataStore().GetSettingsRecordPosition(id, position);
}

int32_t tDataStorageClient::GetSettingsSubEntryCount(const int32_t& id, uint16_t* count) {
    return TheDataStore().GetSettingsSubEntryCount(id, count);
}

int32_t tDataStorageClient::IsStoreFull(bool* full) {
    *full = TheDataStore().IsStoreFull();
    return 0;
}

int32_t tDataStorageClient::GetStoreUsedFraction(float* fraction) {
    *fraction = TheDataStore().GetStoreUsedFraction();
    return 0;
}

void tDataStorageClient::SaveAll() { TheDataStore().SaveAll(); }

void tDataStorageClient::CompactNow() { TheDataStore().CompactNow(); }

// ---------------------------------------------------------------------------------- waypoints

int32_t tDataStorageClient::GetWaypointCount(uint16_t* count) {
    return _Cleared(_Waypoints().GetWaypointCount(count), count);
}

int32_t tDataStorageClient::GetWaypointIndexAt(int16_t position, uint16_t* slot) {
    return _Cleared(_Waypoints().GetWaypointIndexAt(position, slot), slot);
}

int32_t tDataStorageClient::GetWaypointListPosition(int16_t slot, uint16_t* position) {
    return _Cleared(_Waypoints().GetWaypointListPosition(slot, position), position);
}

int32_t tDataStorageClient::ReadWaypoint(int16_t slot, tWaypoint* out) {
    return _Cleared(_Waypoints().ReadWaypoint(slot, out), out);
}

int32_t tDataStorageClient::CreateWaypoint(const tWaypoint& waypoint, uint16_t* slot) {
    return _Cleared(_Waypoints().CreateWaypoint(waypoint, slot), slot);
}

int32_t tDataStorageClient::StoreWaypoint(int16_t slot, const tWaypoint& waypoint) {
    return _Waypoints().StoreWaypoint(slot, waypoint, true);
}

void tDataStorageClient::DeleteWaypoint(int16_t slot) { _Waypoints().DeleteWaypoint(slot); }

void tDataStorageClient::DeleteAllWaypoints() { _Waypoints().DeleteAllWaypoints(); }

int32_t tDataStorageClient::FindHomeWaypoint(int32_t language, tWaypoint* out, uint16_t* slot) {
    int32_t result = _Waypoints().FindHomeWaypoint(language, out, slot);
    _Cleared(result, out);
    return _Cleared(result, slot);
}

int32_t tDataStorageClient::StoreHomeWaypoint(int32_t language, const tWaypoint& waypoint,
                                              uint16_t* slot) {
    return _Cleared(_Waypoints().StoreHomeWaypoint(language, waypoint, slot), slot);
}

int32_t tDataStorageClient::MakeNewWaypointName(tString* out) {
    return _Cleared(_Waypoints().MakeNewWaypointName(out), out);
}

// -------------------------------------------------------------------------------------- icons

int32_t tDataStorageClient::GetIconCount(uint16_t* count) {
    return _Cleared(_Waypoints().GetIconCount(count), count);
}

int32_t tDataStorageClient::ReadIcon(int16_t position, tIcon* out) {
    return _Cleared(_Waypoints().ReadIcon(position, out), out);
}

int32_t tDataStorageClient::CreateIcon(const tIcon& icon, uint16_t* position) {
    return _Cleared(_Waypoints().CreateIcon(icon, position, true), position);
}

void tDataStorageClient::DeleteIcon(int16_t position) { _Waypoints().DeleteIcon(position); }

void tDataStorageClient::DeleteAllIcons() { _Waypoints().DeleteAllIcons(); }

// ------------------------------------------------------------------------------------- routes

int32_t tDataStorageClient::GetRouteCount(uint16_t* count) {
    return _Cleared(_Waypoints().GetRouteCount(count), count);
}

int32_t tDataStorageClient::GetRouteIndexAt(int16_t position, uint16_t* slot) {
    return _Cleared(_Waypoints().GetRouteIndexAt(position, slot), slot);
}

int32_t tDataStorageClient::GetRouteListPosition(int16_t slot, uint16_t* position) {
    return _Cleared(_Waypoints().GetRouteListPosition(slot, position), position);
}

int32_t tDataStorageClient::CreateRoute(const tString&, uint16_t* slot) {
    return _Cleared(_Waypoints().CreateRoute(slot), slot);
}

int32_t tDataStorageClient::RenameRoute(int16_t slot, const tString& name) {
    return _Waypoints().RenameRoute(slot, name);
}

int32_t tDataStorageClient::ReadRouteName(int16_t slot, tString* out) {
    return _Cleared(_Waypoints().ReadRouteName(slot, out), out);
}

int32_t tDataStorageClient::GetRouteFlag(int16_t slot, bool* flag) {
    return _Cleared(_Waypoints().GetRouteFlag(slot, flag), flag);
}

int32_t tDataStorageClient::SetRouteFlag(int16_t slot, bool flag) {
    return _Waypoints().SetRouteFlag(slot, flag);
}

int32_t tDataStorageClient::GetRouteReversed(int16_t slot, uint8_t* reversed) {
    return _Cleared(_Waypoints().GetRouteReversed(slot, reversed), reversed);
}

int32_t tDataStorageClient::SetRouteReversed(int16_t slot, uint8_t reversed) {
    return _Waypoints().SetRouteReversed(slot, reversed);
}

int32_t tDataStorageClient::GetRouteAux(int16_t slot, uint8_t* aux) {
    return _Cleared(_Waypoints().GetRouteAux(slot, aux), aux);
}

void tDataStorageClient::DeleteRoute(int16_t slot) { _Waypoints().DeleteRoute(slot); }

void tDataStorageClient::DeleteAllRoutes() { _Waypoints().DeleteAllRoutes(); }

int32_t tDataStorageClient::GetRouteWaypointCount(int16_t slot, uint16_t* count) {
    return _Cleared(_Waypoints().GetRouteWaypointCount(slot, count), count);
}

int32_t tDataStorageClient::GetRouteWaypoint(int16_t slot, int16_t position, uint16_t* waypoint) {
    return _Cleared(_Waypoints().GetRouteWaypoint(slot, position, waypoint), waypoint,
                    static_cast<uint16_t>(0xFFFF));
}

int32_t tDataStorageClient::InsertRouteWaypoint(int16_t slot, int16_t position, int16_t waypoint) {
    return _Waypoints().InsertRouteWaypoint(slot, position, waypoint);
}

void tDataStorageClient::RemoveRouteWaypoint(int16_t slot, int16_t position) {
    _Waypoints().RemoveRouteWaypoint(slot, position);
}

int32_t tDataStorageClient::SaveRoute(int16_t slot) { return _Waypoints().SaveRoute(slot); }

int32_t tDataStorageClient::MakeNewRouteName(int32_t language, tString* out) {
    return _Cleared(_Waypoints().MakeNewRouteName(language, out), out);
}

// ------------------------------------------------------------------------------------- trails

int32_t tDataStorageClient::GetTrailCount(uint16_t* count) {
    return _Cleared(_Trails().GetTrailCount(count), count);
}

int32_t tDataStorageClient::GetTrailIndexAt(int16_t position, uint16_t* slot) {
    return _Cleared(_Trails().GetTrailIndexAt(position, slot), slot);
}

int32_t tDataStorageClient::GetTrailListPosition(int16_t slot, uint16_t* position) {
    return _Cleared(_Trails().GetTrailListPosition(slot, position), position);
}

int32_t tDataStorageClient::CreateTrail(uint16_t* slot) {
    return _Cleared(_Trails().CreateTrail(slot), slot);
}

int32_t tDataStorageClient::RenameTrail(int16_t slot, const tString& name) {
    return _Trails().RenameTrail(slot, name);
}

int32_t tDataStorageClient::ReadTrailName(int16_t slot, tString* out) {
    return _Cleared(_Trails().ReadTrailName(slot, out), out);
}

void tDataStorageClient::DeleteTrail(int16_t slot) { _Trails().DeleteTrail(slot); }

void tDataStorageClient::DeleteAllTrails() { _Trails().DeleteAllTrails(); }

int32_t tDataStorageClient::GetTrailPointCount(int16_t slot, uint16_t* count) {
    return _Cleared(_Trails().GetTrailPointCount(slot, count), count);
}

int32_t tDataStorageClient::ReadTrailPoints(int16_t slot, int16_t first, int16_t count,
                                            tTrailPoints* out) {
    return _Trails().ReadTrailPoints(slot, first, count, out);
}

int32_t tDataStorageClient::AppendTrailPoint(int16_t slot, const tTrailPoints& points) {
    tTrailPoints shared(points);  // shares the caller's arrays
    return _Trails().AppendTrailPoint(slot, shared);
}

int32_t tDataStorageClient::GetTrailVisible(int16_t slot, uint8_t* visible) {
    return _Cleared(_Trails().GetTrailVisible(slot, visible), visible);
}

int32_t tDataStorageClient::SetTrailVisible(int16_t slot, uint8_t visible) {
    return _Trails().SetTrailVisible(slot, visible);
}

int32_t tDataStorageClient::GetTrailMaxPoints(int16_t slot, uint16_t* maximum) {
    return _Cleared(_Trails().GetTrailMaxPoints(slot, maximum), maximum);
}

int32_t tDataStorageClient::SetTrailMaxPoints(int16_t slot, uint16_t maximum) {
    return _Trails().SetTrailMaxPoints(slot, maximum);
}

int32_t tDataStorageClient::GetTrailStyle(int16_t slot, uint16_t* colour, uint8_t* style) {
    int32_t result = _Trails().GetTrailStyle(slot, colour, style);
    _Cleared(result, style);
    return _Cleared(result, colour, static_cast<uint16_t>(0xFFFF));
}

int32_t tDataStorageClient::SetTrailStyle(int16_t slot, uint16_t colour, uint8_t style) {
    return _Trails().SetTrailStyle(slot, colour, style);
}

int32_t tDataStorageClient::SaveTrail(int16_t slot) { return _Trails().SaveTrail(slot); }

int32_t tDataStorageClient::MakeNewTrailName(int32_t language, tString* out) {
    return _Cleared(_Trails().MakeNewTrailName(language, out), out);
}

// ------------------------------------------------------------------------------------- groups

int32_t tDataStorageClient::GetCurrentGroup(int32_t* group) {
    return _Cleared(_Groups().GetCurrentGroup(group), group);
}

int32_t tDataStorageClient::SetCurrentGroup(int32_t group) {
    return _Groups().SetCurrentGroup(group);
}

int32_t tDataStorageClient::GetGroupOrderCount(uint16_t* count) {
    return _Cleared(_Groups().GetGroupOrderCount(count), count);
}

int32_t tDataStorageClient::GetGroupAtOrder(int16_t position, int32_t* group) {
    return _Cleared(_Groups().GetGroupAtOrder(position, group), group);
}

int32_t tDataStorageClient::GetGroupOrderPosition(int32_t group, uint16_t* position) {
    return _Cleared(_Groups().GetGroupOrderPosition(group, position), position);
}

int32_t tDataStorageClient::SetGroup(int32_t group, const tString& name, uint16_t value,
                                     uint8_t persist) {
    return _Groups().SetGroup(group, name, value, persist);
}

int32_t tDataStorageClient::GetGroupName(int32_t group, tString* name, uint16_t* value) {
    int32_t result = _Groups().GetGroupName(group, name, value);
    _Cleared(result, name);
    return _Cleared(result, value);
}

void tDataStorageClient::DeleteGroup(int32_t group) { _Groups().DeleteGroup(group); }

void tDataStorageClient::DeleteAllGroups() { _Groups().DeleteAllGroups(); }

int32_t tDataStorageClient::GetGroupActiveWindow(int32_t group, int32_t* slot) {
    return _Cleared(_Groups().GetGroupActiveWindow(group, slot), slot);
}

int32_t tDataStorageClient::SetGroupActiveWindow(int32_t group, int32_t slot) {
    return _Groups().SetGroupActiveWindow(group, slot);
}

int32_t tDataStorageClient::CountGroupSlots(int32_t group, uint16_t* count) {
    return _Cleared(_Groups().CountGroupSlots(group, count), count);
}

int32_t tDataStorageClient::GetGroupSlotAt(int32_t group, int16_t position, int32_t* slot) {
    return _Cleared(_Groups().GetGroupSlotAt(group, position, slot), slot);
}

int32_t tDataStorageClient::GetGroupSlotPosition(int32_t group, int32_t slot, uint16_t* position) {
    return _Cleared(_Groups().GetGroupSlotPosition(group, slot, position), position);
}

int32_t tDataStorageClient::AddGroupSlot(int32_t group, int32_t slot, const tString& name,
                                         uint16_t value) {
    return _Groups().AddGroupSlot(group, slot, name, value);
}

int32_t tDataStorageClient::GetGroupSlotName(int32_t group, int32_t slot, tString* name,
                                             uint16_t* value) {
    int32_t result = _Groups().GetGroupSlotName(group, slot, name, value);
    _Cleared(result, name);
    return _Cleared(result, value);
}

void tDataStorageClient::RemoveGroupSlot(int32_t group, int32_t slot) {
    _Groups().RemoveGroupSlot(group, slot);
}

int32_t tDataStorageClient::GetGroupSlotWindow(int32_t group, int32_t slot, uint16_t* item) {
    return _Cleared(_Groups().GetGroupSlotWindow(group, slot, item), item);
}

int32_t tDataStorageClient::SetGroupSlotWindow(int32_t group, int32_t slot, uint16_t item) {
    return _Groups().SetGroupSlotWindow(group, slot, item);
}

int32_t tDataStorageClient::GetGroupSlotItemCount(int32_t group, int32_t slot, uint16_t* count) {
    return _Cleared(_Groups().GetGroupSlotItemCount(group, slot, count), count);
}

int32_t tDataStorageClient::ReadGroupSlotItem(int32_t group, int32_t slot, int16_t item,
                                              tWindowKey* key, int16_t* left, int16_t* top,
                                              int16_t* width, int16_t* height, int16_t* option) {
    int32_t result =
        _Groups().ReadGroupSlotItem(group, slot, item, key, left, top, width, height, option);
    if (result != 0) {
        *key = tWindowKey();
        *left = *top = *width = *height = *option = 0;
    }
    return result;
}

void tDataStorageClient::RemoveGroupSlotItem(int32_t group, int32_t slot, int16_t item) {
    _Groups().RemoveGroupSlotItem(group, slot, item);
}

int32_t tDataStorageClient::AddGroupSlotItem(int32_t group, int32_t slot, const tWindowKey& key,
                                             int16_t left, int16_t top, int16_t width,
                                             int16_t height, int16_t option, uint16_t* item) {
    return _Cleared(
        _Groups().AddGroupSlotItem(group, slot, key, left, top, width, height, option, item), item);
}

int32_t tDataStorageClient::SaveGroupSlot(int32_t group, int32_t slot) {
    return _Groups().SaveGroupSlot(group, slot);
}

// --------------------------------------------------------------------------------- categories

namespace {

int32_t _ClearedFlags(int32_t result, uint8_t* flag1, uint8_t* flag2, uint8_t* flag3,
                      uint8_t* absent = nullptr) {
    if (result != 0) {
        *flag1 = *flag2 = *flag3 = 0;
        if (absent) *absent = 1;
    }
    return result;
}

}  // namespace

int32_t tDataStorageClient::GetCategoryCount(uint16_t* count) {
    return _Cleared(_Categories().GetCategoryCount(count), count);
}

int32_t tDataStorageClient::GetCategoryAt(int16_t position, tString* name, uint8_t* flag1,
                                          uint8_t* flag2, uint8_t* flag3) {
    int32_t result = _Categories().GetCategoryAt(position, name, flag1, flag2, flag3);
    _Cleared(result, name);
    return _ClearedFlags(result, flag1, flag2, flag3);
}

int32_t tDataStorageClient::GetCategoryFlags(const tString& name, uint8_t* flag1, uint8_t* flag2,
                                             uint8_t* flag3, uint8_t* absent) {
    return _ClearedFlags(_Categories().GetCategoryFlags(name, flag1, flag2, flag3, absent), flag1,
                         flag2, flag3, absent);
}

int32_t tDataStorageClient::SetCategoryFlag1(const tString& name, uint8_t flag) {
    return _Categories().SetCategoryFlag1(name, flag);
}

int32_t tDataStorageClient::EnableCategory(const tString& name, uint8_t second, uint8_t third) {
    return _Categories().EnableCategory(name, second, third);
}

void tDataStorageClient::DeleteCategory(const tString& name) { _Categories().DeleteCategory(name); }

int32_t tDataStorageClient::GetCategorySubCount(const tString& name, uint16_t* count) {
    return _Cleared(_Categories().GetCategorySubCount(name, count), count);
}

int32_t tDataStorageClient::GetSubcategoryAt(const tString& category, int16_t position,
                                             tString* name, uint8_t* flag1, uint8_t* flag2,
                                             uint8_t* flag3) {
    int32_t result = _Categories().GetSubcategoryAt(category, position, name, flag1, flag2, flag3);
    _Cleared(result, name);
    return _ClearedFlags(result, flag1, flag2, flag3);
}

int32_t tDataStorageClient::GetSubcategoryFlags(const tString& category, const tString& name,
                                                uint8_t* flag1, uint8_t* flag2, uint8_t* flag3,
                                                uint8_t* absent) {
    return _ClearedFlags(
        _Categories().GetSubcategoryFlags(category, name, flag1, flag2, flag3, absent), flag1,
        flag2, flag3, absent);
}

int32_t tDataStorageClient::SetSubcategoryFlag1(const tString& category, const tString& name,
                                                uint8_t flag) {
    return _Categories().SetSubcategoryFlag1(category, name, flag);
}

int32_t tDataStorageClient::SetSubcategoryFlags23(const tString& category, const tString& name,
                                                  uint8_t second, uint8_t third) {
    return _Categories().SetSubcategoryFlags23(category, name, second, third);
}

void tDataStorageClient::DeleteSubcategory(const tString& category, const tString& name) {
    _Categories().DeleteSubcategory(category, name);
}

void tDataStorageClient::DeleteAllCategories() { _Categories().DeleteAllCategories(); }

void tDataStorageClient::ResetCategoryFlags() { _Categories().ResetCategoryFlags(); }

int32_t tDataStorageClient::SaveCategories() { return _Categories().SaveCategories(); }

// ------------------------------------------------------------------------------------ request

int32_t tDataStorageClient::PostDataBlock(const uint8_t* block, int16_t value) {
    tRefPtr<tDataBlockMessage> request = MakeRef<tDataBlockMessage>();
    if (!request) return kMailboxBadDestination;
    std::memcpy(request->mBlock, block, tDataBlockMessage::kBlockBytes);
    request->mValue = value;
    tRefPtr<tMessage> message(request);
    return tMailbox::Post(&mServerMailbox, &message, kPostTimeout);
}

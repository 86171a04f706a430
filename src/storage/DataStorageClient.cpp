#include "storage/DataStorageClient.h"

#include <cstring>

#include "kernel/ServerIds.h"
#include "storage/DataBlockMessage.h"
#include "storage/DataStore.h"
#include "storage/TrailStore.h"
#include "storage/WaypointStore.h"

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

int32_t tDataStorageClient::InsertRouteWaypoint(int16_t slot, int16_t position,
                                                int16_t waypoint) {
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

// ------------------------------------------------------------------------------------ request

int32_t tDataStorageClient::PostDataBlock(const uint8_t* block, int16_t value) {
    tRefPtr<tDataBlockMessage> request = MakeRef<tDataBlockMessage>();
    if (!request) return kMailboxBadDestination;
    std::memcpy(request->mBlock, block, tDataBlockMessage::kBlockBytes);
    request->mValue = value;
    tRefPtr<tMessage> message(request);
    return tMailbox::Post(&mServerMailbox, &message, kPostTimeout);
}

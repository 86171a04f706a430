#include "storage/DataStorageClient.h"

#include "kernel/ServerIds.h"
#include "storage/DataStore.h"

namespace {

constexpr int32_t kKeptByOptionsReset[] = {25, 33, 34, 35, 36, 85, 86, 96, 102};

// Makes out hold exactly length bytes: size and write position both length.
void _Fill(tByteStream& out, const uint8_t* bytes, int32_t length) {
    out.Grow(0);
    for (int32_t i = 0; i < length; ++i) out.WriteUInt8(bytes[i]);
    out.Grow(static_cast<int16_t>(length));
}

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

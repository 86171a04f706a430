// The client of DataStorage (server 6): a stateless proxy whose operations run in the
// caller's task on the one record store, under the store mutex. This part holds the settings
// records, the store's state and the capacities; the user-data operations join it.
#pragma once

#include <cstdint>

#include "base/ByteStream.h"
#include "kernel/MailboxAddress.h"
#include "kernel/ServerProxy.h"

class tDataStorageClient : public tServerProxy {
public:
    explicit tDataStorageClient(const tMailboxAddress* reply = nullptr);

    // Capacities: no store access, no lock.
    static void GetMaxSettingsRecords(uint16_t* count) { *count = 200; }
    static void GetMaxSettingsSubEntries(uint16_t* count) { *count = 17; }

    // Settings records: ids 0..199, sub-entries 0..16. A read that fails leaves out empty.
    int32_t ReadSettingsRecord(const int32_t& id, int16_t sub, tByteStream& out);
    // Stores the first WritePosition() bytes of data in memory; CommitSettingsRecord puts
    // them into the flash log.
    int32_t WriteSettingsRecord(const int32_t& id, int16_t sub, tByteStream& data);
    int32_t CommitSettingsRecord(const int32_t& id, int16_t sub);
    void DeleteSettingsRecord(const int32_t& id);
    void DeleteAllSettingsRecords();
    int32_t GetSettingsRecordCount(uint16_t* count);
    int32_t GetSettingsRecordIdAt(int16_t position, int32_t* id);
    int32_t GetSettingsRecordPosition(const int32_t& id, uint16_t* position);
    int32_t GetSettingsSubEntryCount(const int32_t& id, uint16_t* count);

    // Store state.
    int32_t IsStoreFull(bool* full);
    int32_t GetStoreUsedFraction(float* fraction);
    void SaveAll();
    void CompactNow();
};

// The settings records the options reset of the window system keeps (of ids 1 to 106, which
// it otherwise deletes).
bool IsKeptByOptionsReset(int32_t id);

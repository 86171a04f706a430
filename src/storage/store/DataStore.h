// The one record store behind the DataStorage server: every settings record and every item of
// user data in memory, each mirrored by one record in the flash log. Clients call its methods
// in their own task under the store mutex, which is always taken before the log's mutex. The
// record kinds kept by other parts of the store (waypoints, icons, routes, trails, groups, map
// categories) plug in through the kind, clear-all, fix-up and save hooks below.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "kernel/tasks/KernelEventFlags.h"
#include "kernel/tasks/KernelMutex.h"
#include "storage/store/FlashLog.h"
#include "storage/store/SettingsRecord.h"

class tDataStore {
public:
    // Store results.
    enum : int32_t {
        kOk = 0,
        kMissing = 1,
        kAbsentOrFull = 2,
        kBadIndex = 3,
        kBadSubIndex = 4,
        kSlotFull = 5,
    };
    // Ceilings of the accounted bytes by class of item.
    static constexpr int32_t kUserDataCeiling = 0x8D000;
    static constexpr int32_t kGroupsCeiling = 0x8F000;
    static constexpr int32_t kSettingsCeiling = 0x90000;
    static constexpr int32_t kFullBytes = 0x80000;

    static constexpr int32_t kSettingsIds = 200;
    static constexpr int16_t kSubEntries = 17;
    static constexpr int32_t kMaxEntryBytes = 4096;  // what one byte stream can hold
    static constexpr int32_t kDemoModeRecord = 85;
    static constexpr int32_t kOdometerRecord = 86;

    // Clear-all bits, served in this order at start-up.
    enum : uint16_t {
        kClearSettings = 1 << 0,
        kClearGroups = 1 << 1,
        kClearWaypoints = 1 << 2,
        kClearIcons = 1 << 3,
        kClearRoutes = 1 << 4,
        kClearTrails = 1 << 5,
        kClearCategories = 1 << 6,
        kClearAll = 0x7F,
    };
    static constexpr int32_t kClearBits = 7;

    // Hooks of the other record kinds. Each runs under the store mutex. Load and relocate
    // find the record read and positioned at its payload in the log; relocate returns true
    // when the item whose record was at oldOffset took newOffset.
    struct tKindHooks {
        void (*load)(tDataStore& store, int32_t offset) = nullptr;
        bool (*relocate)(tDataStore& store, int32_t newOffset, int32_t oldOffset) = nullptr;
    };
    using tStoreHook = void (*)(tDataStore& store);

    explicit tDataStore(tFlashLog& log);
    ~tDataStore();
    tDataStore(const tDataStore&) = delete;
    tDataStore& operator=(const tDataStore&) = delete;

    void SetKindHooks(int32_t kind, const tKindHooks& hooks);
    // bit 1 to 6 of the clear-all mask (bit 0 is the settings records' own).
    void SetClearHook(int32_t bit, tStoreHook hook);
    // Start-up repairs after the load (trail blocks, group references), in index order.
    void SetFixUpHook(int32_t index, tStoreHook hook);
    // Writes the other kinds' unsaved items during SaveAll.
    void SetSaveHook(tStoreHook hook);

    // Rebuilds the store from the log, applies the fix-ups and the clear-all mask and wakes
    // compaction. Returns the log's load result: anything but kLoaded or kCreated means the
    // file could not be used (already reported on standard error); the unit's own store then
    // ends the process instead of running on without its data.
    int32_t StartUp();
    void OnRecordLoaded(int32_t offset, int32_t kind);
    bool OnRecordRelocated(int32_t newOffset, int32_t kind, int32_t oldOffset);
    // One compaction step under the store mutex; false when the log had nothing to do.
    bool CompactStep();
    // Compaction steps, each under the store mutex, until the log has nothing more to do.
    void CompactNow();
    // Writes every unsaved item in one pass under the store mutex.
    void SaveAll();
    // True when the accounted bytes pass 0x80000 or the log runs short of space.
    bool IsStoreFull();
    float GetStoreUsedFraction() { return mLog.UsedFraction(); }

    // Settings records: ids 0..199, sub-entries 0..16 (results as documented for each).
    int32_t ReadSettingsRecord(int32_t id, int16_t sub, uint8_t* out, int32_t capacity,
                               int32_t* length);
    int32_t WriteSettingsRecord(int32_t id, int16_t sub, const uint8_t* data, int32_t length);
    int32_t CommitSettingsRecord(int32_t id, int16_t sub);
    void DeleteSettingsRecord(int32_t id);
    void DeleteAllSettingsRecords();
    int32_t GetSettingsRecordCount(uint16_t* count);
    int32_t GetSettingsRecordIdAt(int16_t position, int32_t* id);
    int32_t GetSettingsRecordPosition(int32_t id, uint16_t* position);
    int32_t GetSettingsSubEntryCount(int32_t id, uint16_t* count);

    // Accounting shared by every kind: Charge adds bytes unless the total would pass the
    // ceiling (then false and nothing changes); Discharge takes back exactly what was added.
    bool Charge(int32_t bytes, int32_t ceiling);
    void Discharge(int32_t bytes) { mAccounted -= bytes; }
    int32_t AccountedBytes() const { return mAccounted; }

    // Called after every delete of a log record, so that Compaction looks at the log.
    void RecordDeleted() { mCompactionEvent.Set(1); }
    // Deletes one log record (a handle of -1, no record, is passed over) and says so.
    void DeleteLogRecord(int32_t handle) {
        if (handle == -1) return;
        mLog.Delete(handle);
        RecordDeleted();
    }
    tKernelEventFlags& CompactionEvent() { return mCompactionEvent; }
    tKernelMutex& Mutex() { return mMutex; }
    tFlashLog& Log() { return mLog; }
    uint16_t ClearAllMask() const { return mClearAllMask; }

private:
    int32_t _WriteSettings(int32_t id, int16_t sub, const uint8_t* data, int32_t length);
    int32_t _WriteSettingsLogRecord(int32_t id, int16_t sub, tSettingsEntry& entry);
    void _LoadSettingsRecord(int32_t offset);
    bool _RelocateSettingsRecord(int32_t newOffset, int32_t oldOffset);
    void _InsertId(int32_t id, tSettingsRecord* record);
    void _RemoveId(int32_t id);

    tFlashLog& mLog;
    tKindHooks mKindHooks[tFlashLog::kKindCount];
    tStoreHook mClearHooks[kClearBits] = {};
    tStoreHook mFixUpHooks[2] = {};
    tStoreHook mSaveHook = nullptr;

    int16_t mSettingsCount = 0;
    tRefPtr<tSettingsRecord> mSettings[kSettingsIds];
    int32_t mSettingsIds[kSettingsIds] = {};
    int32_t mAccounted = 0;
    tKernelMutex mMutex;
    tKernelEventFlags mCompactionEvent{1};
    uint16_t mClearAllMask = 0;
};

// The one store of the unit, on the one flash log.
tDataStore& TheDataStore();

// The settings records of the store: ids 0..199 with sub-entries 0..16, written in memory,
// committed one sub-entry at a time as kind-7 log records {int16 id, int16 sub, uint16 n, n
// bytes}, and rebuilt from those records at start-up.
#include <cstring>

#include "storage/store/DataStore.h"

namespace {

constexpr int32_t kSettingsKind = 7;
constexpr int32_t kRecordCost = 28;  // accounted for a record, and again for each sub-entry
constexpr int32_t kEntryCost = 28;
constexpr int32_t kPayloadHeader = 6;

bool _ValidId(int32_t id) { return id >= 0 && id < tDataStore::kSettingsIds; }
bool _ValidSub(int32_t sub) { return sub >= 0 && sub < tDataStore::kSubEntries; }

}  // namespace

int32_t tDataStore::ReadSettingsRecord(int32_t id, int16_t sub, uint8_t* out, int32_t capacity,
                                       int32_t* length) {
    tMutexLock lock(mMutex);
    *length = 0;
    if (!_ValidId(id) || !mSettings[id]) return kAbsentOrFull;
    tSettingsRecord* record = mSettings[id].Get();
    if (!_ValidSub(sub) || sub >= record->Count() || record->Entry(sub).mLength == 0)
        return kBadIndex;
    tSettingsEntry& entry = record->Entry(sub);
    int32_t n = entry.mLength < capacity ? entry.mLength : capacity;
    std::memcpy(out, entry.mBytes, static_cast<size_t>(n));
    *length = n;
    return kOk;
}

int32_t tDataStore::WriteSettingsRecord(int32_t id, int16_t sub, const uint8_t* data,
                                        int32_t length) {
    tMutexLock lock(mMutex);
    return _WriteSettings(id, sub, data, length);
}

int32_t tDataStore::_WriteSettings(int32_t id, int16_t sub, const uint8_t* data, int32_t n) {
    if (!_ValidId(id)) return kBadIndex;
    if (!_ValidSub(sub)) return kBadSubIndex;
    if (n < 0 || n > kMaxEntryBytes) return kAbsentOrFull;

    tSettingsRecord* record = mSettings[id].Get();
    int16_t count = record ? record->Count() : 0;
    int32_t current = record && sub < count ? record->Entry(sub).mLength : 0;
    if (record && sub < count && current == n &&
        (n == 0 || std::memcmp(record->Entry(sub).mBytes, data, static_cast<size_t>(n)) == 0))
        return kOk;  // identical: nothing changes, the saved flag included

    // Everything that can fail is done before the store changes.
    int32_t structure = !record        ? kRecordCost + kEntryCost * (sub + 1)
                        : sub >= count ? kEntryCost * (sub + 1 - count)
                                       : 0;
    int32_t growth = n > current ? n - current : 0;
    if (static_cast<int64_t>(mAccounted) + structure + growth > kSettingsCeiling)
        return kAbsentOrFull;
    uint8_t* buffer = nullptr;
    if (growth > 0 && !(buffer = MemNewArray<uint8_t>(n))) return kAbsentOrFull;
    tRefPtr<tSettingsRecord> created;
    if (!record) {
        created = MakeRef<tSettingsRecord>();
        if (!created || !created->Extend(static_cast<int16_t>(sub + 1))) {
            MemDeleteArray(buffer);
            return kAbsentOrFull;
        }
        record = created.Get();
    } else if (sub >= count && !record->Extend(static_cast<int16_t>(sub + 1))) {
        MemDeleteArray(buffer);
        return kAbsentOrFull;
    }

    if (created) {
        mSettings[id] = created;
        _InsertId(id, record);
    }
    mAccounted += structure;
    tSettingsEntry& entry = record->Entry(sub);
    if (buffer) {
        // The length never shrinks: a shorter write keeps the bytes after it.
        MemDeleteArray(entry.mBytes);
        entry.mBytes = buffer;
        entry.mLength = static_cast<int16_t>(n);
        mAccounted += growth;
    }
    if (n > 0) std::memcpy(entry.mBytes, data, static_cast<size_t>(n));
    entry.mSaved = 0;
    if (id == kDemoModeRecord && entry.mLength == 1 && entry.mBytes[0] != 0)
        mClearAllMask = kClearAll;
    return kOk;
}

void tDataStore::_InsertId(int32_t id, tSettingsRecord* record) {
    int32_t at = 0;
    while (at < mSettingsCount && mSettingsIds[at] <= id) ++at;
    for (int32_t i = mSettingsCount; i > at; --i) {
        mSettingsIds[i] = mSettingsIds[i - 1];
        mSettings[mSettingsIds[i]]->mListPosition = static_cast<int16_t>(i);
    }
    mSettingsIds[at] = id;
    record->mListPosition = static_cast<int16_t>(at);
    ++mSettingsCount;
}

void tDataStore::_RemoveId(int32_t id) {
    int32_t at = mSettings[id]->mListPosition;
    for (int32_t i = at; i + 1 < mSettingsCount; ++i) {
        mSettingsIds[i] = mSettingsIds[i + 1];
        mSettings[mSettingsIds[i]]->mListPosition = static_cast<int16_t>(i);
    }
    --mSettingsCount;
}

int32_t tDataStore::_WriteSettingsLogRecord(int32_t id, int16_t sub, tSettingsEntry& entry) {
    mLog.Begin(kSettingsKind);
    mLog.WriteInt16(static_cast<int16_t>(id))
        .WriteInt16(sub)
        .WriteUInt16(static_cast<uint16_t>(entry.mLength));
    mLog.WriteBytes(entry.mBytes, entry.mLength);
    int32_t offset;
    if (mLog.Append(&offset) != tFlashLog::kAppended) return 1;
    entry.mHandle = offset;
    return 0;
}

int32_t tDataStore::CommitSettingsRecord(int32_t id, int16_t sub) {
    tMutexLock lock(mMutex);
    if (!_ValidId(id) || !mSettings[id]) return 1;
    tSettingsRecord* record = mSettings[id].Get();
    if (!_ValidSub(sub) || sub >= record->Count() || record->Entry(sub).mLength == 0) return 2;
    tSettingsEntry& entry = record->Entry(sub);
    if (entry.mSaved) return 0;
    // The new record goes in before the old one is deleted: a crash in between leaves both,
    // and the load keeps the later one.
    int32_t old = entry.mHandle;
    if (_WriteSettingsLogRecord(id, sub, entry) != 0) return 3;
    entry.mSaved = 1;
    if (old != -1) {
        mLog.Delete(old);
        RecordDeleted();
    }
    return 0;
}

void tDataStore::DeleteSettingsRecord(int32_t id) {
    tMutexLock lock(mMutex);
    if (!_ValidId(id) || !mSettings[id]) return;
    tSettingsRecord* record = mSettings[id].Get();
    int32_t released = kRecordCost + kEntryCost * record->Count();
    bool deleted = false;
    for (int16_t sub = 0; sub < record->Count(); ++sub) {
        tSettingsEntry& entry = record->Entry(sub);
        released += entry.mLength;
        if (entry.mHandle != -1) {
            mLog.Delete(entry.mHandle);
            deleted = true;
        }
    }
    mAccounted -= released;
    _RemoveId(id);
    mSettings[id] = nullptr;
    if (deleted) RecordDeleted();
}

void tDataStore::DeleteAllSettingsRecords() {
    tMutexLock lock(mMutex);
    for (int32_t at = mSettingsCount - 1; at >= 0; --at) {
        int32_t id = mSettingsIds[at];
        if (id != kDemoModeRecord && id != kOdometerRecord) DeleteSettingsRecord(id);
    }
}

int32_t tDataStore::GetSettingsRecordCount(uint16_t* count) {
    tMutexLock lock(mMutex);
    *count = static_cast<uint16_t>(mSettingsCount);
    return kOk;
}

int32_t tDataStore::GetSettingsRecordIdAt(int16_t position, int32_t* id) {
    tMutexLock lock(mMutex);
    *id = 0;
    if (position < 0 || position >= mSettingsCount) return kAbsentOrFull;
    *id = mSettingsIds[position];
    return kOk;
}

int32_t tDataStore::GetSettingsRecordPosition(int32_t id, uint16_t* position) {
    tMutexLock lock(mMutex);
    *position = 0;
    if (!_ValidId(id) || !mSettings[id]) return kAbsentOrFull;
    *position = static_cast<uint16_t>(mSettings[id]->mListPosition);
    return kOk;
}

int32_t tDataStore::GetSettingsSubEntryCount(int32_t id, uint16_t* count) {
    tMutexLock lock(mMutex);
    *count = _ValidId(id) && mSettings[id] ? static_cast<uint16_t>(mSettings[id]->Count()) : 0;
    return kOk;
}

void tDataStore::_LoadSettingsRecord(int32_t offset) {
    int32_t length = mLog.Unread();
    int16_t id = -1, sub = -1;
    uint16_t n = 0;
    mLog.ReadInt16(&id).ReadInt16(&sub).ReadUInt16(&n);
    // A record whose own count disagrees with its length is ignored.
    if (mLog.EndOfData() || length != kPayloadHeader + n) return;
    if (!_ValidId(id) || !_ValidSub(sub)) return;
    uint8_t bytes[tFlashLog::kMaxPayload];
    mLog.ReadBytes(bytes, n);

    tSettingsRecord* record = mSettings[id].Get();
    int32_t earlier = record && sub < record->Count() ? record->Entry(sub).mHandle : -1;
    if (_WriteSettings(id, sub, bytes, n) != kOk) return;
    tSettingsEntry& entry = mSettings[id]->Entry(sub);
    entry.mHandle = offset;
    entry.mSaved = 1;
    // The record later in the log wins; the earlier one goes only once the later one holds.
    if (earlier != -1 && earlier != offset) {
        mLog.Delete(earlier);
        RecordDeleted();
    }
}

bool tDataStore::_RelocateSettingsRecord(int32_t newOffset, int32_t oldOffset) {
    int16_t id = -1, sub = -1;
    mLog.ReadInt16(&id).ReadInt16(&sub);
    if (!_ValidId(id) || !mSettings[id]) return false;
    tSettingsRecord* record = mSettings[id].Get();
    if (!_ValidSub(sub) || sub >= record->Count()) return false;
    // Only the entry's own record moves; a stray copy of the same entry is dropped.
    tSettingsEntry& entry = record->Entry(sub);
    if (entry.mHandle != oldOffset) return false;
    entry.mHandle = newOffset;
    return true;
}

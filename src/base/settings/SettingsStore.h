// What the base needs of the settings records, which the record store above it keeps: the
// store connects its implementation when it starts. Until then every record reads as missing
// and writes are dropped, so loaders use their defaults.
#pragma once

#include <cstdint>

#include "base/streams/ByteStream.h"

class tSettingsStore {
public:
    virtual ~tSettingsStore() = default;

    // 0: out holds the sub-entry's bytes; otherwise out is empty (2 no record, 3 no entry).
    virtual int32_t ReadSettingsRecord(int32_t id, int16_t sub, tByteStream& out) {
        (void)id, (void)sub;
        out.Grow(0);
        return 2;
    }
    // Stores the first WritePosition() bytes of data in memory (committing is the caller's).
    virtual int32_t WriteSettingsRecord(int32_t id, int16_t sub, tByteStream& data) {
        (void)id, (void)sub, (void)data;
        return 2;
    }
};

// The connected implementation, or the one of missing records.
tSettingsStore& SettingsStore();
// Null restores the default. The object must outlive its registration.
void ConnectSettingsStore(tSettingsStore* store);

// Writes sub-entry 0 of record id from what write(tStream&) puts in a fresh stream; 2 when the
// stream overflowed (nothing is written then), else the store's result.
template <class Write>
int32_t WriteSettingsRecordWith(int32_t id, const Write& write) {
    tByteStream stream;
    write(stream);
    if (stream.Overflowed()) return 2;
    return SettingsStore().WriteSettingsRecord(id, 0, stream);
}

// Reads sub-entry 0 of record id with read(tByteStream&), which answers whether the record was
// complete. An absent or incomplete record is written back with write, called after read so
// that it writes whatever read left in place.
template <class Read, class Write>
void ReadSettingsRecordOrWriteBack(int32_t id, const Read& read, const Write& write) {
    tByteStream stream;
    if (SettingsStore().ReadSettingsRecord(id, 0, stream) == 0 && read(stream)) return;
    WriteSettingsRecordWith(id, write);
}

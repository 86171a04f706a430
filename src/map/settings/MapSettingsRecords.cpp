/*
 * Loads and saves the map settings records through one shared pair of helpers. Each record has a
 * writer and a reader that must agree on field order, and the public functions only choose the
 * record, its sub-entry and that pair. A loader puts defaults in the caller's value, then _Load
 * reads over them and falls back on _Save to repair the record. A save writes to the settings
 * store first and then asks the data storage client to commit.
 */
#include "map/settings/MapSettingsRecords.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "base/streams/Stream.h"
#include "storage/store/DataStorageClient.h"

namespace {

// The array order is the stored order, so moving an option would change the meaning of records
// already written.
void _WriteOptions(tStream& out, const tMapObjectOptions& o) {
    for (bool option : o.options) out.WriteBool(option);
}

void _ReadOptions(tStream& in, tMapObjectOptions* o) {
    for (bool& option : o->options) in.ReadBool(&option);
}

// No field is tagged, so _ReadChoice must take the same fields in the same order and widths.
// Detail and map kind are int32 in memory but stored as int16, so they must fit that range.
void _WriteChoice(tStream& out, const tMapDataChoice& c) {
    out.WriteInt16(static_cast<int16_t>(c.earthMapDetail)).WriteBool(c.drawBoundaries);
    out.WriteInt16(static_cast<int16_t>(c.mapKind)).WriteBool(c.landGray);
    c.chartName.WriteTo(out);
    out.WriteBool(c.dataFlag).WriteInt16(c.dataValue);
}

void _ReadChoice(tStream& in, tMapDataChoice* c) {
    ReadInt16AsInt32(in, &c->earthMapDetail);
    in.ReadBool(&c->drawBoundaries);
    ReadInt16AsInt32(in, &c->mapKind);
    in.ReadBool(&c->landGray);
    c->chartName.ReadFrom(in);
    in.ReadBool(&c->dataFlag).ReadInt16(&c->dataValue);
}

// The record is built in memory first; if it overflows the stream, nothing is written or
// committed.
void _Save(const tMailboxAddress* reply, int32_t id, int16_t sub, const auto& write) {
    tByteStream stream;
    write(stream);
    if (stream.Overflowed()) return;
    SettingsStore().WriteSettingsRecord(id, sub, stream);
    tDataStorageClient(reply).CommitSettingsRecord(id, sub);
}

// Reads the record over the defaults already in *value; a missing record, or one that ends
// early, is written back as it now stands.
template <class T, class Read, class Write>
void _Load(const tMailboxAddress* reply, int32_t id, int16_t sub, T* value, const Read& read,
           const Write& write) {
    tByteStream stream;
    const int32_t result = SettingsStore().ReadSettingsRecord(id, sub, stream);
    // On a failed read the value is not touched, so the defaults are what gets written back below.
    if (result == 0) read(stream, value);
    if (result != 0 || stream.EndOfData())
        _Save(reply, id, sub, [&](tStream& out) { write(out, *value); });
}

// Map indexes name sub-entries; one outside the int16 range cannot be stored.
int16_t _Sub(int32_t mapIndex) { return static_cast<int16_t>(mapIndex); }

}  // namespace

void LoadMapsLinked(const tMailboxAddress* reply, bool* linked) {
    *linked = false;
    _Load(
        reply, kMapsLinkedRecord, 0, linked, [](tStream& in, bool* v) { in.ReadBool(v); },
        [](tStream& out, bool v) { out.WriteBool(v); });
}

void SaveMapsLinked(const tMailboxAddress* reply, bool linked) {
    _Save(reply, kMapsLinkedRecord, 0, [&](tStream& out) { out.WriteBool(linked); });
}

void LoadMapObjectOptions(const tMailboxAddress* reply, int32_t mapIndex,
                          tMapObjectOptions* options) {
    *options = tMapObjectOptions();
    _Load(reply, kMapObjectOptionsRecord, _Sub(mapIndex), options, _ReadOptions, _WriteOptions);
}

void SaveMapObjectOptions(const tMailboxAddress* reply, int32_t mapIndex,
                          const tMapObjectOptions& options) {
    _Save(reply, kMapObjectOptionsRecord, _Sub(mapIndex),
          [&](tStream& out) { _WriteOptions(out, options); });
}

void LoadMapDataChoice(const tMailboxAddress* reply, int32_t mapIndex, tMapDataChoice* choice) {
    *choice = tMapDataChoice();
    // The defaults must be in place before this call, as _Load sets none itself.
    _Load(reply, kMapDataChoiceRecord, _Sub(mapIndex), choice, _ReadChoice, _WriteChoice);
}

void SaveMapDataChoice(const tMailboxAddress* reply, int32_t mapIndex,
                       const tMapDataChoice& choice) {
    _Save(reply, kMapDataChoiceRecord, _Sub(mapIndex),
          [&](tStream& out) { _WriteChoice(out, choice); });
}

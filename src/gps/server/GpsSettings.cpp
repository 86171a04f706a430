#include "gps/server/GpsSettings.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "storage/store/DataStorageClient.h"

namespace {

void _Write(int32_t record, const auto& write) {
    tByteStream stream;
    write(stream);
    if (!stream.Overflowed()) SettingsStore().WriteSettingsRecord(record, 0, stream);
}

// Reads the record over the defaults in *value; a missing or short record is written back
// with what was read and the defaults for the rest.
template <class T, class Read, class Write>
void _Load(int32_t record, T* value, const Read& read, const Write& write) {
    tByteStream stream;
    const int32_t result = SettingsStore().ReadSettingsRecord(record, 0, stream);
    if (result == 0) read(stream, value);
    if (result != 0 || stream.EndOfData())
        _Write(record, [&](tStream& out) { write(out, *value); });
}

void _ReadSimulator(tStream& in, tGpsSimulatorSettings* s) {
    in.ReadDouble(&s->mLatitude).ReadDouble(&s->mLongitude).ReadDouble(&s->mCourse);
    in.ReadDouble(&s->mSpeed).ReadDouble(&s->mAltitude).ReadBool(&s->mOn).ReadBool(&s->mAutoMove);
}

void _WriteSimulator(tStream& out, const tGpsSimulatorSettings& s) {
    out.WriteDouble(s.mLatitude).WriteDouble(s.mLongitude).WriteDouble(s.mCourse);
    out.WriteDouble(s.mSpeed).WriteDouble(s.mAltitude).WriteBool(s.mOn).WriteBool(s.mAutoMove);
}

// Stream form: int16 mode, uint16 update period, four uint32 values.
void _ReadPower(tStream& in, tGpsPowerSettings* p) {
    int16_t mode = static_cast<int16_t>(p->mValues[0]);
    uint16_t period = static_cast<uint16_t>(p->mValues[1]);
    in.ReadInt16(&mode).ReadUInt16(&period);
    p->mValues[0] = mode;
    p->mValues[1] = period;
    for (int32_t i = 2; i < 6; ++i) {
        uint32_t value = static_cast<uint32_t>(p->mValues[i]);
        in.ReadUInt32(&value);
        p->mValues[i] = static_cast<int32_t>(value);
    }
}

void _WritePower(tStream& out, const tGpsPowerSettings& p) {
    out.WriteInt16(static_cast<int16_t>(p.mValues[0]));
    out.WriteUInt16(static_cast<uint16_t>(p.mValues[1]));
    for (int32_t i = 2; i < 6; ++i) out.WriteUInt32(static_cast<uint32_t>(p.mValues[i]));
}

}  // namespace

bool LoadGpsFlag(int32_t record, bool defaultValue) {
    bool value = defaultValue;
    _Load(
        record, &value, [](tStream& in, bool* v) { in.ReadBool(v); },
        [](tStream& out, bool v) { out.WriteBool(v); });
    return value;
}

void SaveGpsFlag(int32_t record, bool on) {
    _Write(record, [&](tStream& out) { out.WriteBool(on); });
}

bool ReadGpsFlag(int32_t record, bool defaultValue) {
    bool value = defaultValue;
    tByteStream stream;
    if (SettingsStore().ReadSettingsRecord(record, 0, stream) == 0) stream.ReadBool(&value);
    return value;
}

tGpsSimulatorSettings LoadSimulatorSettings() {
    tGpsSimulatorSettings settings;
    _Load(kSimulatorRecord, &settings, _ReadSimulator, _WriteSimulator);
    return settings;
}

void SaveSimulatorSettings(const tGpsSimulatorSettings& settings) {
    _Write(kSimulatorRecord, [&](tStream& out) { _WriteSimulator(out, settings); });
}

tGpsPowerSettings LoadPowerSettings() {
    tGpsPowerSettings settings;
    _Load(kGpsPowerRecord, &settings, _ReadPower, _WritePower);
    return settings;
}

void SavePowerSettings(const tGpsPowerSettings& settings) {
    _Write(kGpsPowerRecord, [&](tStream& out) { _WritePower(out, settings); });
}

bool ReadUserDate(tGpsUserDate* out) {
    tByteStream stream;
    if (SettingsStore().ReadSettingsRecord(kUserDateRecord, 0, stream) != 0) return false;
    stream.ReadInt32(&out->mUtcOffset).ReadBool(&out->mOffsetPending);
    return true;
}

void SaveUserDate(const tGpsUserDate& userDate) {
    _Write(kUserDateRecord, [&](tStream& out) {
        out.WriteInt32(userDate.mUtcOffset).WriteBool(userDate.mOffsetPending);
    });
    tDataStorageClient().CommitSettingsRecord(kUserDateRecord, 0);
}

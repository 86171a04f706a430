#include "events/audio/AudioSettings.h"

#include <cstring>

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"

namespace {

void _Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t _Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

}  // namespace

void SerialiseAudioSettings(const tAudioSettings& settings, uint8_t* bytes) {
    bytes[0] = settings.keySounds ? 1 : 0;
    bytes[1] = settings.alarmSounds ? 1 : 0;
    _Put16(bytes + 2, static_cast<uint16_t>(settings.volume));
    _Put16(bytes + 4, static_cast<uint16_t>(settings.soundStyle));
}

bool ParseAudioSettings(const uint8_t* bytes, int32_t length, tAudioSettings* settings) {
    if (length >= 1) settings->keySounds = bytes[0] ? 1 : 0;
    if (length >= 2) settings->alarmSounds = bytes[1] ? 1 : 0;
    if (length >= 4) settings->volume = _Get16(bytes + 2);
    if (length >= 6) settings->soundStyle = static_cast<int16_t>(_Get16(bytes + 4));
    return length >= kAudioSettingsBytes;
}

void SerialiseToneRecord(const tToneRecord& record, uint8_t* bytes) {
    for (int i = 0; i < 7; ++i) _Put16(bytes + 2 * i, record.values[i]);
}

bool ParseToneRecord(const uint8_t* bytes, int32_t length, tToneRecord* record) {
    for (int i = 0; i < 7 && 2 * i + 2 <= length; ++i) record->values[i] = _Get16(bytes + 2 * i);
    return length >= kToneRecordBytes;
}

int32_t EventsReadSettings(int32_t id, int32_t sub, uint8_t* bytes, int32_t capacity,
                           int32_t* length) {
    *length = 0;
    tByteStream stream;
    int32_t result = SettingsStore().ReadSettingsRecord(id, static_cast<int16_t>(sub), stream);
    if (result != 0) return result;
    *length = stream.Size() < capacity ? stream.Size() : capacity;
    if (*length > 0) std::memcpy(bytes, stream.Data(), *length);
    return 0;
}
